/*
 * Lays the pages out at three portrait phone sizes and checks where their drawn rectangles land on
 * the screen. Each parameter sets the screen size and safe area before the pages are built, so the
 * layout under test belongs to that phone. The HUD is then shown over the menu and a second is
 * stepped before anything is measured. The helpers turn graphics into pixel rectangles with y
 * growing upwards, and the test compares those with the safe area, the screen and each other.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/game/ui/pages_fixture.h"

namespace {

using tt::test::PagesWorld;

struct ScreenSize {
    int width, height;
    engine::Rect safeArea;
};

class LayoutTest : public PagesWorld, public ::testing::WithParamInterface<ScreenSize> {
protected:
    // The element's drawn rectangle in screen pixels.
    static engine::Rect ScreenRect(const engine::Graphic& graphic) {
        // Corner 0 serves as the lower left and corner 2 as the one diagonally opposite, so their
        // difference is the width and height. This holds only for graphics that are not rotated.
        engine::Vector2 c[4];
        graphic.GetScreenCorners(c);
        return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
    }
    static bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
        // Half a pixel of slack keeps float rounding in the canvas scaling from failing an element
        // that lies exactly on the edge.
        constexpr float kSlack = 0.5f;
        return inner.xMin() >= outer.xMin() - kSlack && inner.yMin() >= outer.yMin() - kSlack &&
               inner.xMax() <= outer.xMax() + kSlack && inner.yMax() <= outer.yMax() + kSlack;
    }
    static const engine::Graphic& GraphicOf(const engine::RectTransform* rect) {
        // The result is dereferenced unchecked, so the rect's own object must carry a Graphic; one
        // on a child is not enough.
        return *rect->gameObject().GetComponent<engine::Graphic>();
    }
};

TEST_P(LayoutTest, HudAndMenuStayOnScreenAndClearOfTheNotch) {
    const ScreenSize size = GetParam();
    engine::Screen::SetSize(size.width, size.height);
    engine::Screen::SetDpi(420.0f);
    engine::Screen::SetSafeArea(size.safeArea);
    BuildScreens();
    UIController::ShowPage<UIGame>(true);
    StepSeconds(1.0);
    const std::string at = std::to_string(size.width) + "x" + std::to_string(size.height);

    const engine::Rect coins = ScreenRect(GraphicOf(hud->coinsLabel.Rect()));
    const engine::Rect players = ScreenRect(GraphicOf(hud->playerAmountsLabel.Rect()));
    EXPECT_TRUE(Inside(coins, size.safeArea)) << at;
    EXPECT_TRUE(Inside(players, size.safeArea)) << at;
    EXPECT_LT(coins.center().x, size.width * 0.5f) << "coins top left at " << at;
    // With y upwards this is the top 15 percent: on the 1280 pixel screen the centre must lie
    // above 1088.
    EXPECT_GT(coins.center().y, size.height * 0.85f) << at;
    EXPECT_GT(players.center().x, size.width * 0.5f) << "players left top right at " << at;
    EXPECT_LT(coins.xMax(), players.xMin()) << at;
    // Readable: the labels keep the same share of the screen's width on every phone.
    EXPECT_NEAR(coins.width / size.width, 300.0f / 1080.0f, 0.01f) << at;

    const engine::Rect caption = ScreenRect(*UILevelNumberText::levelNumberText);
    EXPECT_TRUE(Inside(caption, size.safeArea)) << at;
    EXPECT_GT(caption.yMax(), size.height * 0.7f) << "the caption is at the top at " << at;

    for (const char* handler : {"TapToPlayButton", "StoreButton", "SettingsButton"}) {
        engine::Button* button = ButtonNamed(*menu, handler);
        ASSERT_NE(button, nullptr) << handler;
        // Buttons only have to be on the screen, not within the safe area as the labels and the
        // caption do.
        EXPECT_TRUE(
            Inside(ScreenRect(*button->targetGraphic()), {0, 0, float(size.width), float(size.height)}))
            << handler << " at " << at;
    }
    // The store button sits in the bottom bar, below the start ring in the middle of the screen and
    // beside the prompt; the gear never covers the players-left pill.
    const engine::Rect store = ScreenRect(GraphicOf(menu->storeButtonRect.rect));
    EXPECT_LT(store.yMax(), size.height * 0.25f) << at;
    const engine::Rect gear = ScreenRect(*ButtonNamed(*menu, "SettingsButton")->targetGraphic());
    // Either the gear is wholly to the right of the pill or wholly below it; one of the two is
    // enough to rule out an overlap.
    EXPECT_TRUE(gear.xMin() >= players.xMax() || gear.yMax() <= players.yMin()) << at;
    // Hidden, the store button is entirely off the right edge.
    menu->storeButtonRect.Hide(true);
    EXPECT_GT(ScreenRect(GraphicOf(menu->storeButtonRect.rect)).xMin(), float(size.width)) << at;
}

// The third phone has insets: its safe area runs from y 60 to 60 + 2180 = 2240, which leaves 60
// pixels below and 100 above on a 2340 pixel screen.
INSTANTIATE_TEST_SUITE_P(Phones, LayoutTest,
                         ::testing::Values(ScreenSize{540, 960, {0, 0, 540, 960}},
                                           ScreenSize{720, 1280, {0, 0, 720, 1280}},
                                           ScreenSize{1080, 2340, {0, 60, 1080, 2180}}));

}  // namespace
