// The sensor under a character that makes the floor fall away. Every frame of a running match it
// finds the cell under its own position, reports leaving and entering cells to the tile rules, and
// releases each cell one second (unscaled) after the character first touched it, whether or not the
// character has moved on. At most one release happens per character per frame; further expired
// cells wait for the next frames. While the character rises or falls fast nothing happens at all.
// A character resting over a missing cell on a neighbour's rim (the tile's collider in contact with
// the character's) also counts that neighbour as touched, and so does one sunk just under the top
// of the storey above on a tile of that storey; one only falling through the gap does not. The schedule keeps
// running while the character is over no cell at all, so no spot of the map is safe for good.
#pragma once

#include <utility>
#include <vector>

#include "engine/core/component.h"

namespace Korvane {
class Hex;
}

namespace engine {
class CapsuleCollider;
class Collider;
}  // namespace engine

class BaseCharacterBehaviour;

class CharacterGroundCheck : public engine::Behaviour {
public:
    // Seconds from first contact to the release of a touched cell.
    static constexpr float AUTO_KILL_PLATFORM_DELAY = 1.0f;
    // How far beyond the character's collider a tile still counts as in contact (resting contacts
    // sit about the physics margin apart).
    static constexpr float kContactSkin = 0.05f;

    void Init(BaseCharacterBehaviour* owner) { characterController = owner; }
    // Forgets every scheduled release and the current cell; the grounded flag keeps its value.
    void Clear();

    bool IsCharacterGrounded() const { return isCharacterGrounded; }
    Korvane::Hex* CurrentHex() const { return currentHex_; }
    void SetCurrentHex(Korvane::Hex* hex) { currentHex_ = hex; }
    // Release times (unscaled seconds) by cell, in the order the cells were first touched.
    const std::vector<std::pair<Korvane::Hex*, float>>& SteppedPlatforms() const {
        return steppedPlatformsDictionary;
    }

    void Awake() override;
    void Update() override;

private:
    // Leaving and entering cells, the grounded flag and the first-contact entry for `hex`.
    void Track(BaseCharacterBehaviour& owner, Korvane::Hex& hex);
    // Adds the first-contact release of `hex` unless it is already scheduled.
    void Schedule(Korvane::Hex* hex);
    // Schedules the standing neighbours of `gap` whose tiles the character's collider rests on.
    void ScheduleRimsHolding(BaseCharacterBehaviour& owner, Korvane::Hex& gap);

    bool isCharacterGrounded = false;
    Korvane::Hex* currentHex_ = nullptr;
    // Kept as a vector: a character has touched only a handful of cells in the last second, and the
    // schedule must not allocate frame after frame.
    std::vector<std::pair<Korvane::Hex*, float>> steppedPlatformsDictionary;
    BaseCharacterBehaviour* characterController = nullptr;
    const engine::CapsuleCollider* body_ = nullptr;
    std::vector<engine::Collider*> contacts_;
    std::vector<Korvane::Hex*> rims_;
};
