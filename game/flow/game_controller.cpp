/*
 * Moves the game between menu, match and result pages and keeps the saved level number and coin
 * balance. The operations are static and go through `instance` only for the level list and the
 * nickname switch; Awake publishes it and repairs the saved counters, which has to happen before
 * Start builds the first level. A page change hides one page and leaves the rest to a delayed
 * call, so the state may have changed by the time that call runs. LevelController reports a win or
 * a loss here, and its gameplay flag decides whether a level may be loaded.
 */
#include "game/flow/game_controller.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "framework/audio/audio_controller.h"
#include "framework/message/floating_message.h"
#include "framework/prefs/prefs_settings.h"
#include "framework/tween/tween.h"
#include "game/flow/flow_settings.h"
#include "game/flow/level_controller.h"
#include "game/ui/ui_controller.h"
#include "monetization/ads_manager.h"

using Korvane::PrefsSettings;
using Korvane::Tween;

GameController* GameController::instance = nullptr;
engine::SimpleEvent GameController::OnLevelChangedEvent;
engine::SimpleEvent GameController::OnCoinsChangedEvent;

namespace {
const bool kResetRegistered = [] {
    engine::StaticReset::Register([] { GameController::ResetStatics(); });
    return true;
}();

// The pages the flow switches between, by class name.
constexpr std::string_view kMainMenu = "UIMainMenu";
constexpr std::string_view kGame = "UIGame";
constexpr std::string_view kComplete = "UIComplete";
constexpr std::string_view kGameOver = "UIGameOver";

float MainMenuHideDelay() {
    return UIController::PageHideDelay(kMainMenu);
}

float GamePageHideDelay() {
    return UIController::PageHideDelay(kGame);
}

float CompletePageHideDelay() {
    return UIController::PageHideDelay(kComplete) * GameController::kResultPageDelayFactor;
}

float GameOverPageHideDelay() {
    return UIController::PageHideDelay(kGameOver) * GameController::kResultPageDelayFactor;
}

void PlaySound(const Korvane::AudioClipPtr& clip) {
    // Without the audio service there is nothing to play (and no clip to name).
    if (Korvane::AudioController::audioController() != nullptr)
        Korvane::AudioController::PlaySound(clip, 1.0f, 1.0f);
}

void AdvanceLevelNumber() {
    const int level = GameController::LevelNumber();
    GameController::SetLevelNumber(level < GameController::kMaxLevelNumber ? level + 1 : level);
}

// Saved counters outside their range (an edited or damaged file) are logged and brought back in.
void ClampSavedCounter(PrefsSettings::Key key, int low, int high) {
    const int value = PrefsSettings::GetInt(key);
    if (value >= low && value <= high) return;
    const int clamped = std::clamp(value, low, high);
    engine::Log::Warning(fmt::format("[GameController]: the saved {} ({}) is outside {}..{}; {} is used",
                                     PrefsSettings::KeyName(key), value, low, high, clamped));
    // Written straight to the prefs, not through SetCoins or SetLevelNumber, so no change event is
    // raised.
    PrefsSettings::SetInt(key, clamped);
}
}  // namespace

void GameController::ResetStatics() {
    (void)kResetRegistered;
    instance = nullptr;
    OnLevelChangedEvent.Clear();
    OnCoinsChangedEvent.Clear();
}

const LevelsDatabase* GameController::LevelDatabase() {
    return instance != nullptr ? instance->levelsDatabase.get() : nullptr;
}

int GameController::LevelNumber() {
    return PrefsSettings::GetInt(PrefsSettings::Key::LevelId);
}

void GameController::SetLevelNumber(int value) {
    PrefsSettings::SetInt(PrefsSettings::Key::LevelId, std::clamp(value, 0, kMaxLevelNumber));
    OnLevelChangedEvent.Invoke();
}

int GameController::Coins() {
    return PrefsSettings::GetInt(PrefsSettings::Key::Coins);
}

void GameController::SetCoins(int value) {
    PrefsSettings::SetInt(PrefsSettings::Key::Coins, value);
    OnCoinsChangedEvent.Invoke();
}

