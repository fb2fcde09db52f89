// What the characters cost while a match runs: one physics step and one frame of the shipped game
// scene on the largest level with ten opponents (time and heap allocations per step in steady
// state), and the opponents' route search over a 1,000-cell storey next to Boost Graph's
// breadth-first search over the same cells in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "bench/support/game_run.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/application.h"
#include "game/characters/ai_controller.h"
#include "game/characters/enemy_behaviour.h"
#include "game/characters/floating_joystick.h"
#include "game/characters/player_behaviour.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_controller.h"
#include "game/scenes/game_scenes.h"
#include "game/world/hex_dictionary.h"
#include "game/world/hex_grid.h"
#include "game/world/hex_map.h"
#include "game/world/levels_database.h"

#if TT_BENCH_WITH_BOOST_GRAPH
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/breadth_first_search.hpp>
#include <boost/graph/visitors.hpp>
#endif

namespace {

// ---------------------------------------------------------------------------------------------
// A running match on the largest level.

// The game brought up as a fresh start, the largest level built, and one whole match played to its
// end by the autoplay bot (every pool, tween array, search buffer and Bullet cache at the peak a
// match takes it to); then the level built again, a new match started with the player held by the
// stick, and `warmup` seconds played.
std::unique_ptr<tt::bench::GameRun> StartMatch(double warmup) {
    auto run = std::make_unique<tt::bench::GameRun>();
    const std::size_t largest = tt::bench::GameRun::LargestLevelIndex();
    if (!run->BuildLevel(largest) || !run->StartMatch(true)) return nullptr;
    run->PlayToEnd(400.0);
    if (!run->BackToMenu() || !run->BuildLevel(largest) || !run->StartMatch(false)) return nullptr;
    run->app().StepSeconds(warmup);
    if (!LevelController::IsGameplayActive() || AIController::AliveEnemiesAmount() == 0) return nullptr;
    return run;
}

void Steer(int frame) {
    if (PlayerBehaviour::instance == nullptr || PlayerBehaviour::instance->floatingJoystick == nullptr)
        return;
    const float a = static_cast<float>(frame) * 0.02f;
    PlayerBehaviour::instance->floatingJoystick->SetSimulatedInput({std::cos(a), std::sin(a)});
}

void BM_MatchFrame(benchmark::State& state) {
    auto m = StartMatch(2.0);
    if (m == nullptr) {
        state.SkipWithError("the match did not start");
        return;
    }
    int frame = 0;
    std::uint64_t allocations = 0;
    std::int64_t frames = 0;
    std::int64_t framesAllocating = 0;
    // Call stacks of the allocations in measured frames, when asked for (see StackTrace).
    auto trace = std::make_unique<tt::bench::StackTrace>();
    for (auto _ : state) {
        Steer(frame++);
        tt::bench::AllocationScope scope;
        m->app().StepFrame();
        allocations += scope.count();
        framesAllocating += scope.count() > 0 ? 1 : 0;
        ++frames;
        if (!LevelController::IsGameplayActive()) {
            // The match is over: start another, outside the timing and the count.
            state.PauseTiming();
            trace.reset();
            m = StartMatch(2.0);
            state.ResumeTiming();
            if (m == nullptr) {
                state.SkipWithError("the next match did not start");
                return;
            }
        }
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames));
    // Frames that allocated at all.
    state.counters["frames_allocating"] = static_cast<double>(framesAllocating);
    state.counters["opponents"] = AIController::AliveEnemiesAmount();
}
BENCHMARK(BM_MatchFrame)->Unit(benchmark::kMicrosecond)->Iterations(900);

void BM_MatchPhysicsStep(benchmark::State& state) {
    auto m = StartMatch(2.0);
    if (m == nullptr) {
        state.SkipWithError("the match did not start");
        return;
    }
    engine::PhysicsWorld& physics = engine::PhysicsWorld::Current();
    std::uint64_t allocations = 0;
    std::int64_t steps = 0;
    int frame = 0;
    for (auto _ : state) {
        // Keep the match moving between measured steps, outside the timing.
        state.PauseTiming();
        Steer(frame++);
        m->app().StepFrame();
        state.ResumeTiming();
        tt::bench::AllocationScope scope;
        physics.FixedStep(0.02f);
        allocations += scope.count();
        ++steps;
    }
    state.counters["allocs/step"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(steps));
}
BENCHMARK(BM_MatchPhysicsStep)->Unit(benchmark::kMicrosecond)->Iterations(600);

// ---------------------------------------------------------------------------------------------
// Route search on a 1,000-cell storey.

constexpr int kColumns = 40;
constexpr int kRows = 25;

struct Storey {
    std::unique_ptr<engine::Application> app;
    Korvane::MapLayer* layer = nullptr;
    std::vector<Korvane::Hex*> cells;  // index = row * kColumns + column
};

