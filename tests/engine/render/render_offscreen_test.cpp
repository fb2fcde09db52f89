// The GLES3 renderer drawing offscreen through EGL with no display at all (Mesa's software
// rasteriser): pixels that must hold in a small scene, and the screenshot file.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <memory>

#include "engine/core/game_object.h"
#include "engine/platform/platform.h"
#include "engine/render/camera.h"
#include "engine/render/gles3/gles3_renderer.h"
#include "engine/render/glyph_atlas.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/meshes/primitives.h"
#include "engine/render/text_label_3d.h"
#include "engine/ui/ui.h"
#include "game/characters/visuals/character_model.h"
#include "game/world/visuals/world_meshes.h"
#include "tests/support/headless_world.h"
#include "tests/support/ui_rect.h"

namespace {

using namespace engine;
using tt::test::UiRect;

constexpr int kWidth = 270, kHeight = 480;

// Channels are widened to int so that differences and margins can be worked out without wrapping
// at 255.
struct Rgb {
    int r, g, b;
};

// Gives each test a world with an offscreen renderer, a tilted camera and a sun. Tests add
// objects, call Draw, then look up pixels; what they read is the last drawn frame until Draw is
// called again.
class RenderOffscreen : public tt::test::HeadlessWorld {
protected:
    void SetUp() override {
        // No display of any kind, and no GPU: the test must pass on a bare build machine.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        // Mesa reads this from the environment when the context is set up, so it has to be set
        // before CreateOffscreen.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        // The screen has the same size as the render target, so projected points can be used
        // directly as pixel coordinates.
        Screen::SetSize(kWidth, kHeight);
        auto renderer = Gles3Renderer::CreateOffscreen(kWidth, kHeight);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use
        // renderer_ without checking it.
        ASSERT_NE(renderer, nullptr) << "EGL offscreen context unavailable";
        // The plain pointer is kept before ownership moves to the world. It does not own the
        // renderer and is valid only while the world holds it.
        renderer_ = renderer.get();
        world().SetSubsystem<Renderer>(std::unique_ptr<Renderer>(std::move(renderer)));

        GameObject& cam = GameObject::Create("Main Camera");
        cam.SetTag("MainCamera");
        cam.transform().SetPosition({0.0f, 6.0f, -4.5f});
        cam.transform().SetEulerAngles({50.0f, 0.0f, 0.0f});
        camera_ = &cam.AddComponent<Camera>();
        // Fog would mix the sky into colours by distance and upset the pixel comparisons.
        camera_->SetFog(false);
        GameObject& sun = GameObject::Create("Sun");
        sun.transform().SetEulerAngles({60.0f, 30.0f, 0.0f});
        sun.AddComponent<Light>();
    }

    MeshRenderer& Tile(Vector3 position, Color color) {
        // One mesh is built on first use and shared by the tiles of later tests too. Sharing it
        // lets many tiles go into one instanced draw call.
        static const auto mesh = tt::visuals::HexTile();
        GameObject& go = GameObject::Create("Tile");
        go.transform().SetPosition(position);
        auto& r = go.AddComponent<MeshRenderer>(mesh, nullptr);
        // The renderer was made without a material, so this call gives it its own and the colour
        // stays with this tile.
        r.material().SetColor("_Color", color);
        return r;
    }

    // Runs one frame, which renders, then copies the picture and its size into the members. A
    // failed read only leaves this helper, not the calling test.
    void Draw() {
        StepFrame();
        ASSERT_TRUE(renderer_->ReadPixels(pixels_, width_, height_));
    }
    // Projects with the camera's present pose, so the camera must not move between Draw and the
    // lookup. The colour is that of whatever is frontmost at that pixel.
    Rgb At(Vector3 world) const { return Pixel(camera_->WorldToScreenPoint(world)); }
    // The point has to lie on the screen; it is not clamped. Rows run from the bottom, as screen y
    // does: at width 270, x = 135 and y = 2 give byte (2 * 270 + 135) * 4 = 2700.
    Rgb Pixel(Vector3 screen) const {
        const int x = static_cast<int>(screen.x), y = static_cast<int>(screen.y);
        const std::uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
        return {p[0], p[1], p[2]};
    }