void GameController::AddCoins(std::int64_t amount) {
    // Summed in 64 bits, since two ints could overflow: 2147483000 coins plus 1000 gives
    // 2147484000, which is cut to 2147483647. Taking 50 from 30 leaves 0, with no sign that the
    // rest was not covered.
    const std::int64_t total =
        std::clamp<std::int64_t>(std::int64_t{Coins()} + amount, 0, std::numeric_limits<int>::max());
    SetCoins(static_cast<int>(total));
}

GameController::GameController() : useNicknames(FlowSettings::Current().useNicknames) {}

void GameController::Awake() {
    instance = this;
    ClampSavedCounter(PrefsSettings::Key::LevelId, 0, kMaxLevelNumber);
    ClampSavedCounter(PrefsSettings::Key::Coins, 0, std::numeric_limits<int>::max());
    if (PrefsSettings::GetString(PrefsSettings::Key::Nickname).empty())
        PrefsSettings::SetString(PrefsSettings::Key::Nickname, NewGuestNickname());
}

std::string GameController::NewGuestNickname() {
    return "Guest" + std::to_string(engine::Random::Range(kGuestNumberMin, kGuestNumberMax + 1));
}

void GameController::Start() {
    LoadGame();
}

void GameController::OnDestroy() {
    // The check lets a newer controller, whose Awake has already taken the place, outlast the old
    // one's destruction.
    if (instance == this) instance = nullptr;
}

const Korvane::Level* GameController::GetLevel() {
    const LevelsDatabase* database = LevelDatabase();
    if (database == nullptr || database->levels.empty()) return nullptr;
    const int count = static_cast<int>(database->levels.size());
    // Levels repeat once the list is played through: with 5 levels, number 7 gives index 2. Adding
    // the count and taking the remainder again keeps a negative number in range, -1 giving 4.
    const int index = ((LevelNumber() % count) + count) % count;
    return &database->levels[static_cast<std::size_t>(index)];
}

// A level load tears down every storey and character; one that lands inside a running match (a late
// press on a page that is already hiding) would pull the floor from under the match, so it is refused.
static bool RefusedDuringMatch(const char* what) {
    if (!LevelController::IsGameplayActive()) return false;
    engine::Log::Warning(fmt::format("[GameController]: {} during a match is refused", what));
    return true;
}

// Returns nothing to say whether a level was built: after a refusal or an empty list the old world
// stays and the caller carries on with its page change.
void GameController::LoadCurrentLevel() {
    if (RefusedDuringMatch("a level reload")) return;
    const Korvane::Level* level = GetLevel();
    if (level == nullptr) {
        engine::Log::Error("[GameController]: there is no level to play");
        return;
    }
    LevelController::LoadLevel(*level);
}

void GameController::LoadGame() {
    LoadCurrentLevel();
    UIController::ShowPage(kMainMenu, false);
}

void GameController::OnGameStarted() {
    // Without a level the match could never end: the menu stays, and says why. (A controller given
    // no level list at all is a bare screens scene, which plays its pages without a world.)
    if (LevelDatabase() != nullptr && (GetLevel() == nullptr || !LevelController::level.has_value())) {
        engine::Log::Error("[GameController]: no playable level; play is refused");
        Korvane::FloatingMessage::ShowMessage(kNoLevelMessage);
        return;
    }
    // The match runs from here, while the menu is still on its way out; the HUD follows when the
    // menu's delay is over. Level loads are refused from now on until the flag is cleared.
    LevelController::OnGameplayStarted();
    UIController::HidePage(kMainMenu, false);
    Tween::DelayedCall(MainMenuHideDelay(), [] { UIController::ShowPage(kGame, false); });
}

void GameController::OnLevelFailed() {
    LevelController::OnGameplayKill();
    UIController::HidePage(kGame, false);
    Tween::DelayedCall(GamePageHideDelay(), [] {
        PlaySound(Korvane::AudioController::Sounds().loseSound);
        UIController::ShowPage(kGameOver, false);
    });
}

