/*
 * Turns the JSON of levels and layers into Level and Layer records and refuses those that break
 * the map's rules. A level file is tried with LevelStreamReader first and goes through ReadLevel
 * when that declines; a layer file goes straight to ReadLayer. Both parsers share ReadLayerFields
 * and keep their problems in a Fields object, whose state ends the loops and supplies the error
 * text. Structure is settled before the Collect functions check the records against the grid. The
 * Load functions fill their output as the last step, so a failure leaves it empty.
 */
#include "game/world/level_loader.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <unordered_set>

#include "engine/core/log.h"
#include "game/world/hex_grid.h"
#include "game/world/level_stream_reader.h"

namespace Korvane {

namespace {

// An integer coordinate within the grid's range; unsigned values beyond it never wrap.
bool InGridRange(const nlohmann::json& v) {
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= std::uint64_t(HexGrid::MAX_GRID_COORDINATE);
    // Callers must have checked is_number_integer() first: get throws on a string or a list.
    const std::int64_t i = v.get<std::int64_t>();
    return i >= -HexGrid::MAX_GRID_COORDINATE && i <= HexGrid::MAX_GRID_COORDINATE;
}

constexpr const char* kSpawnLayerFile = "spawn_layer.json";
// LevelSpawner compares a storey's height with its kNoPickupsHeight, also 7, by exact equality.
// Changing one without the other would put bricks and coins on the built-in start layer.
constexpr float kDefaultSpawnHeight = 7.0f;
// Counted in rings around the centre cell: 1 + 6 + 12 = 19 Ground cells, with 18 Border cells in
// ring 3.
constexpr int kDefaultSpawnRadius = 2;

// Builds a set key with x in the high half and y in the low half. The step through uint32_t
// matters for negative values: without it y = -1 would sign-extend over the high half, and cells
// of different columns would share a key. (-1, 2) becomes 0xFFFFFFFF00000002.
std::uint64_t Pack(engine::Vector2Int c) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(c.x)) << 32) |
           static_cast<std::uint32_t>(c.y);
}

std::string Cell(engine::Vector2Int c) {
    return fmt::format("({}, {})", c.x, c.y);
}

bool ReadHexType(engine::content::Fields& f, HexType& out) {
    if (!f.ok()) return false;
    if (!f.Has("type")) {
        f.Fail("type", "missing (expected 0, 1, 2 or \"Ground\", \"Border\", \"Hidden\")");
        return false;
    }
    std::string name;
    // Stays -1 for an unknown name, so "Water" is caught by the same range check as the number 7.
    int value = -1;
    // Peek at the kind without recording a problem for the other form.
    engine::content::Fields probe = f;
    if (probe.String("type", name)) {
        if (name == "Ground") value = 0;
        if (name == "Border") value = 1;
        if (name == "Hidden") value = 2;
    } else if (!f.Int("type", value)) {
        return false;
    }
    if (value < 0 || value > 2) {
        f.Fail("type", "expected 0 (Ground), 1 (Border) or 2 (Hidden)");
        return false;
    }
    out = static_cast<HexType>(value);
    return true;
}

bool ReadLayerFields(engine::content::Fields& f, Layer& out) {
    f.Float("offsetY", out.offsetY);
    const nlohmann::json* island = f.Object("island");
    if (island == nullptr) return false;
    engine::content::Fields islandFields = f.Child(*island, "island");
    const nlohmann::json* cells = islandFields.Array("activeHexes");
    if (cells != nullptr) {
        out.island.activeHexes.reserve(cells->size());
        for (std::size_t i = 0; i < cells->size() && islandFields.ok(); ++i) {
            engine::content::Fields cell = islandFields.Child((*cells)[i], fmt::format("activeHexes[{}]", i));
            ActiveHex hex;
            LevelLoader::ReadVector3(cell, "position", hex.position);
            LevelLoader::ReadVector2Int(cell, "gridPosition", hex.gridPosition);
            ReadHexType(cell, hex.type);
            // Carries the cell's problem up to islandFields, which the loop condition watches, so
            // reading ends at the first bad cell. The results of the three reads above can be
            // ignored for that reason.
            islandFields.Merge(cell);
            // A cell that failed to read is added too. ReadLayer and ReadLevel empty their output
            // on failure, so it does not get out to their callers.
            out.island.activeHexes.push_back(hex);
        }
    }
    f.Merge(islandFields);
    return f.ok();
}

}  // namespace

bool LevelLoader::ReadVector3(engine::content::Fields& fields, std::string_view name, engine::Vector3& out) {
    const nlohmann::json* v = fields.Array(name);
    if (v == nullptr) return false;
    // The size test has to come first: indexing a const JSON array past its end is undefined
    // behaviour.
    if (v->size() != 3 || !(*v)[0].is_number() || !(*v)[1].is_number() || !(*v)[2].is_number()) {
        fields.Fail(name, "expected three numbers [x, y, z]");
        return false;
    }
    out = {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>()};
    return true;
}

