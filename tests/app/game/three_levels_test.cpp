// Whole matches through the automation port, as a soak run plays them: the main menu over the built
// level, tap to play, the bot until the match ends, then Next or No thanks, level after level; and
// a second start that continues where the first one stopped.
#include <cmath>
#include <string>

#include "engine/core/transform.h"
#include "game/characters/ai_controller.h"
#include "game/characters/enemy_behaviour.h"
#include "game/flow/level_controller.h"
#include "tests/app/game/game_run.h"

namespace {

using nlohmann::json;

// A match of the shipped levels ends well within this much game time.
constexpr double kMatchLimitSeconds = 400.0;

class ThreeLevelsTest : public tt::test::GameRun {
protected:
    // The menu of a freshly built level: everyone on the start storey, nobody out, no match running.
    void ExpectBuiltLevelBehindMenu(int levelId, int coins) {
        ASSERT_TRUE(WaitForPage("UIMainMenu"));
        const json s = State();
        EXPECT_EQ(s["levelId"], levelId);
        EXPECT_EQ(s["level"], levelId + 1);
        EXPECT_EQ(s["coins"], coins);
        EXPECT_EQ(s["gameplayActive"], false);
        EXPECT_GT(s["opponentsAlive"].get<int>(), 0);
        EXPECT_EQ(s["playersLeft"], s["opponentsAlive"].get<int>() + 1);
        EXPECT_EQ(s["player"]["dead"], false);
        EXPECT_EQ(s["player"]["layer"], 0) << s.dump();
        EXPECT_EQ(s["player"]["bricks"], 0);
        EXPECT_FALSE(s["player"]["cell"].is_null());
    }

