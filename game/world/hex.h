// One cell of one storey at run time: its grid place, its state (tile standing or missing), its tile
// object, the brick lying on it and the characters standing on it. Cells are made by level spawning
// and live until the next level load (HexMap::Clear); a Hex* stays valid exactly that long.
//
// The cell rules live here: a tile drops one second after a character first stood on it (the
// character's ground sensor reports the expiry as a step-off), or at once when one of several
// characters on it walks away; a character with bricks rebuilds a missing tile, one without hops.
// The tile component only shows what these rules decide (platform_behaviour.h).
//
// The characters and the brick belong to another area and are only forward-declared here. The rule
// for stepping on is a template so that it compiles where the character calls it, with the
// character's header at hand. What it asks of a character (any engine::Behaviour):
//   bool HasBrick();                        // carries at least one stacked brick
//   void OnAutoJump();                      // hop over the missing tile
//   void AddBrick(BrickBehavior* brick);    // take the brick lying on the tile
//   void RemoveBrick(const engine::Vector3& targetPosition, const engine::Quaternion& targetRotation,
//                    bool immediately, callback onCompleted);  // lay the top brick into the gap
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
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

// The characters standing on one cell. Most cells carry at most a few, so the first few are kept in
// the cell itself: building a level makes no allocation per cell, and characters stepping onto
// fresh cells make none in the frame loop. Past that the list moves to the heap once (and keeps
// that room while the cell lives). Iterators are pointers into contiguous storage.
class CharacterList {
public:
    using value_type = engine::Behaviour*;
    using iterator = value_type*;
    using const_iterator = value_type const*;
    static constexpr std::size_t kInCell = 4;

    iterator begin() { return spilled_ ? spill_.data() : inCell_.data(); }
    iterator end() { return begin() + size(); }
    const_iterator begin() const { return spilled_ ? spill_.data() : inCell_.data(); }
    const_iterator end() const { return begin() + size(); }
    std::size_t size() const { return spilled_ ? spill_.size() : count_; }
    bool empty() const { return size() == 0; }
    value_type front() const { return *begin(); }

    void push_back(value_type character) {
        if (spilled_) {
            spill_.push_back(character);
        } else if (count_ < kInCell) {
            inCell_[count_++] = character;
        } else {
            spill_.reserve(2 * kInCell);
            spill_.assign(inCell_.begin(), inCell_.end());
            spill_.push_back(character);
            spilled_ = true;
        }
    }
    // Removes the entry at `at`, keeping the others' order; the entry after it.
    iterator erase(const_iterator at) {
        const auto index = static_cast<std::size_t>(at - begin());
        if (spilled_)
            return spill_.data() +
                   (spill_.erase(spill_.begin() + static_cast<std::ptrdiff_t>(index)) - spill_.begin());
        std::copy(inCell_.begin() + static_cast<std::ptrdiff_t>(index) + 1,
                  inCell_.begin() + static_cast<std::ptrdiff_t>(count_),
                  inCell_.begin() + static_cast<std::ptrdiff_t>(index));
        --count_;
        return inCell_.data() + index;
    }
    void clear() {
        spill_.clear();
        count_ = 0;
    }

private:
    std::array<value_type, kInCell> inCell_{};
    std::size_t count_ = 0;
    bool spilled_ = false;
    std::vector<value_type> spill_;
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
    void SetState(HexState state) { StoreState(state); }
    Korvane::HexType HexType() const { return hexType_; }
    void SetHexType(Korvane::HexType type) { hexType_ = type; }

    engine::Vector3 worldPos{0.0f, 0.0f, 0.0f};  // where the cell's tile stands
    PlatformBehaviour* platform = nullptr;       // the pooled tile; set also while Disabled
    engine::Ref<BrickBehavior> brick;            // the brick lying on the tile, if any
    CharacterList steppedCharacters;             // characters standing on the tile
    MapLayer* mapLayer = nullptr;                // the storey that holds the cell

    // Whether a live brick lies on the tile.
    bool HasBrick() const { return brick.IsAlive(); }
    // Counts the moments a standing cell may have come to carry a brick (a brick laid, a tile
    // raised), on every storey: while it stays the same, a storey found with no standing cell
    // carrying a brick still has none.
    static std::uint64_t BrickGains() { return brickGains_; }
    // Stores the brick and lays it on the tile with no rotation. A template only so that this header
    // needs no brick definition: it is compiled where it is called, with the brick's header included.
    template <typename Brick = BrickBehavior>
    void SetBrick(Brick* newBrick) {
        brick = newBrick;
        ++brickGains_;
        if (newBrick != nullptr)
            newBrick->transform().SetPositionAndRotation(worldPos, engine::quat::Identity());
    }
    engine::Vector3 GetWorldCoords() const { return worldPos; }
    void SetMap(MapLayer* map) { mapLayer = map; }
    // Where the storey's neighbour table keeps this cell's "tile missing" byte; written on every
    // state change from now on (nullptr stops it).
    void MirrorStateInto(std::uint8_t* disabled) {
        stateMirror_ = disabled;
        StoreState(state_);
    }

    // Calls `func` with each existing neighbour on this cell's storey, in the fixed table order of
    // the row's parity. Both lookup kinds give the same cells; the flag is kept for callers' intent.
    void ForEachNeighbour(HexDelegate func, bool onlyExisting) const;

    // Sets the state and shows it on the tile (at once, or with the tile's fade).
    void ChangeHexState(HexState state, bool immediately);

    // A character's ground sensor reports that the character now stands over this cell. On a
    // missing tile: without bricks the character hops; with bricks the tile is rebuilt (solid and
    // opaque at once, popping in) and the top brick is laid into it, then the character stands on the tile.
    // On a standing tile: the character stands on it (a repeat is not checked) and takes the brick lying
    // there. Standing on a tile dips it.
    template <typename Character>
    void SteppedOn(Character& character) {
        if (state_ == HexState::Disabled) {
            if (!character.HasBrick()) {
                character.OnAutoJump();
                return;
            }
            ChangeHexState(HexState::Active, false);
            engine::Behaviour* standing = &character;
            character.RemoveBrick(TilePosition(), TileRotation(), true,
                                  [this, standing] { StandOnTile(standing); });
            return;
        }
        steppedCharacters.push_back(&character);
        if (HasBrick()) {
            character.AddBrick(brick.get());
            brick.Reset();
        }
        DipTile();
    }

    // The sensor reports that the character moved to another cell (isGraphicStepOff) or that its
    // one second on this cell ran out. The last character off springs the tile back; the tile drops
    // when the time ran out, or at once when others still stand on it.
    void SteppedOff(engine::Behaviour& character, bool isGraphicStepOff);

private:
    // Tile side of the rules; see hex_tile.cpp.
    void StandOnTile(engine::Behaviour* character);
    void DipTile();
    void SpringBackTile();
    engine::Vector3 TilePosition() const;
    engine::Quaternion TileRotation() const;

    void PrepareTile();
    void ShowStateOnTile(bool immediately);
    void StoreState(HexState state) {
        if (state == HexState::Active) ++brickGains_;
        state_ = state;
        if (stateMirror_ != nullptr) *stateMirror_ = state == HexState::Disabled ? 1 : 0;
    }

    engine::Vector2Int gridHexCoords_{0, 0};
    HexState state_ = HexState::Active;
    Korvane::HexType hexType_ = Korvane::HexType::Ground;
    std::uint8_t* stateMirror_ = nullptr;
    static inline std::uint64_t brickGains_ = 0;
};

}  // namespace Korvane

using Korvane::Hex;
