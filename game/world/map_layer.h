// One storey of the runtime map: its cells by grid coordinates and its height. Layers are told
// apart by height (HexMap::GetLayer), and opponents notice a change of storey with Equals.
// A layer owns its cells and never moves (cells point back at it), so it lives behind a pointer.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/math.h"
#include "game/world/hex_dictionary.h"

namespace Korvane {

// The cells of one storey by index (the layer's order) with each cell's existing neighbours as
// indices, in Hex::ForEachNeighbour's order: what a breadth-first route search walks without a
// lookup or a branch per step. Where a cell has no neighbour the index is cells.size(), and
// disabled[cells.size()] exists, so that a search may read it like any other.
struct NeighbourTable {
    static constexpr std::int32_t kNone = -1;
    std::vector<Hex*> cells;
    std::vector<std::array<std::int32_t, 6>> neighbours;
    // 1 where the cell's tile is missing, by index (the entry past the cells stands for "no
    // neighbour"). The cells keep it current as their state changes, so a search reads one byte
    // array instead of every cell object.
    std::vector<std::uint8_t> disabled;
    // Where each cell's tile stands (its worldPos, fixed once the cell is made), by index: the
    // search for the cell under a point reads seven of them from one array.
    std::vector<engine::Vector3> centres;
    // Cell index by grid coordinates over the storey's bounding box of coordinates.
    int minX = 0, minY = 0, width = 0, height = 0;
    std::vector<std::int32_t> indexAt;

    // Index of the cell at grid coordinates `coords`, or kNone.
    std::int32_t IndexAt(engine::Vector2Int coords) const {
        const int x = coords.x - minX, y = coords.y - minY;
        if (x < 0 || y < 0 || x >= width || y >= height) return kNone;
        return indexAt[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(x)];
    }
    // Index of a cell of this storey, or kNone.
    std::int32_t IndexOf(const Hex& hex) const;
};

class MapLayer {
public:
    // Takes the cells over (the same cell objects, in their order) and points each at this layer.
    MapLayer(HexDictionary map, float offsetY);
    virtual ~MapLayer() = default;
    MapLayer(const MapLayer&) = delete;
    MapLayer& operator=(const MapLayer&) = delete;

    const HexDictionary& Map() const { return map_; }
    float OffsetY() const { return offsetY_; }
    void SetOffsetY(float offsetY) { offsetY_ = offsetY; }

    // The cell at `coordinates`, or nullptr.
    Hex* GetHex(engine::Vector2Int coordinates) const { return map_.Find(coordinates); }
    // Drops every cell; Hex pointers into this layer are invalid afterwards. The room the cells and
    // the neighbour table took is kept for the next fill.
    void Clear();
    // Empties the layer and gives its cells' dictionary to fill again at `offsetY`; AdoptCells then
    // points the new cells at the layer. A level load refills the previous level's layers this way.
    HexDictionary& Refill(float offsetY);
    void AdoptCells();
    // Built on first use after the cells were adopted (cells never change until Clear).
    const NeighbourTable& Neighbours() const;
    // Same kind of layer at exactly the same height (false for nullptr). Not identity: list
    // operations of HexMap compare layers by identity.
    bool Equals(const MapLayer* otherMap) const;

private:
    HexDictionary map_;
    float offsetY_ = 0.0f;
    mutable std::unique_ptr<NeighbourTable> neighbours_;
    mutable bool neighboursCurrent_ = false;
};

}  // namespace Korvane

using Korvane::MapLayer;
