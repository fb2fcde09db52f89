// The authored description of one level: storeys (layers) of hex cells, top storey first. These
// records are read-only once loaded; level spawning copies every cell record before it builds the
// runtime map, so one loaded level can be played any number of times.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/math.h"

namespace Korvane {

enum class HexType : std::int32_t {
    Ground = 0,  // a solid tile at start; the only kind that gets a brick or a coin
    Border = 1,  // no tile at start; built with a brick, tinted with the border colour
    Hidden = 2,  // no tile at start; built with a brick, tinted with the layer colour; revive reserve
};

// One cell of an island.
struct ActiveHex {
    engine::Vector3 position{0.0f, 0.0f, 0.0f};  // world position of the cell's tile
    engine::Vector2Int gridPosition{0, 0};       // x = column, y = row on its layer
    HexType type = HexType::Ground;

    ActiveHex() = default;
    ActiveHex(engine::Vector2Int gridPosition_, HexType type_) : gridPosition(gridPosition_), type(type_) {}
    ActiveHex(engine::Vector3 position_, engine::Vector2Int gridPosition_, HexType type_)
        : position(position_), gridPosition(gridPosition_), type(type_) {}
};

// The cells of one storey. Order matters only on the spawn layer: entry 0 is the player's start,
// entries 1..n the opponents' starts.
struct Island {
    std::vector<ActiveHex> activeHexes;
};

struct Layer {
    Island island;
    float offsetY = 0.0f;  // the storey's height in world units
};

class Level {
public:
    std::vector<Layer> layers;                       // top storey first, bottom storey last
    engine::Vector2Int fieldSize{0, 0};              // authoring data, unused at run time
    std::vector<engine::Vector2Int> enemyPositions;  // authoring data, unused at run time

    // Sum of the layers' heights; the death height sits 5 units below it.
    float GetLevelHeight() const;
};

}  // namespace Korvane

// Game code in the global namespace names the level records unqualified.
using Korvane::ActiveHex;
using Korvane::HexType;
using Korvane::Island;
using Korvane::Layer;
using Korvane::Level;
