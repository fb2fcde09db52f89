// Canvases: the scaler's factor for different screens, root canvases covering the screen, canvas
// groups multiplying alpha, and which graphics are drawn in which order.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/platform.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using tt::test::UiRect;

using engine::CanvasScaler;
using engine::Vector2;

class CanvasTest : public tt::test::UiFixture {};

struct ScalerCase {
    int width, height;
    float match;
    float expected;
};

TEST_F(CanvasTest, ScalerFactorsForScreensAndMatchWeights) {
    const ScalerCase cases[] = {
        {1080, 1920, 0.0f, 1.0f},
        {1080, 1920, 1.0f, 1.0f},
        {540, 960, 0.0f, 0.5f},
        {540, 960, 1.0f, 0.5f},
        {1536, 2048, 0.0f, 1536.0f / 1080},
        {1536, 2048, 1.0f, 2048.0f / 1920},
        // Between the two the factor is the weighted geometric mean of the ratios.
        {1536, 2048, 0.5f, std::sqrt((1536.0f / 1080) * (2048.0f / 1920))},
    };
    auto& canvas = MakeCanvas("Canvas");
    auto* scaler = canvas.GetComponent<CanvasScaler>();
    // All rows go through the same scaler and no frame is stepped between them, so the factor has
    // to follow a new screen size or weight as soon as it is asked for.
    for (const auto& c : cases) {
        engine::Screen::SetSize(c.width, c.height);
        scaler->SetMatchWidthOrHeight(c.match);
        EXPECT_NEAR(scaler->CurrentScaleFactor(), c.expected, 1e-4f)
            << c.width << "x" << c.height << " match " << c.match;
        // The canvas must report its scaler's factor, not a value of its own left from an earlier
        // row.
        EXPECT_NEAR(canvas.scaleFactor(), c.expected, 1e-4f);
    }
}

// The factor is kept between frames: after any one change of the screen or of a setting it is the
// one worked out afresh for the screen as it is.
TEST_F(CanvasTest, KeptScalerFactorFollowsEachChange) {
    auto& canvas = MakeCanvas("Canvas");
    auto* scaler = canvas.GetComponent<CanvasScaler>();
    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    // Each change gives another factor than the one before it.
    const Change changes[] = {
        {"match weight", [&] { scaler->SetMatchWidthOrHeight(0.3f); }},
        {"screen width", [] { engine::Screen::SetSize(1080, 2048); }},
        {"reference",
         [&] {
             scaler->SetReferenceResolution({720.0f, 1280.0f});
         }},
        {"expand", [&] { scaler->SetScreenMatchMode(CanvasScaler::ScreenMatchMode::Expand); }},
        {"shrink", [&] { scaler->SetScreenMatchMode(CanvasScaler::ScreenMatchMode::Shrink); }},
        {"screen height", [] { engine::Screen::SetSize(1080, 1920); }},
        {"constant size", [&] { scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ConstantPixelSize); }},
        {"constant factor", [&] { scaler->SetScaleFactor(1.75f); }},
        {"with screen size", [&] { scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize); }},
        {"screen back", [] { engine::Screen::SetSize(1536, 2048); }},
    };
    // The two ratios differ on this screen, so the first change, of the match weight, has
    // something to act on. At 1080x1920 both ratios to the usual reference are 1 and every weight
    // would give the same factor.
    engine::Screen::SetSize(1536, 2048);
    // The changes add up, so their order matters. With the reference at 720x1280, a 1080x2048
    // screen has the ratios 1.5 and 1.6, which lets expand and shrink differ; the later height of
    // 1920 makes both 1.5. A row moved or added must still give a factor unlike the one before it.
    for (const Change& change : changes) {
        // Reading the factor here also makes sure one has been worked out before the change. A
        // change that fails to drop the kept factor then shows up as the old value below.
        const float before = scaler->CurrentScaleFactor();
        change.apply();
        const float fresh = scaler->ComputeScaleFactor(static_cast<float>(engine::Screen::width()),
                                                       static_cast<float>(engine::Screen::height()));
        // Compared bit for bit, not within a tolerance: the kept factor should be the result of
        // the same calculation on the same input, so even a difference in the last bit means it is
        // stale.
        EXPECT_TRUE(engine::math::SameBits(scaler->CurrentScaleFactor(), fresh)) << change.name;
        EXPECT_TRUE(engine::math::SameBits(canvas.scaleFactor(), fresh)) << change.name;
        EXPECT_NE(fresh, before) << change.name << " changes nothing: the case shows no fault";
    }
}