    Gles3Renderer* renderer_ = nullptr;
    Camera* camera_ = nullptr;
    std::vector<std::uint8_t> pixels_;
    int width_ = 0, height_ = 0;
};

// The thresholds are strict enough that glyph edges blended with the background do not count, so
// tests ask for a minimum number of pixels rather than an exact one.
bool IsYellow(const std::uint8_t* p) {
    return p[0] > 200 && p[1] > 200 && p[2] < 90;
}

TEST_F(RenderOffscreen, SkyTilesFadedTileCharacterAndLabelLandWhereProjected) {
    Tile({-1.5f, 0.0f, 0.0f}, {0.9f, 0.1f, 0.1f, 1.0f});
    Tile({0.0f, 0.0f, 0.0f}, {0.1f, 0.8f, 0.1f, 1.0f});
    MeshRenderer& faded = Tile({1.5f, 0.0f, 0.0f}, {0.1f, 0.2f, 0.9f, 1.0f});
    GameObject& player = GameObject::Create("Player");
    player.transform().SetPosition({0.0f, 0.0f, 2.5f});
    auto skin = std::make_shared<Material>();
    skin->SetColor(Color(0.9f, 0.1f, 0.9f, 1.0f));
    tt::visuals::CharacterModel::Build(player.transform(), skin);
    GameObject& nick = GameObject::Create("Nickname");
    nick.transform().SetPosition({0.0f, 1.6f, 2.5f});
    auto& label = nick.AddComponent<TextLabel3D>();
    label.SetText("Player");
    label.SetSize(0.4f);
    label.SetColor({1.0f, 1.0f, 0.0f, 1.0f});
    // Without an outline the label's ink is plain yellow, the one colour IsYellow looks for.
    label.SetOutlineColor(Color::clear());

    Draw();
    EXPECT_EQ(width_, kWidth);
    // The top row is sky: the zenith colour, blue over red.
    const Rgb sky = Pixel({kWidth / 2.0f, kHeight - 2.0f, 0.0f});
    EXPECT_GT(sky.b, sky.r + 40);
    EXPECT_GT(sky.b, 150);
    // Colours run from 0 to 1 and pixels from 0 to 255, hence the factor; the margin of 3 allows
    // for rounding and for the gradient just below the top.
    const Color top = camera_->skyTopColor();
    EXPECT_NEAR(sky.r, top.r * 255.0f, 3.0f);
    EXPECT_NEAR(sky.g, top.g * 255.0f, 3.0f);
    EXPECT_NEAR(sky.b, top.b * 255.0f, 3.0f);

    const Rgb red = At({-1.5f, 0.0f, 0.0f}), green = At({0.0f, 0.0f, 0.0f});
    // Channels are compared with each other and not with fixed values, because lighting changes a
    // tile's brightness but leaves its main channel on top.
    EXPECT_GT(red.r, red.g + 80);
    EXPECT_GT(red.r, red.b + 80);
    EXPECT_GT(green.g, green.r + 80);
    EXPECT_GT(green.g, green.b + 80);
    // A point 0.55 above the character's feet falls on its body. The skin is magenta, so red and
    // blue both have to exceed green.
    const Rgb body = At({0.0f, 0.55f, 2.5f});
    EXPECT_GT(body.r, body.g + 60);
    EXPECT_GT(body.b, body.g + 60);

    // Letters only inside the label's projected box (a few pixels of slack for the glyph edges).
    const float pixelsPerUnit =
        camera_->WorldToScreenPoint(nick.transform().position() + camera_->transform().right()).x -
        camera_->WorldToScreenPoint(nick.transform().position()).x;
    // One unit along the camera's right, projected, gives the pixels per unit at the label's
    // distance. The width measured at 56 pixels and divided by 56 is in letter heights: a measure
    // of 168 would be 3 heights, times the size 0.4 gives 1.2 units, and half of that is 0.6
    // either side of the centre.
    const Vector3 centre = camera_->WorldToScreenPoint(nick.transform().position());
    const float halfWidth =
        GlyphAtlas::Shared().MeasureWidth("Player", 1, 56.0f) / 56.0f * 0.4f * 0.5f * pixelsPerUnit;
    const float halfHeight = 0.4f * 0.5f * pixelsPerUnit;
    int inside = 0, outside = 0;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            if (!IsYellow(&pixels_[(static_cast<size_t>(y) * width_ + x) * 4])) continue;
            const bool in =
                std::abs(x - centre.x) <= halfWidth + 3 && std::abs(y - centre.y) <= halfHeight + 3;
            (in ? inside : outside)++;
        }
    EXPECT_GT(inside, 30);
    EXPECT_EQ(outside, 0);

