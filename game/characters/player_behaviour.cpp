/*
 * Drives the human player through one shared instance, which Awake records and the static
 * operations work on; with no instance they do nothing, and Position gives zero. Init or OnRevived
 * turns input on, then each fixed step turns the stick into movement, animation and facing, and
 * afterwards checks for idling while gameplay is active. Death and the win pose turn input off
 * again, which stops both the stick and the idle check. The outline follows the same cycle: on at
 * start and revival, off at death.
 */
#include "game/characters/player_behaviour.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/animator.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_label_3d.h"
#include "framework/audio/audio_controller.h"
#include "framework/audio/vibration.h"
#include "framework/prefs/prefs_settings.h"
#include "game/characters/backpack_behavior.h"
#include "game/characters/camera_behavior.h"
#include "game/characters/floating_joystick.h"
#include "game/flow/match_state.h"
#include "game/store/store_controller.h"
#include "game/world/platform_behaviour.h"

PlayerBehaviour* PlayerBehaviour::instance = nullptr;
engine::MeshOutline* PlayerBehaviour::outline = nullptr;

namespace {
// Runs once during static initialisation. The registered reset clears both static pointers, so
// that none is left pointing at an object of an earlier world.
const bool kResetRegistered = [] {
    engine::StaticReset::Register([] {
        PlayerBehaviour::instance = nullptr;
        PlayerBehaviour::outline = nullptr;
    });
    return true;
}();

void SetOutline(bool on) {
    if (PlayerBehaviour::outline != nullptr) PlayerBehaviour::outline->SetEnabled(on);
}
}  // namespace

void PlayerBehaviour::Awake() {
    BaseCharacterBehaviour::Awake();
    instance = this;
    outline = gameObject().GetComponentInChildren<engine::MeshOutline>(true);
    // nicknameText has to be assigned before Awake: this is the one place that derives
    // nicknameTransform from it, and InitNickname uses the transform after checking just the text.
    nicknameTransform = nicknameText != nullptr ? &nicknameText->transform() : nullptr;
    // Room for 16 colliders up front, so that a typical idle check need not allocate.
    overlapBuffer_.reserve(16);
}

void PlayerBehaviour::OnEnable() {
    // The handler captures this, so the subscription must not outlive the enabled state; OnDisable
    // removes it by the id kept here.
    productSubscription_ = StoreController::OnProductSelected().Add(
        [this](StoreProduct* product) { OnCharacterSkinSelected(product); });
}

void PlayerBehaviour::OnDisable() {
    StoreController::OnProductSelected().Remove(productSubscription_);
    productSubscription_ = 0;
}

void PlayerBehaviour::OnDestroy() {
    // A player created later may already have taken over the static pointers, so just the current
    // instance clears them.
    if (instance == this) {
        instance = nullptr;
        outline = nullptr;
    }
}

engine::Vector3 PlayerBehaviour::Position() {
    return instance != nullptr ? instance->transform().position() : engine::vec::zero;
}

void PlayerBehaviour::Init(const engine::Vector3& position) {
    PlayerBehaviour* self = instance;
    if (self == nullptr) return;
    self->BaseCharacterBehaviour::Init();
    self->transform().SetPosition(position);
    self->transform().SetEulerAngles({0.0f, 180.0f, 0.0f});
    // Undoes the freeze that PlayWinAnimation leaves behind.
    self->SetIsKinematic(false);
    self->isInputActive = true;
    CameraBehavior::SetTarget(&self->transform());
    SetOutline(true);
    // Colour and hat go through the same handler as the store's selection event, so a level start
    // and a later choice dress the character in the same way.
    self->OnCharacterSkinSelected(
        StoreController::GetSelectedProduct(StoreProductType::CharacterColorProduct));
    self->OnCharacterSkinSelected(StoreController::GetSelectedProduct(StoreProductType::CharacterHatProduct));
    if (self->nicknameTransform != nullptr) {
        if (MatchState::UseNicknames()) {
            self->nicknameTransform->gameObject().SetActive(true);
            InitNickname();
        } else {
            self->nicknameTransform->gameObject().SetActive(false);
        }
    }
}

void PlayerBehaviour::InitNickname() {
    PlayerBehaviour* self = instance;
    if (self == nullptr || self->nicknameText == nullptr) return;
    self->nicknameText->SetText(Korvane::PrefsSettings::GetString(Korvane::PrefsSettings::Key::Nickname));
    self->nicknameTransform->SetEulerAngles(CameraBehavior::EulerRotation());
}

void PlayerBehaviour::PlayWinAnimation() {
    PlayerBehaviour* self = instance;
    if (self == nullptr) return;
    self->isInputActive = false;
    self->SetIsKinematic(true);
    self->transform().SetEulerAngles({0.0f, 180.0f, 0.0f});
    if (self->playerAnimatorController != nullptr)
        self->playerAnimatorController->SetBool(ANIMATOR_PARAM_MOVEMENT_HASH, false);
}

