/*
 * Drives an opponent from cell to cell along planned routes. FixedUpdate is the loop: it asks
 * RecalculatePath for a route when one is needed, waits until the think is over, then moves to
 * path[currentIndex] and advances on arrival. RecalculatePath picks a random cell of the storey
 * when the opponent carries enough bricks, and otherwise, or if no route is found, turns to
 * CalculatePathForTheBrick. A finished plan holds the opponent through isWaiting until the delayed
 * call clears it. Init must run before each reuse from the pool, since it drops the old route and
 * think.
 */
#include "game/characters/enemy_behaviour.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/animator.h"
#include "engine/render/text_label_3d.h"
#include "framework/tween/tween.h"
#include "framework/tween/tween_case.h"
#include "game/characters/ai_controller.h"
#include "game/characters/backpack_behavior.h"
#include "game/characters/camera_behavior.h"
#include "game/flow/match_state.h"
#include "game/store/store_controller.h"
#include "game/world/hex.h"
#include "game/world/hex_map.h"
#include "game/world/map_layer.h"

namespace {
// Opponents alive in this world. A thinking delay that fires after its opponent was destroyed (a
// scene unload) finds it missing here and does nothing.
std::vector<EnemyBehaviour*>& LiveEnemies() {
    static std::vector<EnemyBehaviour*> live;
    return live;
}

const bool kResetRegistered = [] {
    engine::StaticReset::Register([] { LiveEnemies().clear(); });
    return true;
}();

// Reserved up front so that routes and brick lists of up to 256 cells do not allocate during play;
// longer ones still work but make the vectors grow.
constexpr std::size_t kRouteCapacity = 256;
}  // namespace

void EnemyBehaviour::Awake() {
    BaseCharacterBehaviour::Awake();
    nicknameTransform = nicknameText != nullptr ? &nicknameText->transform() : nullptr;
    path.reserve(kRouteCapacity);
    bricksBuffer_.reserve(kRouteCapacity);
    LiveEnemies().push_back(this);
}

void EnemyBehaviour::OnDestroy() {
    std::erase(LiveEnemies(), this);
}

void EnemyBehaviour::Init(const std::string& nickname) {
    BaseCharacterBehaviour::Init();
    transform().SetEulerAngles({0.0f, 180.0f, 0.0f});
    SetIsKinematic(false);
    if (nicknameTransform != nullptr) {
        if (MatchState::UseNicknames()) {
            nicknameTransform->gameObject().SetActive(true);
            nicknameText->SetText(nickname);
            // Sets the label's world angles once here, because FixedUpdate turns it only on steps
            // that get past the waiting check.
            nicknameTransform->SetEulerAngles(CameraBehavior::EulerRotation());
        } else {
            nicknameTransform->gameObject().SetActive(false);
        }
    }
    OnCharacterSkinSelected(StoreController::GetRandomProduct(StoreProductType::CharacterColorProduct));
    OnCharacterSkinSelected(StoreController::GetRandomProduct(StoreProductType::CharacterHatProduct));
    // The route of an earlier level points into cells and a storey that no longer exist, and its
    // think must not end this level's first wait.
    if (IsThinking()) thinking_->Kill();
    thinking_.reset();
    path.clear();
    hasPath = false;
    // No index, no route and no running think together make the first active FixedUpdate plan at
    // once. The null lastLayer keeps that first plan from counting as a change of storey.
    currentIndex = -1;
    isWaiting = true;
    lastLayer = nullptr;
}

void EnemyBehaviour::SteppedOn(Korvane::Hex* hex) {
    BaseCharacterBehaviour::SteppedOn(hex);
}

void EnemyBehaviour::OnCharacterGrounded() {
    BaseCharacterBehaviour::OnCharacterGrounded();
}

void EnemyBehaviour::OnCharacterDied() {
    // Keeps a second report of the same death from reaching AIController and the pool again.
    if (IsDied()) return;
    BaseCharacterBehaviour::OnCharacterDied();
    AIController::OnEnemyDied();
    ReturnToPool();
}

void EnemyBehaviour::ReturnToPool() {
    // The body is reused, so the speed of the fall must not carry over into its next life.
    if (playerRigidbody != nullptr) playerRigidbody->SetVelocity(engine::vec::zero);
    // The object is only switched off and stays in LiveEnemies, so a think still pending can pass
    // the liveness check; that is why Init kills it.
    gameObject().SetActive(false);
}

