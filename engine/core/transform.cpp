/*
 * Holds a tree of local poses and derives world poses from it. Setters store local values,
 * converting through the parent when they are given world ones, and then call Touch. World getters
 * compute on demand, mark the result with a bit in kept_ and return the stored value while that
 * bit is set; DropKept clears the bits down the tree. Counts of pose watchers run up the ancestor
 * chain so that NotifyPoseChanged can skip subtrees without one, and SetParent has to move those
 * counts along with the link.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

namespace {
// glm::normalize, to the bit: a quaternion whose squared length is exactly 1 comes back as it went
// in (its length is 1 and so is one over it), so the square root and the division are skipped for
// it. Most turns handed to a transform (a coin's spin, a limb's swing) are such quaternions.
Quaternion Normalized(const Quaternion& q) {
    if (glm::dot(q, q) == 1.0f) return q;
    return glm::normalize(q);
}
}  // namespace

Transform::~Transform() = default;

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    Touch();
}

void Transform::SetLocalRotation(const Quaternion& q) {
    localRotation_ = Normalized(q);
    Touch();
}

void Transform::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    Touch();
}

Vector3 Transform::localEulerAngles() const {
    return quat::EulerAngles(localRotation_);
}
void Transform::SetLocalEulerAngles(const Vector3& degrees) {
    SetLocalRotation(quat::Euler(degrees));
}

namespace {
// Hands out world versions: each is new, so a kept one differs from any handed out before a change.
std::uint64_t lastWorldVersion = 0;
}  // namespace

// A number is drawn only when someone asks after the bit was cleared. Two equal reads therefore
// mean that the kept state was not dropped in between, and several changes between two reads cost
// one new number.
std::uint64_t Transform::worldVersion() const {
    if ((kept_ & kKeptVersion) == 0) {
        worldVersion_ = ++lastWorldVersion;
        Keep(kKeptVersion);
    }
    return worldVersion_;
}

void Transform::DropKept() {
    // Read before kept_ is cleared, since the flag lives in the same bits. It decides whether the
    // walk goes on into the children.
    const bool inChild = (kept_ & kKeptInChild) != 0;
    kept_ = 0;
    if (!inChild) return;
    for (Transform* child : children_)
        if ((child->kept_ & kKeptBelow) != 0) child->DropKept();
}

Vector3 Transform::position() const {
    // A root's local pose is its world pose, so it is returned directly and needs no kept copy.
    if (parent_ == nullptr) return localPosition_;
    if ((kept_ & kKeptPosition) == 0) {
        worldPosition_ = parent_->TransformPoint(localPosition_);
        Keep(kKeptPosition);
    }
    return worldPosition_;
}

void Transform::SetPosition(const Vector3& p) {
    // Stores the point as the parent sees it, so that the parent's TransformPoint leads back to p.
    localPosition_ = parent_ != nullptr ? parent_->InverseTransformPoint(p) : p;
    Touch();
}

Quaternion Transform::rotation() const {
    if (parent_ == nullptr) return localRotation_;
    if ((kept_ & kKeptRotation) == 0) {
        worldRotation_ = parent_->rotation() * localRotation_;
        Keep(kKeptRotation);
    }
    return worldRotation_;
}

void Transform::SetRotation(const Quaternion& q) {
    // Solves parent * local = q for local. With the parent turned 90 degrees about y and q at 120
    // about y, the local turn is 30.
    localRotation_ = Normalized(parent_ != nullptr ? glm::inverse(parent_->rotation()) * q : q);
    Touch();
}

Vector3 Transform::eulerAngles() const {
    return quat::EulerAngles(rotation());
}
void Transform::SetEulerAngles(const Vector3& degrees) {
    SetRotation(quat::Euler(degrees));
}

// Both parts are stored before a single Touch, where two separate setter calls would each make
// one.
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    if (parent_ != nullptr) {
        localPosition_ = parent_->InverseTransformPoint(p);
        localRotation_ = Normalized(glm::inverse(parent_->rotation()) * q);
    } else {
        localPosition_ = p;
        localRotation_ = Normalized(q);
    }
    Touch();
}

Vector3 Transform::lossyScale() const {
    if (parent_ == nullptr) return localScale_;
    if ((kept_ & kKeptScale) == 0) {
        // A product per axis that leaves rotation out, so the skew of a turned child under an
        // unevenly scaled parent shows in the matrix but not here.
        worldScale_ = parent_->lossyScale() * localScale_;
        Keep(kKeptScale);
    }
    return worldScale_;
}

Vector3 Transform::forward() const {
    return rotation() * Vector3(0, 0, 1);
}
Vector3 Transform::right() const {
    return rotation() * Vector3(1, 0, 0);
}
Vector3 Transform::up() const {
    return rotation() * Vector3(0, 1, 0);
}

Matrix4x4 Transform::localToWorldMatrix() const {
    if ((kept_ & kKeptMatrix) == 0) {
        // Scale applies first, then rotation, then translation, the same order as in
        // TransformPoint.
        const Matrix4x4 local = glm::translate(Matrix4x4(1.0f), localPosition_) *
                                glm::mat4_cast(localRotation_) * glm::scale(Matrix4x4(1.0f), localScale_);
        worldMatrix_ = parent_ != nullptr ? parent_->localToWorldMatrix() * local : local;
        Keep(kKeptMatrix);
    }
    return worldMatrix_;
}

Matrix4x4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

// Applies this object's scale, rotation and offset, then hands the result up until the root has
// applied its own. It reads local values only, so no kept world value is involved.
Vector3 Transform::TransformPoint(const Vector3& p) const {
    const Vector3 local = localPosition_ + localRotation_ * (localScale_ * p);
    return parent_ != nullptr ? parent_->TransformPoint(local) : local;
}

// Undoes TransformPoint from the root downwards, taking off offset, rotation and scale in that
// order. For an unrotated root at x = 1 with scale 2, x = 5 becomes 4 and then 2. An axis with
// zero scale yields 0 instead of a division by zero.
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    const Vector3 inParent = parent_ != nullptr ? parent_->InverseTransformPoint(p) : p;
    const Vector3 unrotated = glm::inverse(localRotation_) * (inParent - localPosition_);
    auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    return {safeDiv(unrotated.x, localScale_.x), safeDiv(unrotated.y, localScale_.y),
            safeDiv(unrotated.z, localScale_.z)};
}

Vector3 Transform::TransformDirection(const Vector3& d) const {
    return rotation() * d;
}
Vector3 Transform::InverseTransformDirection(const Vector3& d) const {
    return glm::inverse(rotation()) * d;
}

void Transform::Translate(const Vector3& worldDelta) {
    SetPosition(position() + worldDelta);
}

void Transform::Rotate(const Vector3& eulerDegrees) {
    // The new turn is multiplied on the right, so it is about the object's own axes, not the
    // parent's.
    SetLocalRotation(localRotation_ * quat::Euler(eulerDegrees));
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    const Vector3 dir = worldPoint - position();
    // A target closer than about 1e-6 units gives no usable direction, so the rotation is left as
    // it is.
    if (glm::dot(dir, dir) < 1e-12f) return;
    SetRotation(quat::LookRotation(dir, worldUp));
}

void Transform::AddPoseWatcher(Component* watcher) {
    // Only a first watcher can be called directly; a second one clears the shortcut, and
    // NotifyPoseChanged then goes through all components.
    soleWatcher_ = watchers_ == 0 ? watcher : nullptr;
    ++watchers_;
    // watchedBelow_ counts the watchers on this object and on all its descendants, so one added to
    // a grandchild raises the count on grandchild, child and root.
    for (Transform* t = this; t != nullptr; t = t->parent_) ++t->watchedBelow_;
}

void Transform::RemovePoseWatcher(Component* /*watcher*/) {
    if (watchers_ == 0) return;
    --watchers_;
    // Which watcher is left is not known: every component is called from now on.
    soleWatcher_ = nullptr;
    for (Transform* t = this; t != nullptr; t = t->parent_) --t->watchedBelow_;
}

