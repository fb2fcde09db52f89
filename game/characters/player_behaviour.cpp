#include "game/characters/player_behaviour.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"

PlayerBehaviour* PlayerBehaviour::instance = nullptr;

namespace {
const bool kResetRegistered = [] {
    engine::StaticReset::Register([] { PlayerBehaviour::instance = nullptr; });
    return true;
}();
}  // namespace

void PlayerBehaviour::Awake() { instance = this; }

void PlayerBehaviour::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void PlayerBehaviour::Init(const engine::Vector3& position) {
    if (instance != nullptr) instance->transform().SetPosition(position);
}

engine::Vector3 PlayerBehaviour::Position() {
    return instance != nullptr ? instance->transform().position() : engine::Vector3(0.0f);
}

void PlayerBehaviour::PlayWinAnimation() {}

void PlayerBehaviour::OnRevived(const engine::Vector3& position) { Init(position); }
