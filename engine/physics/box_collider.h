// An axis-aligned box in the object's local space (rotated and scaled with the object).
#pragma once

#include "engine/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    BoxCollider() = default;
    explicit BoxCollider(const Vector3& size) : size_(size) {}

    const Vector3& size() const { return size_; }
    void SetSize(const Vector3& value);

    detail::ShapeDesc Describe() const override;

private:
    Vector3 size_{1.0f};
};

}  // namespace engine
