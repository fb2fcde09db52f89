// Small content folders for the world's loader and check tests: a one-tile level with its Border
// ring, a start layer and one colour preset, written as the game reads them.
#pragma once

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/content.h"
#include "game/world/hex_grid.h"
#include "game/world/level.h"
#include "game/world/level_loader.h"
#include "tests/support/headless_world.h"

namespace tt::test {

inline nlohmann::json LayerToJson(const Korvane::Layer& layer) {
    nlohmann::json cells = nlohmann::json::array();
    for (const auto& hex : layer.island.activeHexes)
        cells.push_back({{"position", {hex.position.x, hex.position.y, hex.position.z}},
                         {"gridPosition", {hex.gridPosition.x, hex.gridPosition.y}},
                         {"type", static_cast<int>(hex.type)}});
    return {{"offsetY", layer.offsetY}, {"island", {{"activeHexes", cells}}}};
}

// One Ground tile at (0, 0) ringed by its six Border cells, at height `offsetY`.
inline Korvane::Layer OneTileLayer(float offsetY) {
    Korvane::Layer layer;
    layer.offsetY = offsetY;
    layer.island.activeHexes.emplace_back(Korvane::HexGrid::CellPosition({0, 0}, offsetY),
                                          engine::Vector2Int{0, 0}, Korvane::HexType::Ground);
    for (const auto& o : Korvane::HexGrid::NeighbourCoordsEven)
        layer.island.activeHexes.emplace_back(Korvane::HexGrid::CellPosition(o, offsetY), o,
                                              Korvane::HexType::Border);
    return layer;
}

inline nlohmann::json LevelToJson(const Korvane::Level& level) {
    nlohmann::json layers = nlohmann::json::array();
    for (const auto& layer : level.layers) layers.push_back(LayerToJson(layer));
    return {{"layers", layers}};
}

// Two storeys (0 and -6) of one tile each.
inline Korvane::Level SmallLevel() {
    Korvane::Level level;
    level.layers = {OneTileLayer(0.0f), OneTileLayer(-6.0f)};
    return level;
}

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// A complete, valid content folder: levels listed in `levels` are written as SmallLevel().
inline void WriteSmallContent(const std::filesystem::path& root, const std::vector<std::string>& levels) {
    nlohmann::json list = {{"levels", levels}};
    WriteText(root / "levels" / "database.json", list.dump(2));
    for (const auto& name : levels) WriteText(root / "levels" / name, LevelToJson(SmallLevel()).dump(2));
    WriteText(root / "spawn_layer.json", LayerToJson(Korvane::LevelLoader::DefaultSpawnLayer()).dump(2));
    WriteText(root / "colors.json",
              R"({"colorPresets": [{"layerColors": [{"layerColor": "#FF8A80", "borderColor": "#B97D78"},
                                              {"layerColor": "#80D8FF", "borderColor": "#789DB9"}]}]})");
    // The rest as shipped.
    for (const char* file : {"store.json", "nicknames.txt", "ui", "settings"})
        std::filesystem::copy(
            ContentPath(file), root / file,
            std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive);
}

// Points the content reader at another folder for the lifetime of the object.
class ContentRootScope {
public:
    explicit ContentRootScope(std::filesystem::path root) : previous_(engine::content::Root()) {
        engine::content::SetRoot(std::move(root));
    }
    ~ContentRootScope() { engine::content::SetRoot(previous_); }

private:
    std::filesystem::path previous_;
};

}  // namespace tt::test
