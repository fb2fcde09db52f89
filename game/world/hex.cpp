/*
 * Sets up a cell from its authored record, walks its neighbours and changes its state. The state
 * is stored before the tile is told to show it, and a cell without a tile object keeps just the
 * state. The neighbour walk prefers the storey's prepared table and falls back to a lookup per
 * coordinate.
 */
#include "game/world/hex.h"

#include <cstddef>
#include <cstdint>

#include "game/world/hex_grid.h"
#include "game/world/hex_map.h"
#include "game/world/map_layer.h"

namespace Korvane {

Hex::Hex(const ActiveHex& hexData, PlatformBehaviour* platformBehaviour)
    : worldPos(hexData.position),
      platform(platformBehaviour),
      gridHexCoords_(hexData.gridPosition),
      hexType_(hexData.type) {
    state_ = hexType_ == Korvane::HexType::Ground ? HexState::Active : HexState::Disabled;
    if (platform != nullptr) {
        PrepareTile();
        ShowStateOnTile(true);
    }
}

void Hex::ForEachNeighbour(HexDelegate func, bool onlyExisting) const {
    // The storey's table lists each cell's neighbours in this order already.
    if (mapLayer != nullptr && HexMap::Contains(mapLayer)) {
        const NeighbourTable& table = mapLayer->Neighbours();
        // A table whose cell count differs from the storey's map no longer matches it, so the walk
        // then takes the slower path below.
        const std::int32_t self =
            table.cells.size() == mapLayer->Map().size() ? table.IndexOf(*this) : NeighbourTable::kNone;
        if (self != NeighbourTable::kNone) {
            if (!func) return;
            // A slot equal to the cell count means no neighbour on that side: with 40 cells, 0 to
            // 39 are cells and 40 is skipped.
            const std::size_t none = table.cells.size();
            for (const std::int32_t slot : table.neighbours[static_cast<std::size_t>(self)])
                if (static_cast<std::size_t>(slot) != none) func(table.cells[static_cast<std::size_t>(slot)]);
            return;
        }
    }
    for (const engine::Vector2Int& offset : HexGrid::NeighbourOffsets(gridHexCoords_.y)) {
        const engine::Vector2Int coords = gridHexCoords_ + offset;
        Hex* neighbour =
            onlyExisting ? HexMap::GetExistingHex(mapLayer, coords) : HexMap::GetHexStatic(mapLayer, coords);
        if (func && neighbour != nullptr) func(neighbour);
    }
}

void Hex::ChangeHexState(HexState state, bool immediately) {
    StoreState(state);
    if (platform != nullptr) ShowStateOnTile(immediately);
}

}  // namespace Korvane
