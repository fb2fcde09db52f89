// The game's frame drawn offscreen through EGL (no display needed), checked against colours taken
// from the renderer as it looked when the game shipped its first pictures: the sky at the top of
// the menu's frame and the lit, fogged top of the tile in front of the player's feet during play.
// Any change to the shaders or the pass order that moves these by more than a few steps of 255
// changes the look of every frame.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/platform/ads/mobile_ads.h"
#include "engine/platform/platform.h"
#include "engine/render/camera.h"
#include "engine/render/gles3/gles3_renderer.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/null/null_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/message/floating_message.h"
#include "game/characters/player_behaviour.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_controller.h"
#include "game/world/buried_tiles.h"
#include "game/world/hex.h"
#include "game/world/hex_map.h"
#include "game/world/platform_behaviour.h"
#include "tests/app/game/game_run.h"

namespace {

struct Rgb {
    int r, g, b;
};

class OffscreenFrameTest : public tt::test::GameRun {
protected:
    OffscreenFrameTest() : GameRun(false) {}

    void SetUp() override {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        auto renderer = engine::Gles3Renderer::CreateOffscreen(kWidth, kHeight);
        ASSERT_NE(renderer, nullptr) << "EGL offscreen context unavailable";
        renderer_ = renderer.get();
        world().SetSubsystem<engine::Renderer>(std::unique_ptr<engine::Renderer>(std::move(renderer)));
        engine::Screen::SetSize(kWidth, kHeight);
        Begin();
        ASSERT_TRUE(WaitForPage("UIMainMenu"));
    }
    void TearDown() override {
        port_.reset();
        world().SetSubsystem<engine::Renderer>(std::make_unique<engine::NullRenderer>());
    }

    void Read() { ASSERT_TRUE(renderer_->ReadPixels(pixels_, width_, height_)); }
    // Engine screen pixels: origin bottom-left, as the rows are read back.
    Rgb Pixel(int x, int y) const {
        const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
        return {p[0], p[1], p[2]};
    }

