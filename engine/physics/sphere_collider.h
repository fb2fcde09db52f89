// A sphere; under a non-uniform scale it takes the largest axis scale, as the usual engine does.
#pragma once

#include "engine/physics/collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    SphereCollider() = default;
    explicit SphereCollider(float radius) : radius_(radius) {}

    float radius() const { return radius_; }
    void SetRadius(float value);

    detail::ShapeDesc Describe() const override;

private:
    float radius_ = 0.5f;
};

}  // namespace engine
