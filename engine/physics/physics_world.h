// The physics simulation of one game run, as an engine subsystem: created on the first collider or
// body of a world, stepped by the frame loop's fixed steps (after FixedUpdate), trigger callbacks
// raised at the end of each step. Same scenario, same binary: the same poses bit for bit.
#pragma once

#include <memory>

#include "engine/core/world.h"

namespace engine {

namespace detail {
class BulletWorld;
}

class PhysicsWorld : public Subsystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The current world's simulation, created if needed.
    static PhysicsWorld& Current();
    // The current world's simulation, or nullptr when nothing physical exists yet.
    static PhysicsWorld* CurrentOrNull();

    void FixedStep(float dt) override;

    // Counts of what takes part in the simulation now (for tests and tools).
    int staticColliderCount() const;
    int bodyCount() const;
    int triggerContactCount() const;

    detail::BulletWorld& backend() { return *backend_; }

private:
    std::unique_ptr<detail::BulletWorld> backend_;
};

}  // namespace engine