    // The faded tile is the even mix of the opaque tile and what lies behind it.
    const Vector3 fadedCentre{1.5f, 0.0f, 0.0f};
    // Three frames are compared at one pixel: the tile opaque, the tile hidden, and the tile at
    // half alpha. Each colour has to be copied out before the next Draw replaces the pixels.
    const Rgb opaque = At(fadedCentre);
    EXPECT_GT(opaque.b, opaque.r + 80);
    faded.SetEnabled(false);
    Draw();
    const Rgb behind = At(fadedCentre);
    faded.SetEnabled(true);
    faded.material().SetFloat("_Alpha", 0.5f);
    Draw();
    const Rgb half = At(fadedCentre);
    // At alpha 0.5 the result is the mean of the other two, with 6 levels of slack for rounding.
    EXPECT_NEAR(half.r, (opaque.r + behind.r) / 2, 6);
    EXPECT_NEAR(half.g, (opaque.g + behind.g) / 2, 6);
    EXPECT_NEAR(half.b, (opaque.b + behind.b) / 2, 6);
    EXPECT_GE(renderer_->lastFrameStats().drawCalls, 3);
}

TEST_F(RenderOffscreen, ALabelSitsOnItsPlateAndHidesBehindAFloorInFrontWhenDepthTested) {
    // The camera is at (0, 6, -4.5), so the midpoint to this label is y = (6 + 0.5) / 2 = 3.25 and
    // z = (-4.5 + 1) / 2 = -1.75, the place of the floor tile below.
    const Vector3 at{0.0f, 0.5f, 1.0f};
    GameObject& nick = GameObject::Create("Nickname");
    nick.transform().SetPosition(at);
    auto& label = nick.AddComponent<TextLabel3D>();
    label.SetText("Juno");
    label.SetSize(0.5f);
    label.SetColor({1.0f, 1.0f, 0.0f, 1.0f});
    label.SetOutlineColor(Color::clear());
    label.SetBackingColor({0.0f, 0.0f, 0.0f, 1.0f});
    // Halfway between the camera and the label: a storey above, seen from behind.
    MeshRenderer& floor = Tile({0.0f, 3.25f, -1.75f}, {0.9f, 0.9f, 0.9f, 1.0f});
    const auto yellowPixels = [&] {
        int n = 0;
        for (size_t i = 0; i < pixels_.size(); i += 4)
            if (IsYellow(&pixels_[i])) ++n;
        return n;
    };
    struct Case {
        bool floorInFront;
        bool depthTest;
        bool seen;
    };
    // The label shows in open view, and through the floor when it ignores depth; only the floor
    // together with the depth test hides it. The middle case shows that the floor alone is not
    // what removes it.
    for (const Case c : {Case{false, true, true}, Case{true, false, true}, Case{true, true, false}}) {
        SCOPED_TRACE(std::string(c.floorInFront ? "floor in front" : "open view") +
                     (c.depthTest ? ", depth-tested" : ", drawn over"));
        floor.SetEnabled(c.floorInFront);
        label.SetDepthTest(c.depthTest);
        Draw();
        // A hidden label has no plate to look at either, so the rest of the loop is skipped.
        if (!c.seen) {
            EXPECT_EQ(yellowPixels(), 0);
            continue;
        }
        EXPECT_GT(yellowPixels(), 30);
        // The plate reaches past the letters: just left of the first one it is black.
        const float unit = camera_->WorldToScreenPoint(at + camera_->transform().right()).x -
                           camera_->WorldToScreenPoint(at).x;
        // Half the text's width in pixels: the first 0.5 is the label's size, the second takes the
        // half.
        const float halfText =
            GlyphAtlas::Shared().MeasureWidth("Juno", 1, 56.0f) / 56.0f * 0.5f * 0.5f * unit;
        // Samples 0.05 units left of the first letter, where the black backing shows and no ink
        // does.
        const Rgb plate =
            Pixel(camera_->WorldToScreenPoint(at) - Vector3(halfText + 0.05f * unit, 0.0f, 0.0f));
        EXPECT_LT(plate.r + plate.g + plate.b, 30);
    }
    // Faded out, it draws nothing at all.
    floor.SetEnabled(false);
    label.SetOpacity(0.0f);
    // The floor is off again, so the missing yellow can only come from the opacity.
    Draw();
    EXPECT_EQ(yellowPixels(), 0);
}

