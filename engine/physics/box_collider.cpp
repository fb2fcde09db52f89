/*
 * Resizes a box and describes it, before scaling, to the physics world.
 */
#include "engine/physics/box_collider.h"

namespace engine {

void BoxCollider::SetSize(const Vector3& value) {
    // A side of -2 is stored as 2.
    size_ = glm::abs(value);
    ShapeChanged();
}

detail::ShapeDesc BoxCollider::Describe() const {
    return {detail::ShapeDesc::Kind::Box, size_, 1};
}

}  // namespace engine
