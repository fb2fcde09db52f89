#include "game/world/hex.h"

#include "game/world/hex_grid.h"
#include "game/world/hex_map.h"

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
