/*
 * Keeps an upright hexagonal prism's dimensions, made non-negative by the setters, and describes
 * them to the backend.
 */
#include "engine/physics/hex_prism_collider.h"

#include <cmath>

namespace engine {

void HexPrismCollider::SetRadius(float value) {
    radius_ = std::fabs(value);
    ShapeChanged();
}

void HexPrismCollider::SetHeight(float value) {
    height_ = std::fabs(value);
    ShapeChanged();
}

detail::ShapeDesc HexPrismCollider::Describe() const {
    // The third size component has no meaning for a prism.
    return {detail::ShapeDesc::Kind::HexPrism, Vector3(radius_, height_, 0.0f), 1};
}

}  // namespace engine
