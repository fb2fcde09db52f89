// A brick from the pool "Brick". It lies on a tile (trigger on; a multy brick shows its extra
// visual), flies into a backpack when picked, is stacked there, and is laid into a gap or cleared at
// level load. Picking is decided by the tile a character steps on, never by the brick's trigger.
#pragma once

#include "engine/core/component.h"
#include "game/world/tile_pickup.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

class BrickBehavior : public engine::Behaviour, public TilePickup {
public:
    // Bricks a multy brick is worth once it lands in a backpack.
    static constexpr int kMultyBricksAmount = 5;

    engine::Collider* trigger = nullptr;
    engine::GameObject* multyVisuals = nullptr;

    bool IsMulty() const { return isMulty_; }
    void SetIsMulty(bool value) { isMulty_ = value; }

    // Laid on a tile by the spawner.
    void Init(bool isMulty);
    // Leaves the tile: trigger off, multy visual hidden; IsMulty is kept for the arrival.
    void GetPickedUp();

    void OnDisable() override;

    // TilePickup: the spawner lays the brick on the tile and calls Init.
    engine::Transform& PickupTransform() override { return transform(); }
    void LayOnTile(Korvane::Hex& hex, bool multy) override;

private:
    bool isMulty_ = false;
};
