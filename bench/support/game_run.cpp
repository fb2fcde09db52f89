/*
 * Brings the game up to its main menu and plays it by stepping frames of a manual clock, so the
 * limits here are seconds of game time, not wall time. The constructor keeps the outcome in ok_,
 * and without it BuildLevel and StartMatch give up at once. A full round runs BuildLevel,
 * StartMatch, PlayToEnd, then BackToMenu.
 */
#include "bench/support/game_run.h"

#include <unistd.h>

#include <string>
#include <system_error>

#include "engine/core/log.h"
#include "engine/platform/key_value_store.h"
#include "game/characters/ai_controller.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_controller.h"
#include "game/scenes/automation_bridge.h"
#include "game/scenes/game_scenes.h"
#include "game/world/levels_database.h"
#include "monetization/ads_manager.h"

namespace tt::bench {

namespace {
bool MenuUp() {
    return GameController::instance != nullptr && LevelController::level.has_value() &&
           scenes::AutomationState()["page"] == "UIMainMenu";
}
}  // namespace

GameRun::GameRun(std::uint32_t seed, int screenWidth, int screenHeight) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    // Seed and process id keep parallel processes apart: seed 1 in process 4242 uses
    // tt_bench_game_1_4242. Two runs alive in one process need different seeds, as the second
    // would delete the first one's folder.
    dataDir_ = std::filesystem::temp_directory_path() /
               ("tt_bench_game_" + std::to_string(seed) + "_" + std::to_string(::getpid()));
    std::error_code ignored;
    std::filesystem::remove_all(dataDir_, ignored);
    engine::ApplicationOptions options;
    options.seed = seed;
    options.dataDir = dataDir_;
    options.screenWidth = screenWidth;
    options.screenHeight = screenHeight;
    app_ = std::make_unique<engine::Application>(options);
    // A player who has answered the consent panel (declined) on an earlier start: the panel and
    // its full-screen dimmer do not cover the game.
    engine::PlayerPrefs::SetInt(Korvane::AdsManager::GDPR_PREF_NAME, 1);
    scenes::RegisterGameScenes();
    // When StartGame fails no frame is stepped, and the failure shows only through ok().
    ok_ = scenes::StartGame() && StepUntil(&MenuUp, 20.0);
}

GameRun::~GameRun() {
    // Ended by hand because members are destroyed after this body, which would be after the folder
    // is gone.
    app_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dataDir_, ignored);
}

std::size_t GameRun::LargestLevelIndex() {
    // Worked out once per process. The strict comparison keeps the first of equals: totals of 40,
    // 90 and 90 cells give index 1.
    static const std::size_t index = [] {
        const LevelsDatabase database = LevelsDatabase::Load();
        std::size_t best = 0, bestCells = 0;
        for (std::size_t i = 0; i < database.levels.size(); ++i) {
            std::size_t cells = 0;
            for (const auto& layer : database.levels[i].layers) cells += layer.island.activeHexes.size();
            if (cells > bestCells) {
                bestCells = cells;
                best = i;
            }
        }
        return best;
    }();
    return index;
}

bool GameRun::BuildLevel(std::size_t index) {
    if (!ok_) return false;
    GameController::SetLevelNumber(static_cast<int>(index));
    GameController::LoadGame();
    return StepUntil(&MenuUp, 5.0);
}

bool GameRun::StartMatch(bool bot) {
    if (!ok_) return false;
    for (double waited = 0.0; waited < 10.0; waited += app_->manualClock()->frameDelta()) {
        // An empty result means the press was taken; any other is tried again a frame later.
        if (scenes::PressButton("TapToPlayButton").empty()) break;
        app_->StepFrame();
    }
    if (!LevelController::IsGameplayActive()) return false;
    if (bot && !scenes::SetAutoplay(true)) return false;
    return AIController::AliveEnemiesAmount() > 0;
}

std::int64_t GameRun::PlayToEnd(double limitSeconds) {
    const double delta = app_->manualClock()->frameDelta();
    std::int64_t frames = 0;
    // The limit is tested before each frame: with a delta of 0.25 and a limit of 1.0, at most 4
    // frames run.
    for (double played = 0.0; played < limitSeconds && LevelController::IsGameplayActive(); played += delta) {
        app_->StepFrame();
        ++frames;
    }
    return frames;
}

bool GameRun::BackToMenu() {
    scenes::SetAutoplay(false);
    // The result pages animate their buttons in; press whichever one leaves for the menu.
    for (double waited = 0.0; waited < 20.0; waited += app_->manualClock()->frameDelta()) {
        if (MenuUp()) return true;
        // At most one button is pressed per frame, the first in this order that accepts.
        for (const char* button : {"NoThanksButton", "NextButton", "HomeButton"})
            if (scenes::PressButton(button).empty()) break;
        app_->StepFrame();
    }
    return MenuUp();
}

bool GameRun::StepUntil(bool (*done)(), double limitSeconds) {
    const double delta = app_->manualClock()->frameDelta();
    for (double waited = 0.0; waited < limitSeconds; waited += delta) {
        if (done()) return true;
        app_->StepFrame();
    }
    // The last frame stepped may have met the condition, so it is asked once more.
    return done();
}

}  // namespace tt::bench
