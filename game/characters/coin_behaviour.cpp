#include "game/characters/coin_behaviour.h"

#include <array>
#include <cstddef>

#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/render/particle_system.h"
#include "framework/audio/audio_controller.h"
#include "framework/audio/vibration.h"
#include "framework/prefs/prefs_settings.h"
#include "framework/tween/ease.h"
#include "framework/tween/tween_case.h"
#include "framework/tween/tween_extensions.h"
#include "game/flow/game_controller.h"
#include "game/flow/match_state.h"
#include "game/world/hex.h"

void CoinBehaviour::LayOnTile(Korvane::Hex& hex, bool /*multy*/) {
    transform().SetPosition(hex.worldPos);
}

void CoinBehaviour::Awake() {
    boxCollider = GetComponent<engine::BoxCollider>();
    if (graphicHolder != nullptr) startedScale = graphicHolder->localScale();
    playerLayer = engine::LayerMask::NameToLayer("Player");
    enemyLayer = engine::LayerMask::NameToLayer("Enemy");
}

void CoinBehaviour::OnEnable() {
    if (graphicHolder != nullptr) graphicHolder->SetLocalScale(startedScale);
    if (boxCollider != nullptr) {
        boxCollider->SetIsTrigger(true);
        boxCollider->SetEnabled(true);
    }
    if (pickableParticle != nullptr) pickableParticle->gameObject().SetActive(false);
    rotationCoroutine = StartCoroutine(CoinSpin());
}

void CoinBehaviour::OnDisable() {
    // A coin handed back to its pool mid-shrink must not be switched off later by the old shrink,
    // after the pool may have laid it on a new level.
    if (shrinkCase != nullptr && shrinkCase->isActive) shrinkCase->Kill();
    shrinkCase.reset();
    rotationCoroutine = {};
}

void CoinBehaviour::OnTriggerEnter(engine::Collider& other) {
    // Two characters touching in the same step: only the first takes the coin.
    if (boxCollider == nullptr || !boxCollider->enabled() || !boxCollider->isTrigger()) return;
    const int layer = other.gameObject().layer();
    if (layer == enemyLayer) {
        OnCoinPicked();
    } else if (layer == playerLayer) {
        GameController::AddCoins(1);
        OnCoinPicked();
        Korvane::AudioController::PlaySound(Korvane::AudioController::sounds().coinSound, 1.0f, 1.0f);
        Korvane::Vibration::Vibrate(Korvane::AudioController::vibrations().shortVibration);
    }
}

void CoinBehaviour::OnCoinPicked() {
    if (boxCollider != nullptr) {
        boxCollider->SetIsTrigger(false);
        boxCollider->SetEnabled(false);
    }
    if (pickableParticle != nullptr) {
        pickableParticle->gameObject().SetActive(true);
        pickableParticle->Play();
    }
    if (graphicHolder == nullptr) {
        gameObject().SetActive(false);
        return;
    }
    if (shrinkCase != nullptr && shrinkCase->isActive) shrinkCase->Kill();
    shrinkCase = Korvane::TweenExtensions::DOScale(*graphicHolder, engine::vec::zero, kShrinkSeconds);
    if (shrinkCase == nullptr) return;
    shrinkCase->SetEasing(Korvane::Ease::Type::BackIn);
    shrinkCase->OnComplete([this] {
        if (rotationCoroutine) StopCoroutine(rotationCoroutine);
        rotationCoroutine = {};
        shrinkCase.reset();
        gameObject().SetActive(false);
    });
}

namespace {
// The turn about the vertical for a whole number of degrees (every coin's angle, frame after frame),
// worked out once by the same function; any other angle is worked out when asked.
engine::Quaternion SpinAt(float degrees) {
    static const std::array<engine::Quaternion, 361> turns = [] {
        std::array<engine::Quaternion, 361> out{};
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = engine::quat::AngleAxis(static_cast<float>(i), engine::vec::up);
        return out;
    }();
    if (degrees >= 0.0f && degrees <= 360.0f) {
        const auto whole = static_cast<std::size_t>(degrees);
        if (static_cast<float>(whole) == degrees) return turns[whole];
    }
    return engine::quat::AngleAxis(degrees, engine::vec::up);
}
}  // namespace

engine::Routine CoinBehaviour::CoinSpin() {
    float angle = graphicHolder != nullptr ? graphicHolder->localRotation().y : 0.0f;
    // Held in the routine's own frame: a frame's turn then reads nothing of the behaviour itself.
    engine::Transform& spun = transform();
    while (true) {
        if (angle >= 360.0f) angle = 0.0f;
        angle += 1.0f;
        spun.SetLocalRotation(SpinAt(angle));
        co_await engine::NextFrame{};
    }
}