// Returns false whenever there is no array to read, also for a field that is not required. The
// result alone does not tell absent from wrong, so ReadLevel ignores it and goes by f.ok().
bool LevelLoader::ReadVector2Int(engine::content::Fields& fields, std::string_view name,
                                 engine::Vector2Int& out, bool required) {
    const nlohmann::json* v = fields.Array(name, required);
    if (v == nullptr) return false;
    if (v->size() != 2 || !(*v)[0].is_number_integer() || !(*v)[1].is_number_integer()) {
        fields.Fail(name, "expected two integers [x, y]");
        return false;
    }
    if (!InGridRange((*v)[0]) || !InGridRange((*v)[1])) {
        fields.Fail(name, fmt::format("{} is out of range (each coordinate within -{} .. {})", v->dump(),
                                      HexGrid::MAX_GRID_COORDINATE, HexGrid::MAX_GRID_COORDINATE));
        return false;
    }
    // Converted only after the range check, because get<int> does not itself test whether the
    // number fits.
    out = {(*v)[0].get<int>(), (*v)[1].get<int>()};
    return true;
}

bool LevelLoader::ReadLayer(const nlohmann::json& json, const std::string& file, Layer& out,
                            std::string& error) {
    out = Layer{};
    engine::content::Fields f(file, json);
    if (!ReadLayerFields(f, out)) {
        error = f.error();
        out = Layer{};
        return false;
    }
    return true;
}

bool LevelLoader::ReadLevel(const nlohmann::json& json, const std::string& file, Level& out,
                            std::string& error) {
    out = Level{};
    engine::content::Fields f(file, json);
    const nlohmann::json* layers = f.Array("layers");
    if (layers != nullptr) {
        out.layers.reserve(layers->size());
        for (std::size_t i = 0; i < layers->size() && f.ok(); ++i) {
            engine::content::Fields layer = f.Child((*layers)[i], fmt::format("layers[{}]", i));
            Layer record;
            // The result is not needed here: Merge hands any problem to f, which stops the loop
            // and fails the level below.
            ReadLayerFields(layer, record);
            f.Merge(layer);
            out.layers.push_back(std::move(record));
        }
    }
    ReadVector2Int(f, "fieldSize", out.fieldSize, false);
    if (const nlohmann::json* enemies = f.Array("enemyPositions", false)) {
        for (std::size_t i = 0; i < enemies->size() && f.ok(); ++i) {
            const nlohmann::json& e = (*enemies)[i];
            if (!e.is_array() || e.size() != 2 || !e[0].is_number_integer() || !e[1].is_number_integer()) {
                f.Fail(fmt::format("enemyPositions[{}]", i), "expected two integers [x, y]");
                break;
            }
            if (!InGridRange(e[0]) || !InGridRange(e[1])) {
                f.Fail(fmt::format("enemyPositions[{}]", i),
                       fmt::format("{} is out of range (each coordinate within -{} .. {})", e.dump(),
                                   HexGrid::MAX_GRID_COORDINATE, HexGrid::MAX_GRID_COORDINATE));
                break;
            }
            out.enemyPositions.push_back({e[0].get<int>(), e[1].get<int>()});
        }
    }
    if (!f.ok()) {
        error = f.error();
        // Drops the layers and enemies read before the problem, so callers never see half a level.
        out = Level{};
        return false;
    }
    return true;
}

// Works in two passes. The first checks each cell alone and fills the set of taken grid places;
// the second looks up neighbours in that set, which must be complete by then, as a neighbour may
// stand later in the list. Problems are gathered without stopping, so one layer can add many.
void LevelLoader::CollectLayerProblems(const Layer& layer, const std::string& where,
                                       std::vector<std::string>& problems) {
    const auto& cells = layer.island.activeHexes;
    if (cells.empty()) {
        problems.push_back(where + ": the island has no cells");
        return;
    }
    std::unordered_set<std::uint64_t> seen;
    seen.reserve(cells.size() * 2);
    for (const ActiveHex& hex : cells) {
        // insert reports false for a place already taken, so three cells on one place give two
        // problems.
        if (!seen.insert(Pack(hex.gridPosition)).second)
            problems.push_back(
                fmt::format("{}: grid cell {} appears more than once", where, Cell(hex.gridPosition)));
        // The layer's offsetY is part of the expected place, so a wrong storey height shows up as
        // a problem for every cell standing at the old height.
        const engine::Vector3 expected = HexGrid::CellPosition(hex.gridPosition, layer.offsetY);
        const engine::Vector3 d = hex.position - expected;
        // Each axis is held to the tolerance by itself, not the distance: 0.008 off on both x and
        // z passes, though the cell is then about 0.011 away.
        if (std::fabs(d.x) > kPositionTolerance || std::fabs(d.y) > kPositionTolerance ||
            std::fabs(d.z) > kPositionTolerance)
            problems.push_back(
                fmt::format("{}: cell {} stands at ({:g}, {:g}, {:g}) but its grid place on this layer is "
                            "({:g}, {:g}, {:g})",
                            where, Cell(hex.gridPosition), hex.position.x, hex.position.y, hex.position.z,
                            expected.x, expected.y, expected.z));
    }
    for (const ActiveHex& hex : cells) {
        // Border and Hidden cells may stand at the edge with neighbours absent.
        if (hex.type != HexType::Ground) continue;
        for (const engine::Vector2Int& offset : HexGrid::NeighbourOffsets(hex.gridPosition.y)) {
            const engine::Vector2Int n = hex.gridPosition + offset;
            // A neighbour of any type closes the side; only an empty grid place counts as open.
            if (seen.count(Pack(n)) == 0) {
                problems.push_back(
                    fmt::format("{}: Ground cell {} has no cell at {}: the Border ring is open", where,
                                Cell(hex.gridPosition), Cell(n)));
                // One problem per Ground cell is enough, however many of its sides are open.
                break;
            }
        }
    }
}