void Transform::NotifyPoseChanged() {
    if (watchers_ != 0) {
        if (soleWatcher_ != nullptr) {
            soleWatcher_->OnWorldPoseChanged();
        } else {
            for (const auto& c : gameObject().components()) c->OnWorldPoseChanged();
        }
    }
    // Watchers of this object alone: the children need not be visited.
    if (watchedBelow_ == watchers_) return;
    // Descends only where a count says a watcher exists. With watchers_ at 1 and watchedBelow_ at
    // 3, two watchers sit further down.
    for (Transform* child : children_)
        if (child->watchedBelow_ != 0) child->NotifyPoseChanged();
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // IsChildOf counts the object itself, so parenting it to itself is refused too. A cycle would
    // make the walks up parent_ endless.
    if (parent != nullptr && parent->IsChildOf(*this)) {
        Log::Error("[Engine]: cannot parent \"" + gameObject().name() + "\" under its own descendant");
        return;
    }
    // The world pose has to be read while the old parent is still linked.
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();
    if (parent_ != nullptr) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    // The old ancestors give up this subtree's watchers before parent_ changes, and the new ones
    // gain them afterwards. Swapping the steps would adjust the wrong chain.
    for (Transform* t = parent_; t != nullptr; t = t->parent_) t->watchedBelow_ -= watchedBelow_;
    parent_ = parent;
    if (parent_ != nullptr) parent_->children_.push_back(this);
    for (Transform* t = parent_; t != nullptr; t = t->parent_) t->watchedBelow_ += watchedBelow_;
    // Without this the local values stay, and the object takes up the same offset under its new
    // parent.
    if (worldPositionStays) {
        localPosition_ = parent_ != nullptr ? parent_->InverseTransformPoint(worldPos) : worldPos;
        localRotation_ =
            Normalized(parent_ != nullptr ? glm::inverse(parent_->rotation()) * worldRot : worldRot);
        const Vector3 ps = parent_ != nullptr ? parent_->lossyScale() : Vector3(1.0f);
        // World scale 6 under a parent scale of 2 gives local 3. Under a zero parent scale the
        // world value itself is kept as local, not 0 as in InverseTransformPoint.
        auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : a; };
        localScale_ = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)};
    }
    Touch();
    GameObject& go = gameObject();
    // An object detached to become a root stays in its current scene.
    if (parent_ != nullptr && parent_->gameObject().scene() != go.scene())
        go.SetScene(parent_->gameObject().scene());
    go.RefreshActiveInHierarchy();
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

// Matches one path segment per level, among direct children only. For "a/b" every child named "a"
// is tried in order, so a first "a" without a "b" does not end the search.
Transform* Transform::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (Transform* child : children_) {
        if (child->gameObject().name() != head) continue;
        if (slash == std::string_view::npos) return child;
        if (Transform* found = child->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    if (parent_ == nullptr) return 0;
    const auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (parent_ == nullptr) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // Clamped after the removal, so index is the place in the final list. Moving A to 2 in A, B, C
    // leaves B, C, then gives B, C, A.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    // Any index past the end will do, as SetSiblingIndex clamps it.
    SetSiblingIndex(1 << 30);
}
void Transform::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_ != nullptr) t = t->parent_;
    return t;
}

// True for the object itself as well, which SetParent relies on.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t != nullptr; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

}  // namespace engine
