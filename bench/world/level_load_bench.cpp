// A level load of the largest shipped level in the shipped game scene, the way the game builds a
// level behind the main menu (the saved level counter, GameController::LoadGame): the previous level
// goes back to the pools, every storey is spawned from them, the player is placed and the ten
// opponents are spawned. From filled pools (the level loaded a few dozen times before timing) the
// objects created per load must read 0; the first load of a fresh start (pools as the scene filled them, the
// first level built behind the menu) is reported next to it. The frame the game runs right after
// a load (its first physics step brings the moved colliders up to date) is reported as
// next_frame_us: work moved out of the load into that frame shows there.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "bench/support/alloc_counter.h"
#include "bench/support/game_run.h"
#include "game/characters/ai_controller.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_controller.h"

namespace {

constexpr int kWarmUpLoads = 30;

// Times GameController::LoadGame() once an iteration, after `before` has run untimed, and reports
// the objects created and heap allocations per load and the frame after each (untimed: the game
// never loads twice in one frame, and the frame lets finished routines go).
template <typename Before>
void TimeLoads(benchmark::State& state, engine::Application& app, const Before& before) {
    const std::uint64_t createdBefore = app.world().objectsCreated();
    std::uint64_t allocationsInLoads = 0;
    std::chrono::steady_clock::duration nextFrames{};
    for (auto _ : state) {
        state.PauseTiming();
        before();
        state.ResumeTiming();
        const tt::bench::AllocationScope allocations;
        GameController::LoadGame();
        allocationsInLoads += allocations.count();
        benchmark::ClobberMemory();
        state.PauseTiming();
        const auto frameStart = std::chrono::steady_clock::now();
        app.StepFrame();
        nextFrames += std::chrono::steady_clock::now() - frameStart;
        state.ResumeTiming();
    }
    const double loads = static_cast<double>(state.iterations());
    state.counters["objects_created/load"] =
        static_cast<double>(app.world().objectsCreated() - createdBefore) / loads;
    state.counters["allocs/load"] = static_cast<double>(allocationsInLoads) / loads;
    state.counters["next_frame_us"] = std::chrono::duration<double, std::micro>(nextFrames).count() / loads;
}

void BM_LoadLargestLevelFromPools(benchmark::State& state) {
    tt::bench::GameRun run;
    if (!run.BuildLevel(tt::bench::GameRun::LargestLevelIndex())) {
        state.SkipWithError("the game did not come up");
        return;
    }
    engine::Application& app = run.app();
    // Warm-up: each load draws other bricks and coins, so the pools and the recycled storeys,
    // routine frames and tween cases reach the peak a run of loads takes them to.
    for (int i = 0; i < kWarmUpLoads; ++i) {
        GameController::LoadGame();
        app.StepFrame();
    }
    TimeLoads(state, app, [] {});
    state.counters["opponents"] = AIController::AliveEnemiesAmount();
}
BENCHMARK(BM_LoadLargestLevelFromPools)->Unit(benchmark::kMicrosecond);

// The largest level loaded right after another one (the level before it in the list), as a
// level won and the next one begun: every tile is laid somewhere else. Only the largest level's
// loads are timed; the frame after each is reported as next_frame_us.
void BM_LoadLargestLevelAfterAnother(benchmark::State& state) {
    tt::bench::GameRun run;
    const std::size_t largest = tt::bench::GameRun::LargestLevelIndex();
    const int other = static_cast<int>(largest > 0 ? largest - 1 : largest + 1);
    if (!run.BuildLevel(largest)) {
        state.SkipWithError("the game did not come up");
        return;
    }
    engine::Application& app = run.app();
    const auto loadOther = [&] {
        GameController::SetLevelNumber(other);
        GameController::LoadGame();
        app.StepFrame();
        GameController::SetLevelNumber(static_cast<int>(largest));
    };
    for (int i = 0; i < kWarmUpLoads; ++i) {
        loadOther();
        GameController::LoadGame();
        app.StepFrame();
    }
    TimeLoads(state, app, loadOther);
}
BENCHMARK(BM_LoadLargestLevelAfterAnother)->Unit(benchmark::kMicrosecond);

void BM_FirstLoadOfLargestLevel(benchmark::State& state) {
    std::uint64_t created = 0, allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto run = std::make_unique<tt::bench::GameRun>();
        if (!run->ok()) {
            state.SkipWithError("the game did not come up");
            return;
        }
        GameController::SetLevelNumber(static_cast<int>(tt::bench::GameRun::LargestLevelIndex()));
        const std::uint64_t createdBefore = run->app().world().objectsCreated();
        state.ResumeTiming();
        const tt::bench::AllocationScope scope;
        GameController::LoadGame();
        allocations += scope.count();
        state.PauseTiming();
        created += run->app().world().objectsCreated() - createdBefore;
        run.reset();
        state.ResumeTiming();
    }
    const double loads = static_cast<double>(state.iterations());
    state.counters["objects_created/load"] = static_cast<double>(created) / loads;
    state.counters["allocs/load"] = static_cast<double>(allocations) / loads;
}
BENCHMARK(BM_FirstLoadOfLargestLevel)->Unit(benchmark::kMicrosecond)->Iterations(10);

}  // namespace