void GameController::OnLevelCompleted() {
    LevelController::OnGameplayKill();
    // Comes before any new level is loaded, because the reward is counted from the survived
    // seconds and a load sets those to 0. The level number is left alone here: NextLevel or
    // OnHomeButtonPressed advances it.
    LevelController::AwardLevel();
    UIController::HidePage(kGame, false);
    Tween::DelayedCall(GamePageHideDelay(), [] {
        PlaySound(Korvane::AudioController::Sounds().winSound);
        UIController::ShowPage(kComplete, false);
    });
}

void GameController::NextLevel() {
    // Ahead of the counter, so that a refused press does not skip a level.
    if (RefusedDuringMatch("the next level")) return;
    AdvanceLevelNumber();
    LoadCurrentLevel();
    UIController::HidePage(kComplete, false);
    UIController::HidePage(kGame, true);
    // No callback: the menu comes on its own timer and does not wait for the ad.
    Korvane::AdsManager::ShowInterstitial(nullptr);
    Tween::DelayedCall(CompletePageHideDelay(), [] { UIController::ShowPage(kMainMenu, false); });
}

void GameController::OnHomeButtonPressed() {
    UIController::HidePage(kComplete, false);
    Tween::DelayedCall(CompletePageHideDelay(), [] {
        // Asked when the delay is over, since a match may have started meanwhile; then neither the
        // level number nor the page changes.
        if (RefusedDuringMatch("the way home")) return;
        AdvanceLevelNumber();
        LoadCurrentLevel();
        UIController::ShowPage(kMainMenu, false);
    });
}

void GameController::OnContinueButtonPressed() {
    // With no video to show, the ads front puts up its network error at once: the game-over page
    // stays under it until the player has read it, instead of sliding away the moment it appears.
    const bool nothingToShow = !Korvane::AdsManager::IsRewardBasedVideoLoaded();
    // Whether a video was there is noted before this call and captured by value, since the
    // callback may run after this function has returned.
    Korvane::AdsManager::ShowRewardBasedVideo(
        [nothingToShow](bool finished) {
            if (finished) {
                OnPlayerRevived();
            } else if (nothingToShow) {
                Tween::DelayedCall(Korvane::FloatingMessage::kReadSeconds, [] { OnNoThanksButtonPressed(); });
            } else {
                OnNoThanksButtonPressed();
            }
        },
        true);
}

void GameController::OnNoThanksButtonPressed() {
    // The rest waits for the ad to report back; its result is ignored, so the way to the menu is
    // the same whatever it says.
    Korvane::AdsManager::ShowInterstitial([](bool) {
        UIController::HidePage(kGameOver, false);
        Tween::DelayedCall(GameOverPageHideDelay(), [] {
            // LoadCurrentLevel would refuse too, but the menu would then still be shown over the
            // running match.
            if (RefusedDuringMatch("a level reload")) return;
            LoadCurrentLevel();
            UIController::ShowPage(kMainMenu, false);
        });
    });
}

void GameController::AbandonMatch() {
    // Also stops a second press, as the first has cleared the flag. No coins are awarded and the
    // number does not advance, so the same level is rebuilt.
    if (!LevelController::IsGameplayActive()) return;
    LevelController::OnGameplayKill();
    UIController::HidePage(kGame, false);
    Tween::DelayedCall(GamePageHideDelay(), [] {
        LoadCurrentLevel();
        UIController::ShowPage(kMainMenu, false);
    });
}

void GameController::OnPlayerRevived() {
    UIController::HidePage(kGameOver, false);
    Tween::DelayedCall(GameOverPageHideDelay(), [] {
        // OnRevived returns nothing; it raises the gameplay flag only after it has found a tile,
        // so the flag tells below whether the revival worked.
        LevelController::OnRevived();
        if (LevelController::IsGameplayActive()) {
            UIController::ShowPage(kGame, false);
        } else {
            // No tile to stand on: rather than a HUD over a stopped match, the level starts again.
            OnNoThanksButtonPressed();
        }
    });
}
