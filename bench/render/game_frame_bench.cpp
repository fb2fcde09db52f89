// The game's real frame drawn offscreen through EGL: the shipped scenes brought up as the game
// starts, level 1 or level 12 built behind the menu, Tap to play pressed and the built-in bot
// playing, so the frame holds the level, the player, ten opponents with their nickname labels,
// bricks, coins, the water and the HUD. Each measured iteration is one whole game frame (update,
// fixed steps, drawing) and a glFinish, so the time includes all the rasterising Mesa's software
// renderer does on its own threads; wall-clock time is reported for that reason. Every repetition
// plays the same seeded frames from a fresh start.
//
// Run it pinned to the cores it should have: `taskset -c 0,1 bench/bench_render`. llvmpipe starts
// one rasteriser thread per core in the process's affinity (or LP_NUM_THREADS if set), which the
// context line `llvmpipe_threads` shows.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/support/alloc_counter.h"
#include "bench/support/game_run.h"
#include "engine/platform/application.h"
#include "engine/render/gles3/gles3_renderer.h"
#include "engine/render/null/null_renderer.h"
#include "game/characters/ai_controller.h"
#include "game/flow/level_controller.h"

namespace {

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The game up to its menu, `levelIndex` built, the match started with the bot steering and
// `playSeconds` played; then the offscreen renderer put in and warmed up.
struct GameFrame {
    tt::bench::GameRun run;
    engine::Gles3Renderer* renderer = nullptr;
    std::string error;

    GameFrame(int levelIndex, int width, int height, double playSeconds) : run(1, width, height) {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        if (!run.BuildLevel(static_cast<std::size_t>(levelIndex)) || !run.StartMatch(true)) {
            error = "the match did not start";
            return;
        }
        run.app().StepSeconds(playSeconds);
        if (!LevelController::IsGameplayActive()) {
            error = "the match ended during the warm-up";
            return;
        }
        auto r = engine::Gles3Renderer::CreateOffscreen(width, height);
        if (r == nullptr) {
            error = "no EGL offscreen context";
            return;
        }
        renderer = r.get();
        run.app().world().SetSubsystem<engine::Renderer>(std::unique_ptr<engine::Renderer>(std::move(r)));
        // Meshes, atlases, buffers and the driver's shader variants reach their size in the first frames.
        for (int i = 0; i < 30; ++i) Frame();
    }
    ~GameFrame() {
        if (renderer != nullptr)
            run.app().world().SetSubsystem<engine::Renderer>(std::make_unique<engine::NullRenderer>());
    }
    // Wall time in the game's frame (update and the GL calls) and in glFinish (the rasteriser's
    // threads finishing the frame), summed since the last reset.
    double stepWall = 0, finishWall = 0;
    void Frame() {
        auto t0 = std::chrono::steady_clock::now();
        run.app().StepFrame();
        auto t1 = std::chrono::steady_clock::now();
        glFinish();
        auto t2 = std::chrono::steady_clock::now();
        stepWall += std::chrono::duration<double, std::milli>(t1 - t0).count();
        finishWall += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
};

// Frames measured per repetition: two seconds of play at 60 frames per second.
constexpr int kFrames = 120;

void BM_GameFrame(benchmark::State& state) {
    const int levelIndex = static_cast<int>(state.range(0));
    const int width = static_cast<int>(state.range(1)), height = static_cast<int>(state.range(2));
    GameFrame g(levelIndex, width, height, 1.5);
    if (!g.error.empty()) {
        state.SkipWithError(g.error.c_str());
        return;
    }
    g.stepWall = g.finishWall = 0;
    std::uint64_t allocations = 0;
    const double cpuBefore = ProcessCpuSeconds();
    double drawCalls = 0, triangles = 0, instances = 0, uiQuads = 0, hidden = 0;
    // Call stacks of the first allocations in measured frames, when asked for (see StackTrace).
    auto trace = std::make_unique<tt::bench::StackTrace>();
    for (auto _ : state) {
        tt::bench::AllocationScope scope;
        g.Frame();
        allocations += scope.count();
        const engine::RenderStats& s = g.renderer->lastFrameStats();
        drawCalls += s.drawCalls;
        triangles += s.triangles;
        instances += s.instances;
        uiQuads += s.uiQuads;
        hidden += s.hidden;
    }
    trace.reset();
    const double frames = static_cast<double>(state.iterations());
    // All threads of the process, the rasteriser's included: steadier than the wall clock on a
    // machine that other work shares, and the share of the two cores the frame keeps busy.
    state.counters["cpu_ms_all_threads"] = (ProcessCpuSeconds() - cpuBefore) * 1000.0 / frames;
    state.counters["draw_calls"] = drawCalls / frames;
    state.counters["ms_in_frame"] = g.stepWall / frames;
    state.counters["ms_in_finish"] = g.finishWall / frames;
    state.counters["triangles"] = triangles / frames;
    state.counters["instances"] = instances / frames;
    state.counters["ui_quads"] = uiQuads / frames;
    state.counters["buried_tiles"] = hidden / frames;
    state.counters["allocs/frame"] = static_cast<double>(allocations) / frames;
    state.counters["opponents"] = AIController::AliveEnemiesAmount();
    state.counters["live_in_match"] = LevelController::IsGameplayActive() ? 1 : 0;
    state.SetLabel("level " + std::to_string(levelIndex + 1) + " " + std::to_string(width) + "x" +
                   std::to_string(height));
}
BENCHMARK(BM_GameFrame)
    ->ArgNames({"level_index", "w", "h"})
    ->Args({0, 540, 960})
    ->Args({11, 540, 960})
    ->Args({0, 1080, 1920})
    ->Args({11, 1080, 1920})
    ->Iterations(kFrames)
    // Each repetition builds the same seeded match again and draws the same frames; the median of
    // five is what a shared machine's busy moments move least.
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
