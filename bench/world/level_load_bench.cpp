// A level load of the largest shipped level through the level controller, the way the game does it
// behind the main menu: dispose of the previous level (everything back to the pools, map cleared),
// spawn every storey from the pools, place the player and the opponents. The pools are sized for the
// shipped levels and filled before timing, and one load warms up, so the objects created per load
// must read 0.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/alloc_counter.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/template.h"
#include "framework/pool/pool_manager.h"
#include "framework/prefs/prefs_settings.h"
#include "framework/tween/tween.h"
#include "game/characters/brick_behavior.h"
#include "game/characters/coin_behaviour.h"
#include "game/flow/level_controller.h"
#include "game/world/colors_database.h"
#include "game/world/hex_map.h"
#include "game/world/level_loader.h"
#include "game/world/level_spawner.h"
#include "game/world/levels_database.h"
#include "game/world/platform_behaviour.h"
#include "game/world/pool_handler.h"

namespace {

template <typename T>
engine::Template Carrying(const char* name) {
    return engine::Template(name, [name](engine::Transform* parent) -> engine::GameObject& {
        engine::GameObject& object = engine::GameObject::Create(name, parent);
        object.AddComponent<T>();
        return object;
    });
}

void BM_LoadLargestLevelFromPools(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::Application app;
    auto prefs = std::make_shared<Korvane::PrefsSettings>(Korvane::PrefsSettings::DefaultContainer());
    prefs->Init();
    std::unique_ptr<ColorsDatabase> colors = ColorsDatabase::Load();
    colors->Init();
    const LevelsDatabase database = LevelsDatabase::Load();
    const Korvane::Layer spawnLayer = Korvane::LevelLoader::LoadSpawnLayer();
    std::size_t largest = 0;
    std::size_t largestCells = 0;
    for (std::size_t i = 0; i < database.levels.size(); ++i) {
        std::size_t cells = 0;
        for (const auto& layer : database.levels[i].layers) cells += layer.island.activeHexes.size();
        if (cells > largestCells) {
            largest = i;
            largestCells = cells;
        }
    }
    const Korvane::Level& level = database.levels[largest];
    const Korvane::LevelPoolSizes sizes = Korvane::LevelSpawner::PoolSizesFor(database.levels, spawnLayer);

    {
        engine::BuildScope scope;
        engine::GameObject::Create("Tween").AddComponent<Korvane::Tween>().Init(512, 64, 64, false);
        auto& pools = engine::GameObject::Create("Pools").AddComponent<Korvane::PoolManager>();
        pools.AddConfiguredPool(Korvane::PoolSettings(Korvane::PoolHandler::PLATFORM_POOL_NAME,
                                                      PlatformBehaviour::MakeTemplate(), sizes.platforms,
                                                      true, nullptr));
        pools.AddConfiguredPool(Korvane::PoolSettings(Korvane::PoolHandler::BRICK_POOL_NAME,
                                                      Carrying<BrickBehavior>("Brick"), sizes.bricks, true,
                                                      nullptr));
        pools.AddConfiguredPool(Korvane::PoolSettings(Korvane::PoolHandler::COINS_POOL_NAME,
                                                      Carrying<CoinBehaviour>("Coin"), sizes.coins, true,
                                                      nullptr));
        engine::GameObject::Create("HexMap").AddComponent<Korvane::HexMap>();
        auto& controller = engine::GameObject::Create("Level").AddComponent<LevelController>();
        controller.spawnLayer = spawnLayer;
    }
    app.StepFrame();
    LevelController::LoadLevel(level);

    app.StepFrame();
    const std::uint64_t createdBefore = app.world().objectsCreated();
    std::uint64_t allocationsInLoads = 0;
    for (auto _ : state) {
        const tt::bench::AllocationScope allocations;
        LevelController::LoadLevel(level);
        allocationsInLoads += allocations.count();
        benchmark::ClobberMemory();
        // The game never loads twice in one frame; the frame lets finished routines go.
        state.PauseTiming();
        app.StepFrame();
        state.ResumeTiming();
    }
    const double loads = static_cast<double>(state.iterations());
    state.counters["cells"] = static_cast<double>(largestCells + spawnLayer.island.activeHexes.size());
    state.counters["objects_created_per_load"] =
        static_cast<double>(app.world().objectsCreated() - createdBefore) / loads;
    state.counters["allocs_per_load"] = static_cast<double>(allocationsInLoads) / loads;
    engine::Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_LoadLargestLevelFromPools)->Unit(benchmark::kMicrosecond);

}  // namespace
