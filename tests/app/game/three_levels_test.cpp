// Whole matches through the automation port, as a soak run plays them: the main menu over the built
// level, tap to play, the bot until the match ends, then Next or No thanks, level after level; and
// a second start that continues where the first one stopped.
#include <cmath>
#include <string>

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
};

TEST_F(ThreeLevelsTest, PlaysThreeMatchesInARowAndTheCounterCoinsAndPagesFollow) {
    ExpectBuiltLevelBehindMenu(0, 0);
    const std::string nickname = State()["nickname"];
    EXPECT_EQ(nickname.rfind("Guest", 0), 0u) << nickname;

    int levelId = 0;
    int coins = 0;
    int completed = 0;
    for (int match = 0; match < 3; ++match) {
        SCOPED_TRACE("match " + std::to_string(match + 1));
        ASSERT_EQ(Send({{"cmd", "press"}, {"button", "TapToPlayButton"}})["ok"], true);
        EXPECT_EQ(State()["gameplayActive"], true);
        ASSERT_TRUE(WaitForPage("UIGame"));
        ASSERT_EQ(Send({{"cmd", "autoplay"}, {"on", true}})["ok"], true);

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
        const int survived = static_cast<int>(std::trunc(end["survivedSeconds"].get<double>()));
        EXPECT_GT(survived, 0);
        // Coins picked up on the way come on top of the reward.
        EXPECT_GE(end["coins"].get<int>(), coins);

        if (end["page"] == "UIComplete") {
            ++completed;
            EXPECT_EQ(end["player"]["dead"], false);
            EXPECT_LE(end["playersLeft"].get<int>(), 1);
            EXPECT_GE(end["coins"].get<int>(), coins + survived);
            EXPECT_EQ(end["levelId"], levelId) << "the counter moves only when the page is left";
            coins = end["coins"];
            ASSERT_EQ(PressWhenShown("NextButton")["ok"], true);
            ++levelId;
        } else {
            EXPECT_EQ(end["player"]["dead"], true);
            coins = end["coins"];
            ASSERT_EQ(PressWhenShown("NoThanksButton")["ok"], true);
        }
        ExpectBuiltLevelBehindMenu(levelId, coins);
        EXPECT_EQ(State()["nickname"], nickname);
    }
    RecordProperty("completed", completed);
}

TEST_F(ThreeLevelsTest, ASecondStartContinuesWhereTheFirstStopped) {
    ASSERT_TRUE(WaitForPage("UIMainMenu"));
    ASSERT_EQ(Send({{"cmd", "nickname"}, {"text", "Tester"}})["ok"], true);
    ASSERT_EQ(Send({{"cmd", "press"}, {"button", "TapToPlayButton"}})["ok"], true);
    ASSERT_EQ(Send({{"cmd", "autoplay"}, {"on", true}})["ok"], true);
    ASSERT_TRUE(WaitFor([](const json& s) { return Displayed(s, "UIComplete") || Displayed(s, "UIGameOver"); },
                        kMatchLimitSeconds, 1.0));
    const json end = State();
    const bool won = Displayed(end, "UIComplete");
    ASSERT_EQ(PressWhenShown(won ? "NextButton" : "NoThanksButton")["ok"], true);
    ASSERT_TRUE(WaitForPage("UIMainMenu"));
    const json before = State();
    EXPECT_EQ(before["levelId"], won ? 1 : 0);

    RestartGame();
    ASSERT_TRUE(WaitForPage("UIMainMenu"));
    const json after = State();
    EXPECT_EQ(after["levelId"], before["levelId"]);
    EXPECT_EQ(after["coins"], before["coins"]);
    EXPECT_EQ(after["nickname"], "Tester");
}

TEST_F(ThreeLevelsTest, ButtonsOfPagesNotShownAreRefusedAndChangeNothing) {
    ASSERT_TRUE(WaitForPage("UIMainMenu"));
    for (const char* button : {"NextButton", "NoThanksButton", "ContinueButton", "HomeButton", "NoSuchHandler"}) {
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
