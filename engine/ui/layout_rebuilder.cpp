/*
 * Runs two recursive walks per axis: layout elements work out their inputs from the leaves up,
 * then layout controllers apply sizes and positions from the top down. Widths are settled through
 * the whole tree before heights are begun, so vertical inputs can depend on final widths. Inactive
 * objects are skipped together with their subtree. Marking a layout only bumps version counters,
 * and finding a root only reads the tree.
 */
#include "engine/ui/layout_rebuilder.h"

#include "engine/ui/layout_element.h"

namespace engine {

namespace {
bool Live(const Component* c) {
    // A component that is not a Behaviour has no enabled state, so it counts as live.
    const auto* b = dynamic_cast<const Behaviour*>(c);
    return b == nullptr || b->isActiveAndEnabled();
}

bool HasEnabledGroup(const Transform& t) {
    for (const auto& c : t.gameObject().components())
        if (dynamic_cast<const ILayoutGroup*>(c.get()) != nullptr && Live(c.get())) return true;
    return false;
}

void Calculate(RectTransform& rect, int axis) {
    if (!rect.gameObject().activeInHierarchy()) return;
    for (Transform* child : rect.children())
        if (auto* rt = RectTransform::Of(child)) Calculate(*rt, axis);
    for (const auto& c : rect.gameObject().components()) {
        auto* e = dynamic_cast<ILayoutElement*>(c.get());
        if (e == nullptr || !Live(c.get())) continue;
        if (axis == 0)
            e->CalculateLayoutInputHorizontal();
        else
            e->CalculateLayoutInputVertical();
    }
}

void Control(RectTransform& rect, int axis) {
    if (!rect.gameObject().activeInHierarchy()) return;
    // Self controllers first, so a fitted size is in place before the children are arranged in it.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& c : rect.gameObject().components()) {
            auto* ctrl = dynamic_cast<ILayoutController*>(c.get());
            if (ctrl == nullptr || !Live(c.get())) continue;
            const bool self = dynamic_cast<ILayoutSelfController*>(ctrl) != nullptr;
            // Pass 0 takes the self controllers and pass 1 the others, so no controller runs twice
            // for an axis.
            if (self != (pass == 0)) continue;
            if (axis == 0)
                ctrl->SetLayoutHorizontal();
            else
                ctrl->SetLayoutVertical();
        }
    for (Transform* child : rect.children())
        if (auto* rt = RectTransform::Of(child)) Control(*rt, axis);
}
}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& root) {
    for (int axis = 0; axis < 2; ++axis) {
        Calculate(root, axis);
        Control(root, axis);
    }
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform& rect) {
    rect.MarkLayoutChanged();
    // The parent is marked as well because a group there may place this rectangle by its size.
    if (auto* parent = RectTransform::Of(rect.parent())) parent->MarkLayoutChanged();
}

RectTransform* LayoutRebuilder::FindLayoutRoot(RectTransform& rect) {
    RectTransform* root = &rect;
    for (auto* p = RectTransform::Of(rect.parent()); p != nullptr; p = RectTransform::Of(p->parent())) {
        // The first parent without a live group ends the climb: with groups on A and C but not on
        // B in A > B > C > rect, the result is C.
        if (!HasEnabledGroup(*p)) break;
        root = p;
    }
    return root;
}

}  // namespace engine
