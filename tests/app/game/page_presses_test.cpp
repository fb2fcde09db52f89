// Rapid taps on the buttons that move the game on, through the automation port: each acts once per
// showing of its page, whether it comes as presses of the port or as real taps at the button's
// place on screen, and a button still appearing takes no press.
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/platform/platform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/rect_transform.h"
#include "game/characters/ai_controller.h"
#include "game/characters/enemy_behaviour.h"
#include "game/characters/player_behaviour.h"
#include "game/flow/level_controller.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_main_menu.h"
#include "tests/app/game/game_run.h"

namespace {

using nlohmann::json;

// EndMatch brings up a result page, the press and tap helpers act on its buttons, and menuShows_
// shows how many times the flow came back to the menu.
class PagePressesTest : public tt::test::GameRun {
protected:
    void SetUp() override {
        ASSERT_TRUE(WaitForPage("UIMainMenu"));
        // The handler is added after the menu is up and counts each later opening of UIMainMenu;
        // tests compare differences, so the starting value does not matter.
        UIController::OnPageOpenedEvent.Add([this](UIPage*, std::type_index type) {
            if (type == std::type_index(typeid(UIMainMenu))) ++menuShows_;
        });
    }

    // One unit under the disable height counts as a fall; x and z are kept, so the body only
    // drops.
    static void Sink(engine::Transform& body) {
        const engine::Vector3 at = body.position();
        body.SetPosition({at.x, LevelController::DisableHeight() - 1.0f, at.z});
    }
    // A match that ends at once: won with the opponents sunk, lost with the player sunk.
    void EndMatch(bool win) {
        // Needs the main menu to be up, since TapToPlayButton is pressed without waiting for it. A
        // failed ASSERT leaves only this helper, not the calling test.
        ASSERT_EQ(Send({{"cmd", "press"}, {"button", "TapToPlayButton"}})["ok"], true);
        ASSERT_TRUE(WaitForPage("UIGame"));
        Send({{"cmd", "wait"}, {"seconds", 0.5}});
        if (win) {
            // The list can hold null entries and opponents already out, so both are skipped.
            for (EnemyBehaviour* enemy : AIController::EnemiesList())
                if (enemy != nullptr && !enemy->IsDied()) Sink(enemy->transform());
        } else {
            Sink(PlayerBehaviour::instance->transform());
        }
        ASSERT_TRUE(WaitForPage(win ? "UIComplete" : "UIGameOver"));
    }

    static engine::Button* ButtonOf(const std::string& handler) {
        // Several buttons may carry the same handler, so the search goes on past hidden ones.
        // IsShown alone is asked here: a button still appearing is found too, which lets a test
        // tap it.
        for (engine::Button* button : engine::CanvasUpdateRegistry::Get().buttons())
            if (button->HasListener(handler) && button->IsShown()) return button;
        return nullptr;
    }
    // Steps until the button could take a press, without pressing it.
    bool WaitUntilPressable(const std::string& handler) {
        return WaitFor(
            [&](const json&) {
                // Looked up again on each poll, because the button may not be there at first.
                engine::Button* b = ButtonOf(handler);
                return b != nullptr && b->IsInteractable() && b->IsVisible();
            },
            10.0, 0.05);
    }
    // A real tap at the button's centre, in the port's screen pixels (origin top-left).
    json TapOn(const std::string& handler) {
        engine::Button* button = ButtonOf(handler);
        EXPECT_NE(button, nullptr) << handler;
        // EXPECT_NE records the failure but does not stop, so this return keeps the null pointer
        // from being used below.
        if (button == nullptr) return json::object();
        engine::Vector3 corners[4];
        engine::RectTransform::Of(&button->transform())->GetWorldCorners(corners);
        // Corners 0 and 2 lie opposite each other, so their midpoint is the centre: (100, 200) and
        // (300, 260) give (200, 230).
        const float x = 0.5f * (corners[0].x + corners[2].x);
        const float y = 0.5f * (corners[0].y + corners[2].y);
        // Corners count y from the bottom and the port from the top, hence the flip: y 230 on a
        // screen 960 high is sent as 730.
        return Send({{"cmd", "tap"}, {"x", x}, {"y", static_cast<float>(engine::Screen::height()) - y}});
    }

