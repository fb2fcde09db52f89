// The body every character shares, the player and each opponent: the rigid body, the animator
// parameters, the death below the level's disable height, the jump, and the hand-off of bricks and
// cosmetics. The ground sensor (CharacterGroundCheck) decides which cell the character stands on and
// drives the tile rules; the front sensor (CharacterAutoJump) only records ground ahead. Automatic
// hops over gaps come from the tile rules through OnAutoJump().
//
// A character dies only by falling below LevelController::DisableHeight in its physics step, and
// only once until it is revived or initialised again.
#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "game/store/product_setting.h"

namespace engine {
class Animator;
class Collider;
class Rigidbody;
class Transform;
}  // namespace engine

namespace Korvane {
class Hex;
class MapLayer;
}  // namespace Korvane

class BackpackBehavior;
class BrickBehavior;
class CharacterAutoJump;
class CharacterGroundCheck;
class StoreProduct;

class BaseCharacterBehaviour : public engine::Behaviour {
public:
    // Nominal height of a character; nothing reads it.
    static constexpr float CHARACTER_HEIGHT = 2.4f;

    static const int ANIMATOR_PARAM_RUN_HASH;
    static const int ANIMATOR_PARAM_MOVEMENT_HASH;
    static const int ANIMATOR_PARAM_IS_GROUNDED_HASH;
    static const int ANIMATOR_PARAM_JUMP_HASH;
    static const int ANIMATOR_PARAM_FALL_HASH;

    // Scene wiring (the templates set these).
    CharacterGroundCheck* characterGroundCheck = nullptr;
    CharacterAutoJump* characterAutoJump = nullptr;
    engine::Transform* playerGraphics = nullptr;
    ProductSetting productSettings;
    float movementSpeed = 5.0f;
    float rotateSpeed = 5.0f;  // nothing reads it
    engine::Vector3 jumpForce{0.0f, 230.0f, 0.0f};
    BackpackBehavior* backpack = nullptr;
    int minBricksAmountAfterRevive = 5;

    // The cell last stepped on (set by SteppedOn only).
    Korvane::Hex* ActiveHex() const { return activeHex_; }
    void SetActiveHex(Korvane::Hex* hex) { activeHex_ = hex; }
    bool IsDied() const { return isDied_; }
    void SetIsDied(bool value) { isDied_ = value; }

    // The storey at the ground sensor's height.
    Korvane::MapLayer* CurrentLayer() const;
    BackpackBehavior* Backpack() const { return backpack; }
    // Neither rising nor falling fast: vertical speed strictly between -1 and 1. Says nothing of tiles.
    bool IsGrounded() const;
    bool IsKinematic() const;
    // Switches the body to continuous speculative detection first, then sets the flag.
    void SetIsKinematic(bool value);

    engine::Rigidbody* Rigidbody() const { return playerRigidbody; }
    engine::Animator* Animator() const { return playerAnimatorController; }

    void Awake() override;
    virtual void SteppedOn(Korvane::Hex* hex);
    // Ready for a new level or a reuse from the pool: empty backpack, empty release schedule,
    // grounded pose, model turned back, alive. Position, kinematic flag and ActiveHex stay.
    virtual void Init();
    void Update() override {}
    // The death test.
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& /*other*/) override {}
    void OnTriggerExit(engine::Collider& /*other*/) override {}
    virtual void OnCharacterSkinSelected(StoreProduct* product);
    virtual void OnCharacterGrounded();
    virtual void OnCharacterFall();
    virtual void OnAutoJump();
    // Dead (once), frozen in place, one player fewer.
    virtual void OnCharacterDied();
    virtual void OnRevived();
    virtual void AddBrick(BrickBehavior* brick);

    // Only while standing on a solid cell: stops the body, pushes it by jumpForce once, plays "Jump".
    void Jump();
    bool HasBrick() const;
    void RemoveBrick(const engine::Vector3& targetPlatformPosition, const engine::Quaternion& rotation,
                     bool immediately, const std::function<void()>& onCompleted);

protected:
    engine::Rigidbody* playerRigidbody = nullptr;
    engine::Animator* playerAnimatorController = nullptr;

private:
    Korvane::Hex* activeHex_ = nullptr;
    bool isDied_ = false;
};
