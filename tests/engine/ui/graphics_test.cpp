// What the renderer reads of images and shadows: sprite regions, native sizes, shape radii and
// shadow offsets in screen pixels.
#include <gtest/gtest.h>

#include "engine/platform/platform.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using engine::Vector2;

// Checks the numbers a renderer would take from UI objects, without drawing anything. The first
// test cuts sprites out of an atlas, paints into it and hands a sprite to an image. The second
// puts a rounded panel with a shadow on a canvas shown at half scale.
class GraphicsTest : public tt::test::UiFixture {};

TEST_F(GraphicsTest, SpritesAreAtlasRegions) {
    engine::SpriteAtlas atlas(128, 64);
    auto& hat = atlas.AddSprite("Hat", {32, 16, 32, 16});
    auto& clipped = atlas.AddSprite("Edge", {100, 50, 64, 64});
    EXPECT_EQ(atlas.FindSprite("Hat"), &hat);
    EXPECT_EQ(atlas.FindSprite("Missing"), nullptr);
    // The region divided by the atlas size: 32/128 and 16/64 both give 0.25.
    EXPECT_EQ(hat.uvRect(), (engine::Rect{0.25f, 0.25f, 0.25f, 0.25f}));
    // From (100, 50) there are 128 - 100 = 28 columns and 64 - 50 = 14 rows left.
    EXPECT_EQ(clipped.size(), Vector2(28, 14)) << "regions are clipped to the atlas";

    const auto before = atlas.version();
    atlas.Fill({32, 16, 32, 16}, {1, 0, 0, 1});
    EXPECT_GT(atlas.version(), before) << "the renderer re-uploads changed atlases";
    EXPECT_EQ(atlas.GetPixel(40, 20), (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(atlas.GetPixel(0, 0), (engine::Color{0, 0, 0, 0}));

    auto& canvas = MakeCanvas("Canvas");
    auto& image = MakeImage("Icon", canvas.transform(), {100, 100}, {10, 10});
    image.SetSprite(&hat);
    image.SetNativeSize();
    EXPECT_EQ(image.rectTransform().rect().size(), Vector2(32, 16));
    EXPECT_FLOAT_EQ(image.preferredWidth(), 32.0f);
}

TEST_F(GraphicsTest, RoundedCornersAndShadowsScaleWithTheCanvas) {
    engine::Screen::SetSize(540, 960);
    auto& canvas = MakeCanvas("Canvas");
    auto& image = MakeImage("Panel", canvas.transform(), {300, 300}, {200, 40});
    image.SetShape(engine::ImageShape::RoundedRectangle);
    image.SetCornerRadius(50);
    // The panel is 200 x 40, so the requested 50 is cut to 40 / 2 = 20.
    EXPECT_FLOAT_EQ(image.EffectiveCornerRadius(), 20.0f) << "at most half the shorter side";

    auto& shadow = image.gameObject().AddComponent<engine::Shadow>();
    shadow.SetEffectDistance({4, -6});
    const Vector2 offset = shadow.ScreenOffset(image);
    EXPECT_NEAR(offset.x, 2, 1e-4f) << "canvas units at half scale";
    EXPECT_NEAR(offset.y, -3, 1e-4f);
    image.gameObject().AddComponent<engine::CanvasGroup>().SetAlpha(0.5f);
    // The group's 0.5 multiplies the 0.5 that the default colours give the shadow.
    EXPECT_FLOAT_EQ(shadow.FinalColor(image).a, 0.25f);
}

}  // namespace
