// A coloured shape or sprite on the UI canvas. Shapes are drawn procedurally by the renderer
// (rounded corners and circles need no texture); a sprite, when set, is tinted by the colour and
// clipped to the shape.
#pragma once

#include "engine/math/math.h"
#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"

namespace engine {

enum class ImageShape { Rectangle, RoundedRectangle, Circle, Ring };

class Image : public Graphic {
public:
    const Sprite* sprite() const { return sprite_; }
    void SetSprite(const Sprite* s);
    ImageShape shape() const { return shape_; }
    void SetShape(ImageShape s) { shape_ = s; }
    // Corner radius of RoundedRectangle, in canvas units (clamped to half the shorter side when drawn).
    float cornerRadius() const { return cornerRadius_; }
    void SetCornerRadius(float r) { cornerRadius_ = r < 0.0f ? 0.0f : r; }
    // Width of the Ring's band, in canvas units.
    float ringThickness() const { return ringThickness_; }
    // A RoundedRectangle drawn as its outline, ringThickness wide (a focus frame).
    bool outlineOnly() const { return outlineOnly_; }
    void SetOutlineOnly(bool on) { outlineOnly_ = on; }
    void SetRingThickness(float t) { ringThickness_ = t < 0.0f ? 0.0f : t; }
    // Draws the sprite at its own width-to-height ratio, fitted inside the rectangle.
    bool preserveRatio() const { return preserveRatio_; }
    void SetPreserveRatio(bool v) { preserveRatio_ = v; }

    // The radius actually drawn for the current rectangle.
    float EffectiveCornerRadius() const;
    // Sizes the rectangle to the sprite's pixels.
    void SetNativeSize();

    // Circles and rings take hits inside their ellipse only.
    bool Raycast(const Vector2& screenPoint) const override;

    float preferredWidth() const override { return sprite_ != nullptr ? sprite_->size().x : 0.0f; }
    float preferredHeight() const override { return sprite_ != nullptr ? sprite_->size().y : 0.0f; }
    float minWidth() const override { return 0.0f; }
    float minHeight() const override { return 0.0f; }

private:
    const Sprite* sprite_ = nullptr;
    ImageShape shape_ = ImageShape::Rectangle;
    float cornerRadius_ = 0.0f;
    float ringThickness_ = 8.0f;
    bool outlineOnly_ = false;
    bool preserveRatio_ = false;
};

}  // namespace engine
