// One running animation or timer of the tween engine.
//
// Ownership. Cases are shared: the engine's loop array holds a std::shared_ptr while the case is
// registered, and every creation call (Tween::DelayedCall, TweenExtensions::DOScale, ...) hands the
// caller a std::shared_ptr too. A caller may keep it as long as it likes: after the case completed or
// was killed it stays a valid, inactive object, so the usual guard
//     if (tweenCase != nullptr && tweenCase->isActive) tweenCase->Kill();
// is always safe, and Kill() on a finished case does nothing. A kept pointer never starts to mean a
// different case. Memory comes from recycled blocks (case_memory.h), so steady-state creation does
// not reach the heap; the loops themselves never allocate.
//
// The fields are public so callers can read them (isActive, state, ...) like the game always did;
// change them only through the setters, the engine relies on their consistency.
//
// Lifecycle: created inactive; StartTween registers it (isActive, activeId >= 0); it runs until it
// completes (final value, callbacks, then killed) or is killed; a killed case stays in its slot,
// skipped, until the end of its loop's current or next pass. A case never starts twice.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "framework/tween/case_memory.h"
#include "framework/tween/ease.h"
#include "framework/tween/tween_callback.h"
#include "framework/tween/tween_type.h"

namespace engine {
class AnimationCurve;
}

namespace Korvane {

class TweenCase : public std::enable_shared_from_this<TweenCase> {
public:
    TweenCase();
    virtual ~TweenCase();
    TweenCase(const TweenCase&) = delete;
    TweenCase& operator=(const TweenCase&) = delete;

    int activeId = -1;         // slot in its loop's array; -1 when not registered
    float delay = 0.0f;        // duration in seconds from state 0 to 1
    bool isActive = false;     // registered and not killed
    bool isPaused = false;     // skipped by its loop while set
    bool isUnscaled = false;   // advances with unscaled time
    bool isCompleted = false;  // state reached 1, or Complete() was called
    TweenType tweenType = TweenType::PerFrame;
    bool isKilling = false;  // queued for removal; makes Kill() idempotent

protected:
    // The built-in kinds the loops run without virtual calls; set only by the constructor of a final
    // class, whose Validate, Invoke and value writes the loop then does the same way inline.
    enum class Kind : std::uint8_t { Other, Timer, Float, Scale, LocalMove, LocalMoveY };
    Kind kind_ = Kind::Other;

public:
    float state = 0.0f;  // normalised progress in [0, 1]

private:
    // `state` before rounding to float. Next to the other fields each pass reads, on the case's
    // first cache line.
    double progress_ = 0.0;

public:
    const EaseFunction* easeFunction;              // never null; Linear by default
    engine::Ref<engine::GameObject> parentObject;  // keeps target-bound cases valid
    TweenCallback onCompleteCallback;
    std::shared_ptr<const engine::AnimationCurve> easingCurve;  // set by EnableCustomEasing

    // Registers the case in its loop and returns it; a case that was already started or killed is
    // returned unchanged.
    virtual std::shared_ptr<TweenCase> StartTween();
    // False once the case may no longer run (its target is gone); the loop then kills it silently.
    virtual bool Validate() { return true; }
    // Applies the value for the current state.
    virtual void Invoke(float deltaTime) = 0;
    // Applies the exact final value.
    virtual void DefaultComplete() = 0;

    std::shared_ptr<TweenCase> SetTime(float time);
    std::shared_ptr<TweenCase> SetUnscaledMode(bool unscaled);
    // Picks the loop; ignored once the case is registered (the loops find cases by their type).
    std::shared_ptr<TweenCase> SetType(TweenType type);
    std::shared_ptr<TweenCase> SetEasing(Ease::Type type);
    // The ease becomes p -> curve(p x time of the curve's last key).
    std::shared_ptr<TweenCase> EnableCustomEasing(std::shared_ptr<const engine::AnimationCurve> curve);
    std::shared_ptr<TweenCase> EnableCustomEasing(const engine::AnimationCurve& curve);
    // Adds a completion callback; several calls run in the order added.
    std::shared_ptr<TweenCase> OnComplete(TweenCallback callback);
    // The final value and the callbacks come at the next pass of the loop, not now.
    std::shared_ptr<TweenCase> Complete();
    std::shared_ptr<TweenCase> Pause();
    std::shared_ptr<TweenCase> Resume();
    // Stops the case for good; completion callbacks never run. Safe to call any number of times.
    void Kill();

    float Interpolate(float p) const { return easeFunction->Evaluate(p); }
    // One state step: state += deltaTime / delay, clamped to [0, 1], completing at 1. Inline: the
    // loops run it for every live case in every pass.
    void NextState(float deltaTime) {
        // The sum is kept in double precision, and a case is due once it is within a millionth of
        // the end, so that a timer fires in the frame where the summed frame times reach its delay:
        // sixty frames of 1/60 s make one second, twenty-five steps of 0.02 s (just under 0.02 in
        // single precision) half a second. A state written from outside is the new starting point.
        constexpr double kDueSlack = 1e-6;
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

    // Shared pointer to this case (empty for a case not made by MakeTweenCase).
    std::shared_ptr<TweenCase> self() { return weak_from_this().lock(); }

private:
    friend class Tween;  // its loops read kind_

    CurveEaseFunction customEase_;
};

// Every case is made here, so that it is shared and its memory is recycled.
template <typename T, typename... Args>
std::shared_ptr<T> MakeTweenCase(Args&&... args) {
    static_assert(std::is_base_of_v<TweenCase, T>);
    return std::allocate_shared<T>(CaseAllocator<T>(), std::forward<Args>(args)...);
}

}  // namespace Korvane