    static constexpr int kWidth = 540, kHeight = 960;
    engine::Gles3Renderer* renderer_ = nullptr;
    std::vector<std::uint8_t> pixels_;
    int width_ = 0, height_ = 0;
};

// The lit top of a tile as the renderer shades it: the colour times the ambient term plus the sun
// on an upward face, then linear fog toward the horizon colour by the distance from the eye.
Rgb ShadedTop(const engine::Color& color, float distance) {
    const engine::Light* sun = engine::Light::main();
    const engine::Camera* camera = engine::Camera::main();
    const float diffuse = std::max(0.0f, -engine::vec::Normalized(sun->direction()).y);
    const engine::Color& light = sun->color();
    const engine::Color& ambient = sun->ambientColor();
    const float fog =
        camera->fog() ? std::clamp((distance - camera->fogStart()) / (camera->fogEnd() - camera->fogStart()),
                                   0.0f, 1.0f)
                      : 0.0f;
    const engine::Color& horizon = camera->skyHorizonColor();
    const auto channel = [&](float c, float l, float a, float h) {
        const float lit = c * (a + l * sun->intensity() * diffuse);
        const float v = lit + (h - lit) * fog;
        return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return {channel(color.r, light.r, ambient.r, horizon.r), channel(color.g, light.g, ambient.g, horizon.g),
            channel(color.b, light.b, ambient.b, horizon.b)};
}

void ExpectNear(const Rgb& got, const Rgb& wanted, int tolerance, const char* what) {
    EXPECT_NEAR(got.r, wanted.r, tolerance) << what << ": " << got.r << "," << got.g << "," << got.b;
    EXPECT_NEAR(got.g, wanted.g, tolerance) << what << ": " << got.r << "," << got.g << "," << got.b;
    EXPECT_NEAR(got.b, wanted.b, tolerance) << what << ": " << got.r << "," << got.g << "," << got.b;
}

TEST_F(OffscreenFrameTest, SkyAtTheTopAndTheTileUnderThePlayerKeepTheirColours) {
    Send({{"cmd", "wait"}, {"seconds", 1.5}});
    Read();
    // The top rows: the far water, part fogged (the camera looks down onto the level, so the water
    // there is nearer than the fog's end); the waves move it by a step or two.
    for (int x : {4, kWidth / 2, kWidth - 4})
        ExpectNear(Pixel(x, kHeight - 2), {124, 198, 252}, 5, "top row");

    ASSERT_EQ(Send({{"cmd", "press"}, {"button", "TapToPlayButton"}})["ok"], true);
    ASSERT_TRUE(WaitForPage("UIGame"));
    ASSERT_EQ(Send({{"cmd", "autoplay"}, {"on", true}})["ok"], true);
    Send({{"cmd", "wait"}, {"seconds", 1.2}});
    Read();
    // A point on the ground just in front of the feet (toward the camera), clear of the model.
    const engine::Vector3 feet = PlayerBehaviour::instance->transform().position();
    const engine::Vector3 onTile = feet + engine::Vector3(0.0f, 0.0f, -0.3f);
    Korvane::MapLayer* layer = Korvane::HexMap::GetLayer(feet);
    Korvane::Hex* cell = layer != nullptr ? Korvane::HexMap::WorldPosToHex(layer, onTile) : nullptr;
    ASSERT_NE(cell, nullptr);
    auto* tile = cell->platform->gameObject().GetComponentInChildren<engine::MeshRenderer>();
    ASSERT_NE(tile, nullptr);
    const engine::Camera* camera = engine::Camera::main();
    const engine::Vector3 screen = camera->WorldToScreenPoint(onTile);
    ASSERT_GT(screen.z, 0.0f);
    const float distance = engine::vec::Distance(onTile, camera->transform().position());
    ExpectNear(Pixel(static_cast<int>(screen.x), static_cast<int>(screen.y)),
               ShadedTop(tile->ResolvedColor(), distance), 3, "tile under the player");
    // The top row does not change with the match.
    ExpectNear(Pixel(kWidth / 2, kHeight - 2), {124, 198, 252}, 5, "top row in play");
}

// Tiles left out because storeys above bury them change no pixel: the same frame drawn again with
// every tile drawn is the same picture, on the first level and on the one with the most storeys,
// behind the menu and in play.
class BuriedTilesFrameTest : public OffscreenFrameTest, public testing::WithParamInterface<int> {
protected:
    void ExpectSameFrameWithEveryTile() {
        engine::GameObject* holder = engine::GameObject::Find("Buried Tiles");
        ASSERT_NE(holder, nullptr);
        auto* buried = holder->GetComponent<BuriedTiles>();
        ASSERT_NE(buried, nullptr);
        Read();
        const std::vector<std::uint8_t> culled = pixels_;
        EXPECT_GT(buried->hiddenCount(), 100);

        buried->SetEnabled(false);
        renderer_->Render();
        Read();
        buried->SetEnabled(true);
        EXPECT_EQ(renderer_->lastFrameStats().hidden, 0);
        std::size_t differing = 0;
        for (std::size_t i = 0; i < pixels_.size(); ++i) differing += pixels_[i] != culled[i] ? 1 : 0;
        EXPECT_EQ(differing, 0u);
    }
};

TEST_P(BuriedTilesFrameTest, LeavingOutBuriedTilesChangesNoPixel) {
    GameController::SetLevelNumber(GetParam());
    GameController::LoadGame();
    Send({{"cmd", "wait"}, {"seconds", 1.5}});
    ASSERT_TRUE(WaitForPage("UIMainMenu"));
    {
        SCOPED_TRACE("behind the menu");
        ExpectSameFrameWithEveryTile();
    }
    ASSERT_EQ(PressWhenShown("TapToPlayButton")["ok"], true);
    ASSERT_TRUE(WaitForPage("UIGame"));
    ASSERT_EQ(Send({{"cmd", "autoplay"}, {"on", true}})["ok"], true);
    Send({{"cmd", "wait"}, {"seconds", 1.5}});
    SCOPED_TRACE("in play");
    ExpectSameFrameWithEveryTile();
}

INSTANTIATE_TEST_SUITE_P(FirstAndTallestLevels, BuriedTilesFrameTest, testing::Values(0, 11),
                         [](const testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param + 1);
                         });

// An ad network that fills nothing: CONTINUE can only answer with its network error.
class OffscreenNoVideoTest : public OffscreenFrameTest {
protected:
    void SetUp() override {
        engine::ads::SdkSettings sdk;
        std::string error;
        ASSERT_TRUE(engine::ads::SdkSettings::Parse("fill=0,latency=0.2", sdk, error)) << error;
        engine::ads::MobileAds::SetSettingsOverride(sdk);
        OffscreenFrameTest::SetUp();
    }
    void TearDown() override {
        engine::ads::MobileAds::ClearSettingsOverride();
        OffscreenFrameTest::TearDown();
    }
};

TEST_F(OffscreenNoVideoTest, ContinueWithNoVideoShowsTheNetworkErrorOverTheGameOverPageBeforeLeaving) {
    ASSERT_EQ(Send({{"cmd", "press"}, {"button", "TapToPlayButton"}})["ok"], true);
    ASSERT_TRUE(WaitForPage("UIGame"));
    Send({{"cmd", "wait"}, {"seconds", 0.5}});
    engine::Transform& body = PlayerBehaviour::instance->transform();
    body.SetPosition({body.position().x, LevelController::DisableHeight() - 1.0f, body.position().z});
    ASSERT_TRUE(WaitForPage("UIGameOver"));
    ASSERT_EQ(PressWhenShown("ContinueButton")["ok"], true);
    Send({{"cmd", "wait"}, {"seconds", 0.4}});  // popped in and settled
    ASSERT_EQ(State()["displayed"], nlohmann::json::array({"UIGameOver"}))
        << "the page waits under the message";

    const Korvane::FloatingMessage* message = Korvane::FloatingMessage::floatingMessage();
    ASSERT_NE(message, nullptr);
    const engine::Text& text = *message->floatingText();
    ASSERT_EQ(text.text(), "Network error. Please try again later");
    engine::Vector2 corners[4];
    text.GetScreenCorners(corners);
    const int x0 = std::max(0, static_cast<int>(corners[0].x)),
              x1 = std::min(kWidth, static_cast<int>(corners[2].x));
    const int y0 = std::max(0, static_cast<int>(corners[0].y)),
              y1 = std::min(kHeight, static_cast<int>(corners[2].y));
    ASSERT_GT(x1 - x0, kWidth / 3) << "the line is too narrow to read";
    ASSERT_GT(y1 - y0, 10);
    Read();
    // White letters on the message's dark panel, drawn over the page: both fill a good part of the
    // line's rectangle.
    int letters = 0, panel = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Rgb p = Pixel(x, y);
            if (p.r > 200 && p.g > 200 && p.b > 200) ++letters;
            if (p.r < 50 && p.g < 50 && p.b < 60) ++panel;
        }
    const int area = (x1 - x0) * (y1 - y0);
    EXPECT_GT(letters, area / 20) << "letters " << letters << " of " << area;
    EXPECT_GT(panel, area / 3) << "panel " << panel << " of " << area;

    ASSERT_TRUE(WaitForPage("UIMainMenu", 3.0));
    EXPECT_EQ(State()["gameplayActive"], false) << "no revive";
}

}  // namespace