// At 540x960 the factor is 0.5, so the canvas measures 540 / 0.5 = 1080 by 960 / 0.5 = 1920 in its
// own units, while its world corners stay in pixels. Corner 0 is the bottom left and corner 2 the
// top right.
TEST_F(CanvasTest, RootCanvasCoversTheScreenInCanvasUnits) {
    engine::Screen::SetSize(540, 960);
    auto& canvas = MakeCanvas("Canvas");
    StepFrame();
    const engine::Rect r = canvas.rectTransform().rect();
    EXPECT_FLOAT_EQ(r.width, 1080.0f);
    EXPECT_FLOAT_EQ(r.height, 1920.0f);
    engine::Vector3 corners[4];
    canvas.rectTransform().GetWorldCorners(corners);
    EXPECT_NEAR(corners[0].x, 0, 1e-3f);
    EXPECT_NEAR(corners[2].x, 540, 1e-3f);
    EXPECT_NEAR(corners[2].y, 960, 1e-3f);

    // An element authored at the reference resolution lands at the same relative place.
    auto& image = MakeImage("Dot", canvas.transform(), {540, 960}, {100, 100});
    Vector2 sc[4];
    image.GetScreenCorners(sc);
    // The image is 100 units wide around x = 540, so its left edge is at 490 units, or 245 pixels
    // at factor 0.5. Its top edge, at 960 + 50 = 1010 units, comes to 505 pixels.
    EXPECT_NEAR(sc[0].x, 245, 1e-3f);
    EXPECT_NEAR(sc[2].y, 505, 1e-3f);

    engine::Screen::SetSize(1080, 1920);
    StepFrame();
    image.GetScreenCorners(sc);
    EXPECT_NEAR(sc[0].x, 490, 1e-3f) << "a resized screen resizes the canvas at the next frame";
}

// The parent is off the origin and doubled in size, so the canvas can only cover the screen if its
// local placement cancels what it inherits. Depth counts too: the holder's z of 7 must not remain
// in the corners.
TEST_F(CanvasTest, RootCanvasUnderAMovedObjectStillCoversTheScreen) {
    auto& holder = engine::GameObject::Create("StartUp");
    holder.transform().SetPosition({300, -40, 7});
    holder.transform().SetLocalScale({2, 2, 2});
    engine::RectTransform& rt = engine::CreateUIObject("MessageCanvas", &holder.transform());
    rt.gameObject().AddComponent<engine::Canvas>();
    // Places the root canvases at once, without stepping a frame.
    engine::Canvas::ForceUpdateCanvases();
    engine::Vector3 corners[4];
    rt.GetWorldCorners(corners);
    EXPECT_NEAR(corners[0].x, 0, 1e-2f);
    EXPECT_NEAR(corners[0].y, 0, 1e-2f);
    EXPECT_NEAR(corners[0].z, 0, 1e-2f);
    EXPECT_NEAR(corners[2].x, 1080, 1e-2f);
    EXPECT_NEAR(corners[2].y, 1920, 1e-2f);
}

