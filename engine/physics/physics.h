// Scene-wide physics queries and settings. Queries see only colliders that are enabled and on
// active objects, exactly as they are now (a collider switched off a moment ago is not returned),
// and test each shape where its transform puts it now. Bodies are found wherever they are; a static
// collider that code moved far is found at its new place from the next physics step on (the search
// structure is brought up to date by the step, so that a query costs no scan of the whole level).
#pragma once

#include <vector>

#include "engine/math/math.h"
#include "engine/physics/layer_mask.h"

namespace engine {

class Collider;

enum class QueryTriggerInteraction { Collide, Ignore };

namespace Physics {

// Colliders touching the sphere, in creation order.
std::vector<Collider*> OverlapSphere(const Vector3& center, float radius,
                                     int layerMask = LayerMask::kAllLayers,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
// Same, written into `results` (cleared first; its capacity is reused, so a caller that keeps the
// vector allocates nothing per call). Returns the count.
int OverlapSphereNonAlloc(const Vector3& center, float radius, std::vector<Collider*>& results,
                          int layerMask = LayerMask::kAllLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);

// Brings the search trees of the tiles moved or switched since the last step up to date now (the
// next step would do it otherwise), so that a level load pays for its tiles itself.
void UpdateTileTrees();

// Makes the physics' recycled memory ready for a quarter more than the busiest moment so far, now,
// so that the next match's busiest moment takes nothing from the heap. For a level load.
void ReserveMemoryHeadroom();

Vector3 gravity();
void SetGravity(const Vector3& value);

}  // namespace Physics

}  // namespace engine
