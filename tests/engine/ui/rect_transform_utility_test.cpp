// Screen-to-rectangle conversions for overlay canvases and for canvases placed in front of a camera
// (the render layer's camera stands in as a view provider here).
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/platform/platform.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using tt::test::UiRect;

using engine::RectTransformUtility;
using engine::Vector2;
using engine::Vector3;

// Converts points between screen pixels, world space and the local space of a rectangle, for both
// kinds of canvas. In the overlay test a null camera is passed and just the canvas scale matters.
// In the camera test InstallCamera registers a provider that supplies the view and projection, and
// placing the canvas, projecting corners and casting rays all have to agree with it.
class RectTransformUtilityTest : public tt::test::UiFixture {
protected:
    // Never dereferenced: the UI passes camera pointers straight to the view provider.
    engine::Camera* FakeCamera() { return reinterpret_cast<engine::Camera*>(&cameraStorage); }
    void InstallCamera() {
        engine::CanvasUpdateRegistry::Get().SetCameraViewProvider(
            [this](const engine::Camera& cam, engine::CameraView& out) {
                // The camera is recognised by its address alone; for any other the provider
                // reports that it has no view.
                if (&cam != FakeCamera()) return false;
                out.view = glm::lookAt(Vector3(3, 2, -10), Vector3(3, 2, 0), Vector3(0, 1, 0));
                // The aspect ratio matches the pixel rectangle below, so a length covers as many
                // pixels across as it does upwards.
                out.projection = glm::perspective(glm::radians(60.0f), 1080.0f / 1920.0f, 0.3f, 1000.0f);
                out.pixelRect = {0, 0, 1080, 1920};
                return true;
            });
    }
    int cameraStorage = 0;
};

TEST_F(RectTransformUtilityTest, OverlayPointsMapToLocalAndBack) {
    engine::Screen::SetSize(540, 960);
    auto& canvas = MakeCanvas("Canvas");
    auto& stick = UiRect("Stick", canvas.transform(), {300, 400}, {200, 200});
    Vector2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(stick, {160, 210}, nullptr, local));
    EXPECT_NEAR(local.x, 20, 1e-3f) << "half-size canvas: 10 pixels are 20 canvas units";
    EXPECT_NEAR(local.y, 20, 1e-3f);
    const Vector2 screen = RectTransformUtility::WorldToScreenPoint(nullptr, stick.position());
    // The centre at (300, 400) canvas units is at (150, 200) pixels on the half-size screen.
    EXPECT_NEAR(screen.x, 150, 1e-3f);
    EXPECT_NEAR(screen.y, 200, 1e-3f);
    // 200 units are 100 pixels here, so the stick covers x 100 to 200 and y 150 to 250. The two
    // points lie just inside and just outside.
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(stick, {199, 249}));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(stick, {201, 200}));
}

TEST_F(RectTransformUtilityTest, CameraCanvasFillsTheViewAndConvertsThroughIt) {
    InstallCamera();
    auto& canvas = MakeCanvas("Canvas");
    canvas.SetRenderMode(engine::RenderMode::ScreenSpaceCamera);
    canvas.SetWorldCamera(FakeCamera());
    canvas.SetPlaneDistance(50);
    // Applies the new mode, camera and distance now, so the position can be checked without
    // stepping a frame.
    engine::Canvas::ForceUpdateCanvases();
    // The camera is at z = -10 and looks towards +z, so a distance of 50 puts the plane at z = 40.
    EXPECT_NEAR(glm::length(canvas.transform().position() - Vector3(3, 2, 40)), 0.0f, 1e-3f)
        << "the canvas sits planeDistance in front of the camera";

    auto& image = MakeImage("Panel", canvas.transform(), {640, 960}, {200, 200});
    Vector2 c[4];
    image.GetScreenCorners(c);
    // The view is 1080 x 1920 pixels and one canvas unit covers one pixel, so the panel reaches
    // 100 pixels to each side of (640, 960).
    EXPECT_NEAR(c[0].x, 540, 0.05f);
    EXPECT_NEAR(c[0].y, 860, 0.05f);
    EXPECT_NEAR(c[2].x, 740, 0.05f);
    EXPECT_NEAR(c[2].y, 1060, 0.05f);

    const Vector2 centre =
        RectTransformUtility::WorldToScreenPoint(FakeCamera(), image.transform().position());
    EXPECT_NEAR(centre.x, 640, 0.05f);
    EXPECT_NEAR(centre.y, 960, 0.05f);
    Vector2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(image.rectTransform(), {700, 1000},
                                                                         FakeCamera(), local));
    // The local point is the distance from the panel's centre: 700 - 640 = 60 and 1000 - 960 = 40.
    EXPECT_NEAR(local.x, 60, 0.05f);
    EXPECT_NEAR(local.y, 40, 0.05f);

    auto& hit = engine::EventSystem::current();
    EXPECT_EQ(hit.Raycast({700, 1000}).gameObject, &image.gameObject());
    // The panel ends at x = 740, so this point misses it.
    EXPECT_FALSE(hit.Raycast({800, 1000}).valid());
    EXPECT_EQ(canvas.eventCamera(), FakeCamera());
}

}  // namespace
