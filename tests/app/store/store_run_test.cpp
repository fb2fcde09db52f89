// The store end to end through the automation port: coins won in play buy a colour and a hat, the
// player wears them in the next match while the opponents wear random ones, and a new start of the
// game keeps the selection and the balance.
#include <set>
#include <utility>

#include "engine/platform/platform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/flow/game_controller.h"
#include "game/store/store_controller.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_store.h"
#include "tests/app/game/game_run.h"

namespace {

using nlohmann::json;

// WinAMatch earns the coins, SwipeGrid and Press work the store's grid, and UnlockRandom buys;
// state is read back through the port.
class StoreRunTest : public tt::test::GameRun {
protected:
    void SetUp() override { ASSERT_TRUE(WaitForPage("UIMainMenu")); }

    // Plays matches with the bot until one is won; false when none is within `matches`.
    bool WinAMatch(int matches) {
        for (int i = 0; i < matches; ++i) {
            const json tap = PressWhenShown("TapToPlayButton");
            if (tap["ok"] != true) {
                // ASSERT cannot be used in a function that returns bool, so failures are recorded
                // by hand before returning false. A lost match is no failure; the loop just plays
                // another.
                ADD_FAILURE() << tap.dump();
                return false;
            }
            Send({{"cmd", "autoplay"}, {"on", true}});
            const bool ended =
                WaitFor([](const json& s) { return s["page"] == "UIComplete" || s["page"] == "UIGameOver"; },
                        600.0, 1.0);
            // Switched off before the check, so the bot stops on either path.
            Send({{"cmd", "autoplay"}, {"on", false}});
            if (!ended) {
                ADD_FAILURE() << "match " << i << " did not end: " << State().dump();
                return false;
            }
            const bool won = State()["page"] == "UIComplete";
            // The two result pages have different ways out, and both lead back to the menu that
            // the next round needs.
            const json next = PressWhenShown(won ? "NextButton" : "NoThanksButton", 30.0);
            if (next["ok"] != true) {
                ADD_FAILURE() << next.dump();
                return false;
            }
            if (!WaitForPage("UIMainMenu")) {
                ADD_FAILURE() << State().dump();
                return false;
            }
            if (won) return true;
        }
        return false;
    }

    // A swipe across the grid by `share` of the screen width (positive: to the next page).
    void SwipeGrid(float share) {
        const auto* area = UIController::GetPage<UIStore>()->pagesHolderTransform->parent();
        const auto* graphic = area->gameObject().GetComponent<engine::Graphic>();
        engine::Vector2 c[4];
        graphic->GetScreenCorners(c);
        // Middle of the grid, turned from bottom-up to the port's top-down y.
        const float y = static_cast<float>(engine::Screen::height()) - (c[0].y + c[2].y) * 0.5f;
        const float x = (c[0].x + c[2].x) * 0.5f;
        // With a share of 0.4 on a screen 1080 wide, travel is 432: the finger goes down 216 right
        // of the centre, drags to +108, 0, -108 and -216, and lifts there. A negative share runs
        // the same path from left to right.
        const float travel = share * static_cast<float>(engine::Screen::width());
        Send({{"cmd", "down"}, {"x", x + travel * 0.5f}, {"y", y}});
        Send({{"cmd", "step"}, {"frames", 1}});
        for (int i = 1; i <= 4; ++i) {
            Send({{"cmd", "drag"}, {"x", x + travel * (0.5f - 0.25f * static_cast<float>(i))}, {"y", y}});
            // A frame after each move lets the grid see a drag in steps and not one jump.
            Send({{"cmd", "step"}, {"frames", 1}});
        }
        Send({{"cmd", "up"}, {"x", x - travel * 0.5f}, {"y", y}});
        // Lets the grid settle on a page before its number is read.
        Send({{"cmd", "wait"}, {"seconds", 0.5}});
    }

    json Press(const json& extra) {
        json command = {{"cmd", "press"}};
        // Adds the caller's keys, such as the tab type or product id, to the press command; a key
        // already there would be replaced.
        command.update(extra);
        return Send(command);
    }

