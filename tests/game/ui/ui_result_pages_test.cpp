#include <gtest/gtest.h>

#include <string>

#include "tests/game/ui/pages_fixture.h"

namespace {

using tt::test::PagesWorld;

class ResultPagesTest : public PagesWorld {
protected:
    engine::Button* Home() const { return complete->homeButton; }
    float NextOpacity() const { return complete->nextButtonRef.fadeCanvasGroup->alpha(); }
    bool PulseRunning() const {
        return gameOver->continuePingPongCase != nullptr && gameOver->continuePingPongCase->isActive;
    }
    bool NoThanksOn() const {
        return gameOver->noThanksButton->gameObject().activeSelf() && gameOver->noThanksText->activeSelf();
    }
};

TEST_F(ResultPagesTest, CompletePageCountsTheRewardUpThenOffersTheButtons) {
    BuildScreens();
    LevelController::survivedSeconds = 12.9f;
    UIController::ShowPage<UIComplete>(false);
    EXPECT_FALSE(Home()->interactable());
    EXPECT_FLOAT_EQ(NextOpacity(), 0.0f);
    EXPECT_FLOAT_EQ(ScaleOf(complete->rewardLabel.Rect()), 0.0f);

    // Each chained step may start up to a frame early: a case made inside a pass runs in that pass.
    StepSeconds(0.5);
    EXPECT_FLOAT_EQ(ScaleOf(complete->rewardLabel.Rect()), 0.0f) << "the count waits for the title";
    StepSeconds(0.15);  // 0.65 s: counting
    const std::string midway = complete->rewardAmountsText->text();
    EXPECT_GT(ScaleOf(complete->rewardLabel.Rect()), 0.0f);
    EXPECT_NE(midway, "+0");
    EXPECT_NE(midway, "+12");
    StepSeconds(0.22);  // 0.87 s: the count is over
    EXPECT_EQ(complete->rewardAmountsText->text(), "+12");
    StepSeconds(0.43);  // 1.30 s: pulse and wait not over
    EXPECT_FALSE(Home()->interactable());
    EXPECT_FLOAT_EQ(NextOpacity(), 0.0f);
    StepSeconds(0.2);
    EXPECT_TRUE(Home()->interactable()) << "the home button unlocks as the buttons start to fade in";
    StepSeconds(0.45);
    EXPECT_FLOAT_EQ(NextOpacity(), 1.0f);
    EXPECT_FLOAT_EQ(complete->homeLabel.fadeCanvasGroup->alpha(), 1.0f);
    EXPECT_FLOAT_EQ(ScaleOf(complete->rewardLabel.Rect()), 1.0f);
    EXPECT_EQ(complete->rewardAmountsText->text(), "+12");
}

TEST_F(ResultPagesTest, ZeroRewardStillTakesItsCountTime) {
    BuildScreens();
    LevelController::survivedSeconds = 0.0f;
    UIController::ShowPage<UIComplete>(false);
    StepSeconds(0.6);
    EXPECT_EQ(complete->rewardAmountsText->text(), "+0");
    StepSeconds(0.7);  // 1.30 s; without the count's 0.3 s the buttons would be in at 1.15 s
    EXPECT_FALSE(Home()->interactable()) << "count 0.3 s, pulse 0.4 s and wait 0.2 s come first";
    StepSeconds(0.2);
    EXPECT_TRUE(Home()->interactable());
    EXPECT_EQ(complete->rewardAmountsText->text(), "+0");
}

TEST_F(ResultPagesTest, ResultPagesWriteTheirHideDelaysAndSwitchOffAfterThem) {
    BuildScreens();
    complete->HiddedPageDelay = 9.0f;
    UIController::HidePage<UIComplete>(false);
    EXPECT_EQ(complete->HiddedPageDelay, 9.0f) << "a page that is not displayed keeps its delay";

    UIController::ShowPage<UIComplete>(false);
    UIController::ShowPage<UIGameOver>(false);
    StepSeconds(2.0);
    UIController::HidePage<UIComplete>(false);
    UIController::HidePage<UIGameOver>(false);
    EXPECT_FLOAT_EQ(complete->HiddedPageDelay, 0.25f);
    EXPECT_FLOAT_EQ(gameOver->HiddenPageDelay, 0.3f);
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
    gameOver->noThanksDelay = 1.0f;
    UIController::ShowPage<UIGameOver>(false);
    EXPECT_FALSE(NoThanksOn());
    EXPECT_FLOAT_EQ(ScaleOf(gameOver->continueButton.Rect()), 0.0f);
    StepSeconds(0.22);
    EXPECT_FLOAT_EQ(ScaleOf(gameOver->levelFailed.Rect()), 0.0f) << "the content waits 0.24 s";
    StepSeconds(0.6);  // 0.82 s: the continue button has popped in (0.24 + 0.55)
    EXPECT_TRUE(PulseRunning());
    EXPECT_FALSE(NoThanksOn());
    StepSeconds(0.44);  // 1.26 s
    EXPECT_TRUE(NoThanksOn()) << "switched on 0.24 s plus the delay after the show";
}

TEST_F(ResultPagesTest, NoThanksStillComesOnWhenThePageWasHiddenFirst) {
    BuildScreens();
    gameOver->noThanksDelay = 1.0f;
    UIController::ShowPage<UIGameOver>(false);
    StepSeconds(0.5);
    UIController::HidePage<UIGameOver>(false);
    StepSeconds(0.4);
    EXPECT_FALSE(gameOver->IsPageDisplayed());
    EXPECT_FALSE(NoThanksOn());
    StepSeconds(0.4);
    EXPECT_TRUE(NoThanksOn());

    // The next show switches it off again in its reset, and stops a pulse left from before.
    UIController::ShowPage<UIGameOver>(false);
    EXPECT_FALSE(NoThanksOn());
    EXPECT_FALSE(PulseRunning());
    StepSeconds(0.1);
    EXPECT_FLOAT_EQ(ScaleOf(gameOver->continueButton.Rect()), 0.0f);
}

TEST_F(ResultPagesTest, ImmediateShowsReachTheirEndStates) {
    BuildScreens();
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
    StepSeconds(0.9);
    EXPECT_FALSE(NoThanksOn());
    StepSeconds(0.15);
    EXPECT_TRUE(NoThanksOn()) << "half the delay on the immediate path";
    UIController::HidePage<UIGameOver>(true);
    EXPECT_FALSE(PulseRunning());
}

}  // namespace
