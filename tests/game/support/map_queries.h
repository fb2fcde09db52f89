// Small levels for the game's tests, and the queries they ask of a built level: how many objects of a
// pool are out, and which cell sits at a grid place of a storey.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "engine/math/math.h"
#include "framework/pool/pool.h"
#include "framework/pool/pool_manager.h"
#include "game/world/hex_grid.h"
#include "game/world/hex_map.h"
#include "game/world/level.h"

namespace tt::test {

using CellList = std::vector<std::pair<engine::Vector2Int, Korvane::HexType>>;

// A storey at `offsetY` with the given cells, each placed where the grid puts it.
inline Korvane::Layer MakeLayer(float offsetY, const CellList& cells) {
    Korvane::Layer layer;
    layer.offsetY = offsetY;
    for (const auto& [cell, type] : cells)
        layer.island.activeHexes.emplace_back(Korvane::HexGrid::CellPosition(cell, offsetY), cell, type);
    return layer;
}

inline Korvane::Level MakeLevel(std::vector<Korvane::Layer> layers) {
    Korvane::Level level;
    level.layers = std::move(layers);
    return level;
}

// Objects of the named pool that are switched on; -1 when there is no such pool.
inline int ActivePoolObjects(const char* poolName) {
    Korvane::Pool* pool = Korvane::PoolManager::GetPoolByName(poolName);
    if (pool == nullptr) return -1;
    int active = 0;
    for (const auto& object : pool->pooledObjects()) active += object && object->activeSelf() ? 1 : 0;
    return active;
}

// The cell at `coords` of the storey at `layerIndex` of the map (0 is the start storey).
inline Korvane::Hex* MapCell(int layerIndex, engine::Vector2Int coords) {
    const auto& layers = Korvane::HexMap::MapLayersList();
    if (layerIndex < 0 || static_cast<std::size_t>(layerIndex) >= layers.size()) return nullptr;
    return layers[static_cast<std::size_t>(layerIndex)]->GetHex(coords);
}

}  // namespace tt::test