TEST_F(RenderOffscreen, ACeilingLeavesOutModelsAndLabelsWhollyAboveItAndKeepsWhatIsBelow) {
    // A character on a storey at 0 (magenta, yellow name) and one three lower (cyan, yellow name),
    // left and right of the screen's middle.
    const auto standing = [&](Vector3 at, Color skinColor) {
        GameObject& body = GameObject::Create("Character");
        body.transform().SetPosition(at);
        auto skin = std::make_shared<Material>();
        skin->SetColor(skinColor);
        tt::visuals::CharacterModel::Build(body.transform(), skin);
        GameObject& nick = GameObject::Create("Nickname");
        // The name hangs 1.6 above the feet, so the two names are centred at heights 1.6 and -1.4.
        nick.transform().SetPosition(at + Vector3(0.0f, 1.6f, 0.0f));
        auto& label = nick.AddComponent<TextLabel3D>();
        label.SetText("Name");
        label.SetSize(0.4f);
        label.SetColor({1.0f, 1.0f, 0.0f, 1.0f});
        label.SetOutlineColor(Color::clear());
    };
    standing({-1.2f, 0.0f, 2.5f}, {0.9f, 0.1f, 0.9f, 1.0f});
    standing({1.2f, -3.0f, 2.5f}, {0.1f, 0.9f, 0.9f, 1.0f});
    struct Counts {
        int magenta = 0, cyan = 0, yellowLeft = 0, yellowRight = 0;
    };
    const auto count = [&] {
        Counts c;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                const std::uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
                // The limits are looser than for the labels, since shading darkens the skin.
                if (p[0] > 120 && p[2] > 120 && p[1] < 80) ++c.magenta;
                if (p[1] > 120 && p[2] > 120 && p[0] < 80) ++c.cyan;
                // At width 270 a yellow pixel with x below 135 belongs to the upper character on
                // the left, the others to the lower one on the right.
                if (IsYellow(p)) ++(x < width_ / 2 ? c.yellowLeft : c.yellowRight);
            }
        return c;
    };
    struct Case {
        float ceiling;
        bool upperSeen;
    };
    // A ceiling of 2.5 is above the upper name, whose top edge is no higher than 1.6 + 0.2 = 1.8,
    // so nothing may vanish. At -0.75 it lies below the upper character's feet at 0 and above the
    // lower name, which reaches at most -1.2, so only the upper pair goes.
    for (const Case c : {Case{Camera::kNoCeiling, true}, Case{2.5f, true}, Case{-0.75f, false}}) {
        SCOPED_TRACE(c.ceiling);
        camera_->SetCeiling(c.ceiling);
        Draw();
        const Counts n = count();
        // Comparing with the flag checks both directions: the model has to be there when it should
        // be seen and missing when it should not.
        EXPECT_EQ(n.magenta > 50, c.upperSeen) << n.magenta;
        EXPECT_EQ(n.yellowLeft > 20, c.upperSeen) << n.yellowLeft;
        EXPECT_GT(n.cyan, 50) << "the character below is drawn";
        EXPECT_GT(n.yellowRight, 20) << "and its name";
    }
}

