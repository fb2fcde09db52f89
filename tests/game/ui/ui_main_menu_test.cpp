/*
 * Drives the main menu, and the HUD and store it hands over to, through events, typed names,
 * button presses and stepped time. The tests build the pages first, then act through UIController
 * or a named button and step the clock to just before and just after each expected change.
 * Preferences that a page reads while it is built must therefore be written before BuildScreens. A
 * hide without the immediate flag clears the menu's displayed state at once and its canvas 0.55 s
 * later, and several tests rest on that gap.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/time.h"
#include "tests/game/ui/pages_fixture.h"

namespace {

using Korvane::PrefsSettings;
using tt::test::PagesWorld;

class MainMenuTest : public PagesWorld {};

TEST_F(MainMenuTest, BalanceAndPlayersLeftFollowTheirEventsWhileThePagesAreEnabled) {
    BuildScreens();
    EXPECT_EQ(menu->coinsAmountsText->text(), "0");
    EXPECT_EQ(hud->cashAmountsText->text(), "0");
    GameController::SetCoins(1250);
    EXPECT_EQ(menu->coinsAmountsText->text(), "1250");
    EXPECT_EQ(hud->cashAmountsText->text(), "1250")
        << "the HUD follows the balance while it is not displayed";

    LevelController::SetPlayersAmount(7);
    // The test raises the event itself after setting the amount, as the label is refreshed by the
    // event's listeners.
    LevelController::OnPlayerAmountChangedEvent.Invoke();
    EXPECT_EQ(hud->playerAmountsText->text(), "7");

    // Switched off, the pages stop listening; switched on again, they listen again.
    menu->gameObject().SetActive(false);
    hud->gameObject().SetActive(false);
    GameController::SetCoins(3);
    LevelController::SetPlayersAmount(2);
    // Both changes are announced while the pages are off, so a listener left registered would show
    // 3 coins or 2 players below.
    LevelController::OnPlayerAmountChangedEvent.Invoke();
    EXPECT_EQ(menu->coinsAmountsText->text(), "1250");
    EXPECT_EQ(hud->playerAmountsText->text(), "7");
    menu->gameObject().SetActive(true);
    hud->gameObject().SetActive(true);
    GameController::SetCoins(4);
    EXPECT_EQ(menu->coinsAmountsText->text(), "4");
    EXPECT_EQ(hud->cashAmountsText->text(), "4");

    // The HUD refreshes its counter when shown.
    LevelController::SetPlayersAmount(5);
    // No player event is raised by hand after the amount became 5, so the new text has to come
    // from showing the page.
    UIController::ShowPage<UIGame>(false);
    EXPECT_EQ(hud->playerAmountsText->text(), "5");
}

TEST_F(MainMenuTest, NicknameFieldShowsAndSavesTheNameCleanedOrAGuestNameWhenEmpty) {
    // Saved before the pages are built, because the field must already hold the name when
    // BuildScreens returns.
    PrefsSettings::SetString(PrefsSettings::Key::Nickname, "Tiler");
    BuildScreens();
    engine::InputField* field = menu->nicknameInput;
    EXPECT_TRUE(field->gameObject().activeSelf());
    EXPECT_EQ(field->text(), "Tiler");
    EXPECT_EQ(field->characterLimit(), UIMainMenu::kNicknameMaxLength);

    struct Case {
        // An empty `saved` does not mean that an empty name is stored: it marks the inputs for
        // which a generated guest name is expected.
        std::string typed, saved;
    };
    const Case cases[] = {
        {"  Rob  ", "Rob"},
        {"Zo\xC3\xAB", "Zo\xC3\xAB"},                                  // Latin-1 letters stay
        {"Ann\xF0\x9F\x98\x80Lee", "AnnLee"},                          // an emoji the font lacks goes
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", "ABCDEFGHIJKLMNOP"},  // 16 characters at most
        {"", ""},                                                      // empty: a guest name
        {" \xF0\x9F\x8E\xB2 ", ""},                                    // nothing drawable left: a guest name
    };
    for (const Case& c : cases) {
        // The text goes in between activating and deactivating the field, like a real edit, and
        // the saved name is read once that edit has ended.
        field->ActivateInputField();
        field->SetText(c.typed);
        field->DeactivateInputField();
        const std::string saved = PrefsSettings::GetString(PrefsSettings::Key::Nickname);
        if (c.saved.empty()) {
            // rfind with position 0 can match only at the very start, so this is a prefix test;
            // whatever follows the prefix is left open.
            EXPECT_EQ(saved.rfind("Guest", 0), 0u) << c.typed << " saved as " << saved;
        } else {
            EXPECT_EQ(saved, c.saved) << c.typed;
        }
        EXPECT_EQ(field->text(), saved) << "the field shows what was saved";
    }
}

TEST_F(MainMenuTest, WithoutNicknamesTheFieldIsSwitchedOff) {
    PrefsSettings::SetString(PrefsSettings::Key::Nickname, "Tiler");
    // The first argument switches nicknames off. A name is saved beforehand so that the empty text
    // below proves it was not loaded, rather than that there was none.
    BuildScreens(false);
    EXPECT_FALSE(menu->nicknameInput->gameObject().activeSelf());
    EXPECT_EQ(menu->nicknameInput->text(), "") << "the saved name was not put in the field";
}

TEST_F(MainMenuTest, HideClearsTheFlagAtOnceAndTheCanvasAfterTheDelay) {
    BuildScreens();
    StepSeconds(1.0);
    UIController::HidePage<UIMainMenu>(false);
    EXPECT_FALSE(menu->IsPageDisplayed());
    EXPECT_EQ(menu->HIDDEN_PAGE_DELAY, 0.55f);
    // The two steps straddle the 0.55 s delay: the canvas is still on at 0.5 s and off at 0.6 s.
    StepSeconds(0.5);
    EXPECT_TRUE(CanvasOn(menu));
    StepSeconds(0.1);
    EXPECT_FALSE(CanvasOn(menu));
    EXPECT_TRUE(UILevelNumberText::IsDisplayed) << "the HUD takes the caption over";

    UIController::ShowPage<UIMainMenu>(true);
    EXPECT_TRUE(menu->IsPageDisplayed());
    // No time is stepped after the immediate show, so the scales must be at their end values
    // already, not on their way there.
    EXPECT_FLOAT_EQ(ScaleOf(menu->tapToPlayRect), 1.0f);
    EXPECT_FLOAT_EQ(ScaleOf(menu->coinsLabel.Rect()), 1.0f);
    UIController::HidePage<UIMainMenu>(true);
    EXPECT_FALSE(CanvasOn(menu));
    EXPECT_FALSE(menu->IsPageDisplayed());
}

TEST_F(MainMenuTest, StoreButtonHidesMenuCaptionAndButtonThenOpensTheStore) {
    BuildScreens();
    StepSeconds(1.0);
    engine::RectTransform* storeButton = menu->storeButtonRect.rect;
    const float shownX = storeButton->anchoredPosition().x;
    ASSERT_TRUE(Press("StoreButton"));
    EXPECT_FALSE(menu->IsPageDisplayed());
    // The checks fall at 0.08, 0.18, 0.53 and 0.58 s after the tap, on either side of the 0.1 s
    // wait for the slide and the 0.55 s wait for the store.
    StepSeconds(0.08);
    EXPECT_FLOAT_EQ(storeButton->anchoredPosition().x, shownX) << "the button waits 0.1 s";
    StepSeconds(0.1);
    EXPECT_NE(storeButton->anchoredPosition().x, shownX) << "the slide-out has started";
    StepSeconds(0.35);
    EXPECT_FALSE(store->IsPageDisplayed());
    StepSeconds(0.05);
    EXPECT_TRUE(store->IsPageDisplayed()) << "the store opens 0.55 s after the tap";
    EXPECT_EQ(UIController::CurrentPageName(), "UIStore");
    EXPECT_FALSE(UILevelNumberText::IsDisplayed);
    EXPECT_FLOAT_EQ(storeButton->anchoredPosition().x, menu->STORE_AD_RIGHT_OFFSET_X);
}

TEST_F(MainMenuTest, AShowWithinTheFirstTenthCancelsTheStoreButtonHideAndKeepsTheMenu) {
    BuildScreens();
    StepSeconds(1.0);
    engine::RectTransform* storeButton = menu->storeButtonRect.rect;
    const float shownX = storeButton->anchoredPosition().x;
    UIController::HidePage<UIMainMenu>(false);
    // 0.05 s is inside the button's 0.1 s wait, so the slide has not begun. The full second
    // stepped after the show then passes both that wait and the 0.55 s at which the canvas would
    // have gone off.
    StepSeconds(0.05);
    UIController::ShowPage<UIMainMenu>(false);
    StepSeconds(1.0);
    EXPECT_FLOAT_EQ(storeButton->anchoredPosition().x, shownX);
    EXPECT_TRUE(menu->IsPageDisplayed());
    EXPECT_TRUE(CanvasOn(menu)) << "the pending switch-off of the earlier hide was cancelled";
}

TEST_F(MainMenuTest, PromptPulsesOnRealTimeButPopsInOnGameTime) {
    // With the second argument false the prompt has not popped in yet, so game time can be stopped
    // while its scale is still zero.
    BuildScreens(true, false);
    engine::Time::SetTimeScale(0.0f);
    StepFrame();
    StepSeconds(1.0);
    EXPECT_FLOAT_EQ(ScaleOf(menu->tapToPlayRect), 0.0f) << "the pop-in waits for game time";
    engine::Time::SetTimeScale(1.0f);
    // Enough game time for the pop-in to end and the pulse to begin; only then is time stopped
    // again, to show that the pulse runs on without it.
    StepSeconds(0.6);
    ASSERT_NE(menu->tapToPlayPingPong, nullptr);
    EXPECT_TRUE(menu->tapToPlayPingPong->isActive);
    engine::Time::SetTimeScale(0.0f);
    // Both start outside the range of the pulse, 1.0 to 1.05, so the first frame replaces them and
    // they end up holding only scales that were seen.
    float smallest = 2.0f, largest = 0.0f;
    for (int i = 0; i < 120; ++i) {
        StepFrame();
        smallest = std::min(smallest, ScaleOf(menu->tapToPlayRect));
        largest = std::max(largest, ScaleOf(menu->tapToPlayRect));
    }
    EXPECT_NEAR(smallest, 1.0f, 0.01f);
    EXPECT_NEAR(largest, 1.05f, 0.01f);

    UIController::HidePage<UIMainMenu>(true);
    menu->HideTapToPlayText(true);
    // A missing case and an inactive one both count as stopped.
    EXPECT_FALSE(menu->tapToPlayPingPong != nullptr && menu->tapToPlayPingPong->isActive);
    EXPECT_FLOAT_EQ(ScaleOf(menu->tapToPlayRect), 0.0f);
}

TEST_F(MainMenuTest, HudHideDelayIsItsCoinsLabelDuration) {
    BuildScreens();
    UIController::ShowPage<UIGame>(false);
    StepSeconds(1.0);
    UIController::HidePage<UIGame>(false);
    // The delay is written by the hide itself, so it can be compared only after HidePage.
    EXPECT_FLOAT_EQ(hud->HiddenPageDelay, hud->coinsLabel.ShowHideDuration());
    // Unlike the menu, the HUD stays displayed until its delay has run out; the flag and the
    // canvas then go together.
    EXPECT_TRUE(hud->IsPageDisplayed());
    StepSeconds(hud->HiddenPageDelay + 0.02);
    EXPECT_FALSE(hud->IsPageDisplayed());
    EXPECT_FALSE(CanvasOn(hud));
    EXPECT_FLOAT_EQ(ScaleOf(hud->coinsLabel.Rect()), 0.0f);
}

TEST_F(MainMenuTest, TapToPlayStartsTheMatchAndTheHudFollows) {
    BuildScreens();
    StepSeconds(1.0);
    ASSERT_TRUE(Press("TapToPlayButton"));
    EXPECT_TRUE(LevelController::IsGameplayActive());
    EXPECT_FALSE(menu->IsPageDisplayed());
    // Just past the menu's 0.55 s hide, by when the HUD has to be the only page displayed.
    StepSeconds(0.6);
    EXPECT_TRUE(hud->IsPageDisplayed());
    EXPECT_EQ(UIController::DisplayedPageNames(), std::vector<std::string>{"UIGame"});
    EXPECT_EQ(UIController::CurrentPageName(), "UIGame");
}

}  // namespace
