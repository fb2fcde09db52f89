/*
 * Owns the Bullet backend and forwards steps and counts to it; the static accessors find it
 * through the current engine world.
 */
#include "engine/physics/physics_world.h"

#include "engine/physics/bullet/bullet_world.h"

namespace engine {

PhysicsWorld::PhysicsWorld() : backend_(std::make_unique<detail::BulletWorld>()) {}
// Defined here because destroying the unique_ptr needs the complete BulletWorld type, which the
// header only declares.
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Current() {
    return World::Current().GetOrAddSubsystem<PhysicsWorld>();
}

PhysicsWorld* PhysicsWorld::CurrentOrNull() {
    World* w = World::CurrentOrNull();
    // Null either when there is no world or when that world has no physics yet.
    return w != nullptr ? w->GetSubsystem<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::FixedStep(float dt) {
    backend_->Step(dt);
}

int PhysicsWorld::staticColliderCount() const {
    return backend_->staticColliderCount();
}
int PhysicsWorld::bodyCount() const {
    return backend_->bodyCount();
}
int PhysicsWorld::triggerContactCount() const {
    return backend_->triggerContactCount();
}

}  // namespace engine
