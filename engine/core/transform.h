// Position, rotation and scale of an object, relative to its parent. World values are derived from
// the parent chain when first read and kept until this transform or a parent changes (each setter
// drops what is kept below it), so a pose read many times a frame is worked out once; a kept value
// is the very float the derivation gives. Euler angles are degrees, applied Z, then X, then Y, and
// read back in [0, 360).
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

class Transform : public Component {
public:
    Transform() = default;
    ~Transform() override;

    // Local values.
    const Vector3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p);
    const Quaternion& localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q);
    const Vector3& localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s);
    Vector3 localEulerAngles() const;
    void SetLocalEulerAngles(const Vector3& degrees);

    // World values.
    Vector3 position() const;
    void SetPosition(const Vector3& p);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    Vector3 eulerAngles() const;
    void SetEulerAngles(const Vector3& degrees);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    Vector3 lossyScale() const;

    Vector3 forward() const;
    Vector3 right() const;
    Vector3 up() const;

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const;
    Vector3 InverseTransformDirection(const Vector3& d) const;
    void Translate(const Vector3& worldDelta);
    void Rotate(const Vector3& eulerDegrees);  // in local space
    void LookAt(const Vector3& worldPoint, const Vector3& worldUp = vec::up);

    // Hierarchy.
    Transform* parent() const { return parent_; }
    // Re-parents; with worldPositionStays the world pose is kept, otherwise the local one.
    // A parent inside this transform's own subtree is refused (logged).
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // Room for `count` children in all, so that parenting that many takes nothing from the heap.
    void ReserveChildren(std::size_t count) { children_.reserve(count); }
    // Direct child by name, or a path of names separated by '/'; nullptr when absent.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    Transform* root();
    bool IsChildOf(const Transform& ancestor) const;  // true for itself too

    // Incremented by every change of this transform's local values (not by parents' changes).
    std::uint32_t localVersion() const { return localVersion_; }
    // Differs from every earlier answer once this transform or a parent changed (local values or
    // the chain of parents) since it was last read; the same answer means the same world pose.
    std::uint64_t worldVersion() const;

    // Components that mirror their object's world pose elsewhere (a static collider in the physics
    // world) watch it: every change of this transform or of a parent (a move, a turn, a new scale,
    // a new parent) then calls Component::OnWorldPoseChanged on every component of each watched
    // object below, at once. A move of a transform with no watched object below costs one test.
    // A watcher may name itself: while it is the object's only watcher, it alone is called (the
    // object's other components watch nothing), without a walk over the object's components.
    void AddPoseWatcher(Component* watcher = nullptr);
    void RemovePoseWatcher(Component* watcher = nullptr);

protected:
    // Called after the local pose changed, on a RectTransform only (the one kind that hooks in): a
    // plain transform's change then does not read its virtual table.
    virtual void OnLocalChanged() {}

private:
    friend class GameObject;
    friend class World;
    friend class RectTransform;
    void Touch() {
        ++localVersion_;
        if ((kept_ & kKeptBelow) != 0) DropKept();
        if (isRect_) OnLocalChanged();
        if (watchedBelow_ != 0) NotifyPoseChanged();
    }
    void NotifyPoseChanged();
    // World values kept since they were last derived. kKeptBelow: this transform or one below it
    // keeps something; it is set on every parent of one that does, so a change that finds it clear
    // has nothing to drop below. kKeptInChild: a child has kKeptBelow, so a drop that finds it clear
    // does not visit the children at all (a coin's or a limb's parts nobody reads the pose of).
    // Both may stay set after what they stood for was dropped; they are never clear while it is kept.
    enum : std::uint8_t {
        kKeptPosition = 1,
        kKeptRotation = 2,
        kKeptScale = 4,
        kKeptMatrix = 8,
        kKeptVersion = 16,
        kKeptBelow = 32,
        kKeptInChild = 64
    };
    void Keep(std::uint8_t what) const {
        kept_ |= what;
        for (const Transform* t = this; (t->kept_ & kKeptBelow) == 0; t = t->parent_) {
            t->kept_ |= kKeptBelow;
            if (t->parent_ == nullptr) break;
            t->parent_->kept_ |= kKeptInChild;
        }
    }
    void DropKept();

    // What every change reads and writes sits together, next to the local values, so that a setter
    // (a coin's spin, a limb's swing) touches as few cache lines as it can.
    std::uint32_t localVersion_ = 0;
    std::uint32_t watchers_ = 0;      // pose watchers on this object
    std::uint32_t watchedBelow_ = 0;  // pose watchers in this subtree, this object included
    bool isRect_ = false;             // a RectTransform: telling the two apart takes no type lookup
    mutable std::uint8_t kept_ = 0;
    Vector3 localPosition_{0.0f};
    Quaternion localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    Component* soleWatcher_ = nullptr;  // the only watcher, when it named itself
    std::vector<Transform*> children_;
    mutable Quaternion worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable Vector3 worldPosition_{0.0f};
    mutable Vector3 worldScale_{1.0f};
    mutable Matrix4x4 worldMatrix_{1.0f};
    mutable std::uint64_t worldVersion_ = 0;
};

}  // namespace engine
