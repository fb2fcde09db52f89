// Base of everything the canvas draws (images, texts). Holds the colour the game sets, a separate
// tint that controls (buttons, fields) drive for their pressed and disabled looks, and whether the
// element takes pointer hits. The renderer reads finalColor() and the screen-space corners.
#pragma once

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/ui/layout_element.h"

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public Behaviour, public ILayoutElement {
public:
    const Color& color() const { return color_; }
    void SetColor(const Color& c) { color_ = c; }
    // Multiplied into the colour; buttons set it from their colour block.
    const Color& tintColor() const { return tint_; }
    void SetTintColor(const Color& c) { tint_ = c; }
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool v) { raycastTarget_ = v; }

    RectTransform& rectTransform() const;
    // The nearest canvas at or above this object; nullptr when it is not under a canvas.
    Canvas* canvas() const;
    // Active, enabled, under a canvas, and every canvas above it enabled.
    bool IsDrawn() const;
    // The colour times the tint, with the alpha of every canvas group above multiplied in.
    Color finalColor() const;

    // Screen pixels (origin bottom-left) of a point in this element's rectangle space.
    Vector2 LocalToScreenPoint(const Vector2& local) const;
    // Screen pixels of the rectangle's corners: lower-left, upper-left, upper-right, lower-right.
    void GetScreenCorners(Vector2 corners[4]) const;
    // Whether a screen point falls on this element (its rectangle; shapes may refine it).
    virtual bool Raycast(const Vector2& screenPoint) const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    void OnAttached() override;
    void OnBeforeDestroy() override;
    // Tells layouts that this element's preferred size may have changed.
    void SetLayoutDirty() const;

private:
    Color color_ = Color::white();
    Color tint_ = Color::white();
    bool raycastTarget_ = true;
};

}  // namespace engine
