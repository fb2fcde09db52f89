// Consent, the settings column and the network provider's video through the automation port, as a
// player meets them: the consent panel on the first start over everything, a revive bought by
// watching the video (or the level rebuilt after closing it, or a network error when nothing fills),
// and a muted game that stays muted.
#include <string>

#include "engine/platform/ads/mobile_ads.h"
#include "engine/platform/platform.h"
#include "engine/ui/text.h"
#include "framework/audio/audio_controller.h"
#include "framework/message/floating_message.h"
#include "game/flow/level_controller.h"
#include "game/world/hex_map.h"
#include "tests/app/game/game_run.h"

namespace {

using nlohmann::json;

class AdsFlowTest : public tt::test::GameRun {
protected:
    AdsFlowTest() : GameRun(false) {}

    // Presses at once without waiting for the button, and returns the whole answer so that a test
    // can also examine a refusal.
    json Press(const std::string& button) { return Send({{"cmd", "press"}, {"button", button}}); }

    // Tap to play, then the player drops into the water.
    void PlayAndLose() {
        ASSERT_EQ(PressWhenShown("TapToPlayButton")["ok"], true);
        ASSERT_TRUE(WaitForPage("UIGame"));
        Send({{"cmd", "wait"}, {"seconds", 1.0}});
        PlayerBehaviour_Drop();
        ASSERT_TRUE(WaitForPage("UIGameOver"));
    }
    static void PlayerBehaviour_Drop();
};

}  // namespace

#include "engine/core/transform.h"
#include "game/characters/player_behaviour.h"

