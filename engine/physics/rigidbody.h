// A simulated body on an object: the colliders on its object and children make its shape, gravity
// pulls it, contacts push it, and each physics step writes its pose to the object's transform.
// Moving the transform by code teleports the body before the next step.
//
// Forces and moves are applied at the next physics step (FixedStep after FixedUpdate):
//   AddForce(f)       velocity += f / mass × step (Force), or the other ForceMode meanings
//   MovePosition(p)   the body arrives at p during the next step, colliding on the way; it is
//                     carried by a velocity of (p - position) / step that lasts that step only.
//                     While carried it slides without friction (so the move is exact on flat
//                     ground); what contacts give it across the ground is braked as friction
//                     would, and a move that a wall stops never turns into a bounce back
//   isKinematic       the body stops where it is, ignores gravity and forces, and only moves by
//                     MovePosition or its transform; it still pushes the bodies it moves into
//
// The body's solid colliders form one shape. Keep colliders on child objects still relative to the
// body: moving one rebuilds that shape. Triggers on children simply follow.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

namespace detail {
class BulletWorld;
struct BodyData;
}  // namespace detail

enum class ForceMode {
    Force,           // mass × distance / time², integrated over the step
    Acceleration,    // distance / time², integrated over the step, mass ignored
    Impulse,         // mass × distance / time, at once
    VelocityChange,  // distance / time, at once, mass ignored
};

enum class CollisionDetectionMode {
    Discrete,
    Continuous,
    ContinuousDynamic,
    ContinuousSpeculative,
};

// Axes the solver may not move or turn the body along.
enum RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void SetMass(float value);

    // World-space linear velocity. A kinematic body reads zero and ignores writes.
    Vector3 velocity() const;
    void SetVelocity(const Vector3& value);
    Vector3 angularVelocity() const;  // radians per second
    void SetAngularVelocity(const Vector3& value);

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    // The body's pose as the simulation holds it.
    Vector3 position() const;
    Quaternion rotation() const;

    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool value);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool value);
    CollisionDetectionMode collisionDetectionMode() const { return detectionMode_; }
    void SetCollisionDetectionMode(CollisionDetectionMode mode);
    int constraints() const { return constraints_; }
    void SetConstraints(int value);
    // Shorthand for the three rotation constraints: characters never tip over.
    bool freezeRotation() const { return (constraints_ & FreezeRotation) == FreezeRotation; }
    void SetFreezeRotation(bool value);

protected:
    void OnAttached() override;
    void OnHierarchyActiveChanged(bool active) override;
    void OnBeforeDestroy() override;

private:
    friend class detail::BulletWorld;
    std::unique_ptr<detail::BodyData> data_;
    float mass_ = 1.0f;
    bool isKinematic_ = false;
    bool useGravity_ = true;
    CollisionDetectionMode detectionMode_ = CollisionDetectionMode::Discrete;
    int constraints_ = None;
};

}  // namespace engine