    // Every opponent below the death height: they die in their next physics step.
    static void DropOpponentsIntoTheWater() {
        for (EnemyBehaviour* enemy : AIController::EnemiesList()) {
            if (enemy == nullptr || enemy->IsDied()) continue;
            const engine::Vector3 at = enemy->transform().position();
            enemy->transform().SetPosition({at.x, LevelController::DisableHeight() - 1.0f, at.z});
        }
    }
};

TEST_F(ThreeLevelsTest, PlaysThreeMatchesInARowAndTheCounterCoinsAndPagesFollow) {
    ExpectBuiltLevelBehindMenu(0, 0);
    const std::string nickname = State()["nickname"];
    EXPECT_EQ(nickname.rfind("Guest", 0), 0u) << nickname;

    int levelId = 0;
    int coins = 0;
    // The first and the last match are won by sending the opponents into the water after a few
    // seconds of play; the middle one the bot plays to its end, usually a fall.
    for (int match = 0; match < 3; ++match) {
        SCOPED_TRACE("match " + std::to_string(match + 1));
        const bool forceWin = match != 1;
        ASSERT_EQ(Send({{"cmd", "press"}, {"button", "TapToPlayButton"}})["ok"], true);
        EXPECT_EQ(State()["gameplayActive"], true);
        ASSERT_TRUE(WaitForPage("UIGame"));
        ASSERT_EQ(Send({{"cmd", "autoplay"}, {"on", true}})["ok"], true);

        int coinsBeforeReward = -1;
        if (forceWin) {
            Send({{"cmd", "wait"}, {"seconds", 4.0}});
            ASSERT_EQ(State()["gameplayActive"], true) << "the bot fell within four seconds";
            ASSERT_EQ(Send({{"cmd", "autoplay"}, {"on", false}})["ok"], true);
            Send({{"cmd", "step"}, {"frames", 1}});
            coinsBeforeReward = State()["coins"];
            DropOpponentsIntoTheWater();
        }
        ASSERT_TRUE(WaitFor(
            [](const json& s) {
                return (s["page"] == "UIComplete" && Displayed(s, "UIComplete")) ||
                       (s["page"] == "UIGameOver" && Displayed(s, "UIGameOver"));
            },
            kMatchLimitSeconds, 1.0))
            << State().dump();
        const json end = State();
        EXPECT_EQ(end["gameplayActive"], false);
        EXPECT_FALSE(Displayed(end, "UIGame"));
        EXPECT_EQ(end["levelId"], levelId) << "the counter moves only when the result page is left";
        const int survived = static_cast<int>(std::trunc(end["survivedSeconds"].get<double>()));
        EXPECT_GT(survived, 0);
        // Coins picked up on the way come on top of the reward.
        EXPECT_GE(end["coins"].get<int>(), coins);

        if (end["page"] == "UIComplete") {
            EXPECT_EQ(end["player"]["dead"], false);
            EXPECT_EQ(end["playersLeft"], 1);
            EXPECT_EQ(end["opponentsAlive"], 0);
            if (coinsBeforeReward >= 0) {
                EXPECT_EQ(end["coins"], coinsBeforeReward + survived);
            }
            coins = end["coins"];
            ASSERT_EQ(PressWhenShown("NextButton")["ok"], true);
            ++levelId;
        } else {
            EXPECT_FALSE(forceWin);
            EXPECT_EQ(end["player"]["dead"], true);
            coins = end["coins"];
            ASSERT_EQ(PressWhenShown("NoThanksButton")["ok"], true);
        }
        ExpectBuiltLevelBehindMenu(levelId, coins);
        EXPECT_EQ(State()["nickname"], nickname);
    }
    EXPECT_GE(levelId, 2);
}

TEST_F(ThreeLevelsTest, ASecondStartContinuesWhereTheFirstStopped) {
    ASSERT_TRUE(WaitForPage("UIMainMenu"));
    ASSERT_EQ(Send({{"cmd", "nickname"}, {"text", "Tester"}})["ok"], true);
    ASSERT_EQ(Send({{"cmd", "press"}, {"button", "TapToPlayButton"}})["ok"], true);
    ASSERT_EQ(Send({{"cmd", "autoplay"}, {"on", true}})["ok"], true);
    Send({{"cmd", "wait"}, {"seconds", 3.0}});
    DropOpponentsIntoTheWater();
    ASSERT_TRUE(WaitForPage("UIComplete"));
    ASSERT_EQ(PressWhenShown("NextButton")["ok"], true);
    ASSERT_TRUE(WaitForPage("UIMainMenu"));
    const json before = State();
    EXPECT_EQ(before["levelId"], 1);
    EXPECT_GT(before["coins"].get<int>(), 0);

    RestartGame();
    ExpectBuiltLevelBehindMenu(1, before["coins"]);
    EXPECT_EQ(State()["nickname"], "Tester");
}

TEST_F(ThreeLevelsTest, ButtonsOfPagesNotShownAreRefusedAndChangeNothing) {
    ASSERT_TRUE(WaitForPage("UIMainMenu"));
    for (const char* button :
         {"NextButton", "NoThanksButton", "ContinueButton", "HomeButton", "NoSuchHandler"}) {
        const json answer = Send({{"cmd", "press"}, {"button", button}});
        EXPECT_EQ(answer["ok"], false) << button;
        EXPECT_TRUE(answer["error"].is_string()) << button;
    }
    const json s = State();
    EXPECT_EQ(s["levelId"], 0);
    EXPECT_EQ(s["page"], "UIMainMenu");
    EXPECT_EQ(s["gameplayActive"], false);
    // During play the menu's own button is gone.
    ASSERT_EQ(Send({{"cmd", "press"}, {"button", "TapToPlayButton"}})["ok"], true);
    ASSERT_TRUE(WaitForPage("UIGame"));
    EXPECT_EQ(Send({{"cmd", "press"}, {"button", "TapToPlayButton"}})["ok"], false);
    EXPECT_EQ(Send({{"cmd", "nickname"}, {"text", "Late"}})["ok"], false);
}

}  // namespace
