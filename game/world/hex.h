// One cell of one storey at run time: its grid place, its state (tile standing or missing), its tile
// object, the brick lying on it and the characters standing on it. Cells are made by level spawning
// and live until the next level load (HexMap::Clear); a Hex* stays valid exactly that long.
//
// The tile object, the brick and the characters are components of other areas, so they are only
// forward-declared here. What those areas add to this class:
//   - the tile component: the bodies in hex_tile.cpp (placing the tile and showing a state on it:
//     ResetPlatfrom, moving it to worldPos, SetActiveState / SetDisabledState), and the cell rules
//     SteppedOn(BaseCharacterBehaviour&) and SteppedOff(BaseCharacterBehaviour&, bool isGraphicStepOff);
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/math/math.h"
#include "game/world/level.h"

class PlatformBehaviour;
class BrickBehavior;
class BaseCharacterBehaviour;

enum class HexState : std::int32_t {
    Active = 0,    // a solid tile stands on the cell
    Disabled = 1,  // no tile: invisible, no collider; characters fall through
};

namespace Korvane {

class Hex;
class MapLayer;

// A non-owning callback taking one cell. It never allocates (route searches call neighbour walks
// thousands of times per plan); the callable it was made from must outlive the call.
class HexDelegate {
public:
    HexDelegate() = default;
    HexDelegate(std::nullptr_t) {}
    template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, HexDelegate> &&
                                                      std::is_invocable_v<F&, Hex*>>>
    HexDelegate(F&& func)
        : target_(const_cast<void*>(static_cast<const void*>(&func))),
          call_([](void* target, Hex* hex) { (*static_cast<std::remove_reference_t<F>*>(target))(hex); }) {}

    explicit operator bool() const { return call_ != nullptr; }
    void operator()(Hex* hex) const { call_(target_, hex); }

private:
    void* target_ = nullptr;
    void (*call_)(void*, Hex*) = nullptr;
};

class Hex {
public:
    // A cell from a copy of its authored record. With a tile object, the tile is reset, put on
    // worldPos and shown in the cell's starting state at once (solid for Ground, missing otherwise).
    // Without one (tools, tests), only the cell's own state is set.
    Hex(const ActiveHex& hexData, PlatformBehaviour* platformBehaviour);

    engine::Vector2Int GridHexCoords() const { return gridHexCoords_; }
    void SetGridHexCoords(engine::Vector2Int coords) { gridHexCoords_ = coords; }
    HexState State() const { return state_; }
    void SetState(HexState state) { state_ = state; }
    Korvane::HexType HexType() const { return hexType_; }
    void SetHexType(Korvane::HexType type) { hexType_ = type; }

    engine::Vector3 worldPos{0.0f, 0.0f, 0.0f};              // where the cell's tile stands
    PlatformBehaviour* platform = nullptr;                   // the pooled tile; set also while Disabled
    engine::Ref<BrickBehavior> brick;                        // the brick lying on the tile, if any
    std::vector<BaseCharacterBehaviour*> steppedCharacters;  // characters standing on the tile
    MapLayer* mapLayer = nullptr;                            // the storey that holds the cell

    // Whether a live brick lies on the tile.
    bool HasBrick() const { return brick.IsAlive(); }
    // Stores the brick and lays it on the tile with no rotation. A template only so that this header
    // needs no brick definition: it is compiled where it is called, with the brick's header included.
    template <typename Brick = BrickBehavior>
    void SetBrick(Brick* newBrick) {
        brick = newBrick;
        if (newBrick != nullptr)
            newBrick->transform().SetPositionAndRotation(worldPos, engine::quat::Identity());
    }
    engine::Vector3 GetWorldCoords() const { return worldPos; }
    void SetMap(MapLayer* map) { mapLayer = map; }

    // Calls `func` with each existing neighbour on this cell's storey, in the fixed table order of
    // the row's parity. Both lookup kinds give the same cells; the flag is kept for callers' intent.
    void ForEachNeighbour(HexDelegate func, bool onlyExisting) const;

    // Sets the state and shows it on the tile (at once, or with the tile's fade).
    void ChangeHexState(HexState state, bool immediately);

private:
    // Tile side of the cell; see hex_tile.cpp.
    void PrepareTile();
    void ShowStateOnTile(bool immediately);

    engine::Vector2Int gridHexCoords_{0, 0};
    HexState state_ = HexState::Active;
    Korvane::HexType hexType_ = Korvane::HexType::Ground;
};

}  // namespace Korvane

using Korvane::Hex;
