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

namespace {
constexpr double kDueSlack = 1e-6;
}  // namespace

void TweenCase::NextState(float deltaTime) {
    // The sum is kept in double precision, and a case is due once it is within a millionth of the
    // end, so that a timer fires in the frame where the summed frame times reach its delay: sixty
    // frames of 1/60 s make one second, twenty-five steps of 0.02 s (just under 0.02 in single
    // precision) half a second. A state written from outside is the new starting point.
    if (static_cast<float>(progress_) != state) progress_ = state;
    if (delay > 0.0f) {
        progress_ += static_cast<double>(deltaTime) / static_cast<double>(delay);
    } else if (deltaTime > 0.0f) {
        progress_ = 1.0;  // a zero-length case completes in its first pass
    }
    if (progress_ < 0.0) {
        progress_ = 0.0;
    } else if (progress_ >= 1.0 - kDueSlack) {
        progress_ = 1.0;
        isCompleted = true;
    }
    state = static_cast<float>(progress_);
}

}  // namespace Korvane
