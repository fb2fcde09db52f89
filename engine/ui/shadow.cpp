/*
 * Derives a shadow's colour and screen shift from its graphic.
 */
#include "engine/ui/shadow.h"

#include "engine/ui/graphic.h"

namespace engine {

Color Shadow::FinalColor(const Graphic& graphic) const {
    Color c = effectColor_;
    if (useGraphicAlpha_) c.a *= graphic.finalColor().a;
    return c;
}

Vector2 Shadow::ScreenOffset(const Graphic& graphic) const {
    // Subtracting the converted origin cancels the graphic's position and leaves only the shift.
    return graphic.LocalToScreenPoint(effectDistance_) - graphic.LocalToScreenPoint({0.0f, 0.0f});
}

}  // namespace engine
