// Everything between matches: the saved level counter and coin balance, the choice of the level to
// play, and every screen change between main menu, HUD, complete page and game-over page. A screen
// change always hides the leaving page with its own animation and shows the next one by a delayed
// call once the leaving page's hide delay has passed (times 0.7 when leaving a result page).
//
// The button operations keep no state of their own: a press that arrives while a page is still
// hiding runs the operation again. State is static; the component on the scene object holds the
// authored values.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "game/world/level.h"
#include "game/world/levels_database.h"

class GameController : public engine::Behaviour {
public:
    // Leaving a result page waits this share of the page's hide delay.
    static constexpr float kResultPageDelayFactor = 0.7f;
    static constexpr int kGuestNumberMin = 1001;
    static constexpr int kGuestNumberMax = 9998;

    // Authored; useNicknames starts as the content's ("flow" of settings/game.json).
    bool useNicknames;
    std::shared_ptr<const LevelsDatabase> levelsDatabase;

    static GameController* instance;
    static engine::SimpleEvent OnLevelChangedEvent;
    static engine::SimpleEvent OnCoinsChangedEvent;

    static bool UseNicknames() { return instance != nullptr && instance->useNicknames; }
    // Null without a controller.
    static const LevelsDatabase* LevelDatabase();

    // Completed levels, from 0 (screens show it plus 1); the saved "LevelId".
    static int LevelNumber();
    static void SetLevelNumber(int value);
    // The saved coin balance; every change of it goes through SetCoins.
    static constexpr const char* kNoLevelMessage = "No level to play";

    static int Coins();
    static void SetCoins(int value);
    // Adds (or with a negative amount takes) coins, saturating at 0 and the largest count.
    static void AddCoins(std::int64_t amount);
    // The highest level number: its caption (the number plus one) still fits an int.
    static constexpr int kMaxLevelNumber = std::numeric_limits<int>::max() - 1;

    GameController();

    // Gives a first-run player a guest nickname.
    void Awake() override;
    // "Guest" and a random four-digit number: the name of a player who has not given one.
    static std::string NewGuestNickname();
    void Start() override;
    void OnDestroy() override;

    // Builds the level of the saved counter behind the main menu.
    static void LoadGame();
    // The level at LevelId mod the number of levels; null when the database holds none.
    static const Korvane::Level* GetLevel();

    static void OnGameStarted();
    static void OnLevelFailed();
    static void OnLevelCompleted();
    static void NextLevel();
    static void OnHomeButtonPressed();
    static void OnContinueButtonPressed();
    static void OnNoThanksButtonPressed();
    // HOME on the pause panel: the running match ends with no result page and the same level is
    // built again behind the main menu. Nothing when no match runs.
    static void AbandonMatch();
    // After a rewarded video that finished. When the bottom storey offers no tile to revive on, the
    // match cannot go on: the same level is rebuilt behind the main menu, as with No thanks.
    static void OnPlayerRevived();

    static void ResetStatics();

private:
    static void LoadCurrentLevel();
};
