// Keyboard, gamepad and pause, through the game's own scene and the automation port.
#include "game/scenes/desktop_controls.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/input_field.h"
#include "game/characters/floating_joystick.h"
#include "game/characters/player_behaviour.h"
#include "game/flow/level_controller.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_main_menu.h"
#include "game/ui/ui_pause.h"
#include "tests/app/game/game_run.h"

namespace tt::test {
namespace {

using nlohmann::json;

// Runs a whole match through the automation port and reads the results from two places: the
// player's joystick and pause panel directly, and the port's state JSON for time, coins and
// positions. Keys, taps and waits go through the port; pad state and window focus are set on the
// engine directly, because a later step command is what lets the game notice them.
class DesktopControlsTest : public GameRun {
protected:
    // Waits on the reported state rather than on a fixed delay, since the menu animates its
    // buttons in. The extra 0.6 seconds come after play is active, so the tests start from a match
    // already under way.
    void StartMatch() {
        ASSERT_TRUE(WaitForPage("UIMainMenu"));
        ASSERT_EQ(PressWhenShown("TapToPlayButton")["ok"], true);
        ASSERT_TRUE(WaitFor([](const json& s) { return s["gameplayActive"] == true; }, 5.0));
        Send({{"cmd", "wait"}, {"seconds", 0.6}});
    }
    // Looks the stick up through the player singleton at each call, so that singleton must be set
    // before this is used.
    Korvane::FloatingJoystick& Stick() { return *PlayerBehaviour::instance->floatingJoystick; }
    engine::Vector3 StickInput() { return Stick().Input(); }
    // Puts all the keys down before stepping, so a pair such as w and d is read as one chord. The
    // two frames give the controls time to pass the keys on to the stick.
    void Hold(const std::vector<std::string>& keys) {
        for (const auto& k : keys) ASSERT_EQ(Send({{"cmd", "keydown"}, {"key", k}})["ok"], true);
        Send({{"cmd", "step"}, {"frames", 2}});
    }
    void Release(const std::vector<std::string>& keys) {
        for (const auto& k : keys) ASSERT_EQ(Send({{"cmd", "keyup"}, {"key", k}})["ok"], true);
        Send({{"cmd", "step"}, {"frames", 2}});
    }
};

TEST_F(DesktopControlsTest, SteeringKeysDeflectTheStickAndReleasedKeysStop) {
    StartMatch();
    // About 0.7071: two keys at right angles must give a vector of length 1 (0.5 + 0.5 = 1), so
    // running diagonally is no faster than running straight.
    const float d = std::sqrt(0.5f);
    struct Case {
        std::vector<std::string> keys;
        float x, y;
    };
    // Besides the single directions, the table covers letters and arrows as equals, opposite keys
    // cancelling to zero, and two keys for the same direction giving 1 rather than 2.
    const Case cases[] = {{{"w"}, 0.0f, 1.0f},      {{"s"}, 0.0f, -1.0f},     {{"a"}, -1.0f, 0.0f},
                          {{"right"}, 1.0f, 0.0f},  {{"w", "d"}, d, d},       {{"down", "left"}, -d, -d},
                          {{"a", "d"}, 0.0f, 0.0f}, {{"up", "w"}, 0.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.front() + (c.keys.size() > 1 ? "+" + c.keys[1] : ""));
        Hold(c.keys);
        EXPECT_NEAR(StickInput().x, c.x, 1e-4f);
        EXPECT_NEAR(StickInput().y, c.y, 1e-4f);
        Release(c.keys);
        // Compared exactly, not within a tolerance: a released stick has to be at rest. It also
        // gives the next row a clean start, as all rows share one match.
        EXPECT_EQ(StickInput().x, 0.0f);
        EXPECT_EQ(StickInput().y, 0.0f);
    }
}

TEST_F(DesktopControlsTest, HeldKeyRunsThePlayerThatWay) {
    StartMatch();
    auto* controls = Stick().gameObject().GetComponent<DesktopControls>();
    ASSERT_NE(controls, nullptr);
    ASSERT_NE(controls->hint.get(), nullptr);
    EXPECT_EQ(controls->hint->text(), "DRAG TO RUN");
    // Tab steers nothing, yet it is enough to switch the hint from touch to keyboard wording.
    Send({{"cmd", "key"}, {"key", "tab"}});
    EXPECT_EQ(controls->hint->text(), "WASD OR ARROWS TO RUN") << "the hint names the device last used";
    // Index 2 is z, the axis that w runs along. The start is read before the key goes down so the
    // distance covers the whole hold.
    const double z0 = State()["player"]["position"][2];
    Hold({"w"});
    Send({{"cmd", "wait"}, {"seconds", 0.3}});
    EXPECT_GT(State()["player"]["position"][2].get<double>(), z0 + 0.5);
    Release({"w"});
}

TEST_F(DesktopControlsTest, PadStickKeepsTheDeadZoneAndTheLastDeviceWins) {
    StartMatch();
    const float deadZone = Stick().DeadZone();
    // Half the stick's own dead zone, so the check still holds if that setting is changed.
    engine::Input::SetGamepad(true, {deadZone * 0.5f, 0.0f});
    Send({{"cmd", "step"}, {"frames", 2}});
    EXPECT_EQ(StickInput().x, 0.0f) << "inside the dead zone";

    engine::Input::SetGamepad(true, {0.9f, 0.0f});
    Send({{"cmd", "step"}, {"frames", 2}});
    // A loose bound: it shows that 0.9 gets through without fixing how the range beyond the dead
    // zone is scaled.
    EXPECT_GT(StickInput().x, 0.5f);

    // Keys pressed while the pad is held take over; released, the stick rests even though the pad is
    // still out (the keys were the last device used).
    Hold({"up"});
    EXPECT_NEAR(StickInput().y, 1.0f, 1e-4f);
    // The pad is still at 0.9 on x here, so zero shows that the keys replace its value rather than
    // add to it.
    EXPECT_EQ(StickInput().x, 0.0f);
    Release({"up"});
    EXPECT_EQ(StickInput().y, 0.0f);

    // A finger on the screen takes the stick from the keys at once.
    Hold({"left"});
    // The left key is still down when the finger lands, so touch has to win over a live key within
    // the single frame stepped next.
    Send({{"cmd", "down"}, {"x", 300}, {"y", 1400}});
    Send({{"cmd", "step"}, {"frames", 1}});
    EXPECT_FALSE(Stick().IsSimulated());
    Send({{"cmd", "up"}, {"x", 300}, {"y", 1400}});
    Release({"left"});
    engine::Input::SetGamepad(false, {0.0f, 0.0f});
}

TEST_F(DesktopControlsTest, FocusLossPausesTimeUntilATap) {
    // Pausing on focus loss has to be switched on; the next test leaves it alone and expects no
    // pause. It is set before the match so it is in force when focus goes.
    DesktopControls::SetPauseOnFocusLoss(true);
    StartMatch();
    app().SetFocus(false);
    Send({{"cmd", "step"}, {"frames", 1}});
    ASSERT_TRUE(UIPause::IsOpen());
    const json before = State();
    Send({{"cmd", "wait"}, {"seconds", 3.0}});
    const json after = State();
    // Nothing moved on: no time, no tile released under the player, no fall.
    EXPECT_EQ(after["time"], before["time"]);
    EXPECT_EQ(after["survivedSeconds"], before["survivedSeconds"]);
    EXPECT_EQ(after["player"]["position"], before["player"]["position"]);
    // A paused match is still a running match: the pause stops the clock but does not end play.
    EXPECT_EQ(after["gameplayActive"], true);

    app().SetFocus(true);
    Send({{"cmd", "step"}, {"frames", 1}});
    EXPECT_TRUE(UIPause::IsOpen()) << "focus back shows the panel until a tap or a key";
    Send({{"cmd", "tap"}, {"x", 40}, {"y", 40}});
    EXPECT_FALSE(UIPause::IsOpen());
    EXPECT_FALSE(engine::Time::paused());
    Send({{"cmd", "wait"}, {"seconds", 0.5}});
    // Measured against the time read during the pause, so it shows the clock moving again and not
    // just the panel closing.
    EXPECT_GT(State()["time"].get<double>(), after["time"].get<double>());
}

TEST_F(DesktopControlsTest, WithoutThePauseSettingFocusLossChangesNothing) {
    StartMatch();
    app().SetFocus(false);
    Send({{"cmd", "step"}, {"frames", 2}});
    EXPECT_FALSE(UIPause::IsOpen());
    EXPECT_FALSE(engine::Time::paused());
}

TEST_F(DesktopControlsTest, EscapePausesAndHomeGoesBackToTheMenu) {
    StartMatch();
    ASSERT_EQ(Send({{"cmd", "key"}, {"key", "escape"}})["ok"], true);
    // Escape works as a toggle: the first press opens the panel, the second closes it, and the
    // third opens it again so that its home button can be pressed.
    ASSERT_TRUE(UIPause::IsOpen());
    // Under the panel the page buttons take no press... but its own do.
    EXPECT_EQ(Send({{"cmd", "key"}, {"key", "escape"}})["ok"], true);
    EXPECT_FALSE(UIPause::IsOpen());
    Send({{"cmd", "key"}, {"key", "escape"}});
    ASSERT_TRUE(UIPause::IsOpen());
    ASSERT_EQ(Send({{"cmd", "press"}, {"button", "PauseHomeButton"}})["ok"], true);
    EXPECT_FALSE(UIPause::IsOpen());
    ASSERT_TRUE(WaitForPage("UIMainMenu"));
    EXPECT_EQ(State()["gameplayActive"], false);
}

TEST_F(DesktopControlsTest, EnterEndsANicknameEditFirstAndThenStartsTheMatch) {
    ASSERT_TRUE(WaitForPage("UIMainMenu"));
    Send({{"cmd", "wait"}, {"seconds", 1.0}});
    engine::InputField* field = UIController::GetPage<UIMainMenu>()->nicknameInput;
    ASSERT_NE(field, nullptr);
    field->ActivateInputField();
    // One frame with the field focused before Enter arrives, so that the key is taken as the end
    // of the edit.
    Send({{"cmd", "step"}, {"frames", 1}});
    Send({{"cmd", "key"}, {"key", "enter"}});
    // A full second, so that a match wrongly started by the same Enter would have time to show up
    // in the state.
    Send({{"cmd", "wait"}, {"seconds", 1.0}});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(State()["gameplayActive"], false) << "the Enter that ended the edit started nothing";
    Send({{"cmd", "key"}, {"key", "enter"}});
    EXPECT_TRUE(WaitFor([](const json& s) { return s["gameplayActive"] == true; }, 2.0));
}

}  // namespace
}  // namespace tt::test
