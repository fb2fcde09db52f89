/*
 * Routes scene-wide physics calls to the current world's backend. Queries and tile updates do
 * nothing much without a simulation and never create one, whereas setting gravity does.
 */
#include "engine/physics/physics.h"

#include "engine/physics/bullet/bullet_allocator.h"
#include "engine/physics/bullet/bullet_world.h"
#include "engine/physics/physics_world.h"

namespace engine::Physics {

std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask,
                                     QueryTriggerInteraction triggers) {
    std::vector<Collider*> results;
    OverlapSphereNonAlloc(center, radius, results, layerMask, triggers);
    return results;
}

int OverlapSphereNonAlloc(const Vector3& center, float radius, std::vector<Collider*>& results, int layerMask,
                          QueryTriggerInteraction triggers) {
    // Cleared before the world check, so a caller reusing the vector sees no old colliders when
    // the count is 0.
    results.clear();
    PhysicsWorld* world = PhysicsWorld::CurrentOrNull();
    if (world == nullptr) return 0;
    return world->backend().OverlapSphere(center, radius, results, layerMask, triggers);
}

void UpdateTileTrees() {
    if (PhysicsWorld* world = PhysicsWorld::CurrentOrNull()) world->backend().UpdateTileTrees();
}

void ReserveMemoryHeadroom() {
    // Concerns the allocator rather than a world, so it works before any simulation exists.
    detail::ReserveRecyclingHeadroom();
}

Vector3 gravity() {
    PhysicsWorld* world = PhysicsWorld::CurrentOrNull();
    return world != nullptr ? world->backend().gravity() : Vector3(0.0f, -9.81f, 0.0f);
}

void SetGravity(const Vector3& value) {
    // Creates the simulation if needed, since the value is stored in its backend.
    PhysicsWorld::Current().backend().SetGravity(value);
}

}  // namespace engine::Physics
