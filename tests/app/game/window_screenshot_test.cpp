// The window build's frames: the main menu and the HUD during play, drawn by the GLES3 renderer in
// a real window (under Xvfb on machines without a screen) and checked where pixels must hold: the
// level caption and the tap-to-play prompt carry light text over the sky and the level, and the
// tile under the player shows its storey's colour. Skips without a display.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/platform/glfw/window_host.h"
#include "engine/render/camera.h"
#include "engine/render/gles3/gles3_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/null/null_renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/characters/player_behaviour.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_level_number_text.h"
#include "game/ui/ui_main_menu.h"
#include "game/world/hex.h"
#include "game/world/hex_map.h"
#include "game/world/platform_behaviour.h"
#include "tests/app/game/game_run.h"

namespace {

struct Pixels {
    std::vector<std::uint8_t> rgba;
    int width = 0;
    int height = 0;
    // Engine screen pixels: origin bottom-left, the same as the rows read back.
    const std::uint8_t* At(int x, int y) const {
        return &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)) *
                     4];
    }
};

struct ScreenRect {
    int x0, y0, x1, y1;
};

class WindowScreenshotTest : public tt::test::GameRun {
protected:
    WindowScreenshotTest() : GameRun(false) {}

    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0')
            GTEST_SKIP() << "no DISPLAY (the xvfb-run entry covers this)";
        engine::WindowOptions options;
        options.width = 540;
        options.height = 960;
        options.installRenderer = &engine::Gles3Renderer::InstallOn;
        window_ = engine::WindowHost::Open(options);
        if (window_ == nullptr) GTEST_SKIP() << "no OpenGL ES 3 window on this display";
        window_->Attach(app());
        Begin();
        ASSERT_TRUE(WaitForPage("UIMainMenu"));
    }
    // The renderer draws into the window, so it goes first.
    void TearDown() override {
        port_.reset();
        if (window_ != nullptr)
            world().SetSubsystem<engine::Renderer>(std::make_unique<engine::NullRenderer>());
    }

    Pixels Read() {
        Pixels p;
        EXPECT_TRUE(dynamic_cast<engine::Gles3Renderer&>(*world().GetSubsystem<engine::Renderer>())
                        .ReadPixels(p.rgba, p.width, p.height));
        return p;
    }
    static ScreenRect RectOf(const engine::RectTransform& rect, const Pixels& p) {
        engine::Vector3 corners[4];
        rect.GetWorldCorners(corners);
        const auto clampX = [&](float v) { return std::clamp(static_cast<int>(v), 0, p.width - 1); };
        const auto clampY = [&](float v) { return std::clamp(static_cast<int>(v), 0, p.height - 1); };
        return {clampX(corners[0].x), clampY(corners[0].y), clampX(corners[2].x), clampY(corners[2].y)};
    }
    // Share of nearly white pixels in the rectangle, and their bounding box.
    static double LightShare(const Pixels& p, const ScreenRect& r, ScreenRect& box) {
        int light = 0, all = 0;
        box = {r.x1, r.y1, r.x0, r.y0};
        for (int y = r.y0; y <= r.y1; ++y)
            for (int x = r.x0; x <= r.x1; ++x) {
                const std::uint8_t* c = p.At(x, y);
                ++all;
                if (c[0] > 225 && c[1] > 225 && c[2] > 225) {
                    ++light;
                    box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x),
                           std::max(box.y1, y)};
                }
            }
        return all > 0 ? static_cast<double>(light) / all : 0.0;
    }
    std::filesystem::path Shot(const char* name) {
        const std::filesystem::path path = dataDir() / name;
        EXPECT_EQ(Send({{"cmd", "screenshot"}, {"path", path.string()}})["ok"], true);
        EXPECT_TRUE(std::filesystem::exists(path));
        return path;
    }

    std::unique_ptr<engine::WindowHost> window_;
};

TEST_F(WindowScreenshotTest, MainMenuShowsTheLevelCaptionAndTheTapToPlayPrompt) {
    Send({{"cmd", "wait"}, {"seconds", 1.5}});  // past the fade and the prompt's pop-in
    Shot("menu.png");
    const Pixels p = Read();
    ASSERT_GT(p.width, 0);

    ASSERT_NE(UILevelNumberText::levelNumberText, nullptr);
    EXPECT_EQ(UILevelNumberText::levelNumberText->text(), "LEVEL 1");
    const ScreenRect caption =
        RectOf(static_cast<const engine::RectTransform&>(UILevelNumberText::levelNumberText->transform()), p);
    ScreenRect box{};
    EXPECT_GT(LightShare(p, caption, box), 0.04) << "no caption text drawn";
    // The caption sits in the top quarter of the screen.
    EXPECT_GT(box.y0, p.height * 3 / 4);

    UIMainMenu* menu = UIController::GetPage<UIMainMenu>();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->tapToPlayRect, nullptr);
    EXPECT_GT(LightShare(p, RectOf(*menu->tapToPlayRect, p), box), 0.02) << "no tap-to-play prompt drawn";
}

TEST_F(WindowScreenshotTest, HudDuringPlayShowsTheTileUnderThePlayerInItsStoreyColour) {
    ASSERT_EQ(Send({{"cmd", "press"}, {"button", "TapToPlayButton"}})["ok"], true);
    ASSERT_TRUE(WaitForPage("UIGame"));
    ASSERT_EQ(Send({{"cmd", "autoplay"}, {"on", true}})["ok"], true);
    Send({{"cmd", "wait"}, {"seconds", 1.2}});
    Shot("play.png");
    const Pixels p = Read();

    // A point on the ground just in front of the feet (toward the camera), clear of the model.
    const engine::Vector3 feet = PlayerBehaviour::instance->transform().position();
    const engine::Vector3 onTile = feet + engine::Vector3(0.0f, 0.0f, -0.3f);
    Korvane::MapLayer* layer = Korvane::HexMap::GetLayer(feet);
    Korvane::Hex* cell = layer != nullptr ? Korvane::HexMap::WorldPosToHex(layer, onTile) : nullptr;
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->State(), HexState::Active);
    auto* tile = cell->platform->gameObject().GetComponentInChildren<engine::MeshRenderer>();
    ASSERT_NE(tile, nullptr);
    const engine::Color wanted = tile->material().color();

    const engine::Vector3 screen = engine::Camera::main()->WorldToScreenPoint(onTile);
    ASSERT_GT(screen.z, 0.0f);
    const int x = static_cast<int>(screen.x), y = static_cast<int>(screen.y);
    ASSERT_TRUE(x >= 0 && x < p.width && y >= 0 && y < p.height);
    const std::uint8_t* c = p.At(x, y);
    // Lighting scales the colour; its proportions stay.
    const double sum = c[0] + c[1] + c[2];
    const double wantedSum = wanted.r + wanted.g + wanted.b;
    ASSERT_GT(sum, 0.0);
    EXPECT_NEAR(c[0] / sum, wanted.r / wantedSum, 0.05) << int(c[0]) << "," << int(c[1]) << "," << int(c[2]);
    EXPECT_NEAR(c[1] / sum, wanted.g / wantedSum, 0.05);
    EXPECT_NEAR(c[2] / sum, wanted.b / wantedSum, 0.05);
}

}  // namespace
