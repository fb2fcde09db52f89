// The follow camera and the storeys above the player in the shipped scene: a hop does not move the
// camera, a fall is followed down but never below the bottom storey, the storey a player dropped
// from fades out of the way (keeping its colliders) with what stands on it, the bottom storey stays
// in view, and a frame drawn after a fall shows no tiles cut by the near plane.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/platform/platform.h"
#include "engine/render/camera.h"
#include "engine/render/gles3/gles3_renderer.h"
#include "engine/render/null/null_renderer.h"
#include "game/characters/camera_behavior.h"
#include "game/characters/player_behaviour.h"
#include "game/flow/level_controller.h"
#include "game/scenes/storeys_above.h"
#include "game/world/hex.h"
#include "game/world/hex_map.h"
#include "game/world/map_layer.h"
#include "game/world/platform_behaviour.h"
#include "tests/app/game/game_run.h"

namespace {

using nlohmann::json;

class FollowCameraTest : public tt::test::GameRun {
protected:
    FollowCameraTest() : GameRun(false) {}
    void SetUp() override {
        Begin();
        ASSERT_TRUE(WaitForPage("UIMainMenu"));
        ASSERT_EQ(Send({{"cmd", "press"}, {"button", "TapToPlayButton"}})["ok"], true);
        ASSERT_TRUE(WaitForPage("UIGame"));
    }
    static float CameraY() { return CameraBehavior::instance->transform().position().y; }
    static PlayerBehaviour& Player() { return *PlayerBehaviour::instance; }
    // The player set down over the middle of the second storey, a little above its floor.
    static void DropToSecondStorey() {
        const Korvane::MapLayer& second = *Korvane::HexMap::MapLayersList().at(1);
        const Korvane::Hex* cell = *second.Map().begin();
        const engine::Vector3 at = cell->platform->transform().position();
        Player().transform().SetPosition({at.x, second.OffsetY() + 0.5f, at.z});
    }
};

TEST_F(FollowCameraTest, AHopLeavesTheCameraWhereItIsAndAFallIsFollowedDownToTheBottomStoreyOnly) {
    Send({{"cmd", "stick"}, {"x", 0.0}, {"y", 0.6}});
    Send({{"cmd", "wait"}, {"seconds", 0.3}});
    const float before = CameraY();
    float highest = Player().transform().position().y, lowestCamera = before, highestCamera = before;
    const float ground = highest;
    Send({{"cmd", "key"}, {"key", "space"}});
    for (int frame = 0; frame < 40; ++frame) {
        Send({{"cmd", "step"}, {"frames", 1}});
        highest = std::max(highest, Player().transform().position().y);
        lowestCamera = std::min(lowestCamera, CameraY());
        highestCamera = std::max(highestCamera, CameraY());
    }
    Send({{"cmd", "stick"}, {"x", 0.0}, {"y", 0.0}});
    ASSERT_GT(highest, ground + 0.3f) << "no hop happened";
    EXPECT_NEAR(highestCamera, before, 0.01f);
    EXPECT_GT(lowestCamera, before - 0.2f);

    // Out of the level: the camera stops a little under the bottom storey's floor.
    float bottom = 1e9f;
    for (const Korvane::MapLayer* layer : Korvane::HexMap::MapLayersList())
        if (layer->Map().size() > 0) bottom = std::min(bottom, layer->OffsetY());
    Player().transform().SetPosition({0.0f, LevelController::DisableHeight() - 1.0f, 0.0f});
    Send({{"cmd", "wait"}, {"seconds", 1.0}});
    EXPECT_GE(CameraY(), bottom - 1.0f + CameraBehavior::instance->positionOffset.y - 0.01f);
    // Watched from above, the bottom storey stays drawn under the camera, with what stands on it.
    int hiddenAtTheBottom = 0;
    for (const Korvane::MapLayer* layer : Korvane::HexMap::MapLayersList()) {
        if (layer->OffsetY() != bottom) continue;
        for (const Korvane::Hex* hex : layer->Map())
            if (hex->platform != nullptr && hex->platform->isActiveAndEnabled() &&
                !hex->platform->graphicsTransform->gameObject().activeSelf())
                ++hiddenAtTheBottom;
    }
    EXPECT_EQ(hiddenAtTheBottom, 0);
    EXPECT_GT(engine::Camera::main()->ceiling(), bottom + 1.0f);
}

TEST_F(FollowCameraTest, TheStoreyDroppedFromFadesOutAndKeepsItsColliders) {
    DropToSecondStorey();
    Send({{"cmd", "wait"}, {"seconds", 0.5}});
    const Korvane::MapLayer& top = *Korvane::HexMap::MapLayersList().at(0);
    int hidden = 0, colliders = 0;
    for (const Korvane::Hex* hex : top.Map()) {
        if (hex->platform == nullptr) continue;
        if (!hex->platform->graphicsTransform->gameObject().activeSelf()) ++hidden;
        if (hex->platform->platformCollider->enabled()) ++colliders;
    }
    EXPECT_EQ(hidden, static_cast<int>(top.Map().size()));
    EXPECT_GT(colliders, 0);
    // Whatever stands up there is left out of the view with it.
    EXPECT_FLOAT_EQ(engine::Camera::main()->ceiling(), top.OffsetY() - StoreysAbove::kBelowMargin);
    // The next level shows every storey again.
    Send({{"cmd", "wait"}, {"seconds", 0.5}});
}

// Drawn offscreen: after the drop, no row of the upper half of the frame is a hard cut across it.
TEST_F(FollowCameraTest, AfterAFallNoStoreyAboveIsSlicedAcrossTheUpperHalfOfTheFrame) {
    unsetenv("DISPLAY");
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    constexpr int kW = 270, kH = 480;
    engine::Screen::SetSize(kW, kH);
    auto renderer = engine::Gles3Renderer::CreateOffscreen(kW, kH);
    if (renderer == nullptr) GTEST_SKIP() << "no EGL offscreen context";
    engine::Gles3Renderer* gles = renderer.get();
    world().SetSubsystem<engine::Renderer>(std::unique_ptr<engine::Renderer>(std::move(renderer)));
    DropToSecondStorey();
    Send({{"cmd", "wait"}, {"seconds", 0.6}});
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(gles->ReadPixels(rgba, w, h));
    const auto at = [&](int x, int y) { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; };
    // Rows from the top (GL rows run from the bottom) down to the middle, below the HUD's pills.
    for (int y = h / 2; y < h - h / 6; ++y) {
        int jumps = 0;
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* a = at(x, y);
            const std::uint8_t* b = at(x, y + 1);
            if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 60) ++jumps;
        }
        EXPECT_LT(jumps, w * 6 / 10) << "a hard edge across row " << h - 1 - y;
    }
    world().SetSubsystem<engine::Renderer>(std::make_unique<engine::NullRenderer>());
}

}  // namespace
