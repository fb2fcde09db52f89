/*
 * Turns the screen size and the scaler's settings into a scale factor and keeps the last result.
 * CurrentScaleFactor goes back to ComputeScaleFactor only when the screen size differs from the
 * kept one or a setter has cleared kept_. Of looks in the UiParts slot first and falls back to a
 * component search.
 */
#include "engine/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/platform/platform.h"
#include "engine/ui/rect_transform.h"

namespace engine {

float CanvasScaler::ComputeScaleFactor(float screenWidth, float screenHeight) const {
    if (uiScaleMode_ == ScaleMode::ConstantPixelSize) return scaleFactor_;
    // Guards the divisions and logarithms below, which have no finite answer for a zero size.
    if (referenceResolution_.x <= 0.0f || referenceResolution_.y <= 0.0f || screenWidth <= 0.0f ||
        screenHeight <= 0.0f)
        return 1.0f;
    const float rw = screenWidth / referenceResolution_.x;
    const float rh = screenHeight / referenceResolution_.y;
    switch (screenMatchMode_) {
        case ScreenMatchMode::Expand:
            // The smaller ratio keeps the whole reference area on screen: 1080x2400 against
            // 1080x1920 gives min(1, 1.25) = 1.
            return std::min(rw, rh);
        case ScreenMatchMode::Shrink:
            return std::max(rw, rh);
        case ScreenMatchMode::MatchWidthOrHeight:
            break;
    }
    // Blending exponents treats doubling and halving as equal steps: ratios 2 and 0.5 at weight
    // 0.5 average 1 and -1 to 0, so the factor is 1, where a plain average would give 1.25.
    const float blended = math::LerpUnclamped(std::log2(rw), std::log2(rh), matchWidthOrHeight_);
    return std::exp2(blended);
}

float CanvasScaler::CurrentScaleFactor() const {
    const int width = Screen::width();
    const int height = Screen::height();
    if (!kept_ || width != keptWidth_ || height != keptHeight_) {
        keptFactor_ = ComputeScaleFactor(static_cast<float>(width), static_cast<float>(height));
        keptWidth_ = width;
        keptHeight_ = height;
        kept_ = true;
    }
    return keptFactor_;
}

CanvasScaler* CanvasScaler::Of(const GameObject& object) {
    // A UI object keeps its scaler at hand; one being destroyed this frame is no longer found.
    if (const auto* rt = RectTransform::Of(&object.transform()))
        if (CanvasScaler* kept = rt->uiParts().canvasScaler; kept != nullptr && !kept->IsDestroyPending())
            return kept;
    return object.GetComponent<CanvasScaler>();
}

void CanvasScaler::OnAttached() {
    AttachUiPart<CanvasScaler>(*this, &UiParts::canvasScaler);
}

void CanvasScaler::OnBeforeDestroy() {
    DetachUiPart<CanvasScaler>(*this, &UiParts::canvasScaler);
}

}  // namespace engine
