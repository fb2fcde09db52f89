// The human-controlled character. On top of the shared body it moves by the touch stick (speed
// scales with deflection; lengths up to 0.2 do not move), jumps on the space key, and loses the
// tiles under and around it at once when it has not moved for more than a second (so standing still
// never pays). It dies, wins and is revived through the operations the level flow calls, wears the
// store's selected products and shows the saved nickname over its head.
#pragma once

#include <vector>

#include "engine/core/event.h"
#include "engine/math/math.h"
#include "game/characters/base_character_behaviour.h"

namespace engine {
class Collider;
class MeshOutline;
class TextLabel3D;
}  // namespace engine

namespace Korvane {
class FloatingJoystick;
}

class PlayerBehaviour : public BaseCharacterBehaviour {
public:
    // Squared distance below which the player counts as not having moved since the last check.
    static constexpr float kIdleMoveSqrDistance = 9.9999994e-11f;
    // Seconds without movement after which the tiles around the player drop.
    static constexpr float kIdleSeconds = 1.0f;
    static constexpr float kIdleSphereRadius = 0.5f;
    // Stick lengths up to this do not move the player.
    static constexpr float kStickThreshold = 0.2f;

    static PlayerBehaviour* instance;
    static engine::MeshOutline* outline;

    Korvane::FloatingJoystick* floatingJoystick = nullptr;
    engine::TextLabel3D* nicknameText = nullptr;

    using BaseCharacterBehaviour::Init;
    using BaseCharacterBehaviour::OnRevived;

    // World position of the player (zero without one).
    static engine::Vector3 Position();
    // Places and resets the player at the start of a level.
    static void Init(const engine::Vector3& position);
    // Label text from the saved nickname, turned to the camera.
    static void InitNickname();
    // Last one standing: input off, frozen, facing the camera.
    static void PlayWinAnimation();
    // Back in the match at `revivePosition` with at least minBricksAmountAfterRevive bricks. The
    // release schedule and the current cell are kept.
    static void OnRevived(const engine::Vector3& revivePosition);

    void EnableInput() { isInputActive = true; }
    void DisableInput() { isInputActive = false; }
    bool IsInputActive() const { return isInputActive; }
    float LastTimePositionChanged() const { return lastTimePositionChanged; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void FixedUpdate() override;
    void AddBrick(BrickBehavior* brick) override;
    void OnCharacterDied() override;

private:
    void DropTilesAround();

    engine::Transform* nicknameTransform = nullptr;
    engine::Vector3 lastPosition{0.0f};
    float lastTimePositionChanged = 0.0f;
    bool isInputActive = false;
    engine::SubscriptionId productSubscription_ = 0;
    std::vector<engine::Collider*> overlapBuffer_;
};