void EnemyBehaviour::FixedUpdate() {
    BaseCharacterBehaviour::FixedUpdate();
    if (!MatchState::IsGameplayActive() || IsDied()) return;

    Korvane::MapLayer* layer = CurrentLayer();
    // Without a route the opponent plans again once its think is over, not on every step; on
    // another storey it plans at once.
    const bool changedStorey = lastLayer != nullptr && !lastLayer->Equals(layer);
    if (changedStorey || ((currentIndex == -1 || !hasPath || path.empty()) && !IsThinking()))
        RecalculatePath();
    // RecalculatePath sets isWaiting, so a step that plans never also moves.
    if (isWaiting) return;
    if (currentIndex < 0 || currentIndex >= static_cast<int>(path.size())) return;

    const engine::Vector3 target = path[static_cast<std::size_t>(currentIndex)]->worldPos;
    const engine::Vector3 position = transform().position();
    const float distance = engine::vec::Distance(position, target);
    if (distance > kArrivalDistance) {
        // Progress is measured against a remembered distance, not the previous step, so tiny
        // jitters do not count. RecalculatePath leaves the timer at zero, which makes the first
        // step of a new route take a fresh distance and a full kStuckSeconds.
        if (stuckDistance_ - distance >= kStuckProgress || stuckTimer_ <= 0.0f) {
            stuckDistance_ = distance;
            stuckTimer_ = kStuckSeconds;
        }
        stuckTimer_ -= engine::Time::fixedDeltaTime();
        if (stuckTimer_ <= 0.0f) {
            RecalculatePath();
            return;
        }
        if (playerAnimatorController != nullptr) {
            playerAnimatorController->SetBool(ANIMATOR_PARAM_MOVEMENT_HASH, true);
            playerAnimatorController->SetFloat(ANIMATOR_PARAM_RUN_HASH, 1.0f);
        }
        // Distance for one physics step: a speed of 5 with a step of 0.02 s gives 0.1. MoveTowards
        // stops at the target, so a large step cannot overshoot the cell.
        const float step = aiSettings.speed * engine::Time::fixedDeltaTime();
        if (playerRigidbody != nullptr)
            playerRigidbody->MovePosition(engine::vec::MoveTowards(position, target, step));
        FaceTowards(target);
    } else {
        if (playerAnimatorController != nullptr)
            playerAnimatorController->SetBool(ANIMATOR_PARAM_MOVEMENT_HASH, false);
        ++currentIndex;
        if (currentIndex >= static_cast<int>(path.size())) {
            // Cleared before planning because the brick search may return without a route and
            // leave the index alone; at -1 the following steps plan again.
            currentIndex = -1;
            RecalculatePath();
        }
    }
    if (MatchState::UseNicknames() && nicknameTransform != nullptr) TurnLabelToCamera();
}

void EnemyBehaviour::TurnLabelToCamera() {
    // The label's local turn comes from the camera's angles and its parent's turn alone, so with
    // the same three as last time, setting it again would store the same value.
    LabelTurn now;
    now.cameraEuler = CameraBehavior::EulerRotation();
    now.parent = nicknameTransform->parent();
    now.parentTurn = now.parent != nullptr ? now.parent->rotation() : engine::quat::Identity();
    now.local = nicknameTransform->localRotation();
    if (engine::vec::SameBits(now.cameraEuler, labelTurn_.cameraEuler) && now.parent == labelTurn_.parent &&
        engine::quat::SameBits(now.parentTurn, labelTurn_.parentTurn) &&
        engine::quat::SameBits(now.local, labelTurn_.local))
        return;
    nicknameTransform->SetEulerAngles(now.cameraEuler);
    // Read back after the change, since the next call compares against what the transform then
    // reports. Keeping the earlier local turn would make that comparison fail and repeat the work.
    now.local = nicknameTransform->localRotation();
    labelTurn_ = now;
}

float EnemyBehaviour::Heading(const engine::Quaternion& turn) {
    // The operations of EulerAngles for the one angle kept, in the same order.
    const engine::Quaternion q = glm::normalize(turn);
    const glm::mat3 m = glm::mat3_cast(q);
    const float sx = engine::math::Clamp(-m[2][1], -1.0f, 1.0f);
    // Normally the heading is the atan2 of the forward axis's x and z: a quarter turn about the
    // vertical gives (1, 0), so 90 degrees. Looking almost straight up or down, both shrink
    // towards zero and the angle turns unstable, so it is taken from the other axes instead.
    const float radians =
        std::fabs(sx) < 0.9999995f ? std::atan2(m[2][0], m[2][2]) : std::atan2(-m[0][2], m[0][0]);
    float degrees = std::fmod(radians * engine::math::Rad2Deg, 360.0f);
    if (degrees < 0.0f) degrees += 360.0f;
    // A tiny negative angle such as -0.000001 becomes exactly 360 when 360 is added in float
    // precision; this brings it back to 0.
    if (degrees >= 360.0f) degrees -= 360.0f;
    return engine::math::Repeat(degrees, 360.0f);
}

