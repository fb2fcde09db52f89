/*
 * Connects a body's settings and motion calls to its Bullet counterpart. Settings are stored here
 * and pushed through ApplyBodySettings, so they may be set before attachment. Velocities go
 * straight to the Bullet body, while forces and moves collect in the shared body data for the next
 * step. Motion calls made before that data exists are dropped.
 */
#include "engine/physics/rigidbody.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/physics/bullet/bullet_world.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {
btVector3 ToBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
}  // namespace

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    if (data_ && data_->world != nullptr) data_->world->DetachBody(*this);
}

void Rigidbody::SetMass(float value) {
    // Bullet treats zero mass as static, so the mass is kept above zero.
    mass_ = std::max(value, 1e-7f);
    if (data_ && data_->world != nullptr) data_->world->ApplyBodySettings(*this);
}

Vector3 Rigidbody::velocity() const {
    if (!data_ || isKinematic_) return Vector3(0.0f);
    return FromBt(data_->body->getLinearVelocity());
}

void Rigidbody::SetVelocity(const Vector3& value) {
    if (!data_ || isKinematic_) return;
    data_->body->setLinearVelocity(ToBt(value));
}

Vector3 Rigidbody::angularVelocity() const {
    if (!data_ || isKinematic_) return Vector3(0.0f);
    return FromBt(data_->body->getAngularVelocity());
}

void Rigidbody::SetAngularVelocity(const Vector3& value) {
    if (!data_ || isKinematic_) return;
    // The angular factor cancels turning about locked axes, which the setter would not do by
    // itself: (1, 2, 3) with factor (0, 1, 0) becomes (0, 2, 0).
    data_->body->setAngularVelocity(ToBt(value) * data_->body->getAngularFactor());
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (!data_ || isKinematic_) return;
    const btVector3 f = ToBt(force);
    // Each mode has its own sum, so several calls before a step add up and the units never mix.
    switch (mode) {
        case ForceMode::Force:
            data_->force += f;
            break;
        case ForceMode::Acceleration:
            data_->acceleration += f;
            break;
        case ForceMode::Impulse:
            data_->impulse += f;
            break;
        case ForceMode::VelocityChange:
            data_->velocityChange += f;
            break;
    }
}

void Rigidbody::MovePosition(const Vector3& position) {
    if (!data_) return;
    data_->hasMove = true;
    // A second call before the step replaces the target rather than adding to it. Kinematic bodies
    // are accepted here, unlike in AddForce.
    data_->moveTarget = ToBt(position);
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
    if (!data_) return;
    data_->hasTurn = true;
    // Normalized because Bullet expects a unit quaternion for a rotation. Its constructor takes w
    // last, while the engine's takes w first, as rotation() shows.
    const Quaternion q = glm::normalize(rotation);
    data_->turnTarget = btQuaternion(q.x, q.y, q.z, q.w);
}

Vector3 Rigidbody::position() const {
    if (!data_) return transform().position();
    return FromBt(data_->ObjectPose().getOrigin());
}

Quaternion Rigidbody::rotation() const {
    if (!data_) return transform().rotation();
    const btQuaternion q = data_->ObjectPose().getRotation();
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}

void Rigidbody::SetIsKinematic(bool value) {
    if (isKinematic_ == value) return;
    isKinematic_ = value;
    if (!data_) return;
    // Either way the body starts from rest: a frozen body keeps no fall speed for later.
    data_->body->setLinearVelocity(btVector3(0, 0, 0));
    data_->body->setAngularVelocity(btVector3(0, 0, 0));
    // Bullet derives a kinematic body's velocity from the gap between this transform and the
    // current one, so a stale value would show up as sudden motion.
    data_->body->setInterpolationWorldTransform(data_->body->getWorldTransform());
    // Pushes and moves queued under the old mode must not act under the new one.
    data_->force.setZero();
    data_->acceleration.setZero();
    data_->impulse.setZero();
    data_->velocityChange.setZero();
    data_->hasMove = false;
    data_->hasTurn = false;
    // Comes last, so the backend applies the new mode to a body already at rest.
    if (data_->world != nullptr) data_->world->ApplyBodySettings(*this);
}

void Rigidbody::SetUseGravity(bool value) {
    if (useGravity_ == value) return;
    useGravity_ = value;
    if (data_ && data_->world != nullptr) data_->world->ApplyBodySettings(*this);
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode mode) {
    if (detectionMode_ == mode) return;
    detectionMode_ = mode;
    if (data_ && data_->world != nullptr) data_->world->ApplyBodySettings(*this);
}

void Rigidbody::SetConstraints(int value) {
    if (constraints_ == value) return;
    constraints_ = value;
    if (data_ && data_->world != nullptr) data_->world->ApplyBodySettings(*this);
}

void Rigidbody::SetFreezeRotation(bool value) {
    // Touches only the rotation bits. With FreezePositionY (4) set, switching on gives 4 | 112 =
    // 116, and switching off returns to 4.
    SetConstraints(value ? (constraints_ | FreezeRotation) : (constraints_ & ~FreezeRotation));
}

void Rigidbody::OnAttached() {
    PhysicsWorld::Current().backend().AttachBody(*this);
}

void Rigidbody::OnHierarchyActiveChanged(bool /*active*/) {
    // Activity changes refresh the body instead of detaching it, so its data and settings remain
    // for reactivation.
    if (data_ && data_->world != nullptr) data_->world->RefreshBody(*this);
}

void Rigidbody::OnBeforeDestroy() {
    if (data_ && data_->world != nullptr) data_->world->DetachBody(*this);
}

}  // namespace engine
