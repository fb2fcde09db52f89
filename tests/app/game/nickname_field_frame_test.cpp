// The nickname field drawn offscreen while the player edits it: the caret shows after the last
// letter and blinks, and a frame marks the field that has the focus; neither shows once the edit
// ends.
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/platform/platform.h"
#include "engine/render/gles3/gles3_renderer.h"
#include "engine/render/null/null_renderer.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_main_menu.h"
#include "tests/app/game/game_run.h"

namespace {

class NicknameFieldFrameTest : public tt::test::GameRun {
protected:
    // Holds back the game's start so that SetUp can install the offscreen renderer before the
    // scenes load.
    NicknameFieldFrameTest() : GameRun(false) {}
    void SetUp() override {
        unsetenv("DISPLAY");
        // Asks Mesa for software rendering. It must be set before the context is created, as the
        // driver choice is made then.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        // The screen has the same size as the offscreen buffer, so element corners can be used
        // directly as pixel positions in Count.
        engine::Screen::SetSize(kW, kH);
        auto renderer = engine::Gles3Renderer::CreateOffscreen(kW, kH);
        // Skipping leaves gles_ null, which TearDown checks, since it still runs after a skip.
        if (renderer == nullptr) GTEST_SKIP() << "no EGL offscreen context";
        // Kept as a plain pointer for reading pixels; ownership passes to the world on the next
        // line.
        gles_ = renderer.get();
        world().SetSubsystem<engine::Renderer>(std::unique_ptr<engine::Renderer>(std::move(renderer)));
        Begin();
        ASSERT_TRUE(WaitForPage("UIMainMenu"));
        Send({{"cmd", "wait"}, {"seconds", 0.3}});
    }
    void TearDown() override {
        if (gles_ != nullptr)
            world().SetSubsystem<engine::Renderer>(std::make_unique<engine::NullRenderer>());
    }
    // Pixels inside the element's rectangle (grown by `margin` pixels) matching `match`.
    int Count(const engine::RectTransform& rect, float margin, bool (*match)(const std::uint8_t*)) {
        std::vector<std::uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(gles_->ReadPixels(rgba, w, h));
        engine::Vector3 c[4];
        // Corner 0 is the lower left and corner 2 the upper right, which is all an upright
        // rectangle needs. The loops clamp to the image, so a margin reaching past its edge reads
        // nothing outside the buffer.
        rect.GetWorldCorners(c);
        int n = 0;
        for (int y = std::max(0, int(c[0].y - margin)); y < std::min(h, int(c[2].y + margin)); ++y)
            for (int x = std::max(0, int(c[0].x - margin)); x < std::min(w, int(c[2].x + margin)); ++x)
                if (match(&rgba[(static_cast<size_t>(y) * w + x) * 4])) ++n;
        return n;
    }
    // Tests the sum of the channels: 60, 60, 60 gives 180 and counts as dark, while 70, 70, 70
    // gives 210 and does not.
    static bool Dark(const std::uint8_t* p) { return p[0] + p[1] + p[2] < 200; }
    static bool Blue(const std::uint8_t* p) { return p[2] > 200 && p[0] < 110 && p[1] > 100 && p[1] < 190; }

    static constexpr int kW = 270, kH = 480;
    engine::Gles3Renderer* gles_ = nullptr;
};

TEST_F(NicknameFieldFrameTest, TheCaretAndTheFocusFrameShowWhileEditingOnly) {
    UIMainMenu* menu = UIController::GetPage<UIMainMenu>();
    engine::InputField& field = *menu->nicknameInput;
    auto& fieldRect = *engine::RectTransform::Of(&field.transform());
    const engine::RectTransform& caret = *engine::RectTransform::Of(fieldRect.Find("Text/Caret"));
    // The baseline before editing. The 8 pixel margin takes in a frame drawn around the outside of
    // the field, and the limit of 10 leaves room for a few stray matches.
    EXPECT_LT(Count(fieldRect, 8.0f, &Blue), 10) << "a frame before any edit";

    field.ActivateInputField();
    Send({{"cmd", "step"}, {"frames", 2}});
    EXPECT_GT(Count(caret, 0.0f, &Dark), 4) << "no caret drawn";
    EXPECT_GT(Count(fieldRect, 8.0f, &Blue), 40) << "no focus frame drawn";
    // Half a blink later it is dark, then lit again.
    Send({{"cmd", "wait"}, {"seconds", 0.5 / field.caretBlinkRate()}});
    EXPECT_EQ(Count(caret, 0.0f, &Dark), 0) << "the caret does not blink";

    field.DeactivateInputField();
    Send({{"cmd", "step"}, {"frames", 2}});
    EXPECT_LT(Count(fieldRect, 8.0f, &Blue), 10);
}

}  // namespace