    int menuShows_ = 0;
};

// One row of the table: which button, the match result that shows it, how many times and in which
// way it is hit, and how far the level counter must move in total.
struct RapidCase {
    const char* button;
    bool win;
    int presses;
    bool realTaps;
    int levelsAdvanced;
};

TEST_F(PagePressesTest, RapidPressesOnAResultButtonActOnce) {
    // Each button appears twice, once with port presses and once with real taps. All rows run in
    // one game, so each must end on the main menu, where the next EndMatch starts.
    const RapidCase cases[] = {
        {"NextButton", true, 2, false, 1},      {"NextButton", true, 3, true, 1},
        {"HomeButton", true, 3, false, 1},      {"HomeButton", true, 2, true, 1},
        {"ContinueButton", false, 2, false, 0}, {"ContinueButton", false, 3, true, 0},
        {"NoThanksButton", false, 3, false, 0}, {"NoThanksButton", false, 2, true, 0},
    };
    for (const RapidCase& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " x" + std::to_string(c.presses) +
                     (c.realTaps ? " tapped" : " pressed"));
        // Read anew for each row, because the four won rows each move the counter on by 1.
        const int levelBefore = State()["levelId"];
        EndMatch(c.win);
        // Without this wait the first press would be refused as not visible yet, as the next test
        // shows.
        ASSERT_TRUE(WaitUntilPressable(c.button));
        const int showsBefore = menuShows_;
        for (int i = 0; i < c.presses; ++i) {
            if (c.realTaps) {
                // TapOn finds the button again each time and fails the test if it is no longer
                // shown. A tap's answer says nothing about the button, so the level and menu
                // counts below judge the repeats.
                TapOn(c.button);
                continue;
            }
            const json answer = Send({{"cmd", "press"}, {"button", c.button}});
            if (i == 0) {
                EXPECT_EQ(answer["ok"], true) << answer.dump();
            } else {
                // A refusal is not enough: the error must say that the button already acted, which
                // tells this case from a hidden or still appearing button.
                EXPECT_EQ(answer["ok"], false) << answer.dump();
                EXPECT_NE(answer.value("error", std::string()).find("already acted"), std::string::npos)
                    << answer.dump();
            }
            // Puts the repeats in separate frames, so a guard that holds for a single frame would
            // not pass.
            Send({{"cmd", "step"}, {"frames", 1}});
        }
        // Continue shows the video; closing it early goes the No thanks way.
        if (std::string(c.button) == "ContinueButton") {
            EXPECT_EQ(PressWhenShown("CloseVideoButton", 2.0)["ok"], true);
        }
        ASSERT_TRUE(WaitForPage("UIMainMenu"));
        // Time for a second, late return to the menu or level load to show before the counts are
        // compared.
        Send({{"cmd", "wait"}, {"seconds", 2.0}});
        const json s = State();
        EXPECT_EQ(s["levelId"], levelBefore + c.levelsAdvanced);
        EXPECT_EQ(s["displayed"], json::array({"UIMainMenu"}));
        // Exactly one showing: the level counter alone would not reveal a double return after a
        // lost match, where it stays put.
        EXPECT_EQ(menuShows_, showsBefore + 1) << "the flow went back to the menu more than once";
    }
}

// EndMatch returns once the result page is up, and the press follows with no wait, so it meets the
// button while it is still appearing.
TEST_F(PagePressesTest, AButtonStillAppearingIsRefusedAndSaysSo) {
    EndMatch(true);
    const json next = Send({{"cmd", "press"}, {"button", "NextButton"}});
    EXPECT_EQ(next["ok"], false);
    EXPECT_NE(next.value("error", std::string()).find("not visible yet"), std::string::npos) << next.dump();
    TapOn("NextButton");
    // A fresh game starts at level 0 and the counter moves only when the result page is left, so 0
    // means the tap did nothing.
    EXPECT_EQ(State()["levelId"], 0) << "a tap on the unseen NEXT loaded a level";
    ASSERT_EQ(PressWhenShown("NextButton")["ok"], true);
    // The menu must be back before EndMatch below presses TapToPlayButton.
    ASSERT_TRUE(WaitForPage("UIMainMenu"));

    EndMatch(false);
    const json cont = Send({{"cmd", "press"}, {"button", "ContinueButton"}});
    EXPECT_EQ(cont["ok"], false);
    EXPECT_NE(cont.value("error", std::string()).find("not visible yet"), std::string::npos) << cont.dump();
}

TEST_F(PagePressesTest, ATapRightAfterStoreStartsNoMatchBehindTheStore) {
    ASSERT_EQ(Send({{"cmd", "press"}, {"button", "StoreButton"}})["ok"], true);
    // Six rounds (0, 5, up to 25) during the change of pages, each trying both ways to start a
    // match: a raw screen tap and a port press.
    for (int frame = 0; frame < 30; frame += 5) {
        Send({{"cmd", "tap"}, {"x", 540}, {"y", 960}});
        const json answer = Send({{"cmd", "press"}, {"button", "TapToPlayButton"}});
        EXPECT_EQ(answer["ok"], false) << answer.dump();
        Send({{"cmd", "step"}, {"frames", 3}});
    }
    ASSERT_TRUE(WaitForPage("UIStore"));
    const json s = State();
    EXPECT_EQ(s["gameplayActive"], false);
    EXPECT_EQ(s["displayed"], json::array({"UIStore"}));
}

TEST_F(PagePressesTest, PageReadsTheLastPageShownThroughTheChangeToAResult) {
    ASSERT_EQ(Send({{"cmd", "press"}, {"button", "TapToPlayButton"}})["ok"], true);
    ASSERT_TRUE(WaitForPage("UIGame"));
    Sink(PlayerBehaviour::instance->transform());
    std::vector<std::string> pages;
    for (int frame = 0; frame < 120; ++frame) {
        Send({{"cmd", "step"}, {"frames", 1}});
        const std::string page = State()["page"];
        // Only changes are stored, so the frames of one page fold into one entry. An empty or
        // passing name between the two pages, even for one frame, would add a third entry and fail
        // the comparison.
        if (pages.empty() || pages.back() != page) pages.push_back(page);
    }
    EXPECT_EQ(pages, (std::vector<std::string>{"UIGame", "UIGameOver"}));
}

}  // namespace
