#include "game/world/pool_handler.h"

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "framework/pool/pool_manager.h"
#include "game/world/platform_behaviour.h"

namespace Korvane {

engine::Ref<Pool> PoolHandler::platformsPool;
engine::Ref<Pool> PoolHandler::bricksPool;
engine::Ref<Pool> PoolHandler::coinsPool;

namespace {
const bool kResetRegistered = [] {
    engine::StaticReset::Register([] { PoolHandler::ResetStatics(); });
    return true;
}();

engine::Ref<Pool> Find(const char* name) {
    Pool* pool = PoolManager::GetPoolByName(name);
    if (pool == nullptr) engine::Log::Error(std::string("[PoolHandler]: pool \"") + name + "\" not found");
    return pool;
}

// The tile's behaviour when `tile` is a tile exactly as its template builds it (its transform
// first, the pool's tracker last), else null.
PlatformBehaviour* TemplateTile(const engine::GameObject& tile) {
    const auto& parts = tile.components();
    if (parts.size() != 5 || parts[0].get() != &tile.transform()) return nullptr;
    auto* platform = engine::detail::ComponentCast<PlatformBehaviour>(parts[2].get());
    if (platform == nullptr || platform->platformCollider == nullptr || platform->dropPuff == nullptr ||
        platform->graphicsTransform == nullptr || platform->platformCollider != parts[1].get() ||
        platform->dropPuff != parts[3].get())
        return nullptr;
    const engine::Transform& graphics = *platform->graphicsTransform;
    const auto& children = tile.transform().children();
    const auto& graphicsParts = graphics.gameObject().components();
    if (children.size() != 1 || children[0] != &graphics || !graphics.children().empty() ||
        graphicsParts.size() != 2 || graphicsParts[0].get() != &graphics ||
        graphicsParts[1].get() != platform->graphicsMeshRenderer)
        return nullptr;
    return platform;
}

// The tiles of the running refill found as their template builds them when it began, by pool
// index (null: any other, or off then). Asked once per tile and load: the walk through a tile's
// parts misses the cache at every step, and nothing reshapes a pooled tile during a load.
std::vector<PlatformBehaviour*> refillTiles;
// The tile RecycleTile made ready last, and its behaviour, for the hand-out that asked for it.
const engine::GameObject* recycledTile = nullptr;
PlatformBehaviour* recycledPlatform = nullptr;

// What switching a laid tile off and on again would do to it, done directly for a tile that a
// level load hands out again while it is still on (Pool::BeginRefill): its behaviours' routines
// stop, and its drop puff, when live, loses its particles (its OnDisable). Its collider stays in
// the physics world: Hex::PrepareTile places the tile and switches the collider on or off for its
// cell, so a tile laid again where it stood costs the physics nothing. The tile's own behaviour has
// no OnEnable or OnDisable, and the puff's OnEnable plays nothing. The pool's tracker has nothing
// to do here. Any tile not as its template builds it when the refill began is switched off and on.
bool RecycleTile(engine::GameObject& tile, int index) {
    PlatformBehaviour* platform = index >= 0 && static_cast<std::size_t>(index) < refillTiles.size()
                                      ? refillTiles[static_cast<std::size_t>(index)]
                                      : nullptr;
    // Still the same object with the same parts (its behaviour third).
    const auto& parts = tile.components();
    if (platform == nullptr || parts.size() != 5 || parts[2].get() != platform) return false;
    platform->StopAllCoroutines();
    engine::ParticleSystem& puff = *platform->dropPuff;
    puff.StopAllCoroutines();
    if (puff.isActiveAndEnabled()) puff.Clear();
    recycledTile = &tile;
    recycledPlatform = platform;
    return true;
}

template <typename T>
T* Take(const engine::Ref<Pool>& pool, bool activate) {
    if (!pool) return nullptr;
    engine::GameObject* object = pool->GetPooledObject(activate);
    if (object == nullptr) return nullptr;
    T* component = object->GetComponent<T>();
    if (component == nullptr) {
        engine::Log::Error("[PoolHandler]: an object of pool \"" + pool->Name() + "\" lacks its component");
        object->SetActive(false);
    }
    return component;
}

// Take for tiles: a tile made ready by RecycleTile is known already.
PlatformBehaviour* TakePlatform(const engine::Ref<Pool>& pool, const engine::Vector3* position) {
    recycledTile = nullptr;
    if (!pool) return nullptr;
    engine::GameObject* object =
        position != nullptr ? pool->GetPooledObject(*position, true) : pool->GetPooledObject(true);
    if (object != nullptr && object == recycledTile) {
        recycledTile = nullptr;
        return recycledPlatform;
    }
    recycledTile = nullptr;
    if (object == nullptr) return nullptr;
    auto* platform = object->GetComponent<PlatformBehaviour>();
    if (platform == nullptr) {
        engine::Log::Error("[PoolHandler]: an object of pool \"" + pool->Name() + "\" lacks its component");
        object->SetActive(false);
    }
    return platform;
}
}  // namespace

void PoolHandler::Init() {
    (void)kResetRegistered;
    platformsPool = Find(PLATFORM_POOL_NAME);
    if (platformsPool) platformsPool->SetRecycler(&RecycleTile);
    bricksPool = Find(BRICK_POOL_NAME);
    coinsPool = Find(COINS_POOL_NAME);
}

PlatformBehaviour* PoolHandler::GetPlatform() {
    return TakePlatform(platformsPool, nullptr);
}

PlatformBehaviour* PoolHandler::GetPlatform(const engine::Vector3& position) {
    return TakePlatform(platformsPool, &position);
}

TilePickup* PoolHandler::GetBrick(bool activate) {
    return Take<TilePickup>(bricksPool, activate);
}

TilePickup* PoolHandler::GetCoin(bool activate) {
    return Take<TilePickup>(coinsPool, activate);
}

void PoolHandler::ReturnToPoolsEverything() {
    if (bricksPool) bricksPool->ReturnToPoolEverything(true);
    if (coinsPool) coinsPool->ReturnToPoolEverything(true);
    if (platformsPool) platformsPool->ReturnToPoolEverything(false);
}

void PoolHandler::ReturnToPoolsForRefill() {
    if (bricksPool) bricksPool->ReturnToPoolEverything(true);
    if (coinsPool) coinsPool->ReturnToPoolEverything(true);
    if (!platformsPool) return;
    platformsPool->BeginRefill();
    // The tiles left on keep their colliders in the physics world: laid again, each is placed and
    // its collider switched on or off for its new cell; the tiles not laid again are switched off
    // when the refill ends.
    const auto& tiles = platformsPool->pooledObjects();
    refillTiles.assign(tiles.size(), nullptr);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        engine::GameObject* tile = tiles[i].get();
        if (tile == nullptr || tile->IsDestroyPending() || !tile->activeInHierarchy()) continue;
        refillTiles[i] = TemplateTile(*tile);
    }
}

void PoolHandler::EndTileRefill() {
    if (platformsPool) platformsPool->EndRefill();
    // The room stays for the next load.
    refillTiles.clear();
    recycledTile = nullptr;
    recycledPlatform = nullptr;
}

void PoolHandler::ResetStatics() {
    refillTiles.clear();
    recycledTile = nullptr;
    recycledPlatform = nullptr;
    platformsPool.Reset();
    bricksPool.Reset();
    coinsPool.Reset();
}

}  // namespace Korvane
