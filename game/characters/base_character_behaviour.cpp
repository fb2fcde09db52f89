/*
 * Ties one character's body, animator, sensors and backpack together and tracks whether it is
 * alive. Awake fetches the components and hands itself to both sensors; the ground sensor then
 * calls OnCharacterGrounded or OnCharacterFall as the cell under it changes. FixedUpdate watches
 * the height and leads to OnCharacterDied; Init and OnRevived clear the death flag again. The
 * body, graphics, sensors and backpack may each be missing, and the step that needs them is then
 * skipped.
 */
#include "game/characters/base_character_behaviour.h"

#include "engine/core/game_object.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/animator.h"
#include "game/characters/backpack_behavior.h"
#include "game/characters/character_auto_jump.h"
#include "game/characters/character_ground_check.h"
#include "game/flow/match_state.h"
#include "game/world/hex_map.h"

const int BaseCharacterBehaviour::ANIMATOR_PARAM_RUN_HASH = engine::Animator::StringToHash("Run");
const int BaseCharacterBehaviour::ANIMATOR_PARAM_MOVEMENT_HASH = engine::Animator::StringToHash("Movement");
const int BaseCharacterBehaviour::ANIMATOR_PARAM_IS_GROUNDED_HASH =
    engine::Animator::StringToHash("isGrounded");
const int BaseCharacterBehaviour::ANIMATOR_PARAM_JUMP_HASH = engine::Animator::StringToHash("Jump");
const int BaseCharacterBehaviour::ANIMATOR_PARAM_FALL_HASH = engine::Animator::StringToHash("Fall");

void BaseCharacterBehaviour::Awake() {
    playerRigidbody = GetComponent<engine::Rigidbody>();
    if (playerGraphics != nullptr)
        playerAnimatorController = playerGraphics->GetComponent<engine::Animator>();
    if (characterGroundCheck != nullptr) characterGroundCheck->Init(this);
    if (characterAutoJump != nullptr) characterAutoJump->Init(this);
}

Korvane::MapLayer* BaseCharacterBehaviour::CurrentLayer() const {
    const engine::Vector3 at = characterGroundCheck != nullptr ? characterGroundCheck->transform().position()
                                                               : transform().position();
    return Korvane::HexMap::GetLayer(at);
}

// Judged by speed alone: -0.9 passes and exactly -1 does not, and a body near the top of a jump
// passes too. Without a body the answer is true.
bool BaseCharacterBehaviour::IsGrounded() const {
    if (playerRigidbody == nullptr) return true;
    const float vy = playerRigidbody->velocity().y;
    return vy > -1.0f && vy < 1.0f;
}

bool BaseCharacterBehaviour::IsKinematic() const {
    return playerRigidbody != nullptr && playerRigidbody->isKinematic();
}

void BaseCharacterBehaviour::SetIsKinematic(bool value) {
    if (playerRigidbody == nullptr) return;
    // Applied for either value, so a body released from kinematic keeps the speculative mode.
    playerRigidbody->SetCollisionDetectionMode(engine::CollisionDetectionMode::ContinuousSpeculative);
    playerRigidbody->SetIsKinematic(value);
}

void BaseCharacterBehaviour::SteppedOn(Korvane::Hex* hex) {
    activeHex_ = hex;
}

void BaseCharacterBehaviour::Init() {
    if (backpack != nullptr) backpack->ClearBackpack();
    // Also forgets the current cell, so the next one tracked counts as newly stepped on even if it
    // is the same.
    if (characterGroundCheck != nullptr) characterGroundCheck->Clear();
    OnCharacterGrounded();
    if (playerGraphics != nullptr) playerGraphics->SetLocalRotation(engine::quat::Identity());
    isDied_ = false;
}

void BaseCharacterBehaviour::FixedUpdate() {
    if (!isDied_ && transform().position().y < MatchState::DisableHeight()) OnCharacterDied();
}

void BaseCharacterBehaviour::OnCharacterSkinSelected(StoreProduct* product) {
    productSettings.ApplyProduct(product);
}

void BaseCharacterBehaviour::OnCharacterGrounded() {
    if (playerAnimatorController != nullptr)
        playerAnimatorController->SetBool(ANIMATOR_PARAM_IS_GROUNDED_HASH, true);
}

void BaseCharacterBehaviour::OnCharacterFall() {
    // The fall pose is left to the grounded flag: "Fall" is only ever cleared here.
    if (playerAnimatorController != nullptr)
        playerAnimatorController->SetBool(ANIMATOR_PARAM_FALL_HASH, false);
}

void BaseCharacterBehaviour::OnAutoJump() {
    // Jump still applies its own ground test. Track refreshes the grounded flag only after
    // Hex::SteppedOn, so a hop asked for inside that call is judged by the cell just left.
    Jump();
}

void BaseCharacterBehaviour::OnCharacterDied() {
    // A repeated call would take another player off the count.
    if (isDied_) return;
    isDied_ = true;
    SetIsKinematic(true);
    MatchState::UpdatePlayersAmount(-1);
}

// The position is not changed here: a character still below the disable height dies again in its
// next physics step, so it has to be moved up first.
void BaseCharacterBehaviour::OnRevived() {
    SetIsKinematic(false);
    isDied_ = false;
}

void BaseCharacterBehaviour::AddBrick(BrickBehavior* brick) {
    if (backpack != nullptr) backpack->PickUpBrick(brick);
}

void BaseCharacterBehaviour::Jump() {
    if (characterGroundCheck == nullptr || !characterGroundCheck->IsCharacterGrounded()) return;
    if (playerRigidbody != nullptr) {
        // Old motion, sideways speed included, is wiped so that it neither adds to the push nor
        // weakens it.
        playerRigidbody->SetVelocity(engine::vec::zero);
        playerRigidbody->AddForce(jumpForce);
    }
    if (playerAnimatorController != nullptr) playerAnimatorController->SetTrigger(ANIMATOR_PARAM_JUMP_HASH);
}

bool BaseCharacterBehaviour::HasBrick() const {
    return backpack != nullptr && backpack->HasBricks();
}

void BaseCharacterBehaviour::RemoveBrick(const engine::Vector3& targetPlatformPosition,
                                         const engine::Quaternion& rotation, bool immediately,
                                         const std::function<void()>& onCompleted) {
    // Without a backpack onCompleted does not run, just as with an empty one.
    if (backpack != nullptr)
        backpack->RemoveBrick(targetPlatformPosition, rotation, immediately, onCompleted);
}
