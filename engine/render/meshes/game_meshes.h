// The game's procedural models: the hexagonal floor tile, the brick, the coin and the water plane.
// No model files: everything is built here at start and shared by every renderer that shows it.
#pragma once

#include <memory>

#include "engine/render/mesh.h"

namespace engine::meshes {

// Tiles sit on a grid of 1.02 between columns (x) and 0.88 between rows (z), odd rows shifted half
// a column, so the hexagon points along ±z and its flat sides face ±x.
inline constexpr float kHexColumnPitch = 1.02f;
inline constexpr float kHexRowPitch = 0.88f;
// Corner radius of the tile outline: leaves a hairline gap to each neighbour.
inline constexpr float kHexRadius = 0.58f;
inline constexpr float kHexThickness = 0.35f;
inline constexpr float kHexBevel = 0.06f;

// Flat top at y = 0, bevelled rim, sides down to y = -thickness, closed bottom.
std::shared_ptr<Mesh> HexTile(float radius = kHexRadius, float thickness = kHexThickness,
                              float bevel = kHexBevel);
// A brick lying on its long side, base at y = 0.
std::shared_ptr<Mesh> Brick();
// A coin standing upright (faces along ±z), centred on the origin, so spinning about y shows both faces.
std::shared_ptr<Mesh> Coin(float radius = 0.22f, float thickness = 0.05f);
// A square of `size` in the xz plane at y = 0, cut into `cells` x `cells` squares so waves can bend it.
std::shared_ptr<Mesh> WaterPlane(float size = 200.0f, int cells = 64);

}  // namespace engine::meshes
