// The general case families: timers, frame-deferred calls, value tweens handed to a callback and the
// target-bound base that writes straight into a component. Scene-object kinds built on
// TweenCaseFunction live in tween_extensions.h.
#pragma once

#include <functional>
#include <utility>

#include "engine/core/object.h"
#include "engine/math/math.h"
#include "framework/tween/tween.h"
#include "framework/tween/tween_case.h"

namespace Korvane {

// A timer: nothing to animate, only a duration and completion callbacks (Tween::DelayedCall).
class TweenCaseDefault final : public TweenCase {
public:
    TweenCaseDefault() { kind_ = Kind::Timer; }
    void Invoke(float) override {}
    void DefaultComplete() override {}
};

// Runs `callback` once the chosen loop has passed `framesOffset` more times than when the case was
// started; one kind per loop, each counting its own loop's passes (Tween::NextFrame).
template <TweenType Loop>
class TweenCaseNextFrame final : public TweenCase {
public:
    TweenCaseNextFrame(TweenCallback callbackToRun, int offset)
        : callback(std::move(callbackToRun)), framesOffset(offset) {
        tweenType = Loop;
    }

    TweenCallback callback;
    int resultFrame = 0;
    int framesOffset = 1;

    std::shared_ptr<TweenCase> StartTween() override {
        if (activeId < 0 && !isKilling) resultFrame = framesOffset + Tween::FramesCount(Loop);
        return TweenCase::StartTween();
    }
    bool CheckFrameState() const { return resultFrame <= Tween::FramesCount(Loop); }
    void Invoke(float) override {
        if (CheckFrameState()) Complete();
    }
    void DefaultComplete() override { callback.Invoke(); }
};

using TweenCaseUpdateNextFrame = TweenCaseNextFrame<TweenType::PerFrame>;
using TweenCaseFixedNextFrame = TweenCaseNextFrame<TweenType::PhysicsStep>;
using TweenCaseLateNextFrame = TweenCaseNextFrame<TweenType::LateFrame>;

// Hands lerp(start, result, ease(state)) to a callback each pass (Tween::DoFloat). The eased
// progress is clamped to [0, 1] like the engine's Lerp, so overshooting curves do not overshoot here.
class TweenCaseFloat final : public TweenCase {
public:
    TweenCaseFloat(float start, float result, TweenFloatCallback onValue)
        : startValue(start), resultValue(result), callback(std::move(onValue)) {
        kind_ = Kind::Float;
    }

    float startValue;
    float resultValue;
    TweenFloatCallback callback;

    void Invoke(float) override {
        if (callback) callback(engine::math::Lerp(startValue, resultValue, Interpolate(state)));
    }
    void DefaultComplete() override {
        if (callback) callback(resultValue);
    }
};

// The same for colours (Tween::DoColor).
class TweenCaseColor final : public TweenCase {
public:
    TweenCaseColor(engine::Color start, engine::Color result, TweenColorCallback onValue)
        : startValue(start), resultValue(result), callback(std::move(onValue)) {}

    engine::Color startValue;
    engine::Color resultValue;
    TweenColorCallback callback;

    void Invoke(float) override {
        if (callback) callback(engine::Color::Lerp(startValue, resultValue, Interpolate(state)));
    }
    void DefaultComplete() override {
        if (callback) callback(resultValue);
    }
};

// Hands (start, result, eased progress) to an action, which does its own interpolation.
template <typename T>
class TweenCaseAction final : public TweenCase {
public:
    using Action = std::function<void(const T&, const T&, float)>;

    TweenCaseAction(T start, T result, Action onStep)
        : action(std::move(onStep)), startValue(std::move(start)), resultValue(std::move(result)) {}

    Action action;
    T startValue;
    T resultValue;

    void Invoke(float) override {
        if (action) action(startValue, resultValue, Interpolate(state));
    }
    void DefaultComplete() override {
        if (action) action(startValue, resultValue, 1.0f);
    }
};

// Base of the cases that write into a component: the start value is read from the target when the
// case is made (not when it starts), the value is start + (result - start) x ease(state) without
// clamping (so back and elastic curves overshoot), and the case stops silently once the target or
// its object is destroyed.
template <typename TTarget, typename TValue>
class TweenCaseFunction : public TweenCase {
public:
    TweenCaseFunction(TTarget& target, TValue start, TValue result)
        : tweenObject(&target), startValue(start), resultValue(result) {
        parentObject = engine::Ref<engine::GameObject>(&target.gameObject());
    }

    engine::Ref<TTarget> tweenObject;
    TValue startValue;
    TValue resultValue;

    bool Validate() override { return parentObject.IsAlive() && tweenObject.IsAlive(); }
    void Invoke(float) override {
        if (TTarget* target = tweenObject.get()) ApplyValue(*target, CurrentValue());
    }
    void DefaultComplete() override {
        if (TTarget* target = tweenObject.get()) ApplyValue(*target, resultValue);
    }
    // The value for the current state.
    TValue CurrentValue() const { return startValue + (resultValue - startValue) * Interpolate(state); }

    // Writes one value into the target.
    virtual void ApplyValue(TTarget& target, const TValue& value) = 0;
};

}  // namespace Korvane
