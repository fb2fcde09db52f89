// One match on one level: building and tearing down the level, the match-running flag, the count
// of characters still alive, the death height and the water plane, victory and defeat, the revive
// and the survival timer that pays the level reward. State is static (one match at a time); the
// component on the scene object holds the authored values and runs the timer.
//
// A level is built only behind the main menu, so the match is never running while it is built.
// Victory and defeat are both guarded by IsGameplayActive: whichever comes first wins and later
// triggers of the same match do nothing.
#pragma once

#include <memory>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "game/flow/match_state.h"
#include "game/world/level.h"
#include "game/world/level_spawner.h"

class LevelController : public engine::Behaviour {
public:
    // Below the sum of the level's storey heights by this much a character dies.
    static constexpr float kDisableHeightBelowLevel = 5.0f;
    // The water plane sits this far above the death height.
    static constexpr float kWaterAboveDisableHeight = 3.0f;
    // A player further than this below the bottom floor is already falling out: no victory.
    static constexpr float kVictoryDepthBelowBottomFloor = 1.0f;

    // Authored; they start as the content's ("flow" of settings/game.json).
    float chanceOfSingleBrickSpawn;
    float chanceOfMultyBrickSpawn;
    float chanceOfCoinSpawn;
    Korvane::Layer spawnLayer;
    engine::Transform* waterTransform = nullptr;

    static LevelController* instance;
    // Made when the class is first used.
    static std::unique_ptr<Korvane::LevelSpawner> levelSpawner;
    // The level currently built; empty before the first load.
    static std::optional<Korvane::Level> level;
    static int initialPlayersAmount;
    // The match state's event, under the controller's name too.
    static inline engine::SimpleEvent& OnPlayerAmountChangedEvent = MatchState::OnPlayerAmountChangedEvent;
    static float survivedSeconds;
    static float bottomFloorHeight;

    // A character whose height drops below this dies.
    static float DisableHeight() { return MatchState::disableHeight_; }
    static void SetDisableHeight(float value) { MatchState::disableHeight_ = value; }
    // The match is running: characters move, steer, react to tiles and count as alive for victory.
    static bool IsGameplayActive() { return MatchState::isGameplayActive_; }
    static void SetIsGameplayActive(bool value) { MatchState::isGameplayActive_ = value; }
    // Characters still alive, the player included.
    static int PlayersAmount() { return MatchState::playersAmount_; }
    static void SetPlayersAmount(int value) { MatchState::playersAmount_ = value; }

    // Authored values of the current controller; 0 (and an empty layer) without one.
    static float ChanceOfSingleBrickSpawn();
    static float ChanceOfMultyBrickSpawn();
    static float ChanceOfCoinSpawn();
    static const Korvane::Layer& SpawnLayer();
    // The reward the complete page shows: the seconds survived.
    static float LevelReward() { return survivedSeconds; }
    // The whole coins AwardLevel pays for the seconds survived so far.
    static int LevelRewardCoins();

    LevelController();

    void Awake() override;
    void OnDestroy() override;
    // Counts the seconds of a running match (scaled time).
    void Update() override;

    // Disposes of the current level, builds `newLevel` and puts the player and the opponents on
    // the start storey. The match flag is left off.
    static void LoadLevel(const Korvane::Level& newLevel);
    static void DissposeLevel();
    static void OnGameplayStarted();
    static void OnGameplayKill();
    // Adds the whole seconds survived to the coins.
    static void AwardLevel();
    // Clamped to [0, initialPlayersAmount]; at one or none left the victory test runs.
    static void UpdatePlayersAmount(int delta);
    // The victory test.
    static void OnAllEnemiesDied();
    // The defeat.
    static void OnPlayerDied();
    // Puts the player back on a tile of the bottom storey and restarts the match. Without a level,
    // or when the bottom storey has no tile to stand on or raise, nothing happens and the match
    // stays stopped (the caller checks IsGameplayActive).
    static void OnRevived();

    static void ResetStatics();

private:
    static Korvane::LevelSpawner& Spawner();
    // DissposeLevel's work; with refillTiles the tiles are taken back for the load's refill
    // (PoolHandler::ReturnToPoolsForRefill) instead of being switched off at once.
    static void Dispose(bool refillTiles);
};
