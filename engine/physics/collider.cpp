/*
 * Passes changes in a collider's switches, shape, pose and lifetime on to the world simulating it.
 * These notifications need backend data that still points to a world; before that, new settings
 * are merely stored. Attaching is the step that creates the physics world on demand.
 */
#include "engine/physics/collider.h"

#include "engine/core/game_object.h"
#include "engine/physics/bullet/bullet_world.h"
#include "engine/physics/physics_world.h"

namespace engine {

Collider::Collider() = default;

Collider::~Collider() {
    if (data_ && data_->world != nullptr) data_->world->DetachCollider(*this);
}

void Collider::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    if (data_ && data_->world != nullptr) data_->world->RefreshCollider(*this);
}

void Collider::SetIsTrigger(bool value) {
    if (isTrigger_ == value) return;
    isTrigger_ = value;
    if (data_ && data_->world != nullptr) data_->world->RefreshCollider(*this);
}

void Collider::SetCenter(const Vector3& value) {
    if (center_ == value) return;
    center_ = value;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (!data_ || data_->world == nullptr) return;
    // Set before the refresh, because the enabled and trigger switches use the same call without a
    // change of shape.
    data_->shapeDirty = true;
    data_->world->RefreshCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // While simulated, the recorded body is the answer, and null means static. Otherwise the
    // parents are searched, so a switched-off collider can still name a body.
    if (data_ && data_->inSim) return data_->body != nullptr ? data_->body->owner : nullptr;
    return gameObject().GetComponentInParent<Rigidbody>();
}

const std::string& Collider::tag() const {
    return gameObject().tag();
}
bool Collider::CompareTag(std::string_view tag) const {
    return gameObject().CompareTag(tag);
}

void Collider::OnAttached() {
    PhysicsWorld::Current().backend().AttachCollider(*this);
}

void Collider::OnWorldPoseChanged() {
    if (data_ && data_->world != nullptr) data_->world->ColliderMoved(*data_);
}

void Collider::OnHierarchyActiveChanged(bool /*active*/) {
    if (data_ && data_->world != nullptr) data_->world->RefreshCollider(*this);
}

void Collider::OnBeforeDestroy() {
    if (data_ && data_->world != nullptr) data_->world->DetachCollider(*this);
}

}  // namespace engine
