/*
 * Stores a sphere's radius without its sign and reports it as the shape's x component.
 */
#include "engine/physics/sphere_collider.h"

#include <cmath>

namespace engine {

void SphereCollider::SetRadius(float value) {
    radius_ = std::fabs(value);
    ShapeChanged();
}

detail::ShapeDesc SphereCollider::Describe() const {
    return {detail::ShapeDesc::Kind::Sphere, Vector3(radius_, 0.0f, 0.0f), 1};
}

}  // namespace engine
