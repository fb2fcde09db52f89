// Hand-out and return of pooled objects: time and heap allocations per operation, on a pool of
// 2,000 tile-like objects (each with a behaviour that sees OnEnable / OnDisable).
#include <benchmark/benchmark.h>

#include "bench/support/alloc_counter.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "framework/pool/pool.h"
#include "framework/pool/pool_manager.h"

namespace {

constexpr int kObjects = 2000;

struct Tile : engine::Behaviour {
    int enables = 0;
    void OnEnable() override { ++enables; }
};

engine::Template TileTemplate() {
    return engine::Template("Platform", [](engine::Transform* parent) -> engine::GameObject& {
        engine::GameObject& object = engine::GameObject::Create("Platform", parent);
        object.AddComponent<Tile>();
        return object;
    });
}

struct Fixture {
    Fixture() {
        engine::Log::SetConsoleLevel(engine::LogLevel::Error);
        engine::GameObject::Create("Pools").AddComponent<Korvane::PoolManager>();
        container = &engine::GameObject::Create("Tiles").transform();
        pool = Korvane::PoolManager::AddPool(
            Korvane::PoolSettings("Platform", TileTemplate(), kObjects, false, container));
    }
    engine::Application app;
    engine::Transform* container = nullptr;
    Korvane::Pool* pool = nullptr;
};

void Report(benchmark::State& state, std::uint64_t allocations, std::int64_t operationsPerIteration) {
    const double operations =
        static_cast<double>(state.iterations()) * static_cast<double>(operationsPerIteration);
    state.SetItemsProcessed(static_cast<std::int64_t>(operations));
    state.counters["allocs_per_op"] = benchmark::Counter(static_cast<double>(allocations) / operations);
    state.counters["ns_per_op"] =
        benchmark::Counter(operations, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A level load: take every one of the 2,000 objects (the scan starts at the front each time, so the
// k-th hand-out passes k taken objects), then return everything.
void BM_HandOut2000ThenReturnAll(benchmark::State& state) {
    Fixture f;
    const bool resetParrent = state.range(0) != 0;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        tt::bench::AllocationScope scope;
        for (int i = 0; i < kObjects; ++i) benchmark::DoNotOptimize(f.pool->GetPooledObject(true));
        f.pool->ReturnToPoolEverything(resetParrent);
        allocations += scope.count();
    }
    Report(state, allocations, 2 * kObjects);
}
BENCHMARK(BM_HandOut2000ThenReturnAll)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Only the 2,000 hand-outs, returns untimed.
void BM_HandOut2000(benchmark::State& state) {
    Fixture f;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        tt::bench::AllocationScope scope;
        for (int i = 0; i < kObjects; ++i) benchmark::DoNotOptimize(f.pool->GetPooledObject(true));
        allocations += scope.count();
        state.PauseTiming();
        f.pool->ReturnToPoolEverything(false);
        state.ResumeTiming();
    }
    Report(state, allocations, kObjects);
}
BENCHMARK(BM_HandOut2000)->Unit(benchmark::kMicrosecond);

// Steady play: `in use` objects stay out; one more is taken and switched off again (a coin picked
// up), so each hand-out scans past every object in use.
void BM_TakeAndSwitchOffOne(benchmark::State& state) {
    Fixture f;
    const int inUse = static_cast<int>(state.range(0));
    for (int i = 0; i < inUse; ++i) f.pool->GetPooledObject(true);
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        tt::bench::AllocationScope scope;
        engine::GameObject* object = f.pool->GetPooledObject(true);
        object->SetActive(false);
        allocations += scope.count();
    }
    Report(state, allocations, 2);
}
BENCHMARK(BM_TakeAndSwitchOffOne)->Arg(0)->Arg(1000)->Arg(kObjects - 1);

}  // namespace

BENCHMARK_MAIN();
