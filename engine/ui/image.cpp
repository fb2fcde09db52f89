/*
 * Derives the image's corner radius, native size and hit area from its current rectangle and
 * sprite. A new sprite marks the layout dirty because the preferred sizes are read from it.
 */
#include "engine/ui/image.h"

#include <algorithm>

#include "engine/ui/rect_transform.h"

namespace engine {

void Image::SetSprite(const Sprite* s) {
    if (s == sprite_) return;
    sprite_ = s;
    SetLayoutDirty();
}

float Image::EffectiveCornerRadius() const {
    const Rect r = rectTransform().rect();
    // Keeps opposite corners from overlapping: a radius of 30 on a 100 by 40 rectangle becomes 20.
    return std::min(cornerRadius_, 0.5f * std::min(std::abs(r.width), std::abs(r.height)));
}

void Image::SetNativeSize() {
    if (sprite_ == nullptr) return;
    RectTransform& rt = rectTransform();
    // Anchors are brought together first, so that sizeDelta is the whole size and not an addition
    // to the anchor span.
    rt.SetAnchorMax(rt.anchorMin());
    rt.SetSizeDelta(sprite_->size());
}

bool Image::Raycast(const Vector2& screenPoint) const {
    if (!Graphic::Raycast(screenPoint)) return false;
    if (shape_ != ImageShape::Circle && shape_ != ImageShape::Ring) return true;
    // Back into the rectangle's space through the screen corners (the quad is a parallelogram).
    Vector2 c[4];
    GetScreenCorners(c);
    const Vector2 o = c[0], ex = c[3] - c[0], ey = c[1] - c[0];
    const float det = ex.x * ey.y - ex.y * ey.x;
    if (det == 0.0f) return false;
    const Vector2 d = screenPoint - o;
    // Solves d = u * ex + v * ey, so u and v run from 0 to 1 across the quad whatever its rotation
    // or skew. The ellipse becomes a circle of radius 0.5 around (0.5, 0.5): the point (0.9, 0.9)
    // gives 0.32, above 0.25, and misses.
    const float u = (d.x * ey.y - d.y * ey.x) / det;
    const float v = (ex.x * d.y - ex.y * d.x) / det;
    const float dx = u - 0.5f, dy = v - 0.5f;
    return dx * dx + dy * dy <= 0.25f;
}

}  // namespace engine
