// Placement rules of UI rectangles: anchors, pivot, size delta, stretched anchors and offsets, and
// what happens to the placement when parents change.
#include <gtest/gtest.h>

#include "tests/engine/ui/ui_fixture.h"

namespace {

using tt::test::UiRect;

using engine::Rect;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

// Checks where a rectangle lands for given anchors, pivot, size and position, both in its own
// space and through its world corners. Most tests use a 400 x 200 parent whose lower-left corner
// is the world origin, so world numbers can be read as distances inside the parent. The position
// can be written in several forms (anchored position, offsets, local position), and the tests
// write one form and read another to show that they stay in step, also when the parent is resized
// or exchanged.
class RectTransformTest : public tt::test::UiFixture {};

// One row of the placement table: the inputs for a rectangle and the two results worked out by
// hand. The name goes into the failure messages, since all rows run in a single test.
struct PlacementCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect expectedRect;       // own space
    Vector2 expectedCentre;  // world centre; the parent spans (0,0)-(400,200) in the world
};

TEST_F(RectTransformTest, AnchorsPivotAndSizeGiveRects) {
    // The size is the anchor span times the parent size plus sizeDelta, and the rect starts at
    // minus pivot times size. In the row with insets that is 400 - 20 = 380 by 200 - 40 = 160,
    // starting at (-190, -80). In the upper-right row the pivot lies at (400 - 10, 200 - 20) =
    // (390, 180), and the centre half a size further in, at (360, 160).
    const PlacementCase cases[] = {
        {"centred fixed size",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 50},
         {-50, -25, 100, 50},
         {200, 100}},
        {"pivot at lower-left",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {0, 0},
         {100, 50},
         {0, 0, 100, 50},
         {250, 125}},
        {"anchored to the upper-right corner",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -20},
         {60, 40},
         {-60, -40, 60, 40},
         {360, 160}},
        {"stretched over the parent",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {0, 0},
         {-200, -100, 400, 200},
         {200, 100}},
        {"stretched with insets",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {5, 0},
         {-20, -40},
         {-190, -80, 380, 160},
         {205, 100}},
        {"stretched across the bottom",
         {0, 0},
         {1, 0},
         {0.5f, 0},
         {0, 10},
         {0, 30},
         {-200, 0, 400, 30},
         {200, 25}},
        {"left half, top pivot", {0, 0}, {0.5f, 1}, {0, 1}, {0, 0}, {0, 0}, {0, -200, 200, 200}, {100, 100}},
    };
    auto& canvas = MakeCanvas("Canvas");
    RectTransform& parent = UiRect("Parent", canvas.transform(), {200, 100}, {400, 200});
    for (const auto& c : cases) {
        RectTransform& rt = engine::CreateUIObject(c.name, &parent);
        rt.SetAnchorMin(c.anchorMin);
        rt.SetAnchorMax(c.anchorMax);
        rt.SetPivot(c.pivot);
        rt.SetSizeDelta(c.sizeDelta);
        rt.SetAnchoredPosition(c.anchoredPosition);
        const Rect r = rt.rect();
        EXPECT_FLOAT_EQ(r.x, c.expectedRect.x) << c.name;
        EXPECT_FLOAT_EQ(r.y, c.expectedRect.y) << c.name;
        EXPECT_FLOAT_EQ(r.width, c.expectedRect.width) << c.name;
        EXPECT_FLOAT_EQ(r.height, c.expectedRect.height) << c.name;
        Vector3 corners[4];
        rt.GetWorldCorners(corners);
        // Corners 0 and 2 are diagonal opposites, so their mean is the centre wherever the pivot
        // is.
        const Vector2 centre = (Vector2(corners[0]) + Vector2(corners[2])) * 0.5f;
        EXPECT_NEAR(centre.x, c.expectedCentre.x, 1e-3f) << c.name;
        EXPECT_NEAR(centre.y, c.expectedCentre.y, 1e-3f) << c.name;
        EXPECT_NEAR(corners[1].y - corners[0].y, c.expectedRect.height, 1e-3f)
            << c.name << ": upper-left above lower-left";
        EXPECT_NEAR(corners[3].x - corners[0].x, c.expectedRect.width, 1e-3f)
            << c.name << ": lower-right right of lower-left";
    }
}

