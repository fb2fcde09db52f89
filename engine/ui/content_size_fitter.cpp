/*
 * Resizes its own rectangle to what its content measures. While enabled it is registered as a
 * layout controller, and the layout calls then reach Fit once per axis, with 0 for width and 1 for
 * height. Changing a fit mode asks for a new layout.
 */
#include "engine/ui/content_size_fitter.h"

#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/layout_utility.h"

namespace engine {

void ContentSizeFitter::SetHorizontalFit(FitMode m) {
    fit_[0] = m;
    // On a plain transform the mode is only stored, as there is no rectangle to lay out.
    if (auto* rt = RectTransform::Of(&transform())) LayoutRebuilder::MarkLayoutForRebuild(*rt);
}

void ContentSizeFitter::SetVerticalFit(FitMode m) {
    fit_[1] = m;
    if (auto* rt = RectTransform::Of(&transform())) LayoutRebuilder::MarkLayoutForRebuild(*rt);
}

void ContentSizeFitter::OnEnable() {
    CanvasUpdateRegistry::Get().RegisterLayoutController(*this, *this);
}

void ContentSizeFitter::OnDisable() {
    // Uses GetIfExists so that disabling never creates a registry just to leave it.
    if (auto* registry = CanvasUpdateRegistry::GetIfExists()) registry->UnregisterLayoutController(*this);
}

void ContentSizeFitter::Fit(int axis) {
    auto* rt = RectTransform::Of(&transform());
    // An unconstrained axis keeps its size, so one axis can be fitted alone.
    if (rt == nullptr || fit_[axis] == FitMode::Unconstrained) return;
    const float size = fit_[axis] == FitMode::MinSize ? LayoutUtility::GetMinSize(*rt, axis)
                                                      : LayoutUtility::GetPreferredSize(*rt, axis);
    rt->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical,
                                  size);
}

}  // namespace engine
