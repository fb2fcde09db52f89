/*
 * Keeps a capsule's dimensions and reports each change to the base class, which asks for a new
 * shape.
 */
#include "engine/physics/capsule_collider.h"

#include <algorithm>
#include <cmath>

namespace engine {

void CapsuleCollider::SetRadius(float value) {
    radius_ = std::fabs(value);
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float value) {
    height_ = std::fabs(value);
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int value) {
    direction_ = std::clamp(value, 0, 2);
    ShapeChanged();
}

detail::ShapeDesc CapsuleCollider::Describe() const {
    // The minimum height applies only to the description; the stored height stays, so shrinking
    // the radius later brings it back.
    return {detail::ShapeDesc::Kind::Capsule, Vector3(radius_, std::max(height_, 2.0f * radius_), 0.0f),
            direction_};
}

}  // namespace engine