// A root canvas left as it was is not touched again; moved, turned or scaled by anything (itself
// or an object above it), or on a resized screen, it covers the screen again at the next update.
TEST_F(CanvasTest, RootCanvasIsPlacedAgainOnlyAfterAChange) {
    auto& holder = engine::GameObject::Create("StartUp");
    engine::RectTransform& rt = engine::CreateUIObject("Canvas", &holder.transform());
    auto& canvas = rt.gameObject().AddComponent<engine::Canvas>();
    engine::Canvas::ForceUpdateCanvases();
    // Checks both the layout values and the resulting corners, since wrong anchors and a wrong
    // size could cancel out in the corners alone. With both anchors at zero the size delta is the
    // whole size: a 540x960 screen at factor 2 must give 270x480.
    auto covers = [&](float width, float height, const std::string& when) {
        // In canvas units, from the bottom-left corner of the screen, centred on its middle.
        EXPECT_EQ(rt.anchorMin(), Vector2(0, 0)) << when;
        EXPECT_EQ(rt.anchorMax(), Vector2(0, 0)) << when;
        EXPECT_EQ(rt.pivot(), Vector2(0.5f, 0.5f)) << when;
        EXPECT_EQ(rt.sizeDelta(), Vector2(width, height) / canvas.scaleFactor()) << when;
        engine::Vector3 corners[4];
        rt.GetWorldCorners(corners);
        EXPECT_NEAR(corners[0].x, 0, 1e-2f) << when;
        EXPECT_NEAR(corners[0].y, 0, 1e-2f) << when;
        EXPECT_NEAR(corners[0].z, 0, 1e-2f) << when;
        EXPECT_NEAR(corners[2].x, width, 1e-2f) << when;
        EXPECT_NEAR(corners[2].y, height, 1e-2f) << when;
        EXPECT_NEAR(corners[2].z, 0, 1e-2f) << when;
    };
    covers(1080, 1920, "at first");
    // Any write to the local placement should move this number, even one that stores equal values.
    // Comparing it after a forced update and a full frame therefore shows that the canvas was left
    // alone, which the corners could not tell.
    const std::uint32_t settled = rt.localVersion();
    engine::Canvas::ForceUpdateCanvases();
    StepFrame();
    EXPECT_EQ(rt.localVersion(), settled) << "an unchanged canvas was set again";
    // The width and height are the screen size expected after the change. The changes are never
    // undone, so each row from the screen resize on expects 540x960.
    struct Change {
        const char* name;
        std::function<void()> apply;
        float width, height;
    };
    const Change changes[] = {
        {"canvas moved",
         [&] {
             rt.SetPosition({-50, 70, 3});
         },
         1080, 1920},
        {"canvas turned",
         [&] {
             rt.SetRotation(engine::quat::Euler({0, 0, 30}));
         },
         1080, 1920},
        {"canvas scaled",
         [&] {
             rt.SetLocalScale({3, 3, 3});
         },
         1080, 1920},
        {"holder moved",
         [&] {
             // Nothing on the canvas itself is set by the holder changes, so an update that
             // compared only the canvas's own values would miss them.
             holder.transform().SetPosition({300, -40, 7});
         },
         1080, 1920},
        {"holder turned",
         [&] {
             holder.transform().SetEulerAngles({10, 20, 30});
         },
         1080, 1920},
        {"holder scaled",
         [&] {
             // The scale is the same on all axes because the holder is still turned at this point.
             // An uneven scale would skew whatever is under it, and in general no position,
             // rotation and scale of the canvas could undo that.
             holder.transform().SetLocalScale({2.5f, 2.5f, 2.5f});
         },
         1080, 1920},
        {"screen resized", [] { engine::Screen::SetSize(540, 960); }, 540, 960},
        {"anchors moved",
         [&] {
             // Anchors set apart make the size delta relative to the parent's size instead of
             // absolute, so the update has to restore them as well as the size.
             rt.SetAnchorMin({0.25f, 0.25f});
             rt.SetAnchorMax({0.75f, 0.75f});
         },
         540, 960},
        {"pivot moved",
         [&] {
             rt.SetPivot({0.0f, 1.0f});
         },
         540, 960},
        {"resized",
         [&] {
             rt.SetSizeDelta({10.0f, 10.0f});
         },
         540, 960},
        {"scale factor", [&] { canvas.SetScaleFactor(2.0f); }, 540, 960},
    };
    for (const Change& change : changes) {
        change.apply();
        // Each change is followed by its own update, so a change that goes unnoticed fails under
        // its own name and is not covered up by the next one.
        engine::Canvas::ForceUpdateCanvases();
        covers(change.width, change.height, change.name);
    }
}

