/*
 * Arranges children in a grid of equal cells. The two Calculate methods report the size the grid
 * needs, and SetCellsAlongAxis then sizes the children for axis 0 and places them for axis 1. The
 * horizontal pass has to come first, as the flexible row count depends on the width already given
 * to this rectangle. Setters store a value and mark the layout dirty, so nothing moves until the
 * next layout pass.
 */
#include "engine/ui/grid_layout_group.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace engine {

void GridLayoutGroup::SetCellSize(const Vector2& v) {
    if (v == cellSize_) return;
    cellSize_ = v;
    SetDirty();
}
void GridLayoutGroup::SetSpacing(const Vector2& v) {
    if (v == spacing_) return;
    spacing_ = v;
    SetDirty();
}
void GridLayoutGroup::SetStartCorner(Corner c) {
    startCorner_ = c;
    SetDirty();
}
void GridLayoutGroup::SetStartAxis(Axis a) {
    startAxis_ = a;
    SetDirty();
}
void GridLayoutGroup::SetConstraint(Constraint c) {
    constraint_ = c;
    SetDirty();
}
void GridLayoutGroup::SetConstraintCount(int n) {
    // Kept at 1 or more because the count is used as a divisor.
    constraintCount_ = std::max(1, n);
    SetDirty();
}

namespace {
// Rounds up for a non-negative a: 7 items in rows of 3 give (7 + 2) / 3 = 3 rows. A divisor of
// zero or less returns a itself.
int CeilDiv(int a, int b) {
    return b <= 0 ? a : (a + b - 1) / b;
}
}  // namespace

