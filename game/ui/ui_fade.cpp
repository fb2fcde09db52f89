/*
 * Fades a canvas group by setting its starting opacity and handing the rest to a tween, of which
 * at most one runs per element.
 */
#include "game/ui/ui_fade.h"

#include "engine/core/log.h"
#include "engine/ui/canvas_group.h"
#include "framework/tween/tween_extensions.h"

void UIFade::Show(float duration, bool immediately) {
    FadeTo(0.0f, 1.0f, duration, immediately);
}

void UIFade::Hide(float duration, bool immediately) {
    FadeTo(1.0f, 0.0f, duration, immediately);
}

void UIFade::FadeTo(float from, float to, float duration, bool immediately) {
    if (fadeCanvasGroup == nullptr) {
        engine::Log::Error("[UIFade]: the element has no canvas group");
        return;
    }
    // Two live tweens would both write the alpha, so the old one ends even when the new opacity is
    // set at once.
    if (fadeCase_ != nullptr && fadeCase_->isActive) fadeCase_->Kill();
    fadeCase_.reset();
    if (immediately) {
        fadeCanvasGroup->SetAlpha(to);
        return;
    }
    fadeCanvasGroup->SetAlpha(from);
    fadeCase_ = Korvane::TweenExtensions::DOFade(*fadeCanvasGroup, to, duration, true);
}