    bool UnlockRandom() {
        if (PressWhenShown("UnlockRandomButton")["ok"] != true) return false;
        // The unlock runs on for a while after the press, so the selection is final only when the
        // running flag has dropped.
        return WaitFor([](const json& s) { return s["store"]["randomUnlockRunning"] == false; }, 10.0, 0.1);
    }
};

TEST_F(StoreRunTest, CoinsBuyAColourAndAHatThatThePlayerWearsAfterARestart) {
    const int before = State()["coins"].get<int>();
    ASSERT_TRUE(WinAMatch(8));
    ASSERT_GT(State()["coins"].get<int>(), before);
    // What the won matches paid, topped up to cover one colour and one hat.
    const int prices = StoreController::GetProductPrice(StoreProductType::CharacterColorProduct) +
                       StoreController::GetProductPrice(StoreProductType::CharacterHatProduct);
    // Winnings vary from run to run; taking the larger value guarantees both purchases. With
    // prices of 1500 in total, 300 coins become 1500 and 2000 stay 2000.
    GameController::SetCoins(std::max(GameController::Coins(), prices));
    const int coins = GameController::Coins();

    ASSERT_EQ(PressWhenShown("StoreButton")["ok"], true);
    ASSERT_TRUE(WaitFor([](const json& s) { return s["store"]["open"] == true; }, 5.0));
    json store = State()["store"];
    EXPECT_EQ(store["tab"], "CharacterColorProduct");
    // Kept for comparison, since the random unlock can only be checked as different from the skin
    // worn before.
    const int defaultSkin = store["selectedSkinId"];

    ASSERT_TRUE(UnlockRandom());
    store = State()["store"];
    const int skin = store["selectedSkinId"];
    EXPECT_NE(skin, defaultSkin);
    // The newest product stands last in the unlocked list and is also the one selected.
    EXPECT_EQ(store["unlocked"].back(), skin);
    EXPECT_EQ(State()["coins"],
              coins - StoreController::GetProductPrice(StoreProductType::CharacterColorProduct));

    ASSERT_EQ(Press({{"button", "StoreTab"}, {"type", "CharacterHatProduct"}})["ok"], true);
    // An unknown type must be refused and, as the tab check below shows, leave the hat tab open.
    EXPECT_EQ(Press({{"button", "StoreTab"}, {"type", "Shoes"}})["ok"], false);
    store = State()["store"];
    EXPECT_EQ(store["tab"], "CharacterHatProduct");
    EXPECT_EQ(store["page"], 0);
    ASSERT_EQ(store["pages"], 2);
    const int bareHead = store["selectedHatId"];

    SwipeGrid(0.4f);
    ASSERT_EQ(State()["store"]["page"], 1);
    // The bare head is on the first page: not pressable from the second.
    EXPECT_EQ(Press({{"button", "StoreItemUI"}, {"product", bareHead}})["ok"], false);
    // Bought with the second page open, and the hat is later pressed from that page, so the test
    // counts on the unlock drawing from the page shown.
    ASSERT_TRUE(UnlockRandom());
    const int hat = State()["store"]["selectedHatId"];
    EXPECT_NE(hat, bareHead);
    SwipeGrid(-0.4f);
    ASSERT_EQ(State()["store"]["page"], 0);
    // Goes back to an owned product and then to the new hat, to show that a press on an owned item
    // changes the selection. The hat must be chosen last, as the match and the restart expect it.
    ASSERT_EQ(Press({{"button", "StoreItemUI"}, {"product", bareHead}})["ok"], true);
    EXPECT_EQ(State()["store"]["selectedHatId"], bareHead);
    SwipeGrid(0.4f);
    ASSERT_EQ(Press({{"button", "StoreItemUI"}, {"product", hat}})["ok"], true);
    EXPECT_EQ(State()["store"]["selectedHatId"], hat);

    ASSERT_EQ(PressWhenShown("CloseStoreButton")["ok"], true);
    ASSERT_TRUE(WaitForPage("UIMainMenu"));
    EXPECT_EQ(State()["store"]["open"], false);
    ASSERT_EQ(PressWhenShown("TapToPlayButton")["ok"], true);
    ASSERT_TRUE(WaitForPage("UIGame"));
    json state = State();
    EXPECT_EQ(state["player"]["skinId"], skin);
    EXPECT_EQ(state["player"]["hatId"], hat);
    // A varied crowd: every opponent wears something, and not all the same.
    std::set<std::pair<int, int>> outfits;
    ASSERT_GE(state["opponents"].size(), 3u);
    for (const json& opponent : state["opponents"]) {
        ASSERT_TRUE(opponent["skinId"].is_number() && opponent["hatId"].is_number()) << opponent.dump();
        // A set keeps each skin and hat pair once: three opponents all wearing (1, 2) would leave
        // one entry and fail the check below.
        outfits.insert({opponent["skinId"].get<int>(), opponent["hatId"].get<int>()});
    }
    EXPECT_GT(outfits.size(), 1u);

    // Read after both purchases and while the match is still running, so the restart also shows
    // that leaving in mid-match loses nothing.
    const int balance = state["coins"];
    RestartGame();
    ASSERT_TRUE(WaitForPage("UIMainMenu"));
    state = State();
    EXPECT_EQ(state["coins"], balance);
    EXPECT_EQ(state["store"]["selectedSkinId"], skin);
    EXPECT_EQ(state["store"]["selectedHatId"], hat);
    // The player standing behind the menu must wear the saved hat already, before any match or
    // visit to the store.
    EXPECT_EQ(state["player"]["hatId"], hat);
}

}  // namespace
