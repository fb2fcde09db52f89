/*
 * Checks the level complete and game over pages along their timelines, with each step landing
 * between two expected changes. For a win the coins are saved and paid first and the page is shown
 * afterwards, so it only animates from the balance before the reward to the one already saved. The
 * tests therefore watch the saved coins and the number of coin events as well as the texts. For a
 * loss they follow the continue button's pulse and the delayed no-thanks button, including what a
 * hide or a new show does to them.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/game/ui/pages_fixture.h"

namespace {

using tt::test::PagesWorld;

class ResultPagesTest : public PagesWorld {
protected:
    ResultPagesTest() {
        // Counts the balance events, so a test can tell a payment made by the flow from one made
        // by the page, which must make none.
        GameController::OnCoinsChangedEvent.Add([this] { ++coinChanges_; });
    }
    // The flow's part of a win: `balance` coins saved, then the whole seconds of `survived` paid.
    static void WinWith(int balance, float survived) {
        // The balance is overwritten before the award adds to it, so calls do not build on each
        // other. The survived time stays set afterwards, and the page takes the reward it displays
        // from it.
        Korvane::PrefsSettings::SetInt(Korvane::PrefsSettings::Key::Coins, balance);
        LevelController::survivedSeconds = survived;
        LevelController::AwardLevel();
    }
    static int SavedCoins() { return Korvane::PrefsSettings::GetInt(Korvane::PrefsSettings::Key::Coins); }
    std::string Balance() const { return complete->balanceText->text(); }

    engine::Button* Home() const { return complete->homeButton; }
    float NextOpacity() const { return complete->nextButtonRef.fadeCanvasGroup->alpha(); }
    int coinChanges_ = 0;
    bool PulseRunning() const {
        // The case may not exist before the first pulse; that counts as not running.
        return gameOver->continuePingPongCase != nullptr && gameOver->continuePingPongCase->isActive;
    }
    bool NoThanksOn() const {
        // True only when button and text are both on, so a false result can also mean that just
        // one of them is off.
        return gameOver->noThanksButton->gameObject().activeSelf() && gameOver->noThanksText->activeSelf();
    }
};

TEST_F(ResultPagesTest, CompletePageCountsTheRewardUpFliesTheCoinsHomeThenOffersTheButtons) {
    BuildScreens();
    // Taken after building, so events raised by the setup do not count.
    const int changesBefore = coinChanges_;
    WinWith(88, 12.9f);  // pays 12: the balance is 100 before the page shows
    ASSERT_EQ(coinChanges_, changesBefore + 1);
    UIController::ShowPage<UIComplete>(false);
    EXPECT_FALSE(Home()->interactable());
    EXPECT_FLOAT_EQ(NextOpacity(), 0.0f);
    EXPECT_FLOAT_EQ(ScaleOf(complete->rewardLabel.Rect()), 0.0f);
    EXPECT_EQ(Balance(), "88") << "the balance the player had before the reward";

    // Each chained step may start up to a frame early: a case made inside a pass runs in that pass.
    StepSeconds(0.5);
    EXPECT_FLOAT_EQ(ScaleOf(complete->rewardLabel.Rect()), 0.0f) << "the count waits for the title";
    EXPECT_EQ(complete->confetti.Visible(), 0);
    StepSeconds(0.6);  // 1.1 s: counting, the confetti flying
    // Compared with both ends only: the exact number midway depends on the easing and the frame
    // times.
    const std::string midway = complete->rewardAmountsText->text();
    EXPECT_GT(ScaleOf(complete->rewardLabel.Rect()), 0.0f);
    EXPECT_NE(midway, "+0");
    EXPECT_NE(midway, "+12");
    EXPECT_EQ(complete->confetti.Visible(), Confetti::kPieces);
    EXPECT_EQ(Balance(), "88");
    StepSeconds(0.68);  // 1.78 s: the count is over, the first coins are in the air
    EXPECT_EQ(complete->rewardAmountsText->text(), "+12");
    EXPECT_GT(complete->coinFlights.InAir(), 0);
    EXPECT_EQ(Balance(), "88");
    StepSeconds(0.5);  // 2.28 s
    EXPECT_FALSE(Home()->interactable());
    // The label has to hold a bare number here, as stoi throws on text that does not start with
    // one.
    const int ticked = std::stoi(Balance());
    EXPECT_GT(ticked, 88) << "the balance ticks up as the coins land";
    EXPECT_LT(ticked, 100);
    // 2.40 s: the unlock falls between this check and the one at 2.28 s.
    StepSeconds(0.12);
    EXPECT_TRUE(Home()->interactable()) << "the home button unlocks as the buttons start to fade in";
    StepSeconds(0.4);  // 2.8 s: every coin has landed
    EXPECT_EQ(Balance(), "100");
    EXPECT_EQ(complete->coinFlights.InAir(), 0);
    EXPECT_EQ(complete->coinFlights.Landed(), CoinFlights::kMaxCoins);
    EXPECT_FLOAT_EQ(NextOpacity(), 1.0f);
    EXPECT_FLOAT_EQ(complete->homeLabel.fadeCanvasGroup->alpha(), 1.0f);
    EXPECT_FLOAT_EQ(ScaleOf(complete->rewardLabel.Rect()), 1.0f);
    EXPECT_EQ(complete->rewardAmountsText->text(), "+12");
    StepSeconds(0.3);
    EXPECT_EQ(complete->confetti.Visible(), 0) << "the confetti has fallen and gone";
    EXPECT_EQ(SavedCoins(), 100);
    EXPECT_EQ(coinChanges_, changesBefore + 1) << "the page only animates: the flow paid once";
}

TEST_F(ResultPagesTest, ZeroRewardFliesNoCoinsAndStillTakesItsCountTime) {
    BuildScreens();
    // Zero seconds survived pays nothing, so the balance must stay at 40 throughout.
    WinWith(40, 0.0f);
    UIController::ShowPage<UIComplete>(false);
    StepSeconds(0.6);
    EXPECT_EQ(complete->rewardAmountsText->text(), "+0");
    StepSeconds(1.6);  // 2.2 s; without the count's time the buttons would be in long ago
    EXPECT_FALSE(Home()->interactable()) << "count, pulse and wait come first";
    EXPECT_EQ(complete->coinFlights.InAir(), 0);
    // 2.4 s, the same moment by which the buttons unlock after a real reward, so an empty count
    // shortens nothing.
    StepSeconds(0.2);
    EXPECT_TRUE(Home()->interactable());
    EXPECT_EQ(complete->rewardAmountsText->text(), "+0");
    EXPECT_EQ(Balance(), "40");
}

TEST_F(ResultPagesTest, ATapDuringTheEntranceFinishesItAtOnceAndPressesNothingElse) {
    struct Case {
        const char* when;
        double seconds;
    };
    BuildScreens();
    // The three times fall in different phases: before the count starts, during it, and after it
    // with coins in the air. The skip has to clean up something different in each.
    for (const Case& c : {Case{"title popping in", 0.1}, Case{"counting", 1.0}, Case{"coins flying", 2.0}}) {
        SCOPED_TRACE(c.when);
        // Each round starts again from 5 saved coins, and 30.4 s pays 30, so every round ends on
        // 35.
        WinWith(5, 30.4f);
        UIController::ShowPage<UIComplete>(false);
        StepSeconds(c.seconds);
        // Read after the award, so the comparison below covers the skip alone.
        const int changes = coinChanges_;
        ASSERT_TRUE(Press("SkipRewardCount"));
        EXPECT_EQ(complete->rewardAmountsText->text(), "+30");
        EXPECT_EQ(Balance(), "35");
        EXPECT_EQ(complete->coinFlights.InAir(), 0);
        EXPECT_TRUE(Home()->interactable());
        EXPECT_FLOAT_EQ(NextOpacity(), 1.0f);
        EXPECT_FLOAT_EQ(ScaleOf(complete->rewardLabel.Rect()), 1.0f);
        EXPECT_TRUE(ButtonNamed(*complete, "NextButton")->IsVisible()) << "the next tap can move on";
        EXPECT_FALSE(Press("SkipRewardCount")) << "the catcher is gone once the buttons are up";
        EXPECT_EQ(coinChanges_, changes);
        // Even from the earliest tap, at 0.1 s, this reaches 2.6 s, beyond the point where the
        // untouched entrance would have counted up and unlocked the buttons.
        StepSeconds(2.5);
        EXPECT_EQ(Balance(), "35") << "nothing left running changes the numbers afterwards";
        EXPECT_EQ(complete->rewardAmountsText->text(), "+30");
        EXPECT_EQ(SavedCoins(), 35);
        // Hidden at once, so the next round's show starts from a page that is off.
        UIController::HidePage<UIComplete>(true);
    }
}

TEST_F(ResultPagesTest, LeavingWhileCoinsFlyLandsThemAndAFreshShowStartsOver) {
    BuildScreens();
    WinWith(0, 9.0f);
    UIController::ShowPage<UIComplete>(false);
    // Between 2.4 s, when the buttons unlock, and 2.8 s, when the last coin is down.
    StepSeconds(2.45);  // the buttons are up, the last coins still in the air
    ASSERT_GT(complete->coinFlights.InAir(), 0);
    UIController::HidePage<UIComplete>(false);
    // No time has passed since the hide, so the coins are landed by the call itself and not by the
    // end of its delay.
    EXPECT_EQ(complete->coinFlights.InAir(), 0);
    EXPECT_EQ(Balance(), "9");
    // Longer than the page's 0.25 s hide delay, so it is really off before it is shown again.
    StepSeconds(0.3);
    ASSERT_FALSE(complete->IsPageDisplayed());

    // Shown again mid-way through and dropped at once: nothing keeps flying on a page that is off.
    UIController::ShowPage<UIComplete>(false);
    EXPECT_EQ(Balance(), "0") << "each showing starts from the balance before the reward";
    // Within the flight: the count is over by 1.78 s and coins are still landing at 2.28 s.
    StepSeconds(1.9);
    UIController::HidePage<UIComplete>(true);
    EXPECT_EQ(complete->coinFlights.InAir(), 0);
    EXPECT_EQ(complete->confetti.Visible(), 0);
    // Two showings, one award: the 9 coins are in the save once.
    EXPECT_EQ(SavedCoins(), 9);
}

TEST_F(ResultPagesTest, ResultPagesWriteTheirHideDelaysAndSwitchOffAfterThem) {
    BuildScreens();
    // A value no hide would write, so that an overwritten delay is noticed.
    complete->HiddedPageDelay = 9.0f;
    UIController::HidePage<UIComplete>(false);
    EXPECT_EQ(complete->HiddedPageDelay, 9.0f) << "a page that is not displayed keeps its delay";

    UIController::ShowPage<UIComplete>(false);
    // Both pages are up together, so one clock can be checked against both delays.
    UIController::ShowPage<UIGameOver>(false);
    StepSeconds(2.0);
    UIController::HidePage<UIComplete>(false);
    UIController::HidePage<UIGameOver>(false);
    EXPECT_FLOAT_EQ(complete->HiddedPageDelay, 0.25f);
    EXPECT_FLOAT_EQ(gameOver->HiddenPageDelay, 0.3f);
    // 0.27 s lies between the delays of 0.25 and 0.3 s, so only the complete page is off; the next
    // step, to 0.32 s, passes the second one too.
    StepSeconds(0.27);
    EXPECT_FALSE(complete->IsPageDisplayed());
    EXPECT_FALSE(CanvasOn(complete));
    EXPECT_TRUE(gameOver->IsPageDisplayed());
    StepSeconds(0.05);
    EXPECT_FALSE(gameOver->IsPageDisplayed());
    EXPECT_FALSE(CanvasOn(gameOver));
    EXPECT_FALSE(PulseRunning()) << "the continue pulse stops with the page";
}

TEST_F(ResultPagesTest, GameOverPopsInThenPulsesAndSwitchesNoThanksOnAfterItsDelay) {
    BuildScreens();
    // Set before the show, replacing the page's own value so that the times below are fixed: the
    // button is due at 0.24 + 1.0 = 1.24 s.
    gameOver->noThanksDelay = 1.0f;
    UIController::ShowPage<UIGameOver>(false);
    EXPECT_FALSE(NoThanksOn());
    EXPECT_FLOAT_EQ(ScaleOf(gameOver->continueButton.Rect()), 0.0f);
    StepSeconds(0.22);
    EXPECT_FLOAT_EQ(ScaleOf(gameOver->levelFailed.Rect()), 0.0f) << "the content waits 0.24 s";
    StepSeconds(0.6);  // 0.82 s: the continue button has popped in (0.24 + 0.55)
    EXPECT_TRUE(PulseRunning());
    EXPECT_FALSE(NoThanksOn());
    // The earlier check at 0.82 s and this one at 1.26 s enclose the due time of 1.24 s.
    StepSeconds(0.44);  // 1.26 s
    EXPECT_TRUE(NoThanksOn()) << "switched on 0.24 s plus the delay after the show";
}

TEST_F(ResultPagesTest, NoThanksStillComesOnWhenThePageWasHiddenFirst) {
    BuildScreens();
    gameOver->noThanksDelay = 1.0f;
    UIController::ShowPage<UIGameOver>(false);
    StepSeconds(0.5);
    UIController::HidePage<UIGameOver>(false);
    // 0.9 s after the show and 0.4 s after the hide: the page is off, its delay being 0.3 s, but
    // the no-thanks button is not due until 1.24 s.
    StepSeconds(0.4);
    EXPECT_FALSE(gameOver->IsPageDisplayed());
    EXPECT_FALSE(NoThanksOn());
    StepSeconds(0.4);
    // At 1.3 s it has come on although the page is off: hiding does not cancel the pending
    // switch-on, so the next show must reset it.
    EXPECT_TRUE(NoThanksOn());

    // The next show switches it off again in its reset, and stops a pulse left from before.
    UIController::ShowPage<UIGameOver>(false);
    EXPECT_FALSE(NoThanksOn());
    EXPECT_FALSE(PulseRunning());
    // Still inside the 0.24 s wait, so the continue button must be at the zero scale the reset
    // gave it.
    StepSeconds(0.1);
    EXPECT_FLOAT_EQ(ScaleOf(gameOver->continueButton.Rect()), 0.0f);
}

TEST_F(ResultPagesTest, ImmediateShowsReachTheirEndStates) {
    BuildScreens();
    // Set directly, without an award, since only the displayed reward matters here. The immediate
    // show writes 12.5 with its fraction, whereas the animated one ends on whole seconds.
    LevelController::survivedSeconds = 12.5f;
    UIController::ShowPage<UIComplete>(true);
    EXPECT_EQ(complete->rewardAmountsText->text(), "+12.5");
    EXPECT_TRUE(Home()->interactable());
    EXPECT_FLOAT_EQ(NextOpacity(), 1.0f);
    EXPECT_FLOAT_EQ(complete->backgroundFade.fadeCanvasGroup->alpha(), 1.0f);
    EXPECT_FLOAT_EQ(ScaleOf(complete->levelCompleteLabel.Rect()), 1.0f);
    UIController::HidePage<UIComplete>(true);
    EXPECT_FALSE(CanvasOn(complete));

    gameOver->noThanksDelay = 2.0f;
    UIController::ShowPage<UIGameOver>(true);
    EXPECT_FLOAT_EQ(ScaleOf(gameOver->continueButton.Rect()), 1.0f);
    EXPECT_TRUE(PulseRunning());
    // Half of the 2 s delay is 1 s, with no 0.24 s wait before it: off at 0.9 s and on at 1.05 s.
    StepSeconds(0.9);
    EXPECT_FALSE(NoThanksOn());
    StepSeconds(0.15);
    EXPECT_TRUE(NoThanksOn()) << "half the delay on the immediate path";
    UIController::HidePage<UIGameOver>(true);
    EXPECT_FALSE(PulseRunning());
}

}  // namespace
