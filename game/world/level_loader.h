// Reads level and layer records from content JSON and checks them against what the map needs:
// unique grid cells per storey, storeys ordered from the highest down, tile positions that agree with
// their grid cells and storey heights, and a Border ring around every Ground cell (so the cell search
// finds a cell next to every edge tile). Problems read "<file>: <where>: <problem>".
//
// File shape of a layer: {"offsetY": 0, "island": {"activeHexes": [{"position": [x, y, z],
// "gridPosition": [column, row], "type": 0}, ...]}}; a level: {"layers": [layer, ...],
// "fieldSize": [w, h], "enemyPositions": [[c, r], ...]} (the last two optional). A type is 0, 1, 2
// or "Ground", "Border", "Hidden".
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/content.h"
#include "game/world/level.h"

namespace Korvane {

class LevelLoader {
public:
    // How far an authored position may sit from its grid place.
    static constexpr float kPositionTolerance = 0.01f;

    // Parses a level or a layer; false with the first problem in `error`. Structure only.
    static bool ReadLevel(const nlohmann::json& json, const std::string& file, Level& out,
                          std::string& error);
    static bool ReadLayer(const nlohmann::json& json, const std::string& file, Layer& out,
                          std::string& error);

    // Every rule the map relies on; each problem is appended as "<where>: <problem>".
    static void CollectLevelProblems(const Level& level, std::vector<std::string>& problems);
    static void CollectLayerProblems(const Layer& layer, const std::string& where,
                                     std::vector<std::string>& problems);

    // Reads, parses and checks a content file (path relative to the content folder). On failure
    // `error` holds "<file>: <first problem>" and `out` is left empty.
    static bool LoadLevelFile(std::string_view relative, Level& out, std::string& error);
    static bool LoadLayerFile(std::string_view relative, Layer& out, std::string& error);

    // The shared start storey from "spawn_layer.json"; when that file is unusable, logs why and
    // returns DefaultSpawnLayer().
    static Layer LoadSpawnLayer();
    // A small hexagon of Ground cells ringed with Border at height 7, player start in the middle.
    static Layer DefaultSpawnLayer();

    // Reading helpers shared with other content readers.
    static bool ReadVector3(engine::content::Fields& fields, std::string_view name, engine::Vector3& out);
    static bool ReadVector2Int(engine::content::Fields& fields, std::string_view name,
                               engine::Vector2Int& out, bool required = true);
};

}  // namespace Korvane