namespace {

// Both unnamed namespace blocks in this file are the same namespace, so this defines the member
// declared in the class above.
void AdsFlowTest::PlayerBehaviour_Drop() {
    const engine::Vector3 at = PlayerBehaviour::instance->transform().position();
    // The player keeps its x and z and is put one unit under the disable height, for example at -6
    // when that height is -5. The game has to notice the fall itself; the test does not declare
    // the loss.
    PlayerBehaviour::instance->transform().SetPosition({at.x, LevelController::DisableHeight() - 1.0f, at.z});
}

// Follows the whole paid revive: consent first, then a loaded ad, a loss, a video watched to the
// end and a return to play.
TEST_F(AdsFlowTest, FirstStartAsksForConsentOverTheMenuThenAWatchedVideoRevivesOnTheBottomStorey) {
    Begin(true);
    ASSERT_TRUE(WaitFor([](const json& s) { return s["ads"]["consentPanel"] == true; }, 5.0));
    ASSERT_TRUE(WaitForPage("UIMainMenu"));
    json s = State();
    // Null means that no choice has been stored, which is different from the false stored below by
    // accepting.
    EXPECT_TRUE(s["ads"]["consent"].is_null());
    const json refused = Press("TapToPlayButton");
    EXPECT_EQ(refused["ok"], false);
    // The refusal must name the consent panel as the thing in the way, which shows that the menu
    // button was found but covered.
    EXPECT_NE(refused["error"].get<std::string>().find("GDPRPanel"), std::string::npos) << refused.dump();

    ASSERT_EQ(Press("OpenPrivacyLinkButton")["ok"], true);
    // This button needs a state beside its name, so the command is sent directly and not through
    // Press.
    ASSERT_EQ(Send({{"cmd", "press"}, {"button", "SetGDPRStateButton"}, {"state", false}})["ok"], true);
    s = State();
    EXPECT_EQ(s["ads"]["consent"], false);
    EXPECT_EQ(s["ads"]["consentPanel"], false);
    ASSERT_TRUE(WaitFor([](const json& st) { return st["ads"]["rewardedLoaded"] == true; }, 10.0));

    PlayAndLose();
    ASSERT_EQ(PressWhenShown("ContinueButton")["ok"], true);
    // Polling in steps of one frame catches the video close to its start; a coarse step could use
    // up the seconds that the next check expects to be left.
    ASSERT_TRUE(WaitFor([](const json& st) { return st["ads"]["videoShowing"] == true; }, 1.0, 1.0 / 60.0));
    EXPECT_GT(State()["ads"]["videoSecondsLeft"].get<double>(), 4.0);
    // The claim button appears only later in the video, so this wait is longer than the others.
    ASSERT_EQ(PressWhenShown("ClaimRewardButton", 8.0)["ok"], true);
    ASSERT_TRUE(WaitForPage("UIGame"));
    s = State();
    EXPECT_EQ(s["gameplayActive"], true);
    EXPECT_EQ(s["player"]["dead"], false);
    // Storeys are counted from 0 at the top, so with three of them the bottom one is 2.
    EXPECT_EQ(s["player"]["layer"].get<int>(), static_cast<int>(Korvane::HexMap::MapLayersList().size()) - 1)
        << "revived on the bottom storey: " << s.dump();
    EXPECT_GE(s["player"]["bricks"].get<int>(), 1) << "with the revive's bricks";
    EXPECT_EQ(s["ads"]["videoShowing"], false);
}

// Closing without the reward must give no revive: the game returns to the menu with a living
// player, inactive gameplay and the same level.
TEST_F(AdsFlowTest, ClosingTheVideoEarlyRebuildsTheLevelBehindTheMenu) {
    Begin();
    // The ad has to be loaded before the loss, or Continue would take the network error path
    // tested further down.
    ASSERT_TRUE(WaitFor([](const json& s) { return s["ads"]["rewardedLoaded"] == true; }, 10.0));
    PlayAndLose();
    ASSERT_EQ(PressWhenShown("ContinueButton")["ok"], true);
    // The wait is at most two seconds, while the test above finds more than four left near the
    // start, so the video is closed before it has run out.
    ASSERT_EQ(PressWhenShown("CloseVideoButton", 2.0)["ok"], true);
    ASSERT_TRUE(WaitForPage("UIMainMenu"));
    const json s = State();
    EXPECT_EQ(s["gameplayActive"], false);
    EXPECT_EQ(s["player"]["dead"], false);
    EXPECT_EQ(s["levelId"], 0);
}

TEST_F(AdsFlowTest, WithNothingToFillContinueSaysNetworkErrorAndRetriesOnSchedule) {
    engine::ads::SdkSettings sdk;
    std::string error;
    // With a fill of 0 no request ever gets an ad, so the handler keeps failing and retrying.
    ASSERT_TRUE(engine::ads::SdkSettings::Parse("fill=0,latency=0.5", sdk, error)) << error;
    engine::ads::MobileAds::SetSettingsOverride(sdk);
    // The override is process-wide; the next test must get the shipped settings again.
    struct ClearOverride {
        // A destructor does the clearing because a failed ASSERT returns from the test at once and
        // would skip a plain call at the end.
        ~ClearOverride() { engine::ads::MobileAds::ClearSettingsOverride(); }
    } clearOverride;
    Begin();
    ASSERT_TRUE(WaitFor(
        [](const json& s) {
            // The type is checked first, since reading a null as an int would throw. The counter
            // starts at 1: the first failure makes it 2 and starts a two-second wait, and the
            // second makes it 3, well inside the ten seconds allowed.
            return s["ads"]["retryAttempt"].is_number() && s["ads"]["retryAttempt"].get<int>() >= 3;
        },
        10.0));
    PlayAndLose();
    ASSERT_EQ(PressWhenShown("ContinueButton")["ok"], true);
    // Two frames give the message time to appear, and it is read before the wait for the menu
    // moves time on.
    Send({{"cmd", "step"}, {"frames", 2}});
    Korvane::FloatingMessage* message = Korvane::FloatingMessage::floatingMessage();
    ASSERT_NE(message, nullptr);
    ASSERT_NE(message->floatingText(), nullptr);
    EXPECT_EQ(message->floatingText()->text(), "Network error. Please try again later");
    ASSERT_TRUE(WaitForPage("UIMainMenu"));
    const json s = State();
    EXPECT_EQ(s["gameplayActive"], false) << "no revive";
    EXPECT_EQ(s["ads"]["provider"], "AdMob");
    EXPECT_EQ(s["ads"]["loaded"], false);
    EXPECT_EQ(s["ads"]["videoShowing"], false);
}

// Checks the switches three ways: in the reported state, on the sources that are playing, and
// again after a restart.
TEST_F(AdsFlowTest, SoundOffFromTheSettingsColumnSilencesAtOnceAndSurvivesARestart) {
    Begin();
    ASSERT_TRUE(WaitForPage("UIMainMenu"));
    ASSERT_EQ(PressWhenShown("SettingsButton")["ok"], true);
    EXPECT_EQ(State()["settings"]["open"], true);
    ASSERT_EQ(PressWhenShown("SettingsSoundToggleButton")["ok"], true);
    ASSERT_EQ(PressWhenShown("SettingsVibrationToggleButton")["ok"], true);
    json s = State();
    EXPECT_EQ(s["settings"]["volume"], 0.0);
    EXPECT_EQ(s["settings"]["vibration"], false);
    // The press that muted played its button sound silently, and so does everything playing.
    ASSERT_NE(Korvane::AudioController::audioController(), nullptr);
    // Each active source is checked, because the stored setting alone would not prove that sounds
    // already playing were turned down.
    for (const auto* source : Korvane::AudioController::audioController()->activeSounds())
        EXPECT_EQ(source->volume(), 0.0f);
    for (const auto* source : Korvane::AudioController::audioController()->activeMusic())
        EXPECT_EQ(source->volume(), 0.0f);
    ASSERT_EQ(PressWhenShown("SettingsLinkButton", 1.0)["ok"], false) << "a link button needs its index";
    // The same button is accepted once an index comes with it.
    ASSERT_EQ(Send({{"cmd", "press"}, {"button", "SettingsLinkButton"}, {"index", 4}})["ok"], true);
    // Exactly one address was opened, so the refused press without an index opened nothing.
    ASSERT_EQ(engine::Platform::openedUrls().size(), 1u);

    // The values read after this come from what was saved, not from the running game's memory.
    RestartGame();
    ASSERT_TRUE(WaitForPage("UIMainMenu"));
    s = State();
    EXPECT_EQ(s["settings"]["volume"], 0.0);
    EXPECT_EQ(s["settings"]["vibration"], false);
    EXPECT_EQ(s["settings"]["open"], false) << "the column starts closed";
    ASSERT_EQ(PressWhenShown("SettingsButton")["ok"], true);
    ASSERT_EQ(PressWhenShown("SettingsSoundToggleButton")["ok"], true);
    // A second press brings the volume back to full, so the restored mute can still be undone.
    EXPECT_EQ(State()["settings"]["volume"], 1.0);
}

}  // namespace
