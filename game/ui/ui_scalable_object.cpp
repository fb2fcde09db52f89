/*
 * Plays a scale animation on one rectangle and keeps its handle in scaleCase_. Show and Hide both
 * check the rectangle, stop the running animation and then either set the final scale or start a
 * two-part push, so a new call takes over from the previous one at any moment.
 */
#include "game/ui/ui_scalable_object.h"

#include "engine/core/log.h"
#include "engine/ui/rect_transform.h"
#include "framework/tween/tween_extensions.h"

using Korvane::Ease;
using Korvane::TweenExtensions::DOPushScale;

bool UIScalableObject::CheckRect() const {
    if (rect != nullptr) return true;
    engine::Log::Error("[UIScalableObject]: the element has no rectangle");
    return false;
}

void UIScalableObject::StopAnimation() {
    if (scaleCase_ != nullptr && scaleCase_->isActive) scaleCase_->Kill();
    scaleCase_.reset();
}

void UIScalableObject::Show(bool immediately, float scaleMultiplier) {
    if (!CheckRect()) return;
    StopAnimation();
    if (immediately) {
        rect->SetLocalScale(engine::Vector3(1.0f));
        return;
    }
    const float d = showHideDuration;
    rect->SetLocalScale(engine::Vector3(0.0f));
    // With the default 0.55 s this is 0.352 s up to the multiplier and 0.198 s back to 1. Hide
    // swaps the shares, so its push is short and its shrink long.
    scaleCase_ = DOPushScale(*rect, engine::Vector3(scaleMultiplier), engine::Vector3(1.0f), 0.64f * d,
                             0.36f * d, Ease::Type::CubicOut, Ease::Type::CubicIn);
}

void UIScalableObject::Hide(bool immediately, float scaleMultiplier, Korvane::TweenCallback onCompleted) {
    if (!CheckRect()) return;
    StopAnimation();
    if (immediately) {
        rect->SetLocalScale(engine::Vector3(0.0f));
        // The callback runs before Hide returns, so a caller must be ready for it at this point.
        onCompleted.Invoke();
        return;
    }
    const float d = showHideDuration;
    scaleCase_ = DOPushScale(*rect, engine::Vector3(scaleMultiplier), engine::Vector3(0.0f), 0.36f * d,
                             0.64f * d, Ease::Type::CubicOut, Ease::Type::CubicIn);
    if (!onCompleted.empty()) scaleCase_->OnComplete(std::move(onCompleted));
}
