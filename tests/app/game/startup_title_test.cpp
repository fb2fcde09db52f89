// A start shows the game's name and its hexagon logo over the start-up fade from the first frame,
// fades it out with the fade onto the menu, and never shows it again.
#include "game/ui/startup_title.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/startup/initialiser.h"
#include "framework/startup/scene_loader.h"
#include "tests/app/game/game_run.h"

namespace {

class StartupTitleTest : public tt::test::GameRun {
protected:
    StartupTitleTest() : GameRun(false) {}

    static StartupTitle* Title() {
        engine::GameObject* start = Korvane::Initialiser::InitialiserGameObject();
        return start != nullptr ? start->GetComponentInChildren<StartupTitle>(true) : nullptr;
    }
    static std::string Caption(const StartupTitle& title) {
        for (const engine::Text* text : title.gameObject().GetComponentsInChildren<engine::Text>(true))
            if (!text->text().empty()) return text->text();
        return {};
    }
};

TEST_F(StartupTitleTest, TheTitleCoversTheStartThenFadesOntoTheMenuAndStaysGone) {
    Begin();
    Send({{"cmd", "step"}, {"frames", 1}});
    StartupTitle* title = Title();
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->IsShowing());
    EXPECT_EQ(Caption(*title), "Tumble Tiles");
    EXPECT_EQ(title->logo->gameObject().GetComponentsInChildren<engine::Image>().size(), 9u)
        << "three hexagons of three bands each";
    EXPECT_FLOAT_EQ(title->group->alpha(), 1.0f);

    // Frame by frame until the fade is over: full strength until the game scene is in, then fading
    // with the panel, never brighter than the frame before.
    bool menuUnderTitle = false;
    float last = 1.0f;
    int frames = 0;
    for (; frames < 240 && title->IsShowing(); ++frames) {
        const float alpha = title->group->alpha();
        EXPECT_LE(alpha, last + 1e-6f) << "frame " << frames;
        last = alpha;
        if (Displayed(State(), "UIMainMenu")) menuUnderTitle = true;
        Send({{"cmd", "step"}, {"frames", 1}});
    }
    EXPECT_TRUE(menuUnderTitle) << "the title fades out over the menu, not before it";
    EXPECT_FALSE(title->IsShowing()) << "still up after " << frames << " frames";
    EXPECT_FALSE(Korvane::SceneLoader::FadePanel()->activeSelf());
    EXPECT_GE(frames, 50) << "the title was up for less than the fade";

    Send({{"cmd", "wait"}, {"seconds", 3.0}});
    EXPECT_FALSE(title->IsShowing());
    EXPECT_EQ(State()["page"], "UIMainMenu");
}

}  // namespace
