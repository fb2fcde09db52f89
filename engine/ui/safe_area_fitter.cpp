/*
 * Turns the safe area's pixel edges into anchor fractions of the screen size.
 */
#include "engine/ui/safe_area_fitter.h"

#include "engine/platform/platform.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void SafeAreaFitter::Apply() {
    auto* rt = RectTransform::Of(&transform());
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    if (rt == nullptr || w <= 0.0f || h <= 0.0f) return;
    const Rect safe = Screen::safeArea();
    rt->SetAnchorMin({math::Clamp01(safe.xMin() / w), math::Clamp01(safe.yMin() / h)});
    rt->SetAnchorMax({math::Clamp01(safe.xMax() / w), math::Clamp01(safe.yMax() / h)});
    // With no size delta or offset the edges lie exactly on the anchors: a safe area starting at
    // 60 of 1200 pixels begins at 0.05.
    rt->SetSizeDelta({0.0f, 0.0f});
    rt->SetAnchoredPosition({0.0f, 0.0f});
}

}  // namespace engine
