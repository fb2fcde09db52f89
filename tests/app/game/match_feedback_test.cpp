// What the player is told during and after a match: an opponent falling out shows its name and the
// count left under the caption and pops the counter; the result pages show the player's placing;
// a win's reward is paid once however the player leaves its count-up.
#include <algorithm>
#include <string>

#include "engine/render/text_label_3d.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/characters/ai_controller.h"
#include "game/characters/enemy_behaviour.h"
#include "game/characters/player_behaviour.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_controller.h"
#include "game/ui/ui_complete.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_game.h"
#include "game/ui/ui_game_over.h"
#include "tests/app/game/game_run.h"

namespace {

class MatchFeedbackTest : public tt::test::GameRun {
protected:
    // Each test begins in play: the menu is up, the play button pressed, the game page shown, and
    // half a second has passed.
    void SetUp() override {
        ASSERT_TRUE(WaitForPage("UIMainMenu"));
        ASSERT_EQ(Send({{"cmd", "press"}, {"button", "TapToPlayButton"}})["ok"], true);
        ASSERT_TRUE(WaitForPage("UIGame"));
        Send({{"cmd", "wait"}, {"seconds", 0.5}});
    }
    // Moves a body one unit below the height at which the level takes characters out, keeping x
    // and z. The game itself notices the fall in the frames that follow, so callers must step or
    // wait before checking the result.
    static void Sink(engine::Transform& body) {
        const engine::Vector3 at = body.position();
        body.SetPosition({at.x, LevelController::DisableHeight() - 1.0f, at.z});
    }
};

TEST_F(MatchFeedbackTest, AnOpponentFallingOutIsAnnouncedAndTheCounterPops) {
    UIGame* hud = UIController::GetPage<UIGame>();
    EnemyBehaviour* juno = AIController::EnemiesList().front();
    // The name and the count are taken before the fall, as the announcement is built from both:
    // with 8 players before, it must end in "7 left".
    const std::string name = juno->nicknameText->text();
    const int before = LevelController::PlayersAmount();
    Sink(juno->transform());
    float widest = 0.0f;
    // The pop is short, so the scale is sampled after each of 20 single frames and the largest is
    // kept; one reading at the end could come after the label has shrunk back.
    for (int frame = 0; frame < 20; ++frame) {
        Send({{"cmd", "step"}, {"frames", 1}});
        widest = std::max(widest, hud->playerAmountsLabel.Rect()->localScale().x);
    }
    ASSERT_EQ(LevelController::PlayersAmount(), before - 1);
    EXPECT_GT(widest, 1.1f) << "the players-left pill did not pop";
    EXPECT_TRUE(hud->eventText->gameObject().activeInHierarchy());
    EXPECT_EQ(hud->eventText->text(), name + " fell! " + std::to_string(before - 1) + " left");
    // Waits a little past the caption's own display time, so the check follows that constant if it
    // changes.
    Send({{"cmd", "wait"}, {"seconds", UIGame::kEventSeconds + 0.2}});
    EXPECT_FALSE(hud->eventText->gameObject().activeInHierarchy());
}

TEST_F(MatchFeedbackTest, TheResultPagesShowThePlayersPlacing) {
    const int players = LevelController::initialPlayersAmount;
    // The first to fall takes the last place: with 8 players the page must read "#8 of 8".
    Sink(PlayerBehaviour::instance->transform());
    ASSERT_TRUE(WaitForPage("UIGameOver"));
    EXPECT_EQ(UIController::GetPage<UIGameOver>()->placingText->text(),
              "#" + std::to_string(players) + " of " + std::to_string(players));
    ASSERT_EQ(PressWhenShown("NoThanksButton")["ok"], true);
    ASSERT_TRUE(WaitForPage("UIMainMenu"));

    ASSERT_EQ(PressWhenShown("TapToPlayButton")["ok"], true);
    ASSERT_TRUE(WaitForPage("UIGame"));
    // No frame is stepped inside the loop, so the opponents are all below the limit when the game
    // next looks, and the player is left in first place.
    for (EnemyBehaviour* enemy : AIController::EnemiesList()) Sink(enemy->transform());
    ASSERT_TRUE(WaitForPage("UIComplete"));
    EXPECT_EQ(UIController::GetPage<UIComplete>()->placingText->text(), "#1 of " + std::to_string(players));
}

TEST_F(MatchFeedbackTest, AWinPaysItsRewardOnceAndATapFinishesTheCountWithoutMovingOn) {
    // Lets enough time pass for the reward, one coin per whole second survived, to reach the 2
    // asserted below.
    Send({{"cmd", "wait"}, {"seconds", 2.0}});
    const int before = State()["coins"];
    for (EnemyBehaviour* enemy : AIController::EnemiesList()) Sink(enemy->transform());
    // Polls at 1/60 second instead of the usual 0.25, so the page is caught near the start of its
    // count-up; the checks that follow depend on the count still running.
    ASSERT_TRUE(WaitFor([](const nlohmann::json& s) { return tt::test::GameRun::Displayed(s, "UIComplete"); },
                        5.0, 1.0 / 60.0));
    const nlohmann::json won = State();
    // The cast drops the fraction, so 2.9 seconds survived pay 2 coins.
    const int reward = static_cast<int>(won["survivedSeconds"].get<double>());
    ASSERT_GE(reward, 2);
    EXPECT_EQ(won["coins"], before + reward) << "paid as the match ends, before the page counts";
    int changes = 0;
    // Subscribed after the payment has been made, so that payment is not counted and any later
    // change to the balance shows up.
    GameController::OnCoinsChangedEvent.Add([&changes] { ++changes; });

    UIComplete* page = UIController::GetPage<UIComplete>();
    Send({{"cmd", "wait"}, {"seconds", 0.8}});
    EXPECT_EQ(page->balanceText->text(), std::to_string(before)) << "the page starts from the old balance";
    const nlohmann::json early = Send({{"cmd", "press"}, {"button", "NextButton"}});
    EXPECT_EQ(early["ok"], false) << "NEXT is not up during the count";
    Send({{"cmd", "tap"}, {"x", 540}, {"y", 1500}});
    EXPECT_EQ(page->rewardAmountsText->text(), "+" + std::to_string(reward));
    EXPECT_EQ(page->balanceText->text(), std::to_string(before + reward));
    EXPECT_EQ(State()["levelId"], 0) << "the tap only finished the count";

    ASSERT_EQ(Send({{"cmd", "press"}, {"button", "NextButton"}})["ok"], true) << "the next press moves on";
    ASSERT_TRUE(WaitForPage("UIMainMenu"));
    const nlohmann::json menu = State();
    // The level moves from 0 to 1 here, on leaving through the button, whereas the tap above left
    // it at 0.
    EXPECT_EQ(menu["levelId"], 1);
    EXPECT_EQ(menu["coins"], before + reward);
    EXPECT_EQ(changes, 0) << "the count and the flying coins never touch the saved balance";
}

}  // namespace
