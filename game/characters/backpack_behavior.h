// The stack of bricks on a character's back. A picked brick flies in over up to a second and is
// counted only when it lands; its slot is taken from the stack's height at landing, so bricks in
// flight at the same time end up in consecutive slots. A multy brick lands as five.
//
// Slot i sits at local height i × 0.8 (a brick's height and a hair's gap, so each brick reads on
// its own), turned a few degrees the other way from the slot below; only the lowest ten show in the
// backpack's space; the flight aims at the same point scaled by 0.2, which is where the slot lies when the
// backpack's world scale is 0.2 (the template's).
#pragma once

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"

class BrickBehavior;

class BackpackBehavior : public engine::Behaviour {
public:
    static constexpr float kSlotHeight = 0.8f;
    static constexpr float kSlotTwistDegrees = 6.0f;
    static constexpr int kVisibleBricks = 10;
    static constexpr float kFlightScale = 0.2f;
    // Distance at which a flying brick counts as arrived.
    static constexpr float kArrivalDistance = 0.1f;

    // Starts the brick's flight; the brick is counted once it lands.
    void PickUpBrick(BrickBehavior* brick);
    // Landed bricks only; bricks in flight do not count.
    bool HasBricks() const { return !bricks.empty(); }
    int GetBricksAmount() const { return static_cast<int>(bricks.size()); }
    // Takes the top brick off the stack and lays it at the target (switched off, back to its pool),
    // then runs onCompleted. With an empty stack nothing happens and onCompleted does not run.
    void RemoveBrick(const engine::Vector3& targetWorldPosition, const engine::Quaternion& targetRotation,
                     bool immediately, const std::function<void()>& onCompleted);
    // Adds `amounts` bricks from the pool at once, without flight (nothing for 0 or less).
    void SetBricks(int amounts);
    // Lets go of every stacked brick where it is and empties the stack; flights under way end.
    void ClearBackpack();

    const std::vector<engine::Ref<BrickBehavior>>& Bricks() const { return bricks; }
    // Local position of slot `index`.
    static engine::Vector3 SlotPosition(int index) {
        return engine::vec::up * (static_cast<float>(index) * kSlotHeight);
    }

    void Awake() override;

private:
    engine::Routine BrickFlight(engine::Ref<BrickBehavior> brick, engine::Vector3 slot);
    // Attaches the brick at the next free slot and counts it.
    void StackBrick(BrickBehavior& brick);
    static void ShowBrick(BrickBehavior& brick, bool visible);

    std::vector<engine::Ref<BrickBehavior>> bricks;
};
