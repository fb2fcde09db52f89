// The real window under an X server (Xvfb in CI: ctest runs this binary once more through
// xvfb-run with the Window* filter). Without a display the window cases skip.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>

#include "engine/core/game_object.h"
#include "engine/platform/glfw/window_host.h"
#include "engine/platform/platform.h"
#include "engine/render/camera.h"
#include "engine/render/gles3/gles3_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "game/world/visuals/world_meshes.h"
#include "tests/support/headless_world.h"

namespace {

using namespace engine;

// Adds to a counter owned by the fixture rather than one of its own, so the total can still be
// read after this object is gone. The pointer must be set before the application quits, since the
// handler dereferences it.
struct QuitCounter : Behaviour {
    int* quits = nullptr;
    void OnApplicationQuit() override { ++*quits; }
};

class WindowHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp and the test body is not run, but TearDown still is;
        // resetting the two empty pointers there does nothing.
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (run under xvfb-run)";
        // Mesa reads this when the GL context is made, so it has to be set before the window
        // opens. The last argument replaces a value already in the environment.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        ApplicationOptions options;
        options.realClock = true;
        options.dataDir = folder_.path();
        WindowOptions windowOptions;
        windowOptions.installRenderer = &Gles3Renderer::InstallOn;
        host_ = WindowHost::Open(windowOptions);
        ASSERT_NE(host_, nullptr);
        app_ = std::make_unique<Application>(options);
        GameObject& cam = GameObject::Create("Main Camera");
        // Pitched 50 degrees down from a height of 5, the view line meets the ground 5 / tan(50°),
        // about 4.2, further on, near z = 0.2. The tile at the origin is therefore close to the
        // middle of the picture.
        cam.transform().SetPosition({0.0f, 5.0f, -4.0f});
        cam.transform().SetEulerAngles({50.0f, 0.0f, 0.0f});
        camera_ = &cam.AddComponent<Camera>();
        GameObject& tile = GameObject::Create("Tile");
        tile.AddComponent<MeshRenderer>(tt::visuals::HexTile(), nullptr)
            .material()
            .SetColor(Color(0.9f, 0.1f, 0.1f, 1.0f));
        GameObject::Create("Quit").AddComponent<QuitCounter>().quits = &quits_;
    }
    void TearDown() override {
        app_.reset();  // the window outlives the application it runs
        host_.reset();
    }

    tt::test::TempFolder folder_;
    std::unique_ptr<WindowHost> host_;
    std::unique_ptr<Application> app_;
    Camera* camera_ = nullptr;
    int quits_ = 0;
};

TEST_F(WindowHostTest, OpensPortraitDrawsFramesTakesAScreenshotAndCloses) {
    Platform::SetTargetFrameRate(120);
    // Run returns the number of frames it ran, here the limit it was given. The quit callback has
    // come by the time it returns, before TearDown destroys the application.
    EXPECT_EQ(host_->Run(*app_, 4), 4);
    EXPECT_EQ(quits_, 1);
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_EQ(Screen::height(), 960);
    const Renderer* renderer = app_->world().GetSubsystem<Renderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->lastFrameStats().frames, 4);
    EXPECT_GT(app_->world().time().unscaledTime, 0.0);  // the real clock moved

    const auto path = folder_.path() / "window.png";
    ASSERT_TRUE(app_->world().GetSubsystem<Renderer>()->Screenshot(path));
    int w = 0, h = 0, channels = 0;
    stbi_uc* image = stbi_load(path.string().c_str(), &w, &h, &channels, 4);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    const Vector3 centre = camera_->WorldToScreenPoint({0.0f, 0.0f, 0.0f});
    // Screen points count y from the bottom while stb_image stores the top row first, hence h - 1
    // - y. For the point (270, 480) in a 540x960 image that is row 479, byte (479 * 540 + 270) *
    // 4. The factor 4 holds because stbi_load was asked for four channels, whatever the file has.
    const stbi_uc* p = image + ((h - 1 - static_cast<int>(centre.y)) * w + static_cast<int>(centre.x)) * 4;
    EXPECT_GT(p[0], p[1] + 80);  // the red tile under the camera's aim
    EXPECT_EQ(p[3], 255);
    stbi_image_free(image);
}

TEST_F(WindowHostTest, CloseButtonEndsTheRunWithOneQuit) {
    EXPECT_TRUE(host_->RunFrame(*app_));
    host_->RequestClose();  // what the window manager's close button does
    // Without a frame limit only the pending close request can end this call, and it does so
    // before another frame is run. The quit is still delivered, once.
    EXPECT_EQ(host_->Run(*app_), 0);
    EXPECT_TRUE(host_->closing());
    EXPECT_EQ(quits_, 1);
}

// Needs no display, as the conversion takes both sizes as arguments. The point is scaled by
// framebuffer over window size and y is flipped: (100, 200) at double density becomes x = 200 and
// y = 1920 - 400 = 1520.
TEST(WindowCoordinates, TopLeftWindowPointsBecomeBottomLeftPixels) {
    struct Case {
        double x, y;
        Vector2Int window, framebuffer;
        Vector2 expected;
    };
    const Case cases[] = {
        {0, 0, {540, 960}, {540, 960}, {0, 960}},
        {540, 960, {540, 960}, {540, 960}, {540, 0}},
        {100, 200, {540, 960}, {540, 960}, {100, 760}},
        {100, 200, {540, 960}, {1080, 1920}, {200, 1520}},  // high-dpi framebuffer
    };
    for (const Case& c : cases) {
        const Vector2 p = WindowHost::ToEnginePosition(c.x, c.y, c.window, c.framebuffer);
        EXPECT_FLOAT_EQ(p.x, c.expected.x);
        EXPECT_FLOAT_EQ(p.y, c.expected.y);
    }
}

}  // namespace
