/*
 * Gives layout groups their child list, size totals and placement arithmetic. The horizontal input
 * pass collects the children, derived groups store their totals through SetLayoutInputForAxis, and
 * placement then uses GetStartOffset and SetChildAlongAxis. Changes to the settings, enabling and
 * disabling all mark the rectangle for rebuild.
 */
#include "engine/ui/layout_group.h"

#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/layout_utility.h"

namespace engine {

void LayoutGroup::SetPadding(const RectOffset& p) {
    if (p == padding_) return;
    padding_ = p;
    SetDirty();
}

void LayoutGroup::SetChildAlignment(TextAnchor a) {
    if (a == childAlignment_) return;
    childAlignment_ = a;
    SetDirty();
}

void LayoutGroup::SetDirty() {
    if (auto* rt = RectTransform::Of(&transform())) LayoutRebuilder::MarkLayoutForRebuild(*rt);
}

void LayoutGroup::OnEnable() {
    CanvasUpdateRegistry::Get().RegisterLayoutController(*this, *this);
    SetDirty();
}

void LayoutGroup::OnDisable() {
    // GetIfExists avoids relying on the registry still being there when a group is disabled.
    if (auto* registry = CanvasUpdateRegistry::GetIfExists()) registry->UnregisterLayoutController(*this);
    SetDirty();
}

void LayoutGroup::CalculateLayoutInputHorizontal() {
    // The list holds raw pointers and is rebuilt only here, so later passes on both axes work with
    // the children found now.
    rectChildren_.clear();
    for (Transform* child : transform().children()) {
        auto* rt = RectTransform::Of(child);
        if (rt == nullptr || !rt->gameObject().activeInHierarchy() || LayoutUtility::IgnoresLayout(*rt))
            continue;
        rectChildren_.push_back(rt);
    }
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    totalMin_[axis] = totalMin;
    totalPreferred_[axis] = totalPreferred;
    totalFlexible_[axis] = totalFlexible;
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    const int a = static_cast<int>(childAlignment_);
    // Anchors are numbered row by row: value 5 is column 2, row 1, which gives 1.0 horizontally
    // and 0.5 vertically.
    const int column = a % 3, row = a / 3;  // the anchor grid, three by three
    return static_cast<float>(axis == 0 ? column : row) * 0.5f;
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const float required = requiredSpaceWithoutPadding +
                           static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
    const Rect r = rectTransform().rect();
    const float available = axis == 0 ? r.width : r.height;
    // With width 300, padding 10 on each side and content of 180, the surplus is 100, and centring
    // starts at 10 + 50 = 60. Content that is too large makes the surplus negative, so centred
    // content spills over both sides.
    const float surplus = available - required;
    return static_cast<float>(axis == 0 ? padding_.left : padding_.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos) {
    // With both anchors on the parent's upper-left corner, sizeDelta is the child's actual size
    // and positions count from that corner.
    child.SetAnchorMin({0.0f, 1.0f});
    child.SetAnchorMax({0.0f, 1.0f});
    Vector2 p = child.anchoredPosition();
    const float size = child.sizeDelta()[axis];
    // pos counts downward on the vertical axis while anchored y grows upward, hence the minus
    // signs. With pos 20, size 50 and pivot 0.5, x becomes 45 and y becomes -45.
    p[axis] = axis == 0 ? pos + size * child.pivot()[axis] : -pos - size * (1.0f - child.pivot()[axis]);
    child.SetAnchoredPosition(p);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
    child.SetAnchorMin({0.0f, 1.0f});
    child.SetAnchorMax({0.0f, 1.0f});
    Vector2 sd = child.sizeDelta();
    sd[axis] = size;
    child.SetSizeDelta(sd);
    Vector2 p = child.anchoredPosition();
    // Uses the new size, since the distance from the child's edge to its pivot changes with it.
    p[axis] = axis == 0 ? pos + size * child.pivot()[axis] : -pos - size * (1.0f - child.pivot()[axis]);
    child.SetAnchoredPosition(p);
}

}  // namespace engine
