// The store's live preview drawn offscreen through EGL: the preview camera's texture, shown in the
// store, wears the selected colour, and follows a new selection at once.
#include <cstdlib>
#include <vector>

#include "engine/platform/platform.h"
#include "engine/render/gles3/gles3_renderer.h"
#include "engine/render/null/null_renderer.h"
#include "engine/ui/raw_image.h"
#include "game/store/store_controller.h"
#include "game/ui/product_preview.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_store.h"
#include "tests/app/game/game_run.h"

namespace {

// Count reads back the drawn frame and counts matching pixels inside the preview image, so the
// tests judge the picture and not the store's state.
class StorePreviewFrameTest : public tt::test::GameRun {
protected:
    // The game is not started by the base class; SetUp calls Begin once the offscreen renderer is
    // in place.
    StorePreviewFrameTest() : GameRun(false) {}

    void SetUp() override {
        // The environment is set before the context is created, because EGL and Mesa read it then:
        // no window system to connect to, and software drawing.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        auto renderer = engine::Gles3Renderer::CreateOffscreen(kWidth, kHeight);
        ASSERT_NE(renderer, nullptr) << "EGL offscreen context unavailable";
        // Taken before the move below hands ownership to the world; this pointer only borrows and
        // is valid until TearDown swaps the renderer.
        renderer_ = renderer.get();
        world().SetSubsystem<engine::Renderer>(std::unique_ptr<engine::Renderer>(std::move(renderer)));
        // The same size as the render target, so UI corners can index its pixels directly.
        engine::Screen::SetSize(kWidth, kHeight);
        Begin();
        ASSERT_TRUE(WaitForPage("UIMainMenu"));
    }
    void TearDown() override {
        port_.reset();
        world().SetSubsystem<engine::Renderer>(std::make_unique<engine::NullRenderer>());
    }

    // Pixels of the preview's rectangle that `match` accepts.
    template <typename Match>
    int Count(Match match) {
        std::vector<std::uint8_t> pixels;
        int width = 0, height = 0;
        EXPECT_TRUE(renderer_->ReadPixels(pixels, width, height));
        const auto* raw = UIController::GetPage<UIStore>()
                              ->productPreview->preview3DModel->GetComponent<engine::RawImage>();
        engine::Vector2 c[4];
        raw->GetScreenCorners(c);
        int count = 0;
        // The outermost pixels are left out because the edge may blend with the background:
        // corners at 100 and 200 give rows 101 to 198.
        for (int y = static_cast<int>(c[0].y) + 1; y < static_cast<int>(c[2].y) - 1; ++y)
            for (int x = static_cast<int>(c[0].x) + 1; x < static_cast<int>(c[2].x) - 1; ++x) {
                // The rectangle may reach past the frame, and the index below must stay inside the
                // buffer.
                if (x < 0 || y < 0 || x >= width || y >= height) continue;
                // Four bytes per pixel, row by row: x 10, y 2 at width 540 starts at byte (2 * 540
                // + 10) * 4 = 4360.
                const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
                count += match(p[0], p[1], p[2]) ? 1 : 0;
            }
        return count;
    }

    static constexpr int kWidth = 540, kHeight = 960;
    engine::Gles3Renderer* renderer_ = nullptr;
};

TEST_F(StorePreviewFrameTest, ThePreviewWearsTheSelectedColourAndFollowsANewOne) {
    // The margins keep greys and shading out: (200, 80, 70) is reddish, (120, 70, 65) is not. No
    // pixel can pass both tests, as each needs its own channel to lead the other.
    const auto reddish = [](int r, int g, int b) { return r > g + 60 && r > b + 60; };
    const auto greenish = [](int r, int g, int b) { return g > r + 15 && g > b + 40; };
    // Nothing else here selects the product, so the test relies on the unlock selecting it as
    // well.
    StoreController::UnlockProduct(2);  // Tomato
    ASSERT_EQ(PressWhenShown("StoreButton")["ok"], true);
    ASSERT_TRUE(WaitFor([](const nlohmann::json& s) { return s["store"]["open"] == true; }, 5.0));
    Send({{"cmd", "wait"}, {"seconds", 1.0}});
    const int red = Count(reddish);
    // The body and head of the model fill a good share of the picture.
    EXPECT_GT(red, 2000);
    EXPECT_LT(Count(greenish), red / 20);

    StoreController::UnlockProduct(3);  // Lime
    Send({{"cmd", "step"}, {"frames", 1}});
    // Measured against the first red count, after a single frame: the new colour must cover over
    // half that area at once.
    EXPECT_GT(Count(greenish), red / 2);
    EXPECT_LT(Count(reddish), red / 20);
}

}  // namespace
