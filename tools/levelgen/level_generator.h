// Builds levels from a seed: each storey is one shape (hexagon, ring, cross, scattered islands or
// spiral) of Ground cells with a few Hidden holes or bridges, ringed with Border cells so that the
// cell search always finds a cell next to an edge tile. Storeys are 6 units apart from height 0 down.
// Same seed, same levels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/world/level.h"

namespace levelgen {

enum class Shape { Hexagon, Ring, Cross, Islands, Spiral };

const char* ShapeName(Shape shape);

struct StoreyLimits {
    int minCells = 150;  // every cell of the storey, Border included
    int maxCells = 400;
};

struct LevelPlan {
    std::vector<Shape> storeys;  // top storey first
};

inline constexpr float kStoreyPitch = 6.0f;
inline constexpr float kSpawnHeight = 7.0f;

// One storey of `shape` at height `offsetY`; its size is drawn within `limits`.
Korvane::Layer MakeStorey(Shape shape, float offsetY, std::uint32_t seed, StoreyLimits limits = {});
Korvane::Level MakeLevel(const LevelPlan& plan, std::uint32_t seed, StoreyLimits limits = {});
// The shipped sequence: 3 storeys at first, growing to 6, most levels at 3 or 4.
std::vector<LevelPlan> ShippedPlans();
// The start storey at height 7: the player's tile in the middle, then the opponents' tiles two steps
// out (room for ten and two spare), then the other Ground cells and the Border ring.
Korvane::Layer MakeSpawnLayer();

}  // namespace levelgen
