/*
 * Turns a list of shapes and a seed into a level of hex storeys, and separately builds the fixed
 * start storey. MakeLevel derives a seed per storey and calls MakeStorey, which draws the shape's
 * parameters once, then has BuildStorey try growing sizes until the cell count suits the limits.
 * BuildStorey takes Ground and bridges from ShapeCells, turns some inner Ground Hidden and adds
 * the Border. Cells stay sorted and the generators are seeded from the arguments, so the order of
 * the draws is part of the result: moving one changes the levels a seed gives.
 */
#include "tools/levelgen/level_generator.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <utility>

#include "engine/core/random.h"
#include "game/world/hex_grid.h"

namespace levelgen {

namespace {

using engine::Vector2Int;
using Korvane::HexGrid;
using Korvane::HexType;

// Cells ordered by row, then column, so every storey lists its cells the same way each run.
struct CellLess {
    bool operator()(const Vector2Int& a, const Vector2Int& b) const {
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    }
};
using CellSet = std::set<Vector2Int, CellLess>;
using CellTypes = std::map<Vector2Int, HexType, CellLess>;

// Half of the grid's extent searched for shape cells; storeys stay well inside it.
constexpr int kSearchExtent = 26;
constexpr float kSizeStep = 0.5f;
constexpr float kMaxSize = 24.0f;

// Odd rows sit half a tile to the right, so the column gains one for every two rows. Subtracting r
// & 1 first keeps the division exact below zero: r = -1 gives -2 / 2 = -1, where -1 / 2 would give
// 0.
Vector2Int AxialToCell(int q, int r) {
    return {q + (r - (r & 1)) / 2, r};
}
engine::Vector2 CellToAxial(Vector2Int c) {
    const int q = c.x - (c.y - (c.y & 1)) / 2;  // whole: c.y - (c.y & 1) is even
    return {static_cast<float>(q), static_cast<float>(c.y)};
}
// Steps in axial coordinates, halved because each step changes two of q, r and q + r: cell (1, 3)
// has q = 1 - 1 = 0 and r = 3, so (0 + 3 + 3) / 2 = 3.
int HexDistanceFromOrigin(Vector2Int cell) {
    const engine::Vector2 a = CellToAxial(cell);
    const int q = static_cast<int>(a.x);
    const int r = static_cast<int>(a.y);
    return (std::abs(q) + std::abs(r) + std::abs(q + r)) / 2;
}
int HexDistance(Vector2Int a, Vector2Int b) {
    const engine::Vector2 pa = CellToAxial(a);
    const engine::Vector2 pb = CellToAxial(b);
    const int dq = static_cast<int>(pa.x - pb.x);
    const int dr = static_cast<int>(pa.y - pb.y);
    return (std::abs(dq) + std::abs(dr) + std::abs(dq + dr)) / 2;
}
engine::Vector2 Flat(Vector2Int cell) {
    const engine::Vector3 p = HexGrid::CellPosition(cell, 0.0f);
    return {p.x, p.z};
}

// The random choices of one storey, drawn once so that only the size changes between tries.
struct ShapeParams {
    float rotation = 0.0f;            // radians
    float holeRatio = 0.45f;          // ring
    float armWidth = 1.7f;            // cross
    int islandCount = 5;              // islands
    std::vector<float> islandJitter;  // islands: angle and distance jitter, blob size
    float spiralPhase = 0.0f;         // spiral
    float hiddenChance = 0.05f;
};

// Values are drawn even if the shape has no use for them, except hiddenChance, which Islands sets
// without a draw. MakeStorey goes on with the same generator, so adding or reordering a draw here
// shifts its target count too.
ShapeParams DrawParams(Shape shape, engine::RandomGenerator& random) {
    ShapeParams p;
    p.rotation = random.Range(0, 6) * (engine::math::PI / 6.0f);
    p.holeRatio = random.Range(0.35f, 0.55f);
    p.armWidth = random.Range(1.4f, 2.2f);
    p.islandCount = random.Range(4, 7);
    // Three values for each of eight islands; islandCount is at most 7, so the highest index used
    // is 3 * 6 + 2 = 20.
    for (int i = 0; i < 3 * 8; ++i) p.islandJitter.push_back(random.Range(-1.0f, 1.0f));
    p.spiralPhase = random.Range(0.0f, 2.0f * engine::math::PI);
    p.hiddenChance = shape == Shape::Islands ? 0.03f : random.Range(0.03f, 0.07f);
    return p;
}

engine::Vector2 Rotate(engine::Vector2 v, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

// Adds without clearing, so islands can be laid one after another and overlaps merge. Only 53 x 53
// cells around the origin are tested; a shape reaching past row or column 26 is cut off there.
void AddWhere(CellSet& cells, const std::function<bool(Vector2Int)>& inside) {
    for (int r = -kSearchExtent; r <= kSearchExtent; ++r)
        for (int c = -kSearchExtent; c <= kSearchExtent; ++c)
            if (inside({c, r})) cells.insert({c, r});
}

// Ground cells of the shape at size `size`, and the Hidden bridges of scattered islands.
void ShapeCells(Shape shape, float size, const ShapeParams& p, CellSet& ground, CellSet& bridges) {
    switch (shape) {
        case Shape::Hexagon: {
            // The cast drops half steps, so sizes 7.0 and 7.5 both give radius 7: 169 Ground
            // cells, 217 with the Border.
            const int radius = static_cast<int>(size);
            AddWhere(ground, [&](Vector2Int c) { return HexDistanceFromOrigin(c) <= radius; });
            break;
        }
        case Shape::Ring: {
            const int outer = static_cast<int>(size);
            const int inner = std::max(1, static_cast<int>(std::lround(size * p.holeRatio)));
            AddWhere(ground, [&](Vector2Int c) {
                const int d = HexDistanceFromOrigin(c);
                return d <= outer && d > inner;
            });
            break;
        }
        case Shape::Cross: {
            const float length = size * HexGrid::HEX_WIDTH;
            const float half = p.armWidth;
            AddWhere(ground, [&](Vector2Int c) {
                // Turning the cell instead of the cross lets both bars be tested along the axes.
                // armWidth counts from the centre line, so 1.7 makes a bar 3.4 units across.
                const engine::Vector2 v = Rotate(Flat(c), p.rotation);
                return (std::fabs(v.y) <= half && std::fabs(v.x) <= length) ||
                       (std::fabs(v.x) <= half && std::fabs(v.y) <= length);
            });
            break;
        }
        case Shape::Islands: {
            // One island in the middle and a circle of others around it; some are joined to the
            // middle by Hidden bridges that take bricks to cross.
            std::vector<std::pair<engine::Vector2, int>> blobs;
            const int middle = std::max(2, static_cast<int>(size * 0.3f));
            blobs.push_back({{0.0f, 0.0f}, middle});
            for (int i = 0; i < p.islandCount; ++i) {
                // Islands are spaced evenly, then nudged by up to 0.25 radians: six of them stand
                // 60 degrees apart, each shifted by at most about 14. Distance is in world units,
                // 8.8 to 11.2 at size 10, while the radius counts cell steps.
                const float angle = p.rotation + 2.0f * engine::math::PI * i / p.islandCount +
                                    0.25f * p.islandJitter[3 * static_cast<std::size_t>(i)];
                const float distance =
                    size * (1.0f + 0.12f * p.islandJitter[3 * static_cast<std::size_t>(i) + 1]);
                const int radius =
                    std::max(2, static_cast<int>(size * 0.3f +
                                                 1.2f * p.islandJitter[3 * static_cast<std::size_t>(i) + 2]));
                blobs.push_back({{distance * std::cos(angle), distance * std::sin(angle)}, radius});
            }
            for (const auto& blob : blobs) {
                const Vector2Int centreCell = HexGrid::ApproximateCell({blob.first.x, 0.0f, blob.first.y});
                const int radius = blob.second;
                AddWhere(ground, [&](Vector2Int c) { return HexDistance(c, centreCell) <= radius; });
            }
            // Every second outer island gets a bridge: of five, the first, third and fifth. This
            // must follow the loop that lays all the ground, because BuildStorey writes bridges
            // over Ground and only the count check below keeps island cells from turning Hidden.
            for (std::size_t i = 1; i < blobs.size(); i += 2) {
                const engine::Vector2 to = blobs[i].first;
                // 51 samples from 0 to 1, t summed step by step as the shipped levels were made.
                float t = 0.0f;
                for (int sample = 0; sample <= 50; ++sample) {
                    const engine::Vector2 at = to * t;
                    const Vector2Int cell = HexGrid::ApproximateCell({at.x, 0.0f, at.y});
                    if (!ground.count(cell)) bridges.insert(cell);
                    t += 0.02f;
                }
            }
            break;
        }
        case Shape::Spiral: {
            // An arm two to three tiles wide winding out from a small disk in the middle.
            const float start = 1.5f;
            const float pitch = 4.6f / (2.0f * engine::math::PI);
            // The arm gains 4.6 units of radius per turn, so size 10 gives (10 - 1.5) / 4.6, about
            // 1.85 turns. Taking the larger value keeps at least the first path point.
            const float end = std::max(start, size);
            std::vector<engine::Vector2> path;
            for (float t = 0.0f;; t += 0.05f) {
                const float radius = start + pitch * t;
                if (radius > end) break;
                path.push_back({radius * std::cos(t + p.spiralPhase), radius * std::sin(t + p.spiralPhase)});
            }
            AddWhere(ground, [&](Vector2Int c) {
                const engine::Vector2 v = Flat(c);
                if (v.x * v.x + v.y * v.y <= 2.2f * 2.2f) return true;
                // Reaching 1.15 to either side makes the arm 2.3 units wide and leaves about as
                // much open between turns.
                for (const engine::Vector2& q : path) {
                    const engine::Vector2 d = v - q;
                    if (d.x * d.x + d.y * d.y <= 1.15f * 1.15f) return true;
                }
                return false;
            });
            break;
        }
    }
}

// Ground and Hidden cells, then the Border ring around them.
CellTypes BuildStorey(Shape shape, float size, const ShapeParams& p, std::uint32_t seed) {
    CellSet ground;
    CellSet bridges;
    ShapeCells(shape, size, p, ground, bridges);
    CellTypes types;
    for (const Vector2Int& c : ground) types[c] = HexType::Ground;
    for (const Vector2Int& c : bridges) types[c] = HexType::Hidden;
    // A few holes inside the ground, never at its edge, so the floor has gaps to bridge with bricks.
    engine::RandomGenerator random(seed ^ 0x5bd1e995u);
    // The generator restarts from the same seed at every size, but draws go out in cell order, so
    // holes move as the ground grows. The test reads ground, not types: holes may touch each
    // other, and Ground beside a bridge counts as edge.
    for (const Vector2Int& c : ground) {
        bool interior = true;
        for (const Vector2Int& o : HexGrid::NeighbourOffsets(c.y))
            if (!ground.count(c + o)) interior = false;
        // Value() runs only for cells that pass the first two tests, so reordering the conditions
        // would change the holes.
        if (interior && HexDistanceFromOrigin(c) > 1 && random.Value() < p.hiddenChance)
            types[c] = HexType::Hidden;
    }
    // Collected apart because Border cells added to types inside the loop could be visited in turn
    // and spread the ring outward. A Ring shape also gets Border on the inside of its hole, and
    // MakeStorey counts those cells too.
    CellTypes ring;
    for (const auto& [c, type] : types)
        for (const Vector2Int& o : HexGrid::NeighbourOffsets(c.y))
            if (!types.count(c + o)) ring[c + o] = HexType::Border;
    types.insert(ring.begin(), ring.end());
    return types;
}

}  // namespace

const char* ShapeName(Shape shape) {
    switch (shape) {
        case Shape::Hexagon:
            return "hexagon";
        case Shape::Ring:
            return "ring";
        case Shape::Cross:
            return "cross";
        case Shape::Islands:
            return "islands";
        case Shape::Spiral:
            return "spiral";
    }
    return "?";
}

Korvane::Layer MakeStorey(Shape shape, float offsetY, std::uint32_t seed, StoreyLimits limits) {
    engine::RandomGenerator random(seed);
    const ShapeParams params = DrawParams(shape, random);
    // Keeps the target a fifth of the span away from both limits: 150 and 400 give Range(200,
    // 351).
    const int target = random.Range(limits.minCells + (limits.maxCells - limits.minCells) / 5,
                                    limits.maxCells - (limits.maxCells - limits.minCells) / 5 + 1);
    // The smallest size that reaches the drawn cell count; failing that, the largest that fits.
    CellTypes chosen;
    CellTypes largestFitting;
    const int sizes = static_cast<int>((kMaxSize - 2.0f) / kSizeStep);
    for (int step = 0; step <= sizes; ++step) {
        const float size = 2.0f + kSizeStep * static_cast<float>(step);
        CellTypes cells = BuildStorey(shape, size, params, seed);
        const int count = static_cast<int>(cells.size());
        if (count > limits.maxCells) break;
        // Copied, not moved, because cells may still go into chosen just below.
        if (count >= limits.minCells) largestFitting = cells;
        if (count >= target) {
            chosen = std::move(cells);
            break;
        }
    }
    // Needed when one step jumps from below the target to above maxCells, or when size 24 is still
    // short of it. If no size landed within the limits, both maps are empty and the storey has no
    // cells.
    if (chosen.empty()) chosen = std::move(largestFitting);

    Korvane::Layer layer;
    layer.offsetY = offsetY;
    layer.island.activeHexes.reserve(chosen.size());
    for (const auto& [cell, type] : chosen)
        layer.island.activeHexes.emplace_back(HexGrid::CellPosition(cell, offsetY), cell, type);
    return layer;
}

Korvane::Level MakeLevel(const LevelPlan& plan, std::uint32_t seed, StoreyLimits limits) {
    Korvane::Level level;
    // Starting from 0 keeps the origin's row and column in the field even if no cell lies there.
    // Columns -8 to 8 give a width of 17.
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (std::size_t i = 0; i < plan.storeys.size(); ++i) {
        const float offsetY = -kStoreyPitch * static_cast<float>(i);
        // Unsigned arithmetic wraps, so any seed will do, and the index term gives repeated shapes
        // in one level different seeds.
        level.layers.push_back(MakeStorey(
            plan.storeys[i], offsetY, seed * 2654435761u + static_cast<std::uint32_t>(i) * 40503u, limits));
        for (const auto& hex : level.layers.back().island.activeHexes) {
            minX = std::min(minX, hex.gridPosition.x);
            maxX = std::max(maxX, hex.gridPosition.x);
            minY = std::min(minY, hex.gridPosition.y);
            maxY = std::max(maxY, hex.gridPosition.y);
        }
    }
    level.fieldSize = {maxX - minX + 1, maxY - minY + 1};
    return level;
}

std::vector<LevelPlan> ShippedPlans() {
    using S = Shape;
    return {
        {{S::Hexagon, S::Hexagon, S::Hexagon}},
        {{S::Ring, S::Hexagon, S::Ring}},
        {{S::Cross, S::Hexagon, S::Cross}},
        {{S::Islands, S::Hexagon, S::Islands}},
        {{S::Spiral, S::Ring, S::Hexagon, S::Cross}},
        {{S::Hexagon, S::Islands, S::Ring, S::Hexagon}},
        {{S::Spiral, S::Cross, S::Spiral}},
        {{S::Ring, S::Spiral, S::Islands, S::Hexagon}},
        {{S::Cross, S::Islands, S::Spiral, S::Ring, S::Hexagon}},
        {{S::Islands, S::Spiral, S::Ring, S::Cross}},
        {{S::Hexagon, S::Ring, S::Cross, S::Spiral, S::Islands}},
        {{S::Ring, S::Cross, S::Islands, S::Spiral, S::Hexagon, S::Ring}},
    };
}

Korvane::Layer MakeSpawnLayer() {
    // Ground out to ring 3: the player in the middle, opponents spread over ring 2 first (a step
    // apart from the player and from each other), then the rest of the Ground, then the Border.
    constexpr int kGroundRadius = 3;
    // Rings 0 to 4 hold 1, 6, 12, 18 and 24 cells; the last is the Border.
    std::vector<std::vector<Vector2Int>> rings(kGroundRadius + 2);
    for (int r = -kGroundRadius - 1; r <= kGroundRadius + 1; ++r)
        for (int q = -kGroundRadius - 1; q <= kGroundRadius + 1; ++q) {
            const int d = (std::abs(q) + std::abs(r) + std::abs(q + r)) / 2;
            if (d <= kGroundRadius + 1) rings[static_cast<std::size_t>(d)].push_back(AxialToCell(q, r));
        }
    // Cells of one ring all lie at different angles, so the sort has a single possible result.
    auto byAngle = [](std::vector<Vector2Int>& cells) {
        std::sort(cells.begin(), cells.end(), [](Vector2Int a, Vector2Int b) {
            const engine::Vector2 pa = Flat(a), pb = Flat(b);
            return std::atan2(pa.y, pa.x) < std::atan2(pb.y, pb.x);
        });
    };
    for (auto& ring : rings) byAngle(ring);

    // Position in the list carries meaning: 0 is the middle, 1 to 12 ring 2, 13 to 30 ring 3, 31
    // to 36 ring 1 and 37 to 60 the Border. Ring 1 ends the Ground, which leaves the tiles
    // touching the player for last.
    std::vector<Vector2Int> order = rings[0];
    for (std::size_t d = 2; d <= kGroundRadius; ++d)
        for (const Vector2Int& c : rings[d]) order.push_back(c);
    for (const Vector2Int& c : rings[1]) order.push_back(c);

    Korvane::Layer layer;
    layer.offsetY = kSpawnHeight;
    for (const Vector2Int& c : order)
        layer.island.activeHexes.emplace_back(HexGrid::CellPosition(c, kSpawnHeight), c, HexType::Ground);
    for (const Vector2Int& c : rings[kGroundRadius + 1])
        layer.island.activeHexes.emplace_back(HexGrid::CellPosition(c, kSpawnHeight), c, HexType::Border);
    return layer;
}

}  // namespace levelgen