TEST_F(RectTransformTest, OffsetsMoveTheEdgesOfStretchedRects) {
    auto& canvas = MakeCanvas("Canvas");
    RectTransform& parent = UiRect("Parent", canvas.transform(), {200, 100}, {400, 200});
    RectTransform& rt = engine::CreateUIObject("Panel", &parent);
    rt.SetAnchorMin({0, 0});
    rt.SetAnchorMax({1, 1});
    rt.SetOffsetMin({10, 20});
    // Both offsets are measured from their own anchor corner, so an inset at the upper right is
    // negative: 400 - 30 = 370 and 200 - 40 = 160.
    rt.SetOffsetMax({-30, -40});
    EXPECT_EQ(rt.offsetMin(), Vector2(10, 20));
    EXPECT_EQ(rt.offsetMax(), Vector2(-30, -40));
    Vector3 corners[4];
    rt.GetWorldCorners(corners);
    EXPECT_NEAR(corners[0].x, 10, 1e-3f);
    EXPECT_NEAR(corners[0].y, 20, 1e-3f);
    EXPECT_NEAR(corners[2].x, 370, 1e-3f);
    EXPECT_NEAR(corners[2].y, 160, 1e-3f);
}

TEST_F(RectTransformTest, PlacementFollowsParentsAndLocalMoves) {
    auto& canvas = MakeCanvas("Canvas");
    RectTransform& parent = UiRect("Parent", canvas.transform(), {200, 100}, {400, 200});
    RectTransform& child = engine::CreateUIObject("Child", &parent);
    child.SetAnchorMin({1, 1});
    child.SetAnchorMax({1, 1});
    child.SetAnchoredPosition({-50, -50});
    EXPECT_NEAR(child.position().x, 350, 1e-3f);

    parent.SetSizeDelta({600, 200});
    // The parent grows around its centre at x = 200, so its right edge moves from 400 to 500 and
    // the child from 350 to 450.
    EXPECT_NEAR(child.position().x, 450, 1e-3f) << "anchored to the right edge, the child follows it";
    EXPECT_EQ(child.anchoredPosition(), Vector2(-50, -50));

    child.SetLocalPosition({0, 0, 0});
    // Local zero is the parent's pivot at (200, 100), while the anchor is the upper-right corner
    // at (500, 200). The difference is (-300, -100).
    EXPECT_NEAR(child.anchoredPosition().x, -300, 1e-3f)
        << "moving the local position moves the anchored position";
    EXPECT_NEAR(child.anchoredPosition().y, -100, 1e-3f);

    RectTransform& other = UiRect("Other", canvas.transform(), {500, 500}, {100, 100});
    child.SetAnchoredPosition({-10, -10});
    child.SetParent(&other, false);
    EXPECT_EQ(child.anchoredPosition(), Vector2(-10, -10))
        << "re-parenting without keeping the world pose keeps the placement";
    // The new parent spans 450 to 550 on both axes, so 10 inside its upper-right corner is 540.
    EXPECT_NEAR(child.position().x, 540, 1e-3f);
    // Passing true keeps the world position and has the anchored position worked out anew; the
    // false above does the reverse.
    child.SetParent(&parent, true);
    EXPECT_NEAR(child.position().x, 540, 1e-3f) << "keeping the world pose";
    EXPECT_NEAR(child.position().y, 540, 1e-3f);
}

TEST_F(RectTransformTest, HandBuiltObjectsTakeTheirFirstLocalPosition) {
    auto& canvas = MakeCanvas("Canvas");
    RectTransform& parent = UiRect("Parent", canvas.transform(), {0, 0}, {400, 200});
    parent.SetPivot({0, 0});  // its centre, where new children are anchored, is now at (200, 100)
    auto& go = engine::GameObject::CreateWith<RectTransform>("Page", &parent);
    auto& page = static_cast<RectTransform&>(go.transform());
    page.SetLocalPosition({0, 0, 0});
    EXPECT_NEAR(page.position().x, 0, 1e-3f) << "placed at the parent's pivot, as asked";
    EXPECT_NEAR(page.position().y, 0, 1e-3f);
    // The local position counts from the parent's pivot and the anchored position from the anchor
    // at (200, 100), so local zero reads as (-200, -100).
    EXPECT_EQ(page.anchoredPosition(), Vector2(-200, -100));
}

TEST_F(RectTransformTest, ScaleAndRotationReachTheWorldCorners) {
    auto& canvas = MakeCanvas("Canvas");
    RectTransform& rt = UiRect("Box", canvas.transform(), {100, 100}, {40, 20});
    rt.SetLocalScale({2, 2, 1});
    Vector3 corners[4];
    rt.GetWorldCorners(corners);
    // Doubled, the box is 80 x 40 around (100, 100): its left edge is at 60 and its top at 120.
    EXPECT_NEAR(corners[0].x, 60, 1e-3f);
    EXPECT_NEAR(corners[2].y, 120, 1e-3f);
    rt.SetLocalEulerAngles({0, 0, 90});
    rt.GetWorldCorners(corners);
    // The corner's offset (-40, -20) turns counter-clockwise into (20, -40), which gives (120,
    // 60). Corner indices belong to the rectangle and turn with it.
    EXPECT_NEAR(corners[0].x, 120, 1e-3f) << "a quarter turn takes the lower-left corner to the lower-right";
    EXPECT_NEAR(corners[0].y, 60, 1e-3f);
}

}  // namespace