void PlayerBehaviour::OnRevived(const engine::Vector3& revivePosition) {
    PlayerBehaviour* self = instance;
    if (self == nullptr) return;
    self->BaseCharacterBehaviour::OnRevived();
    self->isInputActive = true;
    SetOutline(true);
    self->transform().SetPosition(revivePosition);
    if (self->backpack != nullptr) {
        // Only the shortfall is passed on: with a minimum of 10 and 4 bricks held, SetBricks gets
        // 6. A player who already holds the minimum or more keeps the stack unchanged.
        const int current = self->backpack->GetBricksAmount();
        if (current < self->minBricksAmountAfterRevive)
            self->backpack->SetBricks(self->minBricksAmountAfterRevive - current);
    }
}

void PlayerBehaviour::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Space) ||
        engine::Input::GetKeyDown(engine::KeyCode::GamepadSouth))
        Jump();
}

void PlayerBehaviour::FixedUpdate() {
    BaseCharacterBehaviour::FixedUpdate();
    // With input off, the idle timing below stands still too, so a dead or winning player drops no
    // tiles.
    if (!isInputActive) return;

    const engine::Vector3 v = floatingJoystick != nullptr ? floatingJoystick->Input() : engine::vec::zero;
    // The stick's y is the forward axis and becomes world z below. Its length m scales the speed
    // and also feeds the run parameter of the animator.
    const float m = std::sqrt(v.x * v.x + v.y * v.y);
    if (m > kStickThreshold) {
        if (playerAnimatorController != nullptr) {
            playerAnimatorController->SetBool(ANIMATOR_PARAM_MOVEMENT_HASH, true);
            playerAnimatorController->SetFloat(ANIMATOR_PARAM_RUN_HASH, m);
        }
        const float dt = engine::Time::fixedDeltaTime();
        // The step adds nothing to the height, so jumping and falling stay with the physics. At
        // speed 5, a 0.02 s step and half deflection, the player advances 0.05 units.
        if (playerRigidbody != nullptr)
            playerRigidbody->MovePosition(transform().position() + engine::Vector3(v.x * movementSpeed * dt,
                                                                                   0.0f,
                                                                                   v.y * movementSpeed * dt));
        // Taking x before y measures the yaw from +z: a stick at (0, 1) gives 0 degrees, one at
        // (1, 0) gives 90. Only the graphics turn, not the body.
        if (playerGraphics != nullptr)
            playerGraphics->SetEulerAngles({0.0f, std::atan2(v.x, v.y) * engine::math::Rad2Deg, 0.0f});
    } else if (playerAnimatorController != nullptr) {
        playerAnimatorController->SetBool(ANIMATOR_PARAM_MOVEMENT_HASH, false);
    }

    // Outside active gameplay the stick still moves the player, but standing still costs nothing.
    if (!MatchState::IsGameplayActive()) return;

    const float now = engine::Time::timeSinceLevelLoad();
    const engine::Vector3 position = transform().position();
    // Height counts as well, so a jump on the spot restarts the idle time. The squared limit
    // corresponds to about 0.00001 units per step.
    const engine::Vector3 moved = lastPosition - position;
    if (glm::dot(moved, moved) >= kIdleMoveSqrDistance) lastTimePositionChanged = now;
    lastPosition = position;
    if (now - lastTimePositionChanged > kIdleSeconds) {
        DropTilesAround();
        // Restarting the time here makes the next drop wait for another full idle period instead
        // of firing on every following step.
        lastTimePositionChanged = now;
    }
}

void PlayerBehaviour::DropTilesAround() {
    engine::Physics::OverlapSphereNonAlloc(transform().position(), kIdleSphereRadius, overlapBuffer_);
    for (engine::Collider* collider : overlapBuffer_) {
        // The tag test comes first to spare other colliders the component search up their parents.
        if (collider == nullptr || !collider->CompareTag("Platform")) continue;
        if (auto* platform = collider->gameObject().GetComponentInParent<PlatformBehaviour>())
            platform->SetDisabledState(true);
    }
}

void PlayerBehaviour::AddBrick(BrickBehavior* brick) {
    if (backpack != nullptr) backpack->PickUpBrick(brick);
    Korvane::AudioController::PlaySound(Korvane::AudioController::sounds().brickSound, 0.5f, 1.0f);
    Korvane::Vibration::Vibrate(Korvane::AudioController::vibrations().shortVibration);
}

void PlayerBehaviour::OnCharacterDied() {
    // Repeated death reports end here. The check must precede the base call, so that the match
    // state is told of one death and the long vibration plays once.
    if (IsDied()) return;
    BaseCharacterBehaviour::OnCharacterDied();
    Korvane::Vibration::Vibrate(Korvane::AudioController::vibrations().longVibration);
    MatchState::OnPlayerDied();
    isInputActive = false;
    if (playerAnimatorController != nullptr)
        playerAnimatorController->SetBool(ANIMATOR_PARAM_MOVEMENT_HASH, false);
    SetOutline(false);
}
