/*
 * Lays out children in a line, one axis at a time: axis 0 is horizontal, axis 1 vertical, and
 * isVertical tells which way the line runs. CalcAlongAxis folds the children's sizes into totals,
 * and SetChildrenAlongAxis reads those totals back to place the children, so an axis must be
 * measured before it is placed. Both get a child's sizes from GetChildSizes, which keeps the two
 * passes in agreement. The child list comes from the base class's horizontal input pass.
 */
#include "engine/ui/horizontal_or_vertical_layout_group.h"

#include <algorithm>

#include "engine/ui/layout_utility.h"

namespace engine {

void HorizontalOrVerticalLayoutGroup::SetSpacing(float v) {
    if (v == spacing_) return;
    spacing_ = v;
    SetDirty();
}

void HorizontalOrVerticalLayoutGroup::SetChildForceExpandWidth(bool v) {
    forceExpand_[0] = v;
    SetDirty();
}
void HorizontalOrVerticalLayoutGroup::SetChildForceExpandHeight(bool v) {
    forceExpand_[1] = v;
    SetDirty();
}
void HorizontalOrVerticalLayoutGroup::SetChildControlWidth(bool v) {
    control_[0] = v;
    SetDirty();
}
void HorizontalOrVerticalLayoutGroup::SetChildControlHeight(bool v) {
    control_[1] = v;
    SetDirty();
}

// A child whose size is not controlled counts with its current sizeDelta as both minimum and
// preferred size, so it neither shrinks nor grows by itself.
void HorizontalOrVerticalLayoutGroup::GetChildSizes(const RectTransform& child, int axis, float& min,
                                                    float& preferred, float& flexible) const {
    if (!control_[axis]) {
        min = child.sizeDelta()[axis];
        preferred = min;
        flexible = 0.0f;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Raises a flexibility below 1 to 1, so such a child still gets a share of the spare room; a
    // child that reports 3 keeps its 3.
    if (forceExpand_[axis]) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    const float padding =
        static_cast<float>(axis == 0 ? this->padding().horizontal() : this->padding().vertical());
    float totalMin = padding, totalPreferred = padding, totalFlexible = 0.0f;
    // True when the axis measured runs across the line, as with the widths in a column: sizes then
    // combine by maximum instead of by sum.
    const bool alongOtherAxis = isVertical != (axis == 1);
    const auto& kids = rectChildren();
    for (const RectTransform* child : kids) {
        float min = 0, preferred = 0, flexible = 0;
        GetChildSizes(*child, axis, min, preferred, flexible);
        if (alongOtherAxis) {
            totalMin = std::max(min + padding, totalMin);
            totalPreferred = std::max(preferred + padding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + spacing_;
            totalPreferred += preferred + spacing_;
            totalFlexible += flexible;
        }
    }
    // The loop adds a gap after every child, but n children have n - 1 gaps. Three children of 50
    // with spacing 10 sum to 180, less 10 is 170. An empty group has no gap to take back.
    if (!alongOtherAxis && !kids.empty()) {
        totalMin -= spacing_;
        totalPreferred -= spacing_;
    }
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    const Rect r = rectTransform().rect();
    const float size = axis == 0 ? r.width : r.height;
    const bool alongOtherAxis = isVertical != (axis == 1);
    const float padding =
        static_cast<float>(axis == 0 ? this->padding().horizontal() : this->padding().vertical());
    const auto& kids = rectChildren();
    if (alongOtherAxis) {
        const float innerSize = size - padding;
        for (RectTransform* child : kids) {
            float min = 0, preferred = 0, flexible = 0;
            GetChildSizes(*child, axis, min, preferred, flexible);
            // A child without flexibility stops at its preferred size, a flexible one fills the
            // inner size. With inner size 200, minimum 50 and preferred 120 the results are 120
            // and 200. Taking the maximum with min keeps the upper bound from falling below the
            // lower one, which std::clamp requires.
            const float required =
                std::clamp(innerSize, min, flexible > 0.0f ? std::max(size, min) : std::max(preferred, min));
            const float start = GetStartOffset(axis, required);
            if (control_[axis]) {
                SetChildAlongAxis(*child, axis, start, required);
            } else {
                // The child keeps its own size and is aligned within the space worked out for it:
                // 100 in a space of 200, centred, starts 50 in.
                const float offsetInCell = (required - child->sizeDelta()[axis]) * GetAlignmentOnAxis(axis);
                SetChildAlongAxis(*child, axis, start + offsetInCell);
            }
        }
        return;
    }
    float pos = static_cast<float>(axis == 0 ? this->padding().left : this->padding().top);
    float flexibleMultiplier = 0.0f;
    const float surplus = size - GetTotalPreferredSize(axis);
    // With no flexible child the whole block is shifted by the alignment; the padding is taken off
    // because GetStartOffset adds it again. Otherwise the surplus is split by flexibility: 100
    // spare over a total of 4 gives 25 per unit.
    if (surplus > 0.0f) {
        if (GetTotalFlexibleSize(axis) == 0.0f)
            pos = GetStartOffset(axis, GetTotalPreferredSize(axis) - padding);
        else
            flexibleMultiplier = surplus / GetTotalFlexibleSize(axis);
    }
    // Between the total minimum and preferred sizes, children grow in step: size 250 with totals
    // 200 and 300 gives 0.5, halfway for each child. Below the minimum it stays 0 and the children
    // overflow. Equal totals skip the division by zero.
    float minMaxLerp = 0.0f;
    if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis))
        minMaxLerp = math::Clamp01((size - GetTotalMinSize(axis)) /
                                   (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)));
    for (RectTransform* child : kids) {
        float min = 0, preferred = 0, flexible = 0;
        GetChildSizes(*child, axis, min, preferred, flexible);
        const float childSize =
            math::LerpUnclamped(min, preferred, minMaxLerp) + flexible * flexibleMultiplier;
        if (control_[axis]) {
            SetChildAlongAxis(*child, axis, pos, childSize);
        } else {
            const float offsetInCell = (childSize - child->sizeDelta()[axis]) * GetAlignmentOnAxis(axis);
            SetChildAlongAxis(*child, axis, pos + offsetInCell);
        }
        // Advances by the computed size even when the child kept its own, so later children don't
        // depend on how this one was aligned.
        pos += childSize + spacing_;
    }
}

}  // namespace engine
