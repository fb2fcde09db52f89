// The grid convention every storey follows: columns 1.02 apart along world x, rows 0.88 apart
// along world z, odd rows shifted half a column toward +x. Authored positions, the cell search and
// the route finding all rely on it, so it is written down once here. Pure maths, no state.
#pragma once

#include <array>

#include "engine/math/math.h"

namespace Korvane {

struct HexGrid {
    // The pitch in double precision, for tools that write authored positions without float products.
    static constexpr double COLUMN_PITCH = 1.02;
    static constexpr double ROW_PITCH = 0.88;

    static constexpr float HEX_WIDTH = static_cast<float>(COLUMN_PITCH);  // column pitch along x
    static constexpr float HEX_WIDTH_HALF = HEX_WIDTH * 0.5f;             // shift of odd rows along x
    static constexpr float HEX_HEIGHT = static_cast<float>(ROW_PITCH);    // row pitch along z
    static constexpr float HEX_HEIGHT_HALF = HEX_HEIGHT * 0.5f;

    // The largest column or row magnitude a level may use: far beyond any storey, and small enough that
    // neighbour steps and world positions never overflow.
    static constexpr int MAX_GRID_COORDINATE = 1 << 20;

    // Neighbour offsets, in the order every neighbour walk uses.
    static constexpr std::array<engine::Vector2Int, 6> NeighbourCoordsEven{
        {{1, 0}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}}};
    static constexpr std::array<engine::Vector2Int, 6> NeighbourCoordsOdd{
        {{1, 0}, {1, -1}, {0, -1}, {-1, 0}, {0, 1}, {1, 1}}};

    // Two's complement: row -1 is odd.
    static constexpr bool IsOddRow(int row) { return (row & 1) != 0; }
    static constexpr const std::array<engine::Vector2Int, 6>& NeighbourOffsets(int row) {
        return IsOddRow(row) ? NeighbourCoordsOdd : NeighbourCoordsEven;
    }

    // Where the tile of a cell stands on a storey at height `offsetY`.
    static engine::Vector3 CellPosition(engine::Vector2Int cell, float offsetY) {
        const float x = HEX_WIDTH * static_cast<float>(cell.x) + (IsOddRow(cell.y) ? HEX_WIDTH_HALF : 0.0f);
        return {x, offsetY, HEX_HEIGHT * static_cast<float>(cell.y)};
    }

    // Nearby cell of a world position (x and z only): a first guess that the closest-cell search
    // settles. Single precision, halves to even, as the shipped levels were laid out with.
    static engine::Vector2Int ApproximateCell(const engine::Vector3& worldPos) {
        const float q = worldPos.z / HEX_HEIGHT;
        const int row = engine::math::RoundToInt(q);
        const float x = IsOddRow(row) ? worldPos.x + HEX_WIDTH_HALF : worldPos.x;
        const int column = engine::math::RoundToInt(x / HEX_WIDTH);
        return {column, row};
    }
};

}  // namespace Korvane
