// Scene-wide physics queries and settings. Queries see only colliders that are enabled and on
// active objects, exactly as they are now (a collider switched off a moment ago is not returned).
#pragma once

#include <vector>

#include "engine/math/math.h"
#include "engine/physics/layer_mask.h"

namespace engine {

class Collider;

enum class QueryTriggerInteraction { Collide, Ignore };

namespace Physics {

// Colliders touching the sphere, in creation order.
std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask = LayerMask::kAllLayers,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
// Same, written into `results` (cleared first; its capacity is reused, so a caller that keeps the
// vector allocates nothing per call). Returns the count.
int OverlapSphereNonAlloc(const Vector3& center, float radius, std::vector<Collider*>& results,
                          int layerMask = LayerMask::kAllLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);

Vector3 gravity();
void SetGravity(const Vector3& value);

}  // namespace Physics

}  // namespace engine
