/*
 * Animates scene objects, UI elements and audio sources, and offers one shortcut per animation. A
 * shortcut makes the case for its target and passes it to Started, which sets time, clock and loop
 * and registers it; from then on the loop drives it through Invoke, and DefaultComplete writes the
 * end value. The two scale cases defined here do their own timing: push scale splits one run into
 * two eased parts, while ping-pong adds up the frame times itself and swings until it is stopped.
 */
#include "framework/tween/tween_extensions.h"

#include <cmath>
#include <limits>

namespace Korvane {

// ---------------------------------------------------------------------------------------------
// Push scale

TweenCaseTransfomPushScale::TweenCaseTransfomPushScale(engine::Transform& target, engine::Vector3 firstScale,
                                                       engine::Vector3 secondScale, float firstScaleTime,
                                                       float secondScaleTime, Ease::Type firstEasing,
                                                       Ease::Type secondEasing)
    : tweenObject(&target),
      startValue(target.localScale()),
      firstScaleValue(firstScale),
      secondScaleValue(secondScale),
      firstTime(firstScaleTime),
      secondTime(secondScaleTime),
      firstScaleEasing(firstEasing),
      secondScaleEasing(secondEasing) {
    parentObject = engine::Ref<engine::GameObject>(&target.gameObject());
}

// Eases each part with its own easing type and never reads easeFunction, so SetEasing and
// EnableCustomEasing have no effect on this case.
void TweenCaseTransfomPushScale::Invoke(float) {
    engine::Transform* target = tweenObject.get();
    if (target == nullptr) return;
    // Turns normalised progress back into seconds to find the running part. With times 0.2 and 0.1
    // the delay is 0.3: state 0.5 gives 0.15 s, three quarters through the first part; state 0.8
    // gives 0.24 s, 0.4 of the way through the second.
    relativeState = delay * state;
    if (relativeState <= firstTime) {
        // With a zero firstTime this branch is reached only at 0 s, where the division would be 0
        // / 0; the scale then stays at startValue for that step.
        const float t = firstTime == 0.0f ? 0.0f : engine::math::Clamp01(relativeState / firstTime);
        target->SetLocalScale(
            engine::vec::Lerp(startValue, firstScaleValue, Ease::Interpolate(t, firstScaleEasing)));
    } else {
        // The second part lasts delay - firstTime, not secondTime, so a later SetTime changes only
        // this part: times 0.2 and 0.1 with SetTime(0.5) leave 0.3 s for it. With a delay of
        // firstTime or less it is skipped, and DefaultComplete jumps to the second scale.
        const float t = firstTime == delay
                            ? 0.0f
                            : engine::math::Clamp01((relativeState - firstTime) / (delay - firstTime));
        target->SetLocalScale(
            engine::vec::Lerp(firstScaleValue, secondScaleValue, Ease::Interpolate(t, secondScaleEasing)));
    }
}

void TweenCaseTransfomPushScale::DefaultComplete() {
    if (engine::Transform* target = tweenObject.get()) target->SetLocalScale(secondScaleValue);
}

// ---------------------------------------------------------------------------------------------
// Ping-pong scale

TweenCaseTransfomPingPongScale::TweenCaseTransfomPingPongScale(engine::Transform& target, float min,
                                                               float max, float halfPeriod,
                                                               Ease::Type positiveEasing,
                                                               Ease::Type negativeEasing)
    : tweenObject(&target),
      minValue(min),
      maxValue(max),
      duration(halfPeriod),
      negativeEaseFunction(Ease::GetFunction(negativeEasing)) {
    parentObject = engine::Ref<engine::GameObject>(&target.gameObject());
    // The rising ease takes the base class's slot, so SetEasing or EnableCustomEasing on the
    // returned case changes the way up only; the way down keeps negativeEaseFunction.
    easeFunction = Ease::GetFunction(positiveEasing);
}

void TweenCaseTransfomPingPongScale::Invoke(float deltaTime) {
    engine::Transform* target = tweenObject.get();
    if (target == nullptr) return;
    // Keeps its own clock in seconds, because state hardly moves under the huge delay that
    // DOPingPongScale sets.
    totalTime += deltaTime;

    // Read before the flip below, so the pass that crosses a turning point still uses the curve of
    // the half it came from, and the next pass uses the other one.
    const bool rising = direction;
    float v = 0.0f;
    if (duration > 0.0f) {
        const float period = 2.0f * duration;
        // Folds the elapsed time into one up-and-down period. With a half-period of 1 and 5.5 s
        // elapsed, two whole periods drop out and r is 1.5; d is then 0.5 and v is 0.5, halfway
        // down. The clamp after it catches rounding at the ends.
        float r = totalTime - std::floor(totalTime / period) * period;
        r = engine::math::Clamp(r, 0.0f, period);
        const float d = r - duration;
        v = duration - std::fabs(d);
        // Compares by side of the peak, not by equality, since a frame rarely lands exactly on it.
        if (direction && d >= 0.0f) {
            direction = false;
        } else if (!direction && d <= 0.0f) {
            direction = true;
        }
    }
    // A zero half-period has no swing: the scale rests at minValue.
    const float progress = duration > 0.0f ? v / duration : 0.0f;
    // The falling half passes 1 - progress, so its ease also runs forward, from 0 at the peak to 1
    // at the bottom. From 1 to 1.2 with linear easing, a progress of 0.25 on the way down gives
    // 1.2 - 0.2 x 0.75 = 1.05. Nothing is clamped, so an overshooting ease leaves the range.
    const float value =
        rising ? minValue + (maxValue - minValue) * Interpolate(progress)
               : maxValue + (minValue - maxValue) * negativeEaseFunction->Evaluate(1.0f - progress);
    tempScaleValue = value;
    target->SetLocalScale(engine::Vector3(value, value, value));
}

// Complete() settles the scale at minValue, whichever way it was moving.
void TweenCaseTransfomPingPongScale::DefaultComplete() {
    if (engine::Transform* target = tweenObject.get())
        target->SetLocalScale(engine::Vector3(minValue, minValue, minValue));
}

// ---------------------------------------------------------------------------------------------
// Shortcuts

namespace {

// Returns the concrete case type, which the setters would lose because they return the base
// pointer. SetType has to come before StartTween, since a registered case ignores it.
template <typename T>
std::shared_ptr<T> Started(std::shared_ptr<T> tween, float time, bool unscaledTime, TweenType tweenType) {
    tween->SetTime(time);
    tween->SetUnscaledMode(unscaledTime);
    tween->SetType(tweenType);
    tween->StartTween();
    return tween;
}

}  // namespace

namespace TweenExtensions {

std::shared_ptr<TweenCaseTransfomScale> DOScale(engine::Transform& transform, const engine::Vector3& result,
                                                float time, bool unscaledTime, TweenType tweenType) {
    return Started(MakeTweenCase<TweenCaseTransfomScale>(transform, result), time, unscaledTime, tweenType);
}

std::shared_ptr<TweenCaseTransfomScale> DOScale(engine::Transform& transform, float result, float time,
                                                bool unscaledTime, TweenType tweenType) {
    return DOScale(transform, engine::Vector3(result, result, result), time, unscaledTime, tweenType);
}

std::shared_ptr<TweenCaseTransfomPushScale> DOPushScale(
    engine::Transform& transform, const engine::Vector3& firstScale, const engine::Vector3& secondScale,
    float firstScaleTime, float secondScaleTime, Ease::Type firstScaleEasing, Ease::Type secondScaleEasing,
    bool unscaledTime, TweenType tweenType) {
    // The total is the sum of both times, which is what makes delay - firstTime in Invoke equal
    // the second part's length.
    return Started(
        MakeTweenCase<TweenCaseTransfomPushScale>(transform, firstScale, secondScale, firstScaleTime,
                                                  secondScaleTime, firstScaleEasing, secondScaleEasing),
        firstScaleTime + secondScaleTime, unscaledTime, tweenType);
}

std::shared_ptr<TweenCaseTransfomPushScale> DOPushScale(engine::Transform& transform, float firstScale,
                                                        float secondScale, float firstScaleTime,
                                                        float secondScaleTime, Ease::Type firstScaleEasing,
                                                        Ease::Type secondScaleEasing, bool unscaledTime,
                                                        TweenType tweenType) {
    return DOPushScale(transform, engine::Vector3(firstScale), engine::Vector3(secondScale), firstScaleTime,
                       secondScaleTime, firstScaleEasing, secondScaleEasing, unscaledTime, tweenType);
}

std::shared_ptr<TweenCaseTransfomPingPongScale> DOPingPongScale(engine::Transform& transform, float minValue,
                                                                float maxValue, float time,
                                                                Ease::Type positiveScaleEasing,
                                                                Ease::Type negativeScaleEasing,
                                                                bool unscaledTime) {
    // `time` is the half-period, so 0.5 gives one full swing per second. The largest float as
    // duration keeps the case from finishing on its own; the caller keeps the returned pointer to
    // Kill() or Complete() it. It runs in the per-frame loop, with no parameter to choose another.
    return Started(MakeTweenCase<TweenCaseTransfomPingPongScale>(transform, minValue, maxValue, time,
                                                                 positiveScaleEasing, negativeScaleEasing),
                   std::numeric_limits<float>::max(), unscaledTime, TweenType::PerFrame);
}

std::shared_ptr<TweenCaseTransfomLocalMove> DOLocalMove(engine::Transform& transform,
                                                        const engine::Vector3& result, float time,
                                                        bool unscaledTime, TweenType tweenType) {
    return Started(MakeTweenCase<TweenCaseTransfomLocalMove>(transform, result), time, unscaledTime,
                   tweenType);
}

std::shared_ptr<TweenCaseTransfomLocalPositionY> DOLocalMoveY(engine::Transform& transform, float result,
                                                              float time, bool unscaledTime,
                                                              TweenType tweenType) {
    return Started(MakeTweenCase<TweenCaseTransfomLocalPositionY>(transform, result), time, unscaledTime,
                   tweenType);
}

std::shared_ptr<TweenCaseRectTransformAnchoredPosition> DOAnchoredPosition(
    engine::RectTransform& rectTransform, const engine::Vector3& result, float time, bool unscaledTime,
    TweenType tweenType) {
    // Only x and y are used: a result of (10, 20, 5) moves to (10, 20).
    return Started(MakeTweenCase<TweenCaseRectTransformAnchoredPosition>(rectTransform,
                                                                         engine::Vector2(result.x, result.y)),
                   time, unscaledTime, tweenType);
}

std::shared_ptr<TweenCaseImageFade> DOFade(engine::Image& image, float result, float time, bool unscaledTime,
                                           TweenType tweenType) {
    return Started(MakeTweenCase<TweenCaseImageFade>(image, result), time, unscaledTime, tweenType);
}

std::shared_ptr<TweenCaseCanvasGroupFade> DOFade(engine::CanvasGroup& canvasGroup, float result, float time,
                                                 bool unscaledTime, TweenType tweenType) {
    return Started(MakeTweenCase<TweenCaseCanvasGroupFade>(canvasGroup, result), time, unscaledTime,
                   tweenType);
}

std::shared_ptr<TweenCaseAudioSourceVolume> DOVolume(engine::AudioSource& audioSource, float result,
                                                     float time, bool unscaledTime, TweenType tweenType) {
    // The target volume is handed on as given, with no range check at this point.
    return Started(MakeTweenCase<TweenCaseAudioSourceVolume>(audioSource, result), time, unscaledTime,
                   tweenType);
}

}  // namespace TweenExtensions

}  // namespace Korvane
