// How a handed-out object is set up: its active state, the freeness test, and the transform parts
// to apply (each only when its setter was called). Setters chain.
#pragma once

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/math/math.h"

namespace Korvane {

class PooledObjectSettings {
public:
    // useActiveOnHierarchy false: an object is free while its own active flag is off; true: while
    // it is not active in the hierarchy (itself or any parent switched off).
    explicit PooledObjectSettings(bool activate = true, bool useActiveOnHierarchy = false)
        : activate_(activate), useActiveOnHierarchy_(useActiveOnHierarchy) {}

    bool activate() const { return activate_; }
    bool useActiveOnHierarchy() const { return useActiveOnHierarchy_; }
    const engine::Vector3& position() const { return position_; }
    bool applyPosition() const { return applyPosition_; }
    const engine::Vector3& localPosition() const { return localPosition_; }
    bool applyLocalPosition() const { return applyLocalPosition_; }
    const engine::Vector3& eulerRotation() const { return eulerRotation_; }
    bool applyEulerRotation() const { return applyEulerRotation_; }
    const engine::Vector3& localScale() const { return localScale_; }
    bool applyLocalScale() const { return applyLocalScale_; }
    // Null when unset or when the parent is gone.
    engine::Transform* parrent() const { return parrent_.get(); }
    bool applyParrent() const { return applyParrent_; }

    PooledObjectSettings& SetActivate(bool activate) {
        activate_ = activate;
        return *this;
    }
    // World position.
    PooledObjectSettings& SetPosition(const engine::Vector3& position) {
        position_ = position;
        applyPosition_ = true;
        return *this;
    }
    PooledObjectSettings& SetLocalPosition(const engine::Vector3& localPosition) {
        localPosition_ = localPosition;
        applyLocalPosition_ = true;
        return *this;
    }
    // World rotation, Euler angles in degrees.
    PooledObjectSettings& SetEulerRotation(const engine::Vector3& eulerRotation) {
        eulerRotation_ = eulerRotation;
        applyEulerRotation_ = true;
        return *this;
    }
    PooledObjectSettings& SetLocalScale(const engine::Vector3& localScale) {
        localScale_ = localScale;
        applyLocalScale_ = true;
        return *this;
    }
    // The object is moved under `parrent` keeping its world position; null means the scene root.
    PooledObjectSettings& SetParrent(engine::Transform* parrent) {
        parrent_ = parrent;
        applyParrent_ = true;
        return *this;
    }

private:
    bool activate_;
    bool useActiveOnHierarchy_;
    engine::Vector3 position_{0.0f};
    bool applyPosition_ = false;
    engine::Vector3 localPosition_{0.0f};
    bool applyLocalPosition_ = false;
    engine::Vector3 eulerRotation_{0.0f};
    bool applyEulerRotation_ = false;
    engine::Vector3 localScale_{1.0f};
    bool applyLocalScale_ = false;
    engine::Ref<engine::Transform> parrent_;
    bool applyParrent_ = false;
};

}  // namespace Korvane
