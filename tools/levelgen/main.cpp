// levelgen [--seed N] [--out FOLDER]: writes levels/level_NN.json, levels/database.json, colors.json
// and spawn_layer.json under FOLDER (default: the source tree's content/). Every level is checked
// with the game's own rules before it is written; the tool fails rather than ship a broken level.
#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/world/level_loader.h"
#include "tools/levelgen/level_generator.h"
#include "tools/levelgen/level_writer.h"

namespace {

constexpr std::uint32_t kDefaultSeed = 20261223u;

// Creates missing parent folders first, because an ofstream does not make them, so a fresh output
// folder works. An existing file is replaced whole.
bool WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps the line endings exactly as they are in the text, so the output does not
    // differ between platforms.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

// A darker, slightly greyer shade of the tile colour, so the Border ring reads as "not floor yet".
engine::Color BorderShade(const engine::Color& c) {
    const float grey = 0.62f;
    // Darkens the channel to 78%, then blends in 35% of the fixed grey. A channel of 1.0 becomes
    // 0.65 * 0.78 + 0.35 * 0.62 = 0.724, while 0.0 rises to 0.217, which is what takes the
    // saturation down.
    auto mix = [&](float v) { return 0.65f * (v * 0.78f) + 0.35f * grey; };
    return {mix(c.r), mix(c.g), mix(c.b), 1.0f};
}

ColorsPreset Preset(std::initializer_list<const char*> hexes) {
    ColorsPreset preset;
    for (const char* hex : hexes) {
        LayerColors colors;
        engine::Color::FromHex(hex, colors.layerColor);
        // Has to follow FromHex, which fills the layerColor that this shade is derived from.
        colors.borderColor = BorderShade(colors.layerColor);
        preset.layerColors.push_back(colors);
    }
    return preset;
}

// Warm and pastel tiles: they stand out against the sky-blue background and the water.
std::vector<ColorsPreset> Presets() {
    return {
        Preset({"#FF8A80", "#FFD180", "#FFF59D", "#B9F6CA", "#F8BBD0", "#E1BEE7"}),
        Preset({"#FF7043", "#FFA726", "#FFCA28", "#FFEE58", "#D4E157", "#AED581"}),
        Preset({"#9CCC65", "#D4E157", "#FFF176", "#FFB74D", "#FF8A65", "#F48FB1"}),
        Preset({"#F06292", "#BA68C8", "#FF8A65", "#FFD54F", "#AED581", "#4DB6AC"}),
        Preset({"#FFCDD2", "#FFE0B2", "#FFF9C4", "#DCEDC8", "#F0F4C3", "#FFCCBC"}),
        Preset({"#FFAB91", "#FFE082", "#C5E1A5", "#80CBC4", "#CE93D8", "#F48FB1"}),
    };
}

int Usage() {
    std::fprintf(stderr, "usage: levelgen [--seed N] [--out FOLDER]\n");
    // Exit code 2 marks a bad command line; main returns 1 when a check or a write fails.
    return 2;
}

}  // namespace

// Parses the options, then generates, checks and writes one level per plan, and after that the
// database, colours and spawn layer. The shared files are reached only if every level passed.
int main(int argc, char** argv) {
    std::uint32_t seed = kDefaultSeed;
    std::filesystem::path out = TT_CONTENT_DIR;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The bound on i + 1 makes an option without its value fall through to Usage. The ++i in
        // the branch consumes the value.
        if (arg == "--seed" && i + 1 < argc) {
            seed = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else {
            return Usage();
        }
    }

    const levelgen::StoreyLimits limits;
    std::vector<std::string> files;
    bool ok = true;
    const auto plans = levelgen::ShippedPlans();
    for (std::size_t n = 0; n < plans.size(); ++n) {
        // Each level gets its own seed from its index: with the default, the third plan uses
        // 20261223 + 2 * 7919 = 20277061. Inserting or reordering plans therefore changes the
        // seeds and file names of the levels after that point.
        const Korvane::Level level =
            levelgen::MakeLevel(plans[n], seed + static_cast<std::uint32_t>(n) * 7919u, limits);
        const std::string name = fmt::format("level_{:02}.json", n + 1);
        std::vector<std::string> problems;
        Korvane::LevelLoader::CollectLevelProblems(level, problems);
        std::string summary;
        int total = 0;
        for (std::size_t i = 0; i < level.layers.size(); ++i) {
            // The index i also reads plans[n].storeys below, so a level must not have more layers
            // than its plan has storeys.
            const int cells = static_cast<int>(level.layers[i].island.activeHexes.size());
            total += cells;
            // Both limits are inclusive, and they are the same ones given to MakeLevel.
            if (cells < limits.minCells || cells > limits.maxCells)
                problems.push_back(fmt::format("layers[{}]: {} cells, outside {}..{}", i, cells,
                                               limits.minCells, limits.maxCells));
            summary += fmt::format("{}{} {}", i ? ", " : "", levelgen::ShapeName(plans[n].storeys[i]), cells);
        }
        for (const std::string& p : problems)
            std::fprintf(stderr, "levelgen: %s: %s\n", name.c_str(), p.c_str());
        if (!problems.empty()) {
            // Carries on with the next plan so that one run reports the problems of all levels.
            // The rejected level is not written, though good ones still are.
            ok = false;
            continue;
        }
        if (!WriteFile(out / "levels" / name, levelgen::LevelJson(level))) {
            std::fprintf(stderr, "levelgen: cannot write %s\n", (out / "levels" / name).string().c_str());
            return 1;
        }
        files.push_back(name);
        std::printf("%s: %zu storeys, %d cells (%s)\n", name.c_str(), level.layers.size(), total,
                    summary.c_str());
    }
    // Stops before the database is written, so the list in files covers every plan whenever it is
    // used.
    if (!ok) return 1;

    // Takes neither the seed nor the limits, so --seed has no bearing on this call and no cell
    // count is checked here.
    const Korvane::Layer spawn = levelgen::MakeSpawnLayer();
    std::vector<std::string> problems;
    Korvane::LevelLoader::CollectLayerProblems(spawn, "island", problems);
    for (const std::string& p : problems) std::fprintf(stderr, "levelgen: spawn_layer.json: %s\n", p.c_str());
    if (!problems.empty()) return 1;

    // Evaluated left to right, stopping at the first failed write. The database comes after the
    // level files it lists.
    if (!WriteFile(out / "levels" / "database.json", levelgen::DatabaseJson(files)) ||
        !WriteFile(out / "colors.json", levelgen::ColorsJson(Presets())) ||
        !WriteFile(out / "spawn_layer.json", levelgen::LayerJson(spawn))) {
        std::fprintf(stderr, "levelgen: cannot write to %s\n", out.string().c_str());
        return 1;
    }
    std::printf("spawn_layer.json: %zu cells; colors.json: %zu presets; seed %u\n",
                spawn.island.activeHexes.size(), Presets().size(), seed);
    return 0;
}
