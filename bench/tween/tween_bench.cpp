// Cost of one per-frame tween pass over 10,000 live cases (a third float tweens, a third scale
// tweens on scene objects, a third delayed calls), its heap allocations (must be 0), the cost of
// starting and finishing cases in steady state, and the same pass written with tweeny for a ratio.
#include <benchmark/benchmark.h>
#include <tweeny.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "framework/tween/tween.h"
#include "framework/tween/tween_cases.h"
#include "framework/tween/tween_extensions.h"

namespace {

constexpr int kLiveCases = 10000;
constexpr float kLongTime = 1.0e6f;  // nothing completes while measured

// Time per case of every run of each pass (one per repetition), for the medians of the ratio.
std::vector<double> g_tweenNsPerCase;
std::vector<double> g_tweenyNsPerCase;

double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

struct Scene {
    engine::Application app;
    std::vector<engine::Transform*> transforms;
    std::vector<float> values;
    int fired = 0;

    Scene() {
        engine::Log::SetConsoleLevel(engine::LogLevel::Error);
        engine::GameObject::Create("Tween").AddComponent<Korvane::Tween>().Init(kLiveCases + 100, 30, 0,
                                                                                false);
        for (int i = 0; i < kLiveCases / 3 + 1; ++i)
            transforms.push_back(&engine::GameObject::Create("target").transform());
        values.assign(kLiveCases, 0.0f);
        app.StepFrame();
    }
};

void BM_TweenPass10000(benchmark::State& state) {
    Scene scene;
    std::vector<std::shared_ptr<Korvane::TweenCase>> kept;
    for (int i = 0; i < kLiveCases; ++i) {
        switch (i % 3) {
            case 0:
                kept.push_back(Korvane::Tween::DoFloat(0.0f, 1.0f, kLongTime,
                                                       [slot = &scene.values[i]](float v) { *slot = v; }));
                break;
            case 1:
                kept.push_back(Korvane::TweenExtensions::DOScale(*scene.transforms[i / 3], 2.0f, kLongTime));
                break;
            default:
                kept.push_back(Korvane::Tween::DelayedCall(kLongTime, [fired = &scene.fired] { ++*fired; }));
                break;
        }
    }
    Korvane::Tween* tween = Korvane::Tween::Instance();
    tween->Update();  // warm

    std::uint64_t allocations = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        tt::bench::AllocationScope scope;
        tween->Update();
        allocations += scope.count();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    benchmark::DoNotOptimize(scene.values.data());
    const double passes = static_cast<double>(state.iterations());
    g_tweenNsPerCase.push_back(seconds * 1e9 / (passes * kLiveCases));
    state.counters["ns_per_case"] = g_tweenNsPerCase.back();
    state.counters["allocs_per_pass"] = static_cast<double>(allocations) / passes;
    state.counters["live_cases"] = Korvane::Tween::Count(Korvane::TweenType::PerFrame);
}
BENCHMARK(BM_TweenPass10000)->Unit(benchmark::kMicrosecond);

// Starting 300 short cases of the same mix and the pass that finishes and sweeps them.
void BM_TweenStartAndFinish300(benchmark::State& state) {
    Scene scene;
    Korvane::Tween* tween = Korvane::Tween::Instance();
    constexpr int kBatch = 300;
    auto startBatch = [&] {
        for (int i = 0; i < kBatch; ++i) {
            switch (i % 3) {
                case 0:
                    Korvane::Tween::DoFloat(0.0f, 1.0f, 0.001f,
                                            [slot = &scene.values[i]](float v) { *slot = v; });
                    break;
                case 1:
                    Korvane::TweenExtensions::DOScale(*scene.transforms[i / 3], 2.0f, 0.001f);
                    break;
                default:
                    Korvane::Tween::DelayedCall(0.001f, [fired = &scene.fired] { ++*fired; });
                    break;
            }
        }
    };
    for (int warm = 0; warm < 3; ++warm) {
        startBatch();
        tween->Update();
    }
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        tt::bench::AllocationScope scope;
        startBatch();
        tween->Update();
        allocations += scope.count();
    }
    state.counters["allocs_per_case"] = static_cast<double>(allocations) / (state.iterations() * kBatch);
    // Seconds per case started and finished (printed with an SI prefix, "n" for nanoseconds).
    state.counters["time_per_case"] = benchmark::Counter(
        kBatch, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TweenStartAndFinish300)->Unit(benchmark::kMicrosecond);

// The same 10,000 cases with tweeny: float tweens with a value callback, three-value tweens writing
// the scale, and plain 0..1 tweens whose step callback checks for the end in place of a timer.
void BM_TweenyPass10000(benchmark::State& state) {
    Scene scene;
    constexpr int kLongMs = 1000000000;
    std::vector<tweeny::tween<float>> floats;
    std::vector<tweeny::tween<float, float, float>> scales;
    std::vector<tweeny::tween<float>> timers;
    for (int i = 0; i < kLiveCases; ++i) {
        switch (i % 3) {
            case 0:
                floats.push_back(
                    tweeny::from(0.0f).to(1.0f).during(kLongMs).onStep([slot = &scene.values[i]](float v) {
                        *slot = v;
                        return false;
                    }));
                break;
            case 1: {
                engine::Transform* t = scene.transforms[i / 3];
                const engine::Vector3 s = t->localScale();
                scales.push_back(tweeny::from(s.x, s.y, s.z)
                                     .to(2.0f, 2.0f, 2.0f)
                                     .during(kLongMs)
                                     .onStep([t](float x, float y, float z) {
                                         t->SetLocalScale({x, y, z});
                                         return false;
                                     }));
                break;
            }
            default:
                timers.push_back(tweeny::from(0.0f).to(1.0f).during(kLongMs).onStep(
                    [fired = &scene.fired](tweeny::tween<float>& t, float) {
                        if (t.progress() >= 1.0f) ++*fired;
                        return false;
                    }));
                break;
        }
    }
    auto pass = [&] {
        for (auto& t : floats) t.step(16);
        for (auto& t : scales) t.step(16);
        for (auto& t : timers) t.step(16);
    };
    pass();
    std::uint64_t allocations = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        tt::bench::AllocationScope scope;
        pass();
        allocations += scope.count();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    benchmark::DoNotOptimize(scene.values.data());
    const double passes = static_cast<double>(state.iterations());
    g_tweenyNsPerCase.push_back(seconds * 1e9 / (passes * kLiveCases));
    state.counters["ns_per_case"] = g_tweenyNsPerCase.back();
    state.counters["allocs_per_pass"] = static_cast<double>(allocations) / passes;
}
BENCHMARK(BM_TweenyPass10000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // By default each pass runs nine times, the runs of both passes shuffled together, so that a
    // busy moment of the machine falls on either side alike; flags given on the command line come
    // after these and win.
    std::vector<char*> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=9";
    std::string interleaving = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, {repetitions.data(), interleaving.data()});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    argc = count;
    argv = args.data();
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double ours = Median(g_tweenNsPerCase), tweeny = Median(g_tweenyNsPerCase);
    if (ours > 0.0 && tweeny > 0.0)
        std::printf(
            "tween pass vs tweeny, median time per case over %zu and %zu runs: %.2f ns vs %.2f ns, ratio "
            "%.2f "
            "(below 1: ours is faster), %.2fx faster (goal 3x): %s\n",
            g_tweenNsPerCase.size(), g_tweenyNsPerCase.size(), ours, tweeny, ours / tweeny, tweeny / ours,
            tweeny / ours >= 3.0 ? "met" : "NOT met");
    return 0;
}
