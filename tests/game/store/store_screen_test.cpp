/*
 * Drives the store page as a player would, through taps, swipes and its buttons, and checks what
 * the cells and buttons show against the state kept by StoreController and GameController. Each
 * test calls Open first, which builds the screen, the store and the user interface and then shows
 * the page; the page and cell helpers are of use only after that. Time passes only when a test
 * steps frames, so animations are checked at chosen moments. The last part repeats the layout
 * checks over several screen sizes.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/platform/platform.h"
#include "engine/ui/ui.h"
#include "framework/prefs/prefs_settings.h"
#include "framework/tween/tween.h"
#include "game/flow/game_controller.h"
#include "game/store/store_controller.h"
#include "game/ui/product_preview.h"
#include "game/ui/store_item_ui.h"
#include "game/ui/store_page.h"
#include "game/ui/store_tab.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_store.h"
#include "tests/game/store/store_fixture.h"
#include "tests/support/headless_world.h"

namespace {

// The store page over the small catalogue (colours 0..3 on Page1 and 4 on Page2, hats 5..7),
// opened at once on the colours tab.
class StoreScreenTest : public tt::test::HeadlessWorld {
protected:
    void Open(int coins = 0, int width = 1080, int height = 1920) {
        // The size and safe area are set before anything is built, so the canvas is laid out for
        // this screen from the start.
        engine::Screen::SetSize(width, height);
        engine::Screen::SetSafeArea({0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)});
        engine::GameObject::Create("Tween").AddComponent<Korvane::Tween>().Init(300, 30, 30, false);
        scene = std::make_unique<tt::test::StoreScene>();
        {
            engine::BuildScope scope;
            UIController::Build();
            engine::GameObject::Create("Game Controller").AddComponent<GameController>();
        }
        StepFrame();
        // Coins come before the page is shown, because the unlock button takes its state when the
        // page is refreshed and not when the coins change.
        GameController::SetCoins(coins);
        store = UIController::GetPage<UIStore>();
        UIController::ShowPage<UIStore>(true);
        // Gives the layout and the opening some frames to settle before positions are read.
        StepFrames(10);
    }

    // Indexes count from 0, and at() throws on a page or cell that does not exist, so a wrong
    // index fails the test at once.
    StorePage* Page(int index) const { return UIStore::PagesList().at(static_cast<std::size_t>(index)); }
    StoreItemUI* Cell(int page, int index) const {
        return Page(page)->StoreItemsList().at(static_cast<std::size_t>(index));
    }
    float HolderX() const { return store->pagesHolderTransform->anchoredPosition().x; }
    // A swipe of `share` of the canvas width to the left (negative: to the right), in screen pixels.
    void Swipe(float share) {
        // Turns canvas units into screen pixels. A share of 0.2 is 216 of the 1080 canvas units;
        // at a scale of 1 the finger goes from x = 600 to 384.
        const float scale = UIController::MainCanvasScaler()->scaleFactor();
        const engine::Vector2 press(600.0f, 800.0f);
        const engine::Vector2 to(press.x - share * 1080.0f * scale, press.y);
        store->OnDrag(press, to);
        store->OnEndDrag(press, to);
        // Leaves time for the pages to glide to their resting place.
        StepSeconds(0.5);
    }

    std::unique_ptr<tt::test::StoreScene> scene;
    UIStore* store = nullptr;
};

TEST_F(StoreScreenTest, OpensOnTheColoursWithTwoPagesOfCellsAndTheVideoCaption) {
    Open();
    EXPECT_TRUE(store->IsPageDisplayed());
    EXPECT_EQ(UIStore::CurrentProductType(), StoreProductType::CharacterColorProduct);
    EXPECT_EQ(UIStore::PagesAmount(), 2);
    EXPECT_EQ(Page(0)->StoreItemsList().size(), 4u);
    EXPECT_EQ(Page(1)->StoreItemsList().size(), 1u);
    EXPECT_EQ(store->coinsForAdsText->text(), "GET\n50");
    EXPECT_EQ(store->unlockRandomPriceText->text(), "100");
    // Colour cells: the colour, no icon; the default one selected and open, the others locked.
    EXPECT_EQ(Cell(0, 1)->productImage->color(), engine::Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(Cell(0, 1)->productImage->sprite(), nullptr);
    EXPECT_EQ(Cell(0, 0)->outlineImage->color(), Cell(0, 0)->outlineColorSelected);
    EXPECT_FALSE(Cell(0, 0)->lockedImage->gameObject().activeSelf());
    EXPECT_TRUE(Cell(0, 1)->lockedImage->gameObject().activeSelf());

    ASSERT_TRUE(store->tabsList.size() == 2u);
    store->tabsList[1]->OnClick();
    EXPECT_EQ(UIStore::CurrentProductType(), StoreProductType::CharacterHatProduct);
    EXPECT_EQ(UIStore::PagesAmount(), 1);
    ASSERT_EQ(Page(0)->StoreItemsList().size(), 3u);
    for (StoreItemUI* cell : Page(0)->StoreItemsList()) {
        EXPECT_EQ(cell->productImage->color(), engine::Color::white());
        EXPECT_NE(cell->productImage->sprite(), nullptr);
    }
    EXPECT_EQ(store->unlockRandomPriceText->text(), "150");
}

TEST_F(StoreScreenTest, SwipesTurnThePageFromAFifthOfTheCanvasWidth) {
    Open();
    const float width = UIStore::PageWidth();
    // The steps build on each other: each swipe starts from the page the one before left. A share
    // of 0.19 stays on page 0, 0.2 moves to page 1, and -0.3 comes back.
    struct Step {
        const char* name;
        float share;
        int page;
    } steps[] = {
        {"19 % snaps back", 0.19f, 0},
        {"20 % turns to the next page", 0.2f, 1},
        {"past the last page snaps back", 0.5f, 1},
        {"back to the first page", -0.3f, 0},
        {"before the first page snaps back", -0.5f, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        Swipe(s.share);
        EXPECT_EQ(UIStore::CurrentPageIndex(), s.page);
        // The holder moves left by one page width for each page, so page 1 rests at minus one
        // width.
        EXPECT_FLOAT_EQ(HolderX(), -width * static_cast<float>(s.page));
    }
    // While the finger moves the pages follow at 80 % of its travel.
    store->OnDrag({600.0f, 800.0f}, {500.0f, 800.0f});
    // The finger moved 100 pixels to the left, of which 80 count; dividing by the scale gives
    // canvas units. The page at rest is the first, so there is no offset to add.
    EXPECT_FLOAT_EQ(HolderX(), -80.0f / UIController::MainCanvasScaler()->scaleFactor());
}

TEST_F(StoreScreenTest, TheRandomUnlockButtonFollowsTheCoinsAndTheClosedProducts) {
    // One coin short of the colour price: the button is shown but cannot be pressed.
    Open(99);
    EXPECT_TRUE(store->unlockRandomButton->gameObject().activeSelf());
    EXPECT_FALSE(store->unlockRandomButton->interactable());
    GameController::SetCoins(100);
    store->UpdateCurrentPage(false);
    EXPECT_TRUE(store->unlockRandomButton->interactable());
    // These were the closed colours of the first page. Colour 4 on the second page is still
    // locked, so the button goes by the current page alone.
    for (int id : {1, 2, 3}) StoreController::UnlockProduct(id);
    store->UpdateCurrentPage(true);
    EXPECT_FALSE(store->unlockRandomButton->gameObject().activeSelf());
}

TEST_F(StoreScreenTest, WithOneClosedProductTheRandomUnlockBuysItAtOnce) {
    Open(130);
    for (int id : {1, 2}) StoreController::UnlockProduct(id);
    store->UpdateCurrentPage(true);
    // These are places on the page, not product ids. They agree here because the first page starts
    // with colour 0.
    ASSERT_EQ(UIStore::ClosedSkinsOnCurrentPageIndexes(), (std::vector<int>{3}));
    store->UnlockRandomButton();
    // With a single candidate there is nothing to choose between, so no highlight runs and the
    // purchase is complete when the call returns.
    EXPECT_FALSE(UIStore::IsAnimationRunning());
    EXPECT_TRUE(StoreController::IsProductUnlocked(3));
    EXPECT_EQ(StoreController::SelectedCharacterSkinId(), 3);
    EXPECT_EQ(GameController::Coins(), 30);
    EXPECT_FALSE(Cell(0, 3)->lockedImage->gameObject().activeSelf());
    EXPECT_EQ(Cell(0, 3)->outlineImage->color(), Cell(0, 3)->outlineColorSelected);
    EXPECT_FALSE(store->unlockRandomButton->gameObject().activeSelf());
}

TEST_F(StoreScreenTest, WithSeveralClosedProductsTheHighlightRunsThenOneIsBought) {
    Open(250);
    store->UnlockRandomButton();
    ASSERT_TRUE(UIStore::IsAnimationRunning());
    EXPECT_FALSE(store->getCoinsButton->interactable());
    // Tabs, swipes and a second unlock wait for the sequence.
    store->OnTabPressed(StoreProductType::CharacterHatProduct);
    Swipe(0.5f);
    store->UnlockRandomButton();
    EXPECT_EQ(UIStore::CurrentProductType(), StoreProductType::CharacterColorProduct);
    EXPECT_EQ(UIStore::CurrentPageIndex(), 0);
    // The highlight moves on every step and never stays on one cell.
    int last = -1;
    int moves = 0;
    // The frame limit ends the loop even if the sequence never finishes, and the check after it
    // then fails.
    for (int frame = 0; frame < 300 && UIStore::IsAnimationRunning(); ++frame) {
        StepFrame();
        // Stays at -1 in a frame where no cell is lit; such frames are skipped and do not count as
        // a move.
        int lit = -1;
        for (int i = 0; i < 4; ++i)
            if (Cell(0, i)->outlineImage->color() == Cell(0, i)->outlineColorSelected) lit = i;
        if (lit >= 0 && lit != last) {
            EXPECT_NE(lit, 0) << "an unlocked product is never offered";
            last = lit;
            ++moves;
        }
    }
    EXPECT_FALSE(UIStore::IsAnimationRunning());
    EXPECT_GT(moves, 5);
    // One colour at 100 was paid from 250, so the second press during the run cost nothing.
    EXPECT_EQ(GameController::Coins(), 150);
    // The two defaults and the one just bought.
    EXPECT_EQ(StoreController::savedData.unlockedProductsIds.size(), 3u);
    EXPECT_TRUE(store->getCoinsButton->interactable());
    // New products are added at the end of the list, so the last id is the one the sequence
    // bought.
    EXPECT_EQ(StoreController::SelectedCharacterSkinId(),
              StoreController::savedData.unlockedProductsIds.back());
}

TEST_F(StoreScreenTest, TappingALockedOrTheSelectedCellChangesNothing) {
    Open();
    StoreController::UnlockProduct(2);  // selects 2
    int events = 0;
    // Added after the grant, so the selection that came with it is not counted.
    StoreController::OnProductSelected().Add([&](StoreProduct*) { ++events; });
    Cell(0, 1)->OnClick();  // locked
    Cell(0, 2)->OnClick();  // selected already
    EXPECT_EQ(events, 0);
    EXPECT_EQ(StoreController::SelectedCharacterSkinId(), 2);
    Cell(0, 0)->OnClick();
    EXPECT_EQ(events, 1);
    EXPECT_EQ(StoreController::SelectedCharacterSkinId(), 0);
    EXPECT_EQ(Cell(0, 0)->outlineImage->color(), Cell(0, 0)->outlineColorSelected);
    // The cell that loses the selection has to be redrawn as well, or two cells would look
    // selected.
    EXPECT_EQ(Cell(0, 2)->outlineImage->color(), Cell(0, 2)->outlineColorNeutral);
}

TEST_F(StoreScreenTest, TheCloseButtonGoesBackToTheMenuAfterItsDelay) {
    Open();
    store->CloseStoreButton();
    // Half of the 0.8 seconds stepped in all: the menu must not be there yet, and has to be shown
    // by the end of the second half.
    StepSeconds(0.4);
    EXPECT_NE(UIController::CurrentPageName(), "UIMainMenu");
    StepSeconds(0.4);
    EXPECT_EQ(UIController::LastShownPageName(), "UIMainMenu");
    StepSeconds(1.0);
    EXPECT_FALSE(store->IsPageDisplayed());
    // Once closed, the panel is back at its lowered position, ready to rise again at the next
    // opening.
    EXPECT_FLOAT_EQ(store->storeAnimatedPanelRect->anchoredPosition().y, store->PANEL_BOTTOM_OFFSET_Y);
}

struct ScreenSize {
    int width, height;
    float dpi;
};

// Takes the Open and Page helpers from the screen tests and adds the screen size as a parameter,
// so one test body runs once for each size.
class StoreLayoutTest : public StoreScreenTest, public ::testing::WithParamInterface<ScreenSize> {};

TEST_P(StoreLayoutTest, EverythingStaysOnScreenAndClearOfEachOther) {
    const ScreenSize size = GetParam();
    engine::Screen::SetDpi(size.dpi);
    Open(0, size.width, size.height);
    StepSeconds(1.0);
    const engine::Rect screen{0.0f, 0.0f, static_cast<float>(size.width), static_cast<float>(size.height)};
    // Corners 0 and 2 lie opposite each other, so their difference is the width and height.
    auto rectOf = [](const engine::Graphic& g) {
        engine::Vector2 c[4];
        g.GetScreenCorners(c);
        return engine::Rect{c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
    };
    // Allows half a pixel on each side, so rounding in the layout does not count as leaving the
    // screen.
    auto inside = [](const engine::Rect& a, const engine::Rect& b) {
        return a.xMin() >= b.xMin() - 0.5f && a.yMin() >= b.yMin() - 0.5f && a.xMax() <= b.xMax() + 0.5f &&
               a.yMax() <= b.yMax() + 0.5f;
    };
    const std::string at = std::to_string(size.width) + "x" + std::to_string(size.height);
    float gridTop = 0.0f;
    for (StoreItemUI* cell : Page(0)->StoreItemsList()) {
        const engine::Rect r = rectOf(*cell->outlineImage);
        EXPECT_TRUE(inside(r, screen)) << at;
        // On the 540 pixel wide screen a cell must be wider than 81 pixels.
        EXPECT_GT(r.width, size.width * 0.15f) << "cells big enough to tap at " << at;
        // Keeps the highest edge of all the cells. Heights grow upwards, so whatever stands above
        // the grid must begin beyond this value.
        gridTop = std::max(gridTop, r.yMax());
    }
    for (engine::Button* b : {store->unlockRandomButton, store->getCoinsButton})
        EXPECT_TRUE(inside(rectOf(*b->targetGraphic()), screen)) << b->gameObject().name() << " at " << at;
    for (StoreTab* tab : store->tabsList) {
        const engine::Rect r = rectOf(*tab->frontPanelImage);
        EXPECT_TRUE(inside(r, screen)) << at;
        EXPECT_GT(r.yMin(), gridTop) << "tabs above the grid at " << at;
    }
    const engine::Rect preview =
        rectOf(*store->productPreview->preview3DModel->GetComponent<engine::Graphic>());
    EXPECT_TRUE(inside(preview, screen)) << at;
    for (StoreTab* tab : store->tabsList)
        EXPECT_GT(preview.yMin(), rectOf(*tab->frontPanelImage).yMax()) << "preview above the tabs at " << at;
}

// The shapes run from a tall, narrow phone at 1080 by 2340 to a 3:4 tablet at 1536 by 2048, where
// height is scarcest for the stack of grid, tabs and preview.
INSTANTIATE_TEST_SUITE_P(Screens, StoreLayoutTest,
                         ::testing::Values(ScreenSize{540, 960, 240.0f}, ScreenSize{720, 1280, 320.0f},
                                           ScreenSize{1080, 2340, 420.0f}, ScreenSize{1536, 2048, 264.0f}));

}  // namespace
