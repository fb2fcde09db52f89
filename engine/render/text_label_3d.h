// A line of text placed in the world and drawn facing the camera: the nicknames over characters.
// Its size is the height of a line in world units; the text is centred on the object's position.
// A backing colour puts a rounded plate behind the letters (readable over bright and dark ground
// alike); opacity fades plate and letters together. Labels are drawn back to front, so a nearer
// label's plate covers a farther one's letters.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

class RenderRegistry;

class TextLabel3D : public Component {
public:
    TextLabel3D();
    ~TextLabel3D() override;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value) { enabled_ = value; }
    bool isVisible() const;

    const std::string& text() const { return text_; }
    void SetText(std::string text) {
        text_ = std::move(text);
        widthKept_ = false;
    }
    float size() const { return size_; }
    void SetSize(float worldHeight) { size_ = worldHeight; }
    const Color& color() const { return color_; }
    void SetColor(const Color& c) { color_ = c; }
    bool bold() const { return bold_; }
    void SetBold(bool value) {
        bold_ = value;
        widthKept_ = false;
    }
    // The width of the line in pixels at that pixel height, as the shared glyph atlas measures it
    // (the font is the bold one when bold). Kept until the text, the boldness or the height changes:
    // the names are measured every frame and change once a match.
    float MeasuredWidth(float pixelHeight) const;
    // A dark rim around the letters keeps them readable over bright tiles.
    const Color& outlineColor() const { return outlineColor_; }
    void SetOutlineColor(const Color& c) { outlineColor_ = c; }
    // Off: the label is drawn over everything (not hidden behind tiles).
    bool depthTest() const { return depthTest_; }
    void SetDepthTest(bool on) { depthTest_ = on; }
    // Clear (the default): no plate.
    const Color& backingColor() const { return backingColor_; }
    void SetBackingColor(const Color& c) { backingColor_ = c; }
    // Multiplies the alpha of letters, rim and plate; 0 draws nothing.
    float opacity() const { return opacity_; }
    void SetOpacity(float value) { opacity_ = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }

private:
    friend class RenderRegistry;
    void OnAttached() override;

    std::string text_;
    float size_ = 0.3f;
    Color color_ = Color::white();
    Color outlineColor_{0.0f, 0.0f, 0.0f, 0.6f};
    bool bold_ = true;
    Color backingColor_ = Color::clear();
    float opacity_ = 1.0f;
    bool depthTest_ = false;
    bool enabled_ = true;
    mutable bool widthKept_ = false;
    mutable float widthPixelHeight_ = 0.0f;
    mutable float width_ = 0.0f;
    RenderRegistry* registry_ = nullptr;
    int registryIndex_ = -1;
};

}  // namespace engine
