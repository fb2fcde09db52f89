// Queries the game's tests ask of a built level: how many objects of a pool are out, and which cell
// sits at a grid place of a storey.
#pragma once

#include <cstddef>

#include "engine/math/math.h"
#include "framework/pool/pool.h"
#include "framework/pool/pool_manager.h"
#include "game/world/hex_map.h"

namespace tt::test {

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