TEST_F(RenderOffscreen, OutlineSwitchesOnAndOffPerModel) {
    // Counts nearly black pixels: the three channels together stay under 60 out of 765.
    const auto darkPixels = [&] {
        int n = 0;
        for (size_t i = 0; i < pixels_.size(); i += 4)
            if (pixels_[i] + pixels_[i + 1] + pixels_[i + 2] < 60) ++n;
        return n;
    };
    GameObject& player = GameObject::Create("Player");
    player.transform().SetPosition({0.0f, 0.0f, 1.0f});
    auto skin = std::make_shared<Material>();
    // A bright skin keeps the model itself out of the dark count, which leaves the outline and the
    // eyes.
    skin->SetColor(Color(0.9f, 0.9f, 0.2f, 1.0f));
    tt::visuals::CharacterModel::Build(player.transform(), skin);
    auto& outline = player.AddComponent<MeshOutline>();
    outline.SetWidth(0.04f);
    Draw();
    // Counted before the next Draw, which overwrites the pixels.
    const int with = darkPixels();
    outline.SetEnabled(false);
    Draw();
    const int without = darkPixels();
    EXPECT_GT(with, without + 40);  // a rim of dark pixels around the model
    EXPECT_LT(without, 40);         // the eyes
}

TEST_F(RenderOffscreen, WaterPlaneShowsBelowTheLevelAndItsWavesMove) {
    GameObject& water = GameObject::Create("Water");
    water.transform().SetPosition({0.0f, -3.0f, 4.0f});
    auto material = std::make_shared<Material>(Shader::Find("Water"));
    material->SetColor(Color(0.05f, 0.35f, 0.45f, 0.9f));
    water.AddComponent<MeshRenderer>(meshes::Plane(60.0f, 48), material);
    Draw();
    // Taken from the first frame, at the middle of the plane. The colour's red is far below its
    // green and blue, so both have to stand out against it.
    const Rgb surface = At({0.0f, -3.0f, 4.0f});
    EXPECT_GT(surface.b, surface.r + 40);
    EXPECT_GT(surface.g, surface.r + 40);
    // A copy is needed because Draw refills pixels_ in place.
    const std::vector<std::uint8_t> before = pixels_;
    StepSeconds(1.0);
    Draw();
    int changed = 0;
    // Goes over channel bytes, not whole pixels; differences of up to 2 levels are ignored so that
    // rounding does not count as movement.
    for (size_t i = 0; i < pixels_.size(); ++i)
        if (std::abs(pixels_[i] - before[i]) > 2) ++changed;
    EXPECT_GT(changed, 100);
}

TEST_F(RenderOffscreen, ThousandsOfTilesDrawInAFewCalls) {
    // Makes 40 * 50 = 2000 tiles on five storeys, 6 apart, with odd rows shifted by half a column.
    // The colours differ by row and column, so they have to travel with the instances rather than
    // split the draw call.
    for (int row = 0; row < 40; ++row)
        for (int col = 0; col < 50; ++col)
            Tile({(col - 25) * 1.02f + (row & 1) * 0.51f, -(row % 5) * 6.0f, row * 0.88f},
                 {0.2f + 0.01f * col, 0.5f, 0.3f + 0.01f * row, 1.0f});
    Draw();
    const RenderStats& stats = renderer_->lastFrameStats();
    EXPECT_LE(stats.drawCalls, 4);  // sky, one instanced call for the tiles
    // Many of the tiles are out of view, so the bound is well under 2000; it shows that the few
    // calls did carry a crowd.
    EXPECT_GT(stats.instances, 200);
}

