/*
 * Drives the screens through the static interface of UIController and checks which page is
 * current, which pages are displayed and whether their canvases are on. Most tests call
 * BuildScreens, act on a page, then step frames or seconds, because animated shows and hides
 * finish only as time runs. Being current, being displayed and having an enabled canvas are
 * separate states here, and several tests set them apart on purpose. Screen size and dpi are set
 * before the screens are built where the scaling depends on them, and errors are checked by
 * counting log lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "game/ui/ui_style.h"
#include "tests/game/ui/pages_fixture.h"

namespace {

using tt::test::PagesWorld;

class UIControllerTest : public PagesWorld {};

TEST_F(UIControllerTest, StartShowsOnlyTheMainMenu) {
    BuildScreens();
    EXPECT_TRUE(menu->IsPageDisplayed());
    EXPECT_TRUE(CanvasOn(menu));
    for (const UIPage* page : std::vector<const UIPage*>{hud, complete, gameOver, store}) {
        EXPECT_FALSE(page->IsPageDisplayed()) << page->ClassName();
        EXPECT_FALSE(CanvasOn(page)) << page->ClassName();
    }
    EXPECT_EQ(UIController::CurrentPageName(), "UIMainMenu");
    EXPECT_EQ(UIController::DisplayedPageNames(), std::vector<std::string>{"UIMainMenu"});
    // The main canvas is the one on the controller's own object, not one of the pages' canvases.
    EXPECT_EQ(UIController::MainCanvas(), controller->GetComponent<engine::Canvas>());
}

TEST_F(UIControllerTest, EveryHideLeavesTheMainMenuCurrent) {
    BuildScreens();
    const std::vector<std::type_index> pages = {typeid(UIGame), typeid(UIComplete), typeid(UIGameOver),
                                                typeid(UIStore), typeid(UIMainMenu)};
    for (const std::type_index type : pages) {
        UIController::ShowPage(type, true);
        EXPECT_EQ(UIController::currentPage(), type);
        // The reset happens inside the call, before the animated hide ends. In the last pass the
        // main menu hides itself and still becomes current, so the current page need not be a
        // displayed one.
        UIController::HidePage(type, false);
        EXPECT_EQ(UIController::currentPage(), std::type_index(typeid(UIMainMenu)));
        // Lets the animated hide finish before the next page is shown.
        StepSeconds(1.0);
        // Hiding a page that is not shown still resets the current page.
        UIController::ShowPage<UIGame>(true);
        UIController::HidePage(typeid(UIComplete), true);
        EXPECT_EQ(UIController::currentPage(), std::type_index(typeid(UIMainMenu)));
        UIController::HidePage<UIGame>(true);
    }
}

TEST_F(UIControllerTest, ShowingADisplayedPageOnlyEnablesItsCanvasAndRaisesTheEvent) {
    BuildScreens();
    // The pop-ins must be over first; otherwise the scale of 1 checked at the end could not be
    // told from one still growing.
    StepSeconds(1.0);
    // Both handles are kept to be compared after the second show: a restarted animation would put
    // another case in their place.
    const auto pulse = menu->tapToPlayPingPong;
    const auto coinsPop = menu->coinsLabel.scaleCase();
    ASSERT_NE(pulse, nullptr);
    // Switched off by hand while the page still counts as displayed, which leaves the show one
    // visible thing to do.
    menu->Canvas()->SetEnabled(false);
    // Makes the store current, so that the return to the main menu can be seen in currentPage.
    UIController::ShowPage<UIStore>(true);
    int opened = 0;
    // Added after the store was shown, so only the show of the menu is counted.
    UIController::OnPageOpenedEvent.Add([&](UIPage* page, std::type_index type) {
        EXPECT_EQ(page, menu);
        EXPECT_EQ(type, std::type_index(typeid(UIMainMenu)));
        ++opened;
    });
    UIController::ShowPage<UIMainMenu>(false);
    EXPECT_TRUE(CanvasOn(menu));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(UIController::currentPage(), std::type_index(typeid(UIMainMenu)));
    EXPECT_EQ(menu->tapToPlayPingPong, pulse) << "the prompt's pulse was not restarted";
    EXPECT_TRUE(pulse->isActive);
    EXPECT_EQ(menu->coinsLabel.scaleCase(), coinsPop) << "no pop-in started again";
    EXPECT_FLOAT_EQ(ScaleOf(menu->coinsLabel.Rect()), 1.0f);
}

// A page class that is never handed to the controller. Only its type is used for the lookups; no
// object of it is made. The overrides are there because a complete page class needs them.
class StrayPage : public UIPage {
public:
    void Show() override { isPageDisplayed = true; }
    void Hide() override { isPageDisplayed = false; }
    void ShowImmediately() override { Show(); }
    void HideImmediately() override { Hide(); }
};

TEST_F(UIControllerTest, UnknownAndDuplicatePagesAreLoggedAndChangeNothing) {
    BuildScreens();
    log.Clear();
    UIController::ShowPage<StrayPage>(false);
    UIController::HidePage<StrayPage>(true);
    EXPECT_EQ(UIController::GetPage<StrayPage>(), nullptr);
    // One error for each of the three calls: the show, the hide and the lookup.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "StrayPage is registered"), 3);
    EXPECT_EQ(UIController::CurrentPageName(), "UIMainMenu");
}

TEST_F(UIControllerTest, PagesByClassNameAreTheRegisteredPagesWithTheirOwnHideDelays) {
    BuildScreens();
    // Three different values, so that a delay read from the wrong page shows up. The field on the
    // complete page is spelled differently from the other two.
    complete->HiddedPageDelay = 0.8f;
    gameOver->HiddenPageDelay = 0.6f;
    hud->HiddenPageDelay = 0.3f;
    const struct {
        const char* name;
        const UIPage* page;
        float hideDelay;
    } cases[] = {{"UIMainMenu", menu, menu->HIDDEN_PAGE_DELAY},
                 {"UIGame", hud, 0.3f},
                 {"UIComplete", complete, 0.8f},
                 {"UIGameOver", gameOver, 0.6f}};
    for (const auto& c : cases) {
        EXPECT_EQ(UIController::GetPage(std::string_view(c.name)), c.page) << c.name;
        EXPECT_FLOAT_EQ(UIController::PageHideDelay(c.name), c.hideDelay) << c.name;
        // Shown and hidden immediately, so the displayed flag can be checked without running
        // frames.
        UIController::ShowPage(std::string_view(c.name), true);
        EXPECT_TRUE(c.page->IsPageDisplayed()) << c.name;
        EXPECT_EQ(UIController::CurrentPageName(), c.name);
        UIController::HidePage(std::string_view(c.name), true);
        EXPECT_FALSE(c.page->IsPageDisplayed()) << c.name;
    }
    log.Clear();
    UIController::ShowPage(std::string_view("UIStray"), false);
    EXPECT_FLOAT_EQ(UIController::PageHideDelay("UIStray"), 0.0f);
    // The show and the delay query log one error each; the delay of an unknown class is 0.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "no page of class UIStray is registered"), 2);
    EXPECT_EQ(UIController::CurrentPageName(), "UIMainMenu");
}

TEST_F(UIControllerTest, ASecondPageOfTheSameClassIsNotRegistered) {
    UIGame* first = nullptr;
    {
        // The controller is added before its pages exist, so registration has to wait until the
        // scope ends, when `pages` is filled. The error is therefore looked for after the closing
        // brace.
        engine::BuildScope scope;
        engine::RectTransform& root = engine::CreateUIObject("UI");
        root.gameObject().AddComponent<engine::Canvas>();
        auto& registry = root.gameObject().AddComponent<UIController>();
        first = &ui_style::PageCanvas("First", root).gameObject().AddComponent<UIGame>();
        auto& second = ui_style::PageCanvas("Second", root).gameObject().AddComponent<UIGame>();
        registry.pages = {first, &second};
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "a second page of class UIGame"), 1);
    // The order of the list decides: the earlier page keeps the class.
    EXPECT_EQ(UIController::GetPage<UIGame>(), first);
    EXPECT_EQ(UIController::GamePage(), first);
}

// A screen in pixels with its dpi, and whether it should count as a tablet.
struct ScreenCase {
    int width, height;
    float dpi;
    bool tablet;
    const char* what;
};

TEST_F(UIControllerTest, TabletNeedsMoreThanSixAndAHalfInchesAndAnAspectUnderOnePointSeven) {
    // The diagonal in inches is the pixel diagonal over the dpi: 1560 x 2080 gives 2600 / 400 =
    // 6.5, which is not enough, while 1568 x 2080 gives about 6.51. The aspect is the longer side
    // over the shorter, so turning the device changes nothing. The two 100 dpi screens are over 19
    // inches, which leaves the aspect alone to decide.
    const ScreenCase cases[] = {
        {1080, 1920, 440.0f, false, "phone"},
        {1536, 2048, 264.0f, true, "tablet, 9.7 inches at 4:3"},
        {2048, 1536, 264.0f, true, "the same tablet held sideways"},
        {1560, 2080, 400.0f, false, "exactly 6.5 inches"},
        {1568, 2080, 400.0f, true, "just over 6.5 inches"},
        {1000, 1700, 100.0f, false, "aspect exactly 1.7"},
        {1000, 1699, 100.0f, true, "aspect just under 1.7"},
        {1536, 2048, 0.0f, false, "no dpi reported"},
    };
    for (const ScreenCase& c : cases) {
        engine::Screen::SetSize(c.width, c.height);
        engine::Screen::SetDpi(c.dpi);
        EXPECT_EQ(UIController::GetTabletStage(), c.tablet) << c.what;
    }
    // The last case left the dpi at 0, for which the size is 0 rather than a division by zero.
    EXPECT_NEAR(UIController::GetDeviceDiagonalSizeInInches(), 0.0f, 1e-6f);
    engine::Screen::SetDpi(264.0f);
    // The size is still 1536 x 2048, a diagonal of 2560 pixels: 2560 / 264 = 9.697.
    EXPECT_NEAR(UIController::GetDeviceDiagonalSizeInInches(), 9.697f, 0.01f);

    // The controller matches the height on a tablet and the width on a phone.
    BuildScreens();
    EXPECT_TRUE(UIController::IsTablet());
    EXPECT_FLOAT_EQ(UIController::MainCanvasScaler()->matchWidthOrHeight(), 1.0f);
}

TEST_F(UIControllerTest, PhonesMatchTheWidthAndAWideWindowTheHeight) {
    engine::Screen::SetDpi(440.0f);
    BuildScreens();
    EXPECT_FALSE(UIController::IsTablet());
    EXPECT_FLOAT_EQ(UIController::MainCanvasScaler()->matchWidthOrHeight(), 0.0f);
    // Made wide (a desktop window resized, full screen): the HUD keeps its size against the
    // height instead of growing with the width over the play.
    engine::Screen::SetSize(1600, 900);
    // The scaler follows the new size only when a frame runs. At 440 dpi this window is about 4.2
    // inches across, so it matches the height for being wide, not for being a tablet.
    StepFrame();
    EXPECT_FLOAT_EQ(UIController::MainCanvasScaler()->matchWidthOrHeight(), 1.0f);
    engine::Screen::SetSize(540, 960);
    StepFrame();
    EXPECT_FLOAT_EQ(UIController::MainCanvasScaler()->matchWidthOrHeight(), 0.0f);
}

TEST_F(UIControllerTest, PressButtonRefusesHiddenOrLockedButtonsAndPressesShownOnes) {
    BuildScreens();
    StepSeconds(1.0);
    std::string whyNot;
    // This button sits on a page that is not shown; the next handler belongs to no button at all.
    // Both are refused.
    EXPECT_FALSE(UIController::PressButton("NextButton", whyNot));
    EXPECT_NE(whyNot.find("NextButton"), std::string::npos) << whyNot;
    EXPECT_FALSE(UIController::PressButton("NoSuchHandler", whyNot));

    // The complete page's home button stays locked until the buttons fade in.
    UIController::ShowPage<UIComplete>(false);
    StepSeconds(0.5);
    EXPECT_FALSE(UIController::PressButton("HomeButton", whyNot));
    EXPECT_NE(whyNot.find("not interactable"), std::string::npos) << whyNot;
    UIController::HidePage<UIComplete>(true);

    // The menu's canvas stays on while it hides, but its page is no longer displayed.
    UIController::HidePage<UIMainMenu>(false);
    // Makes sure that the refusal below comes from the displayed flag and not from a canvas that
    // is already off.
    ASSERT_TRUE(CanvasOn(menu));
    EXPECT_FALSE(UIController::PressButton("TapToPlayButton", whyNot));
    EXPECT_NE(whyNot.find("UIMainMenu is not displayed"), std::string::npos) << whyNot;

    UIController::ShowPage<UIStore>(false);
    StepSeconds(0.5);
    EXPECT_TRUE(UIController::PressButton("CloseStoreButton", whyNot)) << whyNot;
    // The text still held the last refusal, so a successful press has to clear it.
    EXPECT_TRUE(whyNot.empty());
    // Time since the press: 0.4 s here, before the menu's return at 0.52 s, then 0.55 s, just
    // after it.
    StepSeconds(0.4);
    EXPECT_FALSE(menu->IsPageDisplayed());
    StepSeconds(0.15);
    EXPECT_TRUE(menu->IsPageDisplayed()) << "the close button brings the menu back after 0.52 s";
    // The store's panel slides out for 0.6 s, then its canvases go off.
    StepSeconds(0.1);
    // By now 0.65 s have passed since the press, beyond the 0.6 s slide.
    EXPECT_FALSE(store->IsPageDisplayed());
    EXPECT_FALSE(CanvasOn(store));
    EXPECT_EQ(UIController::DisplayedPageNames(), std::vector<std::string>{"UIMainMenu"});
}

}  // namespace
