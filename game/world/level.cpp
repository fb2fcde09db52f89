/*
 * Sums offsetY over the layers, giving 0 for none.
 */
#include "game/world/level.h"

namespace Korvane {

float Level::GetLevelHeight() const {
    float height = 0.0f;
    for (const Layer& layer : layers) height += layer.offsetY;
    return height;
}

}  // namespace Korvane