TEST_F(RenderOffscreen, ScreenshotWritesAnOpaquePngOfTheLastFrame) {
    // The tile is half transparent on purpose: the saved file must still be opaque, whatever alpha
    // blending leaves in the frame.
    Tile({0.0f, 0.0f, 0.0f}, {0.9f, 0.1f, 0.1f, 1.0f}).material().SetFloat("_Alpha", 0.5f);
    const auto path = dataDir() / "shots" / "frame.png";
    EXPECT_FALSE(renderer_->Screenshot(path));  // nothing drawn yet
    Draw();
    // A device that takes nothing is a failed write, never a saved screenshot.
    log.Clear();
    // On Linux, writes to this device fail with "No space left on device", so the path opens but
    // the data cannot be stored. The log was cleared just before, so the message has to come from
    // this attempt.
    EXPECT_FALSE(renderer_->Screenshot("/dev/full"));
    EXPECT_TRUE(log.Contains("cannot write the screenshot /dev/full: No space left on device"));
    ASSERT_TRUE(renderer_->Screenshot(path));
    int w = 0, h = 0, channels = 0;
    // The last argument makes stb return four channels whatever the file holds, so the loop below
    // can step by 4. The pixels are released by stbi_image_free through the smart pointer.
    std::unique_ptr<stbi_uc, void (*)(void*)> image(stbi_load(path.string().c_str(), &w, &h, &channels, 4),
                                                    stbi_image_free);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    // An ASSERT stops at the first bad pixel instead of reporting up to 270 * 480 = 129600 of
    // them.
    for (int i = 0; i < w * h; ++i) ASSERT_EQ(image.get()[i * 4 + 3], 255);
    // PNG rows run from the top: the first row is the sky's zenith like the frame's top row.
    const std::uint8_t* topPng = image.get() + (static_cast<size_t>(w) / 2) * 4;
    // The frame's rows run from the bottom, so its top row is h - 1; the middle pixel there is 479
    // * 270 + 135 = 129465.
    const std::uint8_t* topFrame = &pixels_[((static_cast<size_t>(h) - 1) * w + w / 2) * 4];
    EXPECT_EQ(topPng[0], topFrame[0]);
    EXPECT_EQ(topPng[2], topFrame[2]);
}

bool IsCyan(const std::uint8_t* p) {
    return p[0] < 90 && p[1] > 190 && p[2] > 190;
}

