// The game's thin access to the three level pools: tiles, bricks and coins. Pools are looked up by
// name once, when the level controller is created, and held weakly, so a pool that goes with its
// scene reads as missing instead of dangling. Every tile, brick and coin of a level comes from here
// and goes back here at the next level load.
//
// What the pools' templates must carry: "Platform" objects a PlatformBehaviour (see
// PlatformBehaviour::MakeTemplate), "Brick" and "Coin" objects a TilePickup component (the
// characters' brick and coin), each on the pooled object itself.
#pragma once

#include "engine/core/object.h"
#include "engine/math/math.h"
#include "framework/pool/pool.h"
#include "game/world/tile_pickup.h"

class PlatformBehaviour;

namespace Korvane {

class PoolHandler {
public:
    static constexpr const char* PLATFORM_POOL_NAME = "Platform";
    static constexpr const char* BRICK_POOL_NAME = "Brick";
    static constexpr const char* COINS_POOL_NAME = "Coin";

    static engine::Ref<Pool> platformsPool;
    static engine::Ref<Pool> bricksPool;
    static engine::Ref<Pool> coinsPool;

    // Looks the three pools up by name; a missing one is logged and stays empty.
    static void Init();

    // A switched-on object of the pool, or nullptr when the pool is missing, has nothing to give, or
    // its object lacks the component.
    static PlatformBehaviour* GetPlatform();
    // The same, placed at `position` before it is switched on: its collider then joins the physics
    // world where it will stay, instead of joining at its last place and moving.
    static PlatformBehaviour* GetPlatform(const engine::Vector3& position);
    // A brick or a coin: the object of that pool, through its TilePickup component. Taken off
    // (`activate` false), it is the caller's to switch on once laid, so that its collider enters the
    // physics world where it lies instead of moving there after.
    static TilePickup* GetBrick(bool activate = true);
    static TilePickup* GetCoin(bool activate = true);

    // Switches off every brick and coin (first put back under their pool's container) and every
    // tile (left where it is). Missing pools are skipped.
    static void ReturnToPoolsEverything();
    // The same for a level load that hands the tiles out again right after: bricks and coins go
    // back as above, the tiles are taken back for a refill (Pool::BeginRefill), and EndTileRefill,
    // once the new level is built, switches off those it did not take again.
    static void ReturnToPoolsForRefill();
    static void EndTileRefill();

    // Back to no pools; run by every new world.
    static void ResetStatics();
};

}  // namespace Korvane
