// What the level spawner lays on tiles: the objects of the pools "Brick" and "Coin" (made from the
// templates of the same names) carry a component with this interface. The world takes them by pool
// name and knows them only through it, so it never includes the characters' headers.
#pragma once

namespace engine {
class Transform;
}

namespace Korvane {

class Hex;

class TilePickup {
public:
    virtual ~TilePickup() = default;
    // The pooled object's transform, reset by the spawner before the pickup is laid.
    virtual engine::Transform& PickupTransform() = 0;
    // Laid on `hex`; `multy`: a brick worth several (ignored by pickups that have no such kind).
    virtual void LayOnTile(Hex& hex, bool multy) = 0;
};

}  // namespace Korvane

using Korvane::TilePickup;
