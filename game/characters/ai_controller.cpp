#include "game/characters/ai_controller.h"

#include "engine/core/world.h"

AIController* AIController::instance = nullptr;
int AIController::aliveEnemiesAmount = 0;

namespace {
const bool kResetRegistered = [] {
    engine::StaticReset::Register([] { AIController::instance = nullptr; });
    return true;
}();
}  // namespace

void AIController::Awake() { instance = this; }

void AIController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void AIController::CreateEnemies(const Level&) { aliveEnemiesAmount = 0; }

int AIController::AliveEnemiesAmount() { return aliveEnemiesAmount; }

void AIController::ReturnToPoolEnemies() { aliveEnemiesAmount = 0; }