void EnemyBehaviour::FaceTowards(const engine::Vector3& target) {
    if (playerGraphics == nullptr) return;
    const engine::Quaternion desired = engine::quat::LookRotation(target - playerGraphics->position());
    const float factor = std::min(engine::Time::fixedDeltaTime() * rotationSpeed, 1.0f);
    const engine::Quaternion r = engine::quat::Slerp(playerGraphics->rotation(), desired, factor);
    // Only the heading is kept. The direction to the target may slope up or down, and applying the
    // full rotation would tilt the model.
    playerGraphics->SetRotation(engine::quat::Euler(0.0f, Heading(r), 0.0f));
}

void EnemyBehaviour::ScheduleEndOfThinking() {
    // One think at a time: a new plan replaces the wait of the one before.
    if (thinking_ != nullptr && thinking_->isActive) thinking_->Kill();
    EnemyBehaviour* self = this;
    // An address can be reused by a later opponent, so the call also remembers the instance id.
    const std::uint64_t id = GetInstanceID();
    thinking_ = Korvane::Tween::DelayedCall(
        aiSettings.thinkingDelay,
        [self, id] {
            const auto& live = LiveEnemies();
            // The list is searched first, and self is dereferenced only if found; swapping the two
            // tests would read a destroyed object.
            if (std::find(live.begin(), live.end(), self) == live.end() || self->GetInstanceID() != id)
                return;
            self->isWaiting = false;
        },
        false, Korvane::TweenType::PerFrame);
}

bool EnemyBehaviour::IsThinking() const {
    return thinking_ != nullptr && thinking_->isActive;
}

void EnemyBehaviour::RecalculatePath() {
    Korvane::MapLayer* layer = CurrentLayer();
    lastLayer = layer;
    const int bricks = backpack != nullptr ? backpack->GetBricksAmount() : 0;
    isWaiting = true;
    stuckTimer_ = 0.0f;
    // With more than kHuntBricksLimit bricks the opponent roams; at the limit or below it goes
    // straight to collecting. A roaming goal without a route also falls through to the brick hunt.
    if (bricks > kHuntBricksLimit) {
        if (Korvane::Hex* goal = Korvane::HexMap::GetRandomActiveHexOnIsland(layer)) {
            Korvane::Hex* start = Korvane::HexMap::WorldPosToHexStatic(layer, transform().position());
            hasPath = AIController::FindRouteToHex(start, goal, bricks, path);
            if (hasPath) {
                ScheduleEndOfThinking();
                currentIndex = 0;
                return;
            }
        }
    }
    CalculatePathForTheBrick(bricks);
}

void EnemyBehaviour::CalculatePathForTheBrick(int bricksAvailable) {
    Korvane::MapLayer* layer = CurrentLayer();
    // With no brick to hunt the opponent asks again every physics step; the storey is searched
    // again only once a cell may have come to carry one.
    const BrickSearch search{layer, Korvane::HexMap::Generation(), Korvane::Hex::BrickGains()};
    if (search == noBricks_) return;
    Korvane::HexMap::GetHexesWithBricks(layer, bricksBuffer_);
    if (bricksBuffer_.empty()) {
        noBricks_ = search;
        return;
    }
    // The upper bound has to be exclusive: with three cells listed, the draw must give 0, 1 or 2.
    // The empty list has already returned above.
    Korvane::Hex* goal = bricksBuffer_[static_cast<std::size_t>(
        engine::Random::Range(0, static_cast<int>(bricksBuffer_.size())))];
    Korvane::Hex* start = Korvane::HexMap::WorldPosToHexStatic(layer, transform().position());
    hasPath = AIController::FindRouteToHex(start, goal, bricksAvailable, path);
    // Scheduled even when no route was found. hasPath is then false, and FixedUpdate plans again
    // only once this think ends, so a failing route search is not repeated on every step.
    ScheduleEndOfThinking();
    currentIndex = 0;
}
