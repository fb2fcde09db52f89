// Cost of an engine frame with many behaviours and routines, and its heap allocations.
#include <benchmark/benchmark.h>

#include "bench/support/alloc_counter.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/application.h"

namespace {

struct Spinner : engine::Behaviour {
    float angle = 0.0f;
    void Update() override { angle += engine::Time::deltaTime(); }
    // Never returns: each resume adds one and suspends until the next frame, so a started routine
    // costs one resume per frame for the whole run.
    engine::Routine Loop() {
        for (;;) {
            angle += 1.0f;
            co_await engine::NextFrame{};
        }
    }
};

void BM_FrameWith2000Behaviours(benchmark::State& state) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    engine::Application app;
    for (int i = 0; i < 2000; ++i) {
        auto& s = engine::GameObject::Create("s").AddComponent<Spinner>();
        // Every tenth object, i = 0, 10, ... 1990, also runs the routine: 200 routines beside
        // 2,000 Update calls.
        if (i % 10 == 0) s.StartCoroutine(s.Loop());
    }
    // Ten frames run unmeasured, keeping first-frame work out of both time and count.
    app.StepFrames(10);
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        tt::bench::AllocationScope scope;
        app.StepFrame();
        allocations += scope.count();
    }
    // Averaged over all measured frames, so one allocation in 1,000 frames shows as 0.001.
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / state.iterations());
}
BENCHMARK(BM_FrameWith2000Behaviours);

}  // namespace

BENCHMARK_MAIN();
