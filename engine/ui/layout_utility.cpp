/*
 * Resolves one number per kind of size and axis from the live layout elements of an object. The
 * three size getters hand an accessor to a shared search with 0 as the fallback, so an object
 * without opinions reports 0. Values are read as the elements report them now, so inputs that need
 * calculating must be up to date first.
 */
#include "engine/ui/layout_utility.h"

#include <algorithm>

#include "engine/ui/layout_element.h"

namespace engine {

namespace {
template <typename Getter>
float Property(const RectTransform& rect, Getter get, float fallback) {
    float best = fallback;
    // Starts far below ordinary priorities, so the first accepted value replaces the fallback.
    int bestPriority = -1 << 30;
    for (const auto& c : rect.gameObject().components()) {
        const auto* e = dynamic_cast<const ILayoutElement*>(c.get());
        if (e == nullptr) continue;
        if (const auto* b = dynamic_cast<const Behaviour*>(c.get()); b != nullptr && !b->isActiveAndEnabled())
            continue;
        const float v = get(*e);
        // A negative value means no opinion and is dropped before its priority counts; zero is a
        // real opinion.
        if (v < 0.0f) continue;
        const int p = e->layoutPriority();
        // Values 50, 80 and 60 at priorities 1, 0 and 1 give 60: the 80 loses on priority, then 60
        // beats 50.
        if (p > bestPriority) {
            bestPriority = p;
            best = v;
        } else if (p == bestPriority && v > best) {
            best = v;
        }
    }
    return best;
}
}  // namespace

float LayoutUtility::GetMinSize(const RectTransform& rect, int axis) {
    return axis == 0 ? Property(
                           rect, [](const ILayoutElement& e) { return e.minWidth(); }, 0.0f)
                     : Property(
                           rect, [](const ILayoutElement& e) { return e.minHeight(); }, 0.0f);
}

float LayoutUtility::GetPreferredSize(const RectTransform& rect, int axis) {
    const float pref = axis == 0
                           ? Property(
                                 rect, [](const ILayoutElement& e) { return e.preferredWidth(); }, 0.0f)
                           : Property(
                                 rect, [](const ILayoutElement& e) { return e.preferredHeight(); }, 0.0f);
    // The two sizes can come from different elements, so a preferred 30 with a minimum of 40 has
    // to be raised to 40.
    return std::max(pref, GetMinSize(rect, axis));
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis) {
    return axis == 0 ? Property(
                           rect, [](const ILayoutElement& e) { return e.flexibleWidth(); }, 0.0f)
                     : Property(
                           rect, [](const ILayoutElement& e) { return e.flexibleHeight(); }, 0.0f);
}

bool LayoutUtility::IgnoresLayout(const RectTransform& rect) {
    const auto* e = rect.gameObject().GetComponent<LayoutElement>();
    return e != nullptr && e->isActiveAndEnabled() && e->ignoreLayout();
}

}  // namespace engine
