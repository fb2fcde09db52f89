// Exact point-to-shape distances for the sphere queries, from the same scaled dimensions the
// simulation builds its shapes from. Plain maths: no Bullet, no allocation.
#pragma once

#include "engine/math/math.h"
#include "engine/physics/collider.h"

namespace engine::detail {

// Dimensions in world units for a collider of that description under that (absolute) world scale.
ShapeDesc ScaledShape(const ShapeDesc& desc, const Vector3& scale);

// Distance from `point` to the surface of the scaled shape whose centre sits at `position` with
// `rotation`; 0 when the point is inside.
float DistanceToShape(const ShapeDesc& scaled, const Vector3& position, const Quaternion& rotation,
                      const Vector3& point);

}  // namespace engine::detail
