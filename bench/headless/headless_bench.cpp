// How much faster than real time the headless game plays a whole match: levels 1, 6 and 12, the
// autoplay bot steering the player, ten opponents, the game's own frame loop at 1/60 s frames. Each
// seed is a fresh start; the level is built behind the main menu first (not timed), then the match
// is played from the tap to play to its end. Prints the median over the seeds of simulated seconds
// per wall second, next to the goal of 500x. Each seed then plays the level once more, not timed, and
// the heap allocations of that second match are its steady play (every pool, case store and cache
// at the size the first match took it to).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "bench/support/game_run.h"

namespace {

constexpr std::uint32_t kSeeds[] = {1, 2, 3, 4};
constexpr double kMatchLimitSeconds = 400.0;
constexpr double kGoal = 500.0;

// Seconds of processor time this thread used: on a shared machine it shows what a match costs
// apart from the time other processes took the core away.
double ThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    if (n == 0) return 0.0;
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

void BM_HeadlessMatch(benchmark::State& state) {
    const auto level = static_cast<std::size_t>(state.range(0));
    std::vector<double> speeds, cpuSpeeds;
    double simulated = 0.0, wall = 0.0;
    std::uint64_t allocations = 0;
    std::int64_t frames = 0;
    std::uint64_t steadyAllocations = 0;
    std::int64_t steadyFrames = 0;
    for (auto _ : state) {
        for (const std::uint32_t seed : kSeeds) {
            tt::bench::GameRun run(seed);
            if (!run.BuildLevel(level - 1) || !run.StartMatch(true)) {
                state.SkipWithError("the match did not start");
                return;
            }
            const double delta = run.app().manualClock()->frameDelta();
            const tt::bench::AllocationScope scope;
            const auto begin = std::chrono::steady_clock::now();
            const double cpuBegin = ThreadSeconds();
            const std::int64_t played = run.PlayToEnd(kMatchLimitSeconds);
            const double cpu = ThreadSeconds() - cpuBegin;
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
            cpuSpeeds.push_back(static_cast<double>(played) * delta / cpu);
            allocations += scope.count();
            frames += played;
            simulated += static_cast<double>(played) * delta;
            wall += seconds;
            speeds.push_back(static_cast<double>(played) * delta / seconds);

            // Steady play: the same level again in the same run.
            if (!run.BackToMenu() || !run.BuildLevel(level - 1) || !run.StartMatch(true)) {
                state.SkipWithError("the second match did not start");
                return;
            }
            const tt::bench::StackTrace trace;
            const tt::bench::AllocationScope steady;
            steadyFrames += run.PlayToEnd(kMatchLimitSeconds);
            steadyAllocations += steady.count();
        }
        state.SetIterationTime(wall);
    }
    const double median = Median(speeds);
    const double cpuMedian = Median(cpuSpeeds);
    state.counters["x_real_time"] = median;
    state.counters["x_cpu_time"] = cpuMedian;
    state.counters["sim_s_per_match"] = simulated / static_cast<double>(speeds.size());
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["steady_allocs/frame"] =
        static_cast<double>(steadyAllocations) / static_cast<double>(std::max<std::int64_t>(steadyFrames, 1));
    std::printf(
        "headless match, level %zu, %zu seeds: median %.0fx real time (goal %.0fx): %s; %.0fx the thread's "
        "processor time; steady play (each seed's second match): %llu heap allocations in %lld frames\n",
        level, speeds.size(), median, kGoal, median >= kGoal ? "met" : "NOT met", cpuMedian,
        static_cast<unsigned long long>(steadyAllocations), static_cast<long long>(steadyFrames));
}
BENCHMARK(BM_HeadlessMatch)
    ->Arg(1)
    ->Arg(6)
    ->Arg(12)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
