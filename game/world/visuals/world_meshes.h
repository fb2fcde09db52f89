// The world's procedural models: the hexagonal floor tile, the brick and the coin. No model files:
// everything is built here at start and shared by every renderer that shows it.
#pragma once

#include <memory>

#include "engine/render/mesh.h"
#include "game/world/hex_grid.h"

namespace tt::visuals {

// Corner radius of the tile outline: leaves a hairline gap to each neighbour on the grid, whose
// flat sides meet at half a column from the centre.
inline constexpr float kHexRadius = 0.58f;
inline constexpr float kHexThickness = 0.35f;
inline constexpr float kHexBevel = 0.06f;
static_assert(kHexRadius * 0.8660254f < Korvane::HexGrid::HEX_WIDTH_HALF, "neighbouring tiles would overlap");

// Flat top at y = 0, bevelled rim, sides down to y = -thickness, closed bottom; the hexagon points
// along +-z and its flat sides face +-x, as the grid lays the tiles out.
std::shared_ptr<engine::Mesh> HexTile(float radius = kHexRadius, float thickness = kHexThickness,
                                      float bevel = kHexBevel);
// A brick lying on its long side, base at y = 0.
std::shared_ptr<engine::Mesh> Brick();
// A coin standing upright (faces along +-z), centred on the origin, so spinning about y shows both faces.
std::shared_ptr<engine::Mesh> Coin(float radius = 0.22f, float thickness = 0.05f);

}  // namespace tt::visuals