void LevelLoader::CollectLevelProblems(const Level& level, std::vector<std::string>& problems) {
    if (level.layers.empty()) {
        problems.push_back("layers: a level needs at least one layer");
        return;
    }
    for (std::size_t i = 0; i < level.layers.size(); ++i) {
        const std::string where = fmt::format("layers[{}]", i);
        // Equal heights are refused as well: 7 followed by 3 passes, 7 followed by 7 does not.
        if (i > 0 && !(level.layers[i].offsetY < level.layers[i - 1].offsetY))
            problems.push_back(fmt::format("{}: offsetY {:g} is not below the layer above it ({:g})", where,
                                           level.layers[i].offsetY, level.layers[i - 1].offsetY));
        CollectLayerProblems(level.layers[i], where, problems);
    }
}

bool LevelLoader::LoadLevelFile(std::string_view relative, Level& out, std::string& error) {
    out = Level{};
    std::string text;
    if (!engine::content::ReadText(relative, text, error)) return false;
    // Filled apart from `out`, which stays empty until the checks have passed.
    Level level;
    // A refusal here is not yet an error, and it leaves `level` untouched. If ReadLevel accepts
    // the same content, loading goes on as usual.
    if (!LevelStreamReader::Read(text, level)) {
        // Not of the plain expected shape: the ordinary reader says what is wrong, if anything.
        nlohmann::json json;
        if (!engine::content::ReadJson(relative, json, error)) return false;
        if (!ReadLevel(json, std::string(relative), level, error)) return false;
    }
    std::vector<std::string> problems;
    // Runs for both ways of reading, since neither parser checks duplicates, tile positions or the
    // Border ring.
    CollectLevelProblems(level, problems);
    if (!problems.empty()) {
        error = std::string(relative) + ": " + problems.front();
        return false;
    }
    out = std::move(level);
    return true;
}

bool LevelLoader::LoadLayerFile(std::string_view relative, Layer& out, std::string& error) {
    out = Layer{};
    nlohmann::json json;
    if (!engine::content::ReadJson(relative, json, error)) return false;
    Layer layer;
    if (!ReadLayer(json, std::string(relative), layer, error)) return false;
    std::vector<std::string> problems;
    // The layer is the whole file here, so problems are placed under "island" and not under a
    // layers[i] entry.
    CollectLayerProblems(layer, "island", problems);
    if (!problems.empty()) {
        error = std::string(relative) + ": " + problems.front();
        return false;
    }
    out = std::move(layer);
    return true;
}

// Always returns a layer to play on: a file that cannot be read or breaks a rule costs a log line,
// not the start.
Layer LevelLoader::LoadSpawnLayer() {
    Layer layer;
    std::string error;
    if (LoadLayerFile(kSpawnLayerFile, layer, error)) return layer;
    engine::Log::Error("[Levels DB]: " + error + "; using the built-in start layer");
    return DefaultSpawnLayer();
}

Layer LevelLoader::DefaultSpawnLayer() {
    Layer layer;
    layer.offsetY = kDefaultSpawnHeight;
    // Cells by ring distance from the centre, so the player gets the middle and opponents the
    // cells around it; the ring just outside is Border.
    auto toCell = [](int q, int r) { return engine::Vector2Int{q + (r - (r & 1)) / 2, r}; };
    for (int ring = 0; ring <= kDefaultSpawnRadius + 1; ++ring) {
        // Scans the whole square around the centre and keeps just the cells exactly `ring` steps
        // away. Each cell has one ring distance, so none is added twice.
        for (int r = -ring; r <= ring; ++r)
            for (int q = -ring; q <= ring; ++q) {
                // The third cube coordinate; the three sum to zero, and the largest absolute value
                // is the distance from the centre. For q = 1, r = 1 it is -2, so that cell belongs
                // to ring 2.
                const int s = -q - r;
                if (std::max({std::abs(q), std::abs(r), std::abs(s)}) != ring) continue;
                // Changes from slanted axes to the grid's shifted rows. Taking off r & 1 makes the
                // number even, so the halving is exact for negative rows too: q = 0, r = -1 gives
                // column -1, and q = -1, r = 3 gives column 0.
                const engine::Vector2Int cell = toCell(q, r);
                layer.island.activeHexes.emplace_back(
                    HexGrid::CellPosition(cell, layer.offsetY), cell,
                    ring > kDefaultSpawnRadius ? HexType::Border : HexType::Ground);
            }
    }
    return layer;
}

}  // namespace Korvane
