// The floor tile's solid: an upright hexagonal prism whose corners point along ±z and whose flat
// sides face ±x, so that on the grid of 1.02 between columns (x) and 0.88 between rows (z), odd rows
// shifted half a column, neighbouring tiles meet flat side to flat side. The default corner radius
// puts each flat side at half a column (0.51) from the centre: neighbours touch without overlapping.
// The prism is centred on `center`; its top is at center.y + height / 2.
#pragma once

#include "engine/physics/collider.h"

namespace engine {

class HexPrismCollider : public Collider {
public:
    // Centre to flat side that makes neighbours on the grid touch: half the column pitch.
    static constexpr float kGridInnerRadius = 0.51f;
    // Centre to corner for that: inner radius / cos 30°.
    static constexpr float kGridCornerRadius = kGridInnerRadius / 0.8660254f;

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
    float radius_ = kGridCornerRadius;
    float height_ = 0.35f;
};

}  // namespace engine