// A 40 × 25 storey, every tenth cell missing (pseudo-random, the same every run).
Storey& TheStorey() {
    static Storey storey = [] {
        Storey s;
        s.app = std::make_unique<engine::Application>();
        engine::RandomGenerator random(7);
        Korvane::HexDictionary map;
        map.Reserve(kColumns * kRows);
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column) {
                const bool missing = random.Range(0, 10) == 0 && !(row == 0 && column == 0) &&
                                     !(row == kRows - 1 && column == kColumns - 1);
                map.Add(ActiveHex(Korvane::HexGrid::CellPosition({column, row}, 0.0f), {column, row},
                                  missing ? Korvane::HexType::Border : Korvane::HexType::Ground));
            }
        s.layer = Korvane::HexMap::InitLayers(std::make_unique<Korvane::MapLayer>(std::move(map), 0.0f));
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column)
                s.cells.push_back(s.layer->GetHex({column, row}));
        return s;
    }();
    return storey;
}

void BM_FindRouteToHex(benchmark::State& state) {
    Storey& s = TheStorey();
    Korvane::Hex* start = s.cells.front();
    Korvane::Hex* goal = s.cells.back();
    std::vector<Korvane::Hex*> route;
    route.reserve(kColumns * kRows);
    const int budget = static_cast<int>(state.range(0));
    AIController::FindRouteToHex(start, goal, budget, route);  // grows the buffers once
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        tt::bench::AllocationScope scope;
        const bool found = AIController::FindRouteToHex(start, goal, budget, route);
        allocations += scope.count();
        benchmark::DoNotOptimize(found);
    }
    state.counters["route"] = static_cast<double>(route.size());
    state.counters["allocs/search"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
// A budget of 1,000 crosses every missing cell: the search becomes plain breadth-first search over
// the whole storey, the same job as Boost's below.
BENCHMARK(BM_FindRouteToHex)->Arg(3)->Arg(kColumns* kRows);

#if TT_BENCH_WITH_BOOST_GRAPH
using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS>;

Graph StoreyGraph(const Storey& s) {
    Graph graph(s.cells.size());
    for (std::size_t i = 0; i < s.cells.size(); ++i) {
        s.cells[i]->ForEachNeighbour(
            [&](Korvane::Hex* n) {
                const auto c = n->GridHexCoords();
                const std::size_t j = static_cast<std::size_t>(c.y * kColumns + c.x);
                if (j > i) boost::add_edge(i, j, graph);
            },
            true);
    }
    return graph;
}

void BoostSearch(const Graph& graph, std::vector<std::size_t>& predecessors,
                 std::vector<boost::default_color_type>& colors) {
    boost::breadth_first_search(graph, boost::vertex(0, graph),
                                boost::visitor(boost::make_bfs_visitor(boost::record_predecessors(
                                                   predecessors.data(), boost::on_tree_edge())))
                                    .color_map(boost::make_iterator_property_map(
                                        colors.begin(), boost::get(boost::vertex_index, graph))));
}

void BM_BoostBreadthFirstSearch(benchmark::State& state) {
    Storey& s = TheStorey();
    const Graph graph = StoreyGraph(s);
    std::vector<std::size_t> predecessors(s.cells.size());
    std::vector<boost::default_color_type> colors(s.cells.size());
    for (auto _ : state) {
        BoostSearch(graph, predecessors, colors);
        benchmark::DoNotOptimize(predecessors.data());
    }
}
BENCHMARK(BM_BoostBreadthFirstSearch);

// Both searches over the whole storey, timed in alternating rounds, and the ratio of their medians.
void PrintRatio() {
    Storey& s = TheStorey();
    const Graph graph = StoreyGraph(s);
    std::vector<std::size_t> predecessors(s.cells.size());
    std::vector<boost::default_color_type> colors(s.cells.size());
    std::vector<Korvane::Hex*> route;
    route.reserve(s.cells.size());
    constexpr int kRuns = 2000;
    constexpr int kRounds = 9;
    auto time = [](auto&& work) {
        const auto begin = std::chrono::steady_clock::now();
        for (int i = 0; i < kRuns; ++i) work();
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count() /
               kRuns;
    };
    auto ours = [&] {
        benchmark::DoNotOptimize(
            AIController::FindRouteToHex(s.cells.front(), s.cells.back(), kColumns * kRows, route));
    };
    auto theirs = [&] {
        BoostSearch(graph, predecessors, colors);
        benchmark::DoNotOptimize(predecessors.data());
    };
    time(ours);  // warm-up: caches and buffers
    time(theirs);
    std::vector<double> oursUs, theirsUs;
    oursUs.reserve(kRounds);
    theirsUs.reserve(kRounds);
    std::uint64_t allocations = 0;
    for (int round = 0; round < kRounds; ++round) {
        tt::bench::AllocationScope scope;
        oursUs.push_back(time(ours));
        allocations += scope.count();
        theirsUs.push_back(time(theirs));
    }
    auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    const double a = median(oursUs), b = median(theirsUs);
    std::printf(
        "route search over %d cells (median of %d rounds): FindRouteToHex %.2f us, Boost Graph BFS %.2f us; "
        "ours is %.2fx as fast (target >= 2x), %llu heap allocations in ours\n",
        kColumns * kRows, kRounds, a, b, b / a, static_cast<unsigned long long>(allocations));
}
#endif

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
#if TT_BENCH_WITH_BOOST_GRAPH
    PrintRatio();
#endif
    benchmark::Shutdown();
    return 0;
}