TEST_F(RenderOffscreen, UiPanelTextShapesAndGroupAlphaDrawOverTheScene) {
    RectTransform& root = CreateUIObject("HUD");
    root.gameObject().AddComponent<Canvas>();
    auto& scaler = root.gameObject().AddComponent<CanvasScaler>();
    scaler.SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    // At 270 by 480 against this reference the scale is 0.25: the 900 wide panel covers 225 pixels
    // and its corner radius of 80 becomes 20.
    scaler.SetReferenceResolution({1080.0f, 1920.0f});
    // Applies the scale and layout now, before the elements below are added under the canvas.
    Canvas::ForceUpdateCanvases();

    auto& panel =
        UiRect("Panel", root, {540.0f, 400.0f}, {900.0f, 300.0f}).gameObject().AddComponent<Image>();
    panel.SetColor({0.25f, 0.1f, 0.35f, 1.0f});
    panel.SetShape(ImageShape::RoundedRectangle);
    panel.SetCornerRadius(80.0f);
    auto& shadow = panel.gameObject().AddComponent<Shadow>();
    // Scaled by 0.25, the shadow reaches 10 pixels below the panel.
    shadow.SetEffectDistance({0.0f, -40.0f});
    shadow.SetEffectColor({0.0f, 0.0f, 0.0f, 1.0f});
    auto& caption = UiRect("Caption", panel.transform(), {450.0f, 150.0f}, {800.0f, 200.0f})
                        .gameObject()
                        .AddComponent<Text>();
    caption.SetText("LEVEL 1");
    caption.SetFontSize(120);
    caption.SetBold(true);
    caption.SetAlignment(TextAnchor::MiddleCenter);
    caption.SetColor({0.0f, 1.0f, 1.0f, 1.0f});
    auto& dot = UiRect("Dot", root, {540.0f, 1500.0f}, {200.0f, 200.0f}).gameObject().AddComponent<Image>();
    dot.SetShape(ImageShape::Circle);
    dot.SetColor({1.0f, 0.0f, 0.0f, 1.0f});
    auto& faded =
        UiRect("Faded", root, {200.0f, 1500.0f}, {200.0f, 200.0f}).gameObject().AddComponent<Image>();
    faded.SetColor({1.0f, 0.0f, 0.0f, 1.0f});
    // The group's alpha multiplies that of the image, whose own colour stays opaque.
    faded.gameObject().AddComponent<CanvasGroup>().SetAlpha(0.5f);

    Draw();
    // Returns a pointer into pixels_, good until the next Draw.
    const auto pixel = [&](Vector2 p) {
        return &pixels_[(static_cast<size_t>(p.y) * width_ + static_cast<int>(p.x)) * 4];
    };
    Vector2 text[4];
    // Corners run from bottom left through top left and top right to bottom right, so 0 and 2 are
    // the smallest and largest coordinates.
    caption.GetScreenCorners(text);
    // The caption's ink is inside its rectangle, and nothing cyan anywhere else.
    int inside = 0, outside = 0;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            if (!IsCyan(pixel({static_cast<float>(x), static_cast<float>(y)}))) continue;
            const bool in =
                x >= text[0].x - 1 && x <= text[2].x + 1 && y >= text[0].y - 1 && y <= text[2].y + 1;
            (in ? inside : outside)++;
        }
    EXPECT_GT(inside, 60);
    EXPECT_EQ(outside, 0);

    Vector2 p[4];
    panel.GetScreenCorners(p);
    // Eight pixels in from the left edge at half height, clear of the round corners and the
    // caption. The expected values are 0.25 * 255 = 64 and 0.35 * 255 = 89, rounded.
    const std::uint8_t* body = pixel({p[0].x + 8.0f, (p[0].y + p[1].y) * 0.5f});
    EXPECT_NEAR(body[0], 64, 3);
    EXPECT_NEAR(body[2], 89, 3);
    const std::uint8_t* corner = pixel(p[1] + Vector2(1.0f, -1.0f));  // cut away by the round corner
    // The panel's own blue is 89, so more than 150 means the sky shows through the cut corner.
    EXPECT_GT(corner[2], 150);
    // Five pixels below the panel is halfway down the 10 pixel strip of shadow.
    const std::uint8_t* shadowBelow = pixel({(p[0].x + p[3].x) * 0.5f, p[0].y - 5.0f});
    EXPECT_LT(shadowBelow[0] + shadowBelow[1] + shadowBelow[2], 30);

    dot.GetScreenCorners(p);
    const std::uint8_t* centre = pixel((p[0] + p[2]) * 0.5f);
    EXPECT_GT(centre[0], 240);
    EXPECT_LT(centre[1], 15);
    // The circle's radius is 25 pixels, and this point is 23 off the centre both ways, about 32.5
    // away, so it lies outside.
    const std::uint8_t* outsideCircle = pixel(p[0] + Vector2(2.0f, 2.0f));
    EXPECT_LT(outsideCircle[0], 200);

    faded.GetScreenCorners(p);
    const Vector2 fadedCentre = (p[0] + p[2]) * 0.5f;
    const std::uint8_t* half = pixel(fadedCentre);
    // The sky just above the square stands in for what is behind it, since the gradient changes
    // little over that distance.
    const std::uint8_t* skyBeside = pixel({fadedCentre.x, p[2].y + 6.0f});
    // Half of pure red over the sky: the red channel is the mean of 255 and the sky's, while blue
    // is half the sky's because the square adds none.
    EXPECT_NEAR(half[0], (255 + skyBeside[0]) / 2, 8);
    EXPECT_NEAR(half[2], skyBeside[2] / 2, 8);
    // One canvas without sprites: shapes and letters share one draw call.
    EXPECT_LE(renderer_->lastFrameStats().drawCalls, 3);
    EXPECT_GT(renderer_->lastFrameStats().uiQuads, 8);
}

}  // namespace
