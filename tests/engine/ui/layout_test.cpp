// Automatic layout: grids, rows, content size fitting, switching groups off to freeze them, and
// rebuilding only when something changed.
#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/ui/ui_fixture.h"

namespace {

using tt::test::UiRect;

using engine::GridLayoutGroup;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

// Builds small parent and child trees, lets the layout run and compares where the children ended
// up. MakeChildren fills a parent with equal cells, and TopLeftIn reads their places back as
// distances right and down from the parent's upper-left corner, the direction in which the groups
// fill. Changes to groups or children take effect at the next stepped frame, or at once through a
// forced rebuild, so a check has to follow one of these. The last test counts rebuilds instead of
// measuring places.
class LayoutTest : public tt::test::UiFixture {
protected:
    // World position of a child's upper-left corner relative to the parent's upper-left corner.
    static Vector2 TopLeftIn(const RectTransform& child, const RectTransform& parent) {
        // Corners run lower-left, upper-left, upper-right, lower-right, so index 1 is the
        // upper-left. World y points up, hence the swapped subtraction for y.
        Vector3 c[4], p[4];
        child.GetWorldCorners(c);
        parent.GetWorldCorners(p);
        return {c[1].x - p[1].x, p[1].y - c[1].y};
    }
    std::vector<RectTransform*> MakeChildren(RectTransform& parent, int n, Vector2 size = {10, 10}) {
        std::vector<RectTransform*> out;
        // The cells all start at the same spot, so any spread between them comes from the layout
        // group. The returned order is the order of creation, which is also the order the groups
        // place them in.
        for (int i = 0; i < n; ++i) out.push_back(&UiRect("Cell" + std::to_string(i), parent, {0, 0}, size));
        return out;
    }
};

TEST_F(LayoutTest, GridPlacesSevenCellsInThreeColumns) {
    auto& canvas = MakeCanvas("Canvas");
    auto& page = UiRect("Page", canvas.transform(), {540, 960}, {1000, 1000});
    auto& grid = page.gameObject().AddComponent<GridLayoutGroup>();
    grid.SetCellSize({200, 150});
    grid.SetSpacing({20, 30});
    // The order is left, right, top, bottom, so this means 10 on the left and 40 at the top.
    grid.SetPadding({10, 0, 40, 0});
    grid.SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
    grid.SetConstraintCount(3);
    auto cells = MakeChildren(page, 7);
    StepFrame();
    for (int i = 0; i < 7; ++i) {
        // A column step is 200 + 20 = 220 and a row step is 150 + 30 = 180. Cell 5 is in column 2
        // of row 1, at (450, 220).
        const Vector2 expected(10.0f + 220.0f * static_cast<float>(i % 3),
                               40.0f + 180.0f * static_cast<float>(i / 3));
        const Vector2 got = TopLeftIn(*cells[static_cast<size_t>(i)], page);
        EXPECT_NEAR(got.x, expected.x, 1e-3f) << "cell " << i;
        EXPECT_NEAR(got.y, expected.y, 1e-3f) << "cell " << i;
        EXPECT_EQ(cells[static_cast<size_t>(i)]->rect().size(), Vector2(200, 150));
    }
    // Seven cells in three columns need three rows with two gaps: 40 + 450 + 60 = 550.
    EXPECT_NEAR(grid.preferredHeight(), 40 + 3 * 150 + 2 * 30, 1e-3f);

    grid.SetChildAlignment(engine::TextAnchor::UpperCenter);
    StepFrame();
    // The block is 3 x 200 + 2 x 20 = 640 wide and the padding leaves 990, so the first cell
    // starts at 10 + 175 = 185.
    EXPECT_NEAR(TopLeftIn(*cells[0], page).x, 10 + (990 - 640) * 0.5f, 1e-3f)
        << "the block centres in the padded width";
}

TEST_F(LayoutTest, DisabledGroupFreezesItsCells) {
    auto& canvas = MakeCanvas("Canvas");
    auto& page = UiRect("Page", canvas.transform(), {540, 960}, {600, 600});
    auto& grid = page.gameObject().AddComponent<GridLayoutGroup>();
    grid.SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
    grid.SetConstraintCount(3);
    auto cells = MakeChildren(page, 4);
    StepFrame();
    const Vector2 before = TopLeftIn(*cells[3], page);
    grid.SetEnabled(false);
    // With the group on, losing the first cell would move the others up by one slot. With it off,
    // neither this nor the scale call may move a cell.
    cells[0]->gameObject().SetActive(false);
    cells[3]->SetLocalScale({1, 1, 1});
    StepFrames(3);
    EXPECT_EQ(TopLeftIn(*cells[3], page), before) << "the cells keep the places the grid gave them";
    grid.SetEnabled(true);
    StepFrame();
    // The last cell is now third in line, in column 2, and two cells of the default width of 100
    // lie before it.
    EXPECT_NEAR(TopLeftIn(*cells[3], page).x, 200, 1e-3f) << "on again, it fills the gap";
}

TEST_F(LayoutTest, HorizontalRowSpacesAndCentresItsChildren) {
    auto& canvas = MakeCanvas("Canvas");
    auto& row = UiRect("Dots", canvas.transform(), {540, 960}, {300, 50});
    auto& group = row.gameObject().AddComponent<engine::HorizontalLayoutGroup>();
    group.SetSpacing(10);
    group.SetChildAlignment(engine::TextAnchor::MiddleCenter);
    // Without this the spare width would be shared out between the dots, and they would not sit as
    // one centred block.
    group.SetChildForceExpandWidth(false);
    group.SetChildForceExpandHeight(false);
    auto dots = MakeChildren(row, 3, {20, 20});
    StepFrame();
    // 3 x 20 + 2 x 10 = 80 wide, centred in 300.
    for (int i = 0; i < 3; ++i) {
        const Vector2 got = TopLeftIn(*dots[static_cast<size_t>(i)], row);
        EXPECT_NEAR(got.x, 110.0f + 30.0f * static_cast<float>(i), 1e-3f);
        // Centred vertically as well: (50 - 20) / 2 = 15.
        EXPECT_NEAR(got.y, 15.0f, 1e-3f);
    }
    dots[1]->gameObject().SetActive(false);
    StepFrame();
    // Two dots and one gap take 50, so the row starts at 125 and the second remaining dot at 125 +
    // 30 = 155.
    EXPECT_NEAR(TopLeftIn(*dots[2], row).x, 155.0f, 1e-3f) << "a switched-off child leaves the row";

    group.SetChildControlWidth(true);
    group.SetChildForceExpandWidth(true);
    StepFrame();
    // Of the 300, one gap takes 10 and the two active dots get half of the remaining 290 each.
    EXPECT_NEAR(dots[0]->rect().width, 145.0f, 1e-3f) << "expanded children share the width";
}

TEST_F(LayoutTest, VerticalColumnStacksFromTheTop) {
    auto& canvas = MakeCanvas("Canvas");
    auto& column = UiRect("Column", canvas.transform(), {540, 960}, {200, 500});
    auto& group = column.gameObject().AddComponent<engine::VerticalLayoutGroup>();
    group.SetPadding({0, 0, 5, 0});
    group.SetSpacing(4);
    group.SetChildForceExpandHeight(false);
    auto items = MakeChildren(column, 3, {50, 30});
    StepFrame();
    // Two items of 30, each followed by a gap of 4, lie above the third: 5 + 68 = 73.
    EXPECT_NEAR(TopLeftIn(*items[2], column).y, 5 + 2 * 34, 1e-3f);
    EXPECT_NEAR(group.preferredHeight(), 5 + 3 * 30 + 2 * 4, 1e-3f);
}

TEST_F(LayoutTest, FitterSizesTextToItsContentAtOnceWhenAsked) {
    auto& canvas = MakeCanvas("Canvas");
    auto& rt = UiRect("Message", canvas.transform(), {540, 960}, {10, 10});
    auto& text = rt.gameObject().AddComponent<engine::Text>();
    text.SetFontSize(40);
    auto& fitter = rt.gameObject().AddComponent<engine::ContentSizeFitter>();
    fitter.SetHorizontalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
    fitter.SetVerticalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
    text.SetText("Network error. Please try again later");
    // No frame is stepped here: the size must be right as soon as this call returns.
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
    EXPECT_NEAR(rt.rect().width, text.preferredWidth(), 1e-3f);
    EXPECT_NEAR(rt.rect().height, text.layout().lineHeight, 1e-3f);
    EXPECT_EQ(text.layout().lines.size(), 1u) << "fitted to its width, the text does not wrap";

    text.SetText("GET\n50");
    StepFrame();
    EXPECT_NEAR(rt.rect().height, 2 * text.layout().lineHeight, 1e-3f) << "the frame refits changed text";
}

TEST_F(LayoutTest, NothingIsRebuiltWhileNothingChanges) {
    auto& canvas = MakeCanvas("Canvas");
    auto& page = UiRect("Page", canvas.transform(), {540, 960}, {600, 600});
    page.gameObject().AddComponent<GridLayoutGroup>();
    MakeChildren(page, 5);
    // The count is taken once the first layout has settled, otherwise the rebuilds of the set-up
    // would be counted too.
    StepFrames(2);
    auto& registry = engine::CanvasUpdateRegistry::Get();
    const auto settled = registry.layoutRebuildCount();
    StepFrames(10);
    EXPECT_EQ(registry.layoutRebuildCount(), settled);
    MakeChildren(page, 1);
    StepFrame();
    EXPECT_EQ(registry.layoutRebuildCount(), settled + 1) << "a new child rebuilds once";
    StepFrames(5);
    EXPECT_EQ(registry.layoutRebuildCount(), settled + 1);
}

}  // namespace