TEST_F(CanvasTest, GraphicsAndCanvasesFindTheirCanvasAfterAMove) {
    auto& first = MakeCanvas("First");
    auto& second = MakeCanvas("Second");
    auto& page = UiRect("Page", first.transform(), {100, 100}, {50, 50});
    auto& pageCanvas = page.gameObject().AddComponent<engine::Canvas>();
    auto& image = MakeImage("Dot", page, {0, 0}, {10, 10});
    EXPECT_EQ(image.canvas(), &pageCanvas);
    EXPECT_EQ(&pageCanvas.rootCanvas(), &first);
    EXPECT_FALSE(pageCanvas.isRootCanvas());

    // No frame is stepped between a move and the question that follows it, so a canvas remembered
    // by the image has to be dropped as soon as a parent changes.
    image.transform().SetParent(&second.transform());
    EXPECT_EQ(image.canvas(), &second);
    image.transform().SetParent(&page);
    // Here it is the image's parent that moves, not the image. Its nearest canvas stays the same,
    // while the root above that canvas changes from the first to the second.
    page.SetParent(&second.transform());
    EXPECT_EQ(image.canvas(), &pageCanvas);
    EXPECT_EQ(&pageCanvas.rootCanvas(), &second);
    // With no canvas left above it, the page's canvas becomes a root itself.
    page.SetParent(nullptr);
    EXPECT_TRUE(pageCanvas.isRootCanvas());

    // A canvas on an object with a plain transform is found from a UI element under it, and no
    // longer once it is gone.
    auto& plain = engine::GameObject::Create("Plain");
    auto& plainCanvas = plain.AddComponent<engine::Canvas>();
    auto& under = engine::CreateUIObject("Under", &plain.transform());
    auto& marker = MakeImage("Marker", under, {0, 0}, {10, 10});
    EXPECT_EQ(marker.canvas(), &plainCanvas);
    engine::Destroy(plainCanvas);
    // The destroyed canvas is looked for again only after a frame has passed, and by then the
    // marker must not keep a pointer to it.
    StepFrame();
    EXPECT_EQ(marker.canvas(), nullptr);
}

// The factor is asked of the nested canvas throughout, so each answer has to come from the root.
// While the root's scaler is enabled it gives 540 / 1080 = 0.5 and the canvas's own 3 has no
// effect.
TEST_F(CanvasTest, ScaleFactorComesFromTheRootsLiveScaler) {
    engine::Screen::SetSize(540, 960);
    auto& canvas = MakeCanvas("Canvas");
    canvas.SetScaleFactor(3.0f);
    auto& nested =
        UiRect("Nested", canvas.transform(), {0, 0}, {10, 10}).gameObject().AddComponent<engine::Canvas>();
    auto* scaler = canvas.GetComponent<CanvasScaler>();
    EXPECT_FLOAT_EQ(nested.scaleFactor(), 0.5f);
    scaler->SetEnabled(false);
    EXPECT_FLOAT_EQ(nested.scaleFactor(), 3.0f) << "a switched-off scaler leaves the canvas's own factor";
    scaler->SetEnabled(true);
    // The second scaler is added while the first still exists. The checks after the destroy call
    // need the choice to pass to it at once, and to stay the same after the frame in which the
    // first is removed.
    auto& spare = canvas.gameObject().AddComponent<CanvasScaler>();
    spare.SetUiScaleMode(CanvasScaler::ScaleMode::ConstantPixelSize);
    spare.SetScaleFactor(2.0f);
    engine::Destroy(*scaler);
    EXPECT_FLOAT_EQ(nested.scaleFactor(), 2.0f) << "a scaler being destroyed no longer counts";
    StepFrame();
    EXPECT_FLOAT_EQ(nested.scaleFactor(), 2.0f);
    EXPECT_EQ(CanvasScaler::Of(canvas.gameObject()), &spare);
}

TEST_F(CanvasTest, SafeAreaFitterKeepsContentClearOfTheNotch) {
    auto& canvas = MakeCanvas("Canvas");
    engine::RectTransform& safe = engine::CreateUIObject("Safe", &canvas.transform());
    safe.gameObject().AddComponent<engine::SafeAreaFitter>();
    // The rectangle is x, y, width and height from the bottom left. It ends at 100 + 1700 = 1800,
    // so on a screen 1920 high it leaves 100 pixels free below and 120 above.
    engine::Screen::SetSafeArea({0, 100, 1080, 1700});
    StepFrame();
    engine::Vector3 corners[4];
    safe.GetWorldCorners(corners);
    EXPECT_NEAR(corners[0].y, 100, 1e-2f);
    EXPECT_NEAR(corners[2].y, 1800, 1e-2f);
    EXPECT_NEAR(corners[2].x, 1080, 1e-2f);
}

