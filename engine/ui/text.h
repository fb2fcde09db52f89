// A text element: UTF-8 text laid out in its rectangle with a TrueType font. "\n" starts a new line;
// with wrapping on, lines also break at spaces (and inside a word longer than the line). The layout
// (glyph positions in the rectangle's space) is computed on demand and cached until the text, its
// style or the rectangle's size changes; the renderer draws the glyphs of layout() and the input
// field places its caret with it. Preferred sizes feed layout groups and content size fitters.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/math.h"
#include "engine/ui/font.h"
#include "engine/ui/graphic.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };
enum class FontStyle { Normal, Bold };

struct TextGlyph {
    std::uint32_t codepoint = 0;
    int glyphIndex = 0;
    size_t byteIndex = 0;  // where the character starts in the text
    Vector2 origin;        // pen position on the baseline, rectangle space
    Rect box;              // the glyph's ink box, rectangle space (empty for spaces)
    float advance = 0.0f;
    int line = 0;
};

struct TextLine {
    int firstGlyph = 0;
    int glyphCount = 0;
    float width = 0.0f;     // without trailing spaces
    float baseline = 0.0f;  // y in rectangle space
    float left = 0.0f;      // x where the line starts
};

struct TextSettings {
    const Font* font = nullptr;
    float fontSize = 14.0f;
    float lineSpacing = 1.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
};

struct TextLayout {
    std::vector<TextGlyph> glyphs;  // every character but line breaks, in text order
    std::vector<TextLine> lines;
    float width = 0.0f;   // widest line
    float height = 0.0f;  // lines times the line height
    float lineHeight = 0.0f;
    float fontSize = 0.0f;
    const Font* font = nullptr;

    // Lays `text` out in `rect`. Wrapping uses rect.width (none when it is not positive); vertical
    // truncation drops the lines below rect.height.
    static void Build(const std::string& text, const TextSettings& settings, const Rect& rect,
                      TextLayout& out);
};

class Text : public Graphic {
public:
    const std::string& text() const { return text_; }
    // Copied into the text's own room, so a text of a size seen before takes nothing from the heap.
    void SetText(std::string_view text);
    // nullptr selects the default font (DejaVu Sans, or its bold face for FontStyle::Bold).
    const std::shared_ptr<Font>& font() const { return font_; }
    void SetFont(std::shared_ptr<Font> font);
    int fontSize() const { return fontSize_; }
    void SetFontSize(int size);
    FontStyle fontStyle() const { return fontStyle_; }
    void SetFontStyle(FontStyle style);
    bool bold() const { return fontStyle_ == FontStyle::Bold; }
    void SetBold(bool bold) { SetFontStyle(bold ? FontStyle::Bold : FontStyle::Normal); }
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor a);
    float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float s);
    HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
    void SetHorizontalOverflow(HorizontalWrapMode m);
    VerticalWrapMode verticalOverflow() const { return verticalOverflow_; }
    void SetVerticalOverflow(VerticalWrapMode m);

    // The font the text is measured and drawn with.
    const Font& activeFont() const;
    TextSettings settings() const;
    // Layout for the current rectangle.
    const TextLayout& layout() const;

    // Width of the widest line with no wrapping; height of the lines wrapped at the current width.
    float preferredWidth() const override;
    float preferredHeight() const override;
    float minWidth() const override { return 0.0f; }
    float minHeight() const override { return 0.0f; }

    // Incremented by every change of the text or its style.
    std::uint32_t version() const { return version_; }

private:
    void Changed();

    std::string text_;
    std::shared_ptr<Font> font_;
    int fontSize_ = 14;
    FontStyle fontStyle_ = FontStyle::Normal;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    float lineSpacing_ = 1.0f;
    HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
    std::uint32_t version_ = 1;

    mutable TextLayout layout_;
    mutable std::uint32_t layoutVersion_ = 0;
    mutable Rect layoutRect_;
    mutable TextLayout measure_;
    mutable std::uint32_t preferredWidthVersion_ = 0;
    mutable float preferredWidth_ = 0.0f;
    mutable std::uint32_t preferredHeightVersion_ = 0;
    mutable float preferredHeightWidth_ = -1.0f;
    mutable float preferredHeight_ = 0.0f;
};

}  // namespace engine
