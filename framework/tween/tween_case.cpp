/*
 * Carries a case through its life: set up, registered with its loop, paused, forced to its end or
 * killed. The setters only change fields and return the shared pointer, so calls can be chained.
 * StartTween and Kill are the two that reach into Tween, one to register the case and one to queue
 * it for removal.
 */
#include "framework/tween/tween_case.h"

#include "engine/math/animation_curve.h"
#include "framework/tween/tween.h"

namespace Korvane {

TweenCase::TweenCase() : easeFunction(Ease::GetFunction(Ease::Type::Linear)) {}

TweenCase::~TweenCase() = default;

std::shared_ptr<TweenCase> TweenCase::StartTween() {
    std::shared_ptr<TweenCase> me = self();
    if (me != nullptr && activeId < 0 && !isKilling) Tween::AddTween(me, tweenType);
    return me;
}

std::shared_ptr<TweenCase> TweenCase::SetTime(float time) {
    delay = time;
    return self();
}

std::shared_ptr<TweenCase> TweenCase::SetUnscaledMode(bool unscaled) {
    isUnscaled = unscaled;
    return self();
}

std::shared_ptr<TweenCase> TweenCase::SetType(TweenType type) {
    if (activeId < 0 && !isActive) tweenType = type;
    return self();
}

std::shared_ptr<TweenCase> TweenCase::SetEasing(Ease::Type type) {
    easeFunction = Ease::GetFunction(type);
    return self();
}

std::shared_ptr<TweenCase> TweenCase::EnableCustomEasing(
    std::shared_ptr<const engine::AnimationCurve> curve) {
    easingCurve = std::move(curve);
    customEase_ = CurveEaseFunction(easingCurve);
    // Points at a member of this same object, so the ease lives exactly as long as the case; a
    // later SetEasing just points elsewhere.
    easeFunction = &customEase_;
    return self();
}

std::shared_ptr<TweenCase> TweenCase::EnableCustomEasing(const engine::AnimationCurve& curve) {
    return EnableCustomEasing(std::make_shared<const engine::AnimationCurve>(curve));
}

std::shared_ptr<TweenCase> TweenCase::OnComplete(TweenCallback callback) {
    onCompleteCallback.Add(std::move(callback));
    return self();
}

std::shared_ptr<TweenCase> TweenCase::Complete() {
    isPaused = false;
    // Set together with progress_, because NextState takes state over whenever the two disagree.
    state = 1.0f;
    progress_ = 1.0;
    isCompleted = true;
    return self();
}

std::shared_ptr<TweenCase> TweenCase::Pause() {
    isPaused = true;
    return self();
}

std::shared_ptr<TweenCase> TweenCase::Resume() {
    isPaused = false;
    return self();
}

void TweenCase::Kill() {
    if (isKilling) return;
    isActive = false;
    Tween::MarkForKilling(*this);
    isKilling = true;
}
}  // namespace Korvane
