// An upright hexagonal prism whose corners point along ±z and whose flat sides face ±x: the solid of a
// floor tile on a hexagonal grid with odd rows shifted half a column. Whoever lays out the grid picks
// the size (an inner radius of half the column pitch makes neighbours meet flat side to flat side).
// The prism is centred on `center`; its top is at center.y + height / 2.
#pragma once

#include "engine/physics/collider.h"

namespace engine {

class HexPrismCollider : public Collider {
public:
    // Centre to corner of the prism whose flat sides are `innerRadius` from its centre (/ cos 30°).
    static constexpr float CornerRadiusFor(float innerRadius) { return innerRadius / 0.8660254f; }

    HexPrismCollider() = default;
    HexPrismCollider(float cornerRadius, float height) : radius_(cornerRadius), height_(height) {}

    // Centre to corner.
    float radius() const { return radius_; }
    void SetRadius(float value);
    // Centre to the middle of a flat side.
    float innerRadius() const { return radius_ * 0.8660254f; }
    float height() const { return height_; }
    void SetHeight(float value);

    detail::ShapeDesc Describe() const override;

private:
    float radius_ = 0.5f;
    float height_ = 1.0f;
};

}  // namespace engine
