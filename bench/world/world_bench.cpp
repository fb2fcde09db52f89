// Cost of the map queries characters make every frame (cell under a point, storey at a height),
// of building the runtime map of the largest shipped level, and of reading and checking that
// level's file. Allocation counts per operation are reported alongside.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "engine/core/content.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/application.h"
#include "game/world/hex_map.h"
#include "game/world/level_loader.h"
#include "game/world/levels_database.h"

namespace {

using Korvane::HexDictionary;
using Korvane::HexMap;
using Korvane::Level;
using Korvane::MapLayer;

// The shipped level with the most cells, and its file.
struct Largest {
    Level level;
    std::string file;
    std::size_t cells = 0;
};

// Found on the first call and kept for the process. The benchmarks below call this before their
// timed loops, so reading the whole database stays out of their figures.
const Largest& LargestLevel() {
    static const Largest largest = [] {
        engine::Log::SetConsoleLevel(engine::LogLevel::Error);
        Largest best;
        const LevelsDatabase database = LevelsDatabase::Load();
        for (std::size_t i = 0; i < database.levels.size(); ++i) {
            std::size_t cells = 0;
            for (const auto& layer : database.levels[i].layers) cells += layer.island.activeHexes.size();
            // The file name is taken from levelFiles at the same index, so both lists must run in
            // step. A tie keeps the earlier level.
            if (cells > best.cells) best = {database.levels[i], "levels/" + database.levelFiles[i], cells};
        }
        return best;
    }();
    return largest;
}

// Replaces the map held by HexMap, which is shared by the whole process: without the Clear,
// storeys of an earlier build would stay beside the new ones. Each MapLayer is handed over to
// HexMap, so layer pointers taken from its list should not be kept across another call.
void BuildMap(const Level& level) {
    HexMap::Clear();
    for (const auto& layer : level.layers) {
        HexDictionary map;
        map.Reserve(layer.island.activeHexes.size());
        for (const auto& hex : layer.island.activeHexes) map.Add(hex);
        HexMap::InitLayers(std::make_unique<MapLayer>(std::move(map), layer.offsetY));
    }
}

void BM_WorldPosToHex(benchmark::State& state) {
    engine::Application app;
    BuildMap(LargestLevel().level);
    // Points spread over and just beyond the storeys, at each storey's height.
    engine::RandomGenerator random(7);
    // Drawn before timing, so the loop pays for no random numbers, and from a fixed seed, so each
    // run asks the same questions.
    std::vector<std::pair<const MapLayer*, engine::Vector3>> queries;
    for (int i = 0; i < 4096; ++i) {
        // Storeys take turns: with 3 of them, query 4 goes to storey 1. The map must hold at least
        // one, or the remainder divides by zero.
        const MapLayer* layer =
            HexMap::MapLayersList()[static_cast<std::size_t>(i) % HexMap::MapLayersList().size()];
        queries.push_back(
            {layer, {random.Range(-12.0f, 12.0f), layer->OffsetY() + 0.5f, random.Range(-12.0f, 12.0f)}});
    }
    std::size_t i = 0;
    std::uint64_t found = 0;
    // Opened after the queries are filled, so the growth of that vector is not counted.
    tt::bench::AllocationScope allocations;
    for (auto _ : state) {
        // The mask wraps the index without a division and works because 4096 is a power of two:
        // 4095 is followed by 0. The number of queries and the mask must change together.
        const auto& [layer, point] = queries[i++ & 4095];
        const Korvane::Hex* hex = HexMap::WorldPosToHex(layer, point);
        found += hex != nullptr;
        benchmark::DoNotOptimize(hex);
    }
    state.counters["allocs_per_call"] =
        benchmark::Counter(static_cast<double>(allocations.count()) / state.iterations());
    // Between 0 and 1. Points beyond the storeys' edges find no cell, so a share under 1 is
    // expected.
    state.counters["found_share"] = benchmark::Counter(static_cast<double>(found) / state.iterations());
}
BENCHMARK(BM_WorldPosToHex);

// Here the storey is looked up from the point's height inside the loop, so the time covers both
// queries. Heights are drawn from -40 to 1 without regard to where the storeys lie.
void BM_GetLayerThenWorldPosToHex(benchmark::State& state) {
    engine::Application app;
    BuildMap(LargestLevel().level);
    engine::RandomGenerator random(11);
    std::vector<engine::Vector3> points;
    for (int i = 0; i < 4096; ++i)
        points.push_back(
            {random.Range(-12.0f, 12.0f), random.Range(-40.0f, 1.0f), random.Range(-12.0f, 12.0f)});
    std::size_t i = 0;
    for (auto _ : state) {
        const engine::Vector3& p = points[i++ & 4095];
        benchmark::DoNotOptimize(HexMap::WorldPosToHex(HexMap::GetLayer(p), p));
    }
}
BENCHMARK(BM_GetLayerThenWorldPosToHex);

void BM_BuildMapOfLargestLevel(benchmark::State& state) {
    engine::Application app;
    const Level& level = LargestLevel().level;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        tt::bench::AllocationScope scope;
        // Each build first clears the map of the one before, so that teardown is part of the time
        // too.
        BuildMap(level);
        allocations += scope.count();
    }
    state.counters["cells"] = static_cast<double>(LargestLevel().cells);
    state.counters["allocs_per_build"] =
        benchmark::Counter(static_cast<double>(allocations) / state.iterations());
}
BENCHMARK(BM_BuildMapOfLargestLevel)->Unit(benchmark::kMicrosecond);

void BM_LoadLargestLevelFile(benchmark::State& state) {
    const Largest& largest = LargestLevel();
    for (auto _ : state) {
        // A new Level each time, so no iteration reuses storage from the last; creating and
        // destroying it is timed with the read.
        Level level;
        std::string error;
        if (!Korvane::LevelLoader::LoadLevelFile(largest.file, level, error))
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(level);
    }
    state.SetLabel(largest.file);
    state.counters["cells"] = static_cast<double>(largest.cells);
    // Size of the file on disk, to set against the time and the cell count.
    state.counters["bytes"] =
        static_cast<double>(std::filesystem::file_size(engine::content::Path(largest.file)));
}
BENCHMARK(BM_LoadLargestLevelFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
