/*
 * Works out the alpha and input state an object gets from the groups on it and above it. The three
 * static queries share one upward walk, which reads the canvasGroup slot in each object's UiParts
 * and folds in the enabled groups it meets. Attaching and destroying a group keep that slot up to
 * date.
 */
#include "engine/ui/canvas_group.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {
// Groups act inside the UI tree only: the walk stops at the first object without a RectTransform.
template <typename F>
void ForEachGroup(const GameObject& object, F&& visit) {
    for (const RectTransform* t = RectTransform::Of(&object.transform()); t != nullptr;
         t = RectTransform::Of(t->parent())) {
        const CanvasGroup* g = t->uiParts().canvasGroup;
        // A disabled group is passed over entirely, so its ignoreParentGroups does not end the
        // walk either.
        if (g == nullptr || !g->isActiveAndEnabled()) continue;
        visit(*g);
        // Tested after the visit, so the group that shuts out its ancestors still counts itself.
        if (g->ignoreParentGroups()) return;
    }
}
}  // namespace

void CanvasGroup::OnAttached() {
    AttachUiPart<CanvasGroup>(*this, &UiParts::canvasGroup);
}

void CanvasGroup::OnBeforeDestroy() {
    DetachUiPart<CanvasGroup>(*this, &UiParts::canvasGroup);
}

float CanvasGroup::InheritedAlpha(const GameObject& object) {
    float a = 1.0f;
    // A 0.5 group inside another 0.5 group gives 0.25; with no group the result stays 1.
    ForEachGroup(object, [&](const CanvasGroup& g) { a *= g.alpha(); });
    return a;
}

bool CanvasGroup::InheritedInteractable(const GameObject& object) {
    bool v = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { v = v && g.interactable(); });
    return v;
}

bool CanvasGroup::InheritedBlocksRaycasts(const GameObject& object) {
    bool v = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { v = v && g.blocksRaycasts(); });
    return v;
}

}  // namespace engine
