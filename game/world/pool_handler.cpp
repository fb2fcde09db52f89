#include "game/world/pool_handler.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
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

template <typename T>
T* Take(const engine::Ref<Pool>& pool, const engine::Vector3* position = nullptr) {
    if (!pool) return nullptr;
    engine::GameObject* object =
        position != nullptr ? pool->GetPooledObject(*position, true) : pool->GetPooledObject(true);
    if (object == nullptr) return nullptr;
    T* component = object->GetComponent<T>();
    if (component == nullptr) {
        engine::Log::Error("[PoolHandler]: an object of pool \"" + pool->Name() + "\" lacks its component");
        object->SetActive(false);
    }
    return component;
}
}  // namespace

void PoolHandler::Init() {
    (void)kResetRegistered;
    platformsPool = Find(PLATFORM_POOL_NAME);
    bricksPool = Find(BRICK_POOL_NAME);
    coinsPool = Find(COINS_POOL_NAME);
}

PlatformBehaviour* PoolHandler::GetPlatform() {
    return Take<PlatformBehaviour>(platformsPool);
}

PlatformBehaviour* PoolHandler::GetPlatform(const engine::Vector3& position) {
    return Take<PlatformBehaviour>(platformsPool, &position);
}

TilePickup* PoolHandler::GetBrick() {
    return Take<TilePickup>(bricksPool);
}

TilePickup* PoolHandler::GetCoin() {
    return Take<TilePickup>(coinsPool);
}

void PoolHandler::ReturnToPoolsEverything() {
    if (bricksPool) bricksPool->ReturnToPoolEverything(true);
    if (coinsPool) coinsPool->ReturnToPoolEverything(true);
    if (platformsPool) platformsPool->ReturnToPoolEverything(false);
}

void PoolHandler::ResetStatics() {
    platformsPool.Reset();
    bricksPool.Reset();
    coinsPool.Reset();
}

}  // namespace Korvane
