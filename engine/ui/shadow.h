// A drop shadow under the graphic on the same object: the renderer draws the graphic once more,
// in the effect colour, shifted by the effect distance (canvas units, y up), before the graphic.
#pragma once

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

class Graphic;

class Shadow : public Behaviour {
public:
    const Color& effectColor() const { return effectColor_; }
    void SetEffectColor(const Color& c) { effectColor_ = c; }
    const Vector2& effectDistance() const { return effectDistance_; }
    void SetEffectDistance(const Vector2& d) { effectDistance_ = d; }
    // The shadow fades with the graphic (and its canvas groups) when set.
    bool useGraphicAlpha() const { return useGraphicAlpha_; }
    void SetUseGraphicAlpha(bool v) { useGraphicAlpha_ = v; }

    // The colour to draw the shadow of `graphic` with.
    Color FinalColor(const Graphic& graphic) const;
    // The shift in screen pixels for `graphic` (its canvas scale and rotation applied).
    Vector2 ScreenOffset(const Graphic& graphic) const;

private:
    Color effectColor_{0.0f, 0.0f, 0.0f, 0.5f};
    Vector2 effectDistance_{1.0f, -1.0f};
    bool useGraphicAlpha_ = true;
};

}  // namespace engine
