#include "game/flow/level_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "framework/prefs/prefs_settings.h"
#include "framework/tween/case_memory.h"
#include "game/characters/ai_controller.h"
#include "game/characters/player_behaviour.h"
#include "game/flow/flow_settings.h"
#include "game/flow/game_controller.h"
#include "game/world/hex_map.h"
#include "game/world/pool_handler.h"

LevelController* LevelController::instance = nullptr;
std::unique_ptr<Korvane::LevelSpawner> LevelController::levelSpawner;
std::optional<Korvane::Level> LevelController::level;
int LevelController::initialPlayersAmount = 0;
float LevelController::survivedSeconds = 0.0f;
float LevelController::bottomFloorHeight = 0.0f;

namespace {
const bool kResetRegistered = [] {
    engine::StaticReset::Register([] { LevelController::ResetStatics(); });
    return true;
}();

const Korvane::Layer kNoLayer;
}  // namespace

void LevelController::ResetStatics() {
    (void)kResetRegistered;
    instance = nullptr;
    levelSpawner.reset();
    level.reset();
    MatchState::disableHeight_ = 0.0f;
    MatchState::isGameplayActive_ = false;
    MatchState::playersAmount_ = 0;
    initialPlayersAmount = 0;
    OnPlayerAmountChangedEvent.Clear();
    survivedSeconds = 0.0f;
    bottomFloorHeight = 0.0f;
}

Korvane::LevelSpawner& LevelController::Spawner() {
    if (levelSpawner == nullptr) levelSpawner = std::make_unique<Korvane::LevelSpawner>();
    return *levelSpawner;
}

float LevelController::ChanceOfSingleBrickSpawn() {
    return instance != nullptr ? instance->chanceOfSingleBrickSpawn : 0.0f;
}

float LevelController::ChanceOfMultyBrickSpawn() {
    return instance != nullptr ? instance->chanceOfMultyBrickSpawn : 0.0f;
}

float LevelController::ChanceOfCoinSpawn() {
    return instance != nullptr ? instance->chanceOfCoinSpawn : 0.0f;
}

const Korvane::Layer& LevelController::SpawnLayer() {
    return instance != nullptr ? instance->spawnLayer : kNoLayer;
}

LevelController::LevelController()
    : chanceOfSingleBrickSpawn(FlowSettings::Current().chanceOfSingleBrickSpawn),
      chanceOfMultyBrickSpawn(FlowSettings::Current().chanceOfMultyBrickSpawn),
      chanceOfCoinSpawn(FlowSettings::Current().chanceOfCoinSpawn) {}

void LevelController::Awake() {
    instance = this;
    Korvane::PoolHandler::Init();
}

void LevelController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void LevelController::Update() {
    if (MatchState::isGameplayActive_) survivedSeconds += engine::Time::deltaTime();
}

void LevelController::LoadLevel(const Korvane::Level& newLevel) {
    // Assigned over the stored level, reusing its room (reloading a level copies no storage; the
    // caller's level may be the stored one, which assigning to itself leaves as it is).
    level = newLevel;
    // The previous level's tiles stay on until the new level takes them again (most of them, right
    // away), or until it is built.
    Dispose(true);
    Spawner().LoadLevel(*level);
    Korvane::PoolHandler::EndTileRefill();

    const Korvane::Layer& spawn = SpawnLayer();
    if (!spawn.island.activeHexes.empty()) {
        PlayerBehaviour::Init(spawn.island.activeHexes.front().position);
    } else {
        engine::Log::Error("[LevelController]: the start storey has no tile for the player");
    }
    AIController::CreateEnemies(*level);

    MatchState::disableHeight_ = level->GetLevelHeight() - kDisableHeightBelowLevel;
    if (instance != nullptr && instance->waterTransform != nullptr)
        instance->waterTransform->SetPosition(
            {0.0f, MatchState::disableHeight_ + kWaterAboveDisableHeight, 0.0f});

    initialPlayersAmount = MatchState::playersAmount_ = AIController::AliveEnemiesAmount() + 1;
    OnPlayerAmountChangedEvent.Invoke();

    // The busiest moment of a match (characters dipping tiles, opponents thinking, piles of
    // touching objects) differs from match to match: the tween and physics memory get their
    // headroom now rather than in the middle of one.
    Korvane::case_memory::ReserveHeadroom();
    engine::Physics::ReserveMemoryHeadroom();

    if (!level->layers.empty()) {
        bottomFloorHeight = level->layers.back().offsetY;
    } else {
        engine::Log::Error("[LevelController]: the level has no storey; the start storey is its floor");
        bottomFloorHeight = spawn.offsetY;
    }
    // Every tile moved: the physics sorts them now, as part of the load, not in the next frame.
    engine::Physics::UpdateTileTrees();
}

void LevelController::DissposeLevel() {
    Dispose(false);
}

void LevelController::Dispose(bool refillTiles) {
    survivedSeconds = 0.0f;
    if (refillTiles)
        Korvane::PoolHandler::ReturnToPoolsForRefill();
    else
        Korvane::PoolHandler::ReturnToPoolsEverything();
    Korvane::HexMap::Clear();
    AIController::ReturnToPoolEnemies();
}

void LevelController::OnGameplayStarted() {
    MatchState::isGameplayActive_ = true;
}

void LevelController::OnGameplayKill() {
    MatchState::isGameplayActive_ = false;
}

int LevelController::LevelRewardCoins() {
    // Whole seconds survived; a NaN or a count beyond any int earns nothing or the most.
    const double seconds = std::isfinite(survivedSeconds) ? std::trunc(survivedSeconds) : 0.0;
    return static_cast<int>(std::clamp(seconds, 0.0, double(std::numeric_limits<int>::max())));
}

void LevelController::AwardLevel() {
    GameController::AddCoins(LevelRewardCoins());
}

void LevelController::UpdatePlayersAmount(int delta) {
    MatchState::playersAmount_ =
        std::clamp(MatchState::playersAmount_ + delta, 0, std::max(initialPlayersAmount, 0));
    OnPlayerAmountChangedEvent.Invoke();
    if (MatchState::playersAmount_ <= 1) OnAllEnemiesDied();
}

void LevelController::OnAllEnemiesDied() {
    if (!MatchState::isGameplayActive_) return;
    if (PlayerBehaviour::Position().y < bottomFloorHeight - kVictoryDepthBelowBottomFloor) return;
    MatchState::isGameplayActive_ = false;
    PlayerBehaviour::PlayWinAnimation();
    GameController::OnLevelCompleted();
}

void LevelController::OnPlayerDied() {
    if (!MatchState::isGameplayActive_) return;
    MatchState::isGameplayActive_ = false;
    GameController::OnLevelFailed();
}

void LevelController::OnRevived() {
    if (!level.has_value()) return;
    const int layers = static_cast<int>(Korvane::HexMap::MapLayersList().size());
    Korvane::Hex* hex = Korvane::HexMap::GetRandomActiveHex(layers - 1);
    if (hex == nullptr) {
        engine::Log::Warning("[LevelController]: the bottom storey has no tile to revive on");
        return;
    }
    PlayerBehaviour::OnRevived(hex->GetWorldCoords());
    MatchState::isGameplayActive_ = true;
    UpdatePlayersAmount(+1);
}
