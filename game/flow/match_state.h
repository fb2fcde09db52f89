// The running match as characters and the world see it: whether it runs, the height below which a
// character dies, how many characters are still alive, what the spawner puts on the start storey,
// and the match events characters raise (a death, the last opponent gone, a coin picked up). The
// flow owns it (LevelController sets the state, and its static API reads the same values); readers
// include this header alone, never the flow controllers. All static: one match at a time.
#pragma once

#include "engine/core/event.h"

namespace Korvane {
struct Layer;
}

class MatchState {
public:
    // The match is running: characters move, steer, react to tiles and count as alive for victory.
    static bool IsGameplayActive() { return isGameplayActive_; }
    // A character whose height drops below this dies.
    static float DisableHeight() { return disableHeight_; }
    // Characters still alive, the player included.
    static int PlayersAmount() { return playersAmount_; }
    // Raised whenever PlayersAmount changes (and when a level is built).
    static engine::SimpleEvent OnPlayerAmountChangedEvent;

    // A character died: one fewer alive (the victory test runs at one or none left).
    static void UpdatePlayersAmount(int delta);
    // The victory test, raised when the last opponent is gone.
    static void OnAllEnemiesDied();
    // The defeat.
    static void OnPlayerDied();

    // The start storey and the spawn chances the level spawner uses.
    static const Korvane::Layer& SpawnLayer();
    static float ChanceOfSingleBrickSpawn();
    static float ChanceOfMultyBrickSpawn();
    static float ChanceOfCoinSpawn();

    // Whether characters wear nicknames, and the coin balance a picked-up coin adds to.
    static bool UseNicknames();
    static void SetCoins(int value);

private:
    friend class LevelController;
    static inline float disableHeight_ = 0.0f;
    static inline bool isGameplayActive_ = false;
    static inline int playersAmount_ = 0;
};