// The base pass runs before the children are counted. A flexible grid can shrink to one column but
// prefers a roughly square shape: 7 children give ceil(2.65) = 3 columns.
void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    const int n = static_cast<int>(rectChildren().size());
    int minColumns = 1, preferredColumns = 1;
    if (constraint_ == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = constraintCount_;
    } else if (constraint_ == Constraint::FixedRowCount) {
        minColumns = preferredColumns = CeilDiv(n, constraintCount_);
    } else {
        preferredColumns = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n)))));
    }
    const float pad = static_cast<float>(padding().horizontal());
    // Each column is counted with its spacing, then the one after the last is taken off. Three 100
    // wide cells with spacing 10 and padding 20 need 20 + 330 - 10 = 340.
    SetLayoutInputForAxis(
        pad + (cellSize_.x + spacing_.x) * static_cast<float>(minColumns) - spacing_.x,
        pad + (cellSize_.x + spacing_.x) * static_cast<float>(preferredColumns) - spacing_.x, -1.0f, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    const int n = static_cast<int>(rectChildren().size());
    int minRows = 1;
    if (constraint_ == Constraint::FixedColumnCount) {
        minRows = CeilDiv(n, constraintCount_);
    } else if (constraint_ == Constraint::FixedRowCount) {
        minRows = constraintCount_;
    } else {
        const float width = rectTransform().rect().width;
        // Adding one spacing makes up for the last column having none after it, and the 0.001
        // keeps an exact fit from rounding down. A width of 340 with padding 20, cell 100 and
        // spacing 10 gives 330.001 / 110, so 3 columns. At least one column is used however narrow
        // the rectangle is.
        const int columns = std::max(
            1, static_cast<int>(
                   std::floor((width - static_cast<float>(padding().horizontal()) + spacing_.x + 0.001f) /
                              (cellSize_.x + spacing_.x))));
        minRows = CeilDiv(n, columns);
    }
    // Minimum and preferred height are the same, because the column count is settled by this
    // point.
    const float h = static_cast<float>(padding().vertical()) +
                    (cellSize_.y + spacing_.y) * static_cast<float>(minRows) - spacing_.y;
    SetLayoutInputForAxis(h, h, -1.0f, 1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    const auto& kids = rectChildren();
    if (axis == 0) {
        // Sizes first; positions follow in the vertical pass, once both axes are known.
        for (RectTransform* child : kids) {
            // Both anchors go to the parent's top-left corner, so sizeDelta is the child's full
            // size and does not stretch with the parent.
            child->SetAnchorMin({0.0f, 1.0f});
            child->SetAnchorMax({0.0f, 1.0f});
            child->SetSizeDelta(cellSize_);
        }
        return;
    }
    const int n = static_cast<int>(kids.size());
    // Also protects the clamps below, which need an upper bound of at least 1.
    if (n == 0) return;
    const Rect r = rectTransform().rect();
    int cellCountX = 1, cellCountY = 1;
    if (constraint_ == Constraint::FixedColumnCount) {
        cellCountX = constraintCount_;
        // The other count stays at 1 until the fixed one is exceeded: with 3 columns, 2 children
        // use one row and 7 use three.
        if (n > cellCountX) cellCountY = CeilDiv(n, cellCountX);
    } else if (constraint_ == Constraint::FixedRowCount) {
        cellCountY = constraintCount_;
        if (n > cellCountY) cellCountX = CeilDiv(n, cellCountY);
    } else {
        const float stepX = cellSize_.x + spacing_.x, stepY = cellSize_.y + spacing_.y;
        cellCountX =
            stepX <= 0.0f
                ? INT_MAX
                : std::max(1,
                           static_cast<int>(std::floor(
                               (r.width - static_cast<float>(padding().horizontal()) + spacing_.x + 0.001f) /
                               stepX)));
        cellCountY =
            stepY <= 0.0f
                ? INT_MAX
                : std::max(1,
                           static_cast<int>(std::floor(
                               (r.height - static_cast<float>(padding().vertical()) + spacing_.y + 0.001f) /
                               stepY)));
    }
    // Splits the corner's value into two mirror flags: 0 mirrors nothing, 1 mirrors x, 2 mirrors y
    // and 3 both. This ties the code to the order of the Corner values.
    const int cornerX = static_cast<int>(startCorner_) % 2;
    const int cornerY = static_cast<int>(startCorner_) / 2;
    int cellsPerMainAxis = 0, actualX = 0, actualY = 0;
    if (startAxis_ == Axis::Horizontal) {
        cellsPerMainAxis = cellCountX;
        // Only the cells really used count towards the block that gets aligned: with room for 5
        // columns and 2 children, actualX is 2, so a centred pair is centred as a pair.
        actualX = std::clamp(cellCountX, 1, n);
        actualY = std::clamp(cellCountY, 1, CeilDiv(n, cellsPerMainAxis));
    } else {
        // Filling by columns swaps the roles: the row count sets how many children go into a
        // column before the next one starts.
        cellsPerMainAxis = cellCountY;
        actualY = std::clamp(cellCountY, 1, n);
        actualX = std::clamp(cellCountX, 1, CeilDiv(n, cellsPerMainAxis));
    }
    // The size of the used block without padding, with one spacing fewer than cells: 3 columns of
    // 100 with spacing 10 make 320. GetStartOffset turns it into the position of the first cell.
    const Vector2 required(
        static_cast<float>(actualX) * cellSize_.x + static_cast<float>(actualX - 1) * spacing_.x,
        static_cast<float>(actualY) * cellSize_.y + static_cast<float>(actualY - 1) * spacing_.y);
    const Vector2 start(GetStartOffset(0, required.x), GetStartOffset(1, required.y));
    for (int i = 0; i < n; ++i) {
        int x = 0, y = 0;
        if (startAxis_ == Axis::Horizontal) {
            // The remainder walks along the main axis and the quotient picks the line: with 3 per
            // row, child 4 lands at x = 1, y = 1.
            x = i % cellsPerMainAxis;
            y = i / cellsPerMainAxis;
        } else {
            x = i / cellsPerMainAxis;
            y = i % cellsPerMainAxis;
        }
        // Mirrors within the used columns, not the available ones, so the block stays where the
        // alignment put it: with 3 columns, x = 0 becomes 2.
        if (cornerX == 1) x = actualX - 1 - x;
        if (cornerY == 1) y = actualY - 1 - y;
        RectTransform& child = *kids[static_cast<size_t>(i)];
        // Cells are one size plus one spacing apart, so with 100 and 10 the third column starts
        // 220 after the first. The size is passed again along with the position.
        SetChildAlongAxis(child, 0, start.x + (cellSize_.x + spacing_.x) * static_cast<float>(x),
                          cellSize_.x);
        SetChildAlongAxis(child, 1, start.y + (cellSize_.y + spacing_.y) * static_cast<float>(y),
                          cellSize_.y);
    }
}

}  // namespace engine