// Colour, tint and group alphas are multiplied together. Red is 1.0 * 0.5, green 0.5 * 1.0, and
// alpha 0.8 * 0.5 * 0.5 = 0.2. Once the inner group ignores its parents the outer 0.5 drops out,
// leaving 0.8 * 0.5 = 0.4.
TEST_F(CanvasTest, GroupsMultiplyAlphaAndTintMultipliesColour) {
    auto& canvas = MakeCanvas("Canvas");
    auto& outer = UiRect("Outer", canvas.transform(), {100, 100}, {100, 100});
    auto& inner = UiRect("Inner", outer, {50, 50}, {50, 50});
    auto& image = inner.gameObject().AddComponent<engine::Image>();
    image.SetColor({1.0f, 0.5f, 0.5f, 0.8f});
    outer.gameObject().AddComponent<engine::CanvasGroup>().SetAlpha(0.5f);
    auto& innerGroup = inner.gameObject().AddComponent<engine::CanvasGroup>();
    innerGroup.SetAlpha(0.5f);
    image.SetTintColor({0.5f, 1.0f, 1.0f, 1.0f});
    const engine::Color c = image.finalColor();
    EXPECT_FLOAT_EQ(c.r, 0.5f);
    EXPECT_FLOAT_EQ(c.g, 0.5f);
    EXPECT_FLOAT_EQ(c.a, 0.2f);
    innerGroup.SetIgnoreParentGroups(true);
    EXPECT_FLOAT_EQ(image.finalColor().a, 0.4f);
}

// The lower canvas is walked depth first, parents before children and siblings in order, so CChild
// comes right after C and before the page. The canvas made first is drawn last because its sorting
// order is 5, and the inactive image is left out.
TEST_F(CanvasTest, DrawListOrdersBySortingOrderThenHierarchy) {
    auto& top = MakeCanvas("Top", 5);
    auto& bottom = MakeCanvas("Bottom", 0);
    auto& a = MakeImage("A", top.transform(), {100, 100}, {10, 10});
    auto& b = MakeImage("B", bottom.transform(), {100, 100}, {10, 10});
    auto& c = MakeImage("C", bottom.transform(), {100, 100}, {10, 10});
    auto& child = MakeImage("CChild", c.transform(), {0, 0}, {10, 10});
    auto& page = UiRect("Page", bottom.transform(), {100, 100}, {10, 10});
    auto& pageCanvas = page.gameObject().AddComponent<engine::Canvas>();
    auto& onPage = MakeImage("OnPage", page, {0, 0}, {10, 10});
    auto& hidden = MakeImage("Hidden", bottom.transform(), {100, 100}, {10, 10});
    hidden.gameObject().SetActive(false);

    std::vector<engine::UIDrawItem> items;
    auto names = [&] {
        // The same vector is passed in on each call and is not cleared here. The exact comparisons
        // below thus also require the call to replace the old contents instead of adding to them.
        engine::CanvasUpdateRegistry::Get().CollectDrawList(items);
        std::string s;
        for (const auto& item : items) s += item.graphic->gameObject().name() + " ";
        return s;
    };
    EXPECT_EQ(names(), "B C CChild OnPage A ");
    // The page's object stays active. Its image must not fall back to the enabled canvas further
    // up, but drop out of the list.
    pageCanvas.SetEnabled(false);
    EXPECT_EQ(names(), "B C CChild A ") << "a disabled canvas draws nothing";
    EXPECT_FALSE(onPage.IsDrawn());
    pageCanvas.SetEnabled(true);
    pageCanvas.SetOverrideSorting(true);
    // The order counts only while overriding is on; 10 then beats the 5 of the top canvas.
    pageCanvas.SetSortingOrder(10);
    EXPECT_EQ(names(), "B C CChild A OnPage ") << "a nested canvas may sort above others";
    b.transform().SetAsLastSibling();
    // The order of 10 is still stored but no longer applies, so the page returns to its place
    // among its siblings. That is now before B, which has just been made the last one.
    pageCanvas.SetOverrideSorting(false);
    EXPECT_EQ(names(), "C CChild OnPage B A ");
    top.SetEnabled(false);
    EXPECT_EQ(names(), "C CChild OnPage B ");
    (void)a;
    (void)child;
}

}  // namespace
