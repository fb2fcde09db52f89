/*
 * Holds the cells of one storey and turns them into flat index arrays for searches. The order of
 * calls is Refill, filling the dictionary, AdoptCells, then Neighbours, which builds the table on
 * its first call and hands out the same one until the cells change. One flag, shared by these
 * methods, says whether the table still matches the cells.
 */
#include "game/world/map_layer.h"

#include <algorithm>
#include <typeinfo>

#include "game/world/hex_grid.h"

namespace Korvane {

MapLayer::MapLayer(HexDictionary map, float offsetY) : map_(std::move(map)), offsetY_(offsetY) {
    AdoptCells();
}

void MapLayer::Clear() {
    // The table still holds pointers to the dropped cells, and this flag alone keeps it from being
    // handed out. A table reference taken earlier must not be used after this.
    neighboursCurrent_ = false;
    map_.Clear();
}

HexDictionary& MapLayer::Refill(float offsetY) {
    Clear();
    offsetY_ = offsetY;
    return map_;
}

void MapLayer::AdoptCells() {
    // A maximum below the minimum means no cell has been seen yet, so the first cell sets both
    // ends of the box. With no cells, each side works out as -1 - 0 + 1 = 0 and no room is asked
    // for.
    int minX = 0, minY = 0, maxX = -1, maxY = -1;
    for (Hex* hex : map_) {
        hex->SetMap(this);
        const engine::Vector2Int c = hex->GridHexCoords();
        if (maxX < minX) {
            minX = maxX = c.x;
            minY = maxY = c.y;
        }
        minX = std::min(minX, c.x);
        minY = std::min(minY, c.y);
        maxX = std::max(maxX, c.x);
        maxY = std::max(maxY, c.y);
    }
    neighboursCurrent_ = false;
    // The table is built by the first route search, in a frame of play; its room is made here, at
    // the load, so that building it takes nothing from the heap.
    if (neighbours_ == nullptr) neighbours_ = std::make_unique<NeighbourTable>();
    const std::size_t cells = map_.size();
    neighbours_->cells.reserve(cells);
    neighbours_->neighbours.reserve(cells);
    neighbours_->centres.reserve(cells);
    neighbours_->disabled.reserve(cells + 1);
    neighbours_->indexAt.reserve(static_cast<std::size_t>(maxX - minX + 1) *
                                 static_cast<std::size_t>(maxY - minY + 1));
}

std::int32_t NeighbourTable::IndexOf(const Hex& hex) const {
    const std::int32_t index = IndexAt(hex.GridHexCoords());
    // Another storey can have a cell at the same coordinates, so the pointer must match too.
    return index != kNone && cells[static_cast<std::size_t>(index)] == &hex ? index : kNone;
}

const NeighbourTable& MapLayer::Neighbours() const {
    if (neighbours_ != nullptr && neighboursCurrent_) return *neighbours_;
    // Built in the room AdoptCells made.
    if (neighbours_ == nullptr) neighbours_ = std::make_unique<NeighbourTable>();
    NeighbourTable* const table = neighbours_.get();
    // An empty layer keeps this zero-sized box, so IndexAt answers kNone for any coordinates.
    table->minX = table->minY = table->width = table->height = 0;
    table->cells.assign(map_.begin(), map_.end());
    if (!table->cells.empty()) {
        int maxX = table->cells.front()->GridHexCoords().x, maxY = table->cells.front()->GridHexCoords().y;
        table->minX = maxX;
        table->minY = maxY;
        for (const Hex* hex : table->cells) {
            const engine::Vector2Int c = hex->GridHexCoords();
            table->minX = std::min(table->minX, c.x);
            table->minY = std::min(table->minY, c.y);
            maxX = std::max(maxX, c.x);
            maxY = std::max(maxY, c.y);
        }
        table->width = maxX - table->minX + 1;
        table->height = maxY - table->minY + 1;
    }
    // The box is stored row by row, with kNone in its holes. With minimum (-1, 2) and width 4,
    // cell (1, 3) lands at (3 - 2) * 4 + (1 + 1) = 6.
    table->indexAt.assign(static_cast<std::size_t>(table->width) * static_cast<std::size_t>(table->height),
                          NeighbourTable::kNone);
    for (std::size_t i = 0; i < table->cells.size(); ++i) {
        const engine::Vector2Int c = table->cells[i]->GridHexCoords();
        table->indexAt[static_cast<std::size_t>(c.y - table->minY) * static_cast<std::size_t>(table->width) +
                       static_cast<std::size_t>(c.x - table->minX)] = static_cast<std::int32_t>(i);
    }
    const auto none = static_cast<std::int32_t>(table->cells.size());
    // Sized before the loop below, because each cell is given the address of its own byte and
    // resizing could move them. The extra last entry stays 1, so a search sees a missing neighbour
    // as a missing tile.
    table->disabled.assign(table->cells.size() + 1, 1);
    for (std::size_t i = 0; i < table->cells.size(); ++i)
        table->cells[i]->MirrorStateInto(&table->disabled[i]);
    table->centres.resize(table->cells.size());
    for (std::size_t i = 0; i < table->cells.size(); ++i) table->centres[i] = table->cells[i]->worldPos;
    table->neighbours.resize(table->cells.size());
    for (std::size_t i = 0; i < table->cells.size(); ++i) {
        const Hex& hex = *table->cells[i];
        const engine::Vector2Int c = hex.GridHexCoords();
        const auto& offsets = HexGrid::NeighbourOffsets(c.y);
        for (std::size_t k = 0; k < offsets.size(); ++k) {
            const Hex* neighbour = map_.Find(c + offsets[k]);
            const std::int32_t index =
                neighbour != nullptr ? table->IndexOf(*neighbour) : NeighbourTable::kNone;
            // kNone is -1 and would read before the arrays, so it is swapped for the index of that
            // extra entry.
            table->neighbours[i][k] = index != NeighbourTable::kNone ? index : none;
        }
    }
    neighboursCurrent_ = true;
    return *neighbours_;
}

bool MapLayer::Equals(const MapLayer* otherMap) const {
    if (otherMap == nullptr) return false;
    // typeid looks at the dynamic type, so a derived layer does not equal a plain one at the same
    // height.
    return typeid(*this) == typeid(*otherMap) && offsetY_ == otherMap->offsetY_;
}

}  // namespace Korvane
