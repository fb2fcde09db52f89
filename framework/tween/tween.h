// The game's shared clock and animation service. One Tween component lives on the start-up object
// for the whole run; its Update, FixedUpdate and LateUpdate advance every case of the three loops
// (TweenType). All state is static so that any code can start a case without finding the component.
//
// Each loop keeps a preallocated array of cases (capacities from Init; a full array grows by 50 and
// warns), removes killed cases in bulk at the end of its pass and closes the holes lazily, at the
// next registration or pass. A pass allocates nothing. Callbacks may start and kill cases during a
// pass: kills only mark and queue, new cases are appended and advanced in the same pass.
//
// Static state goes back to empty loops whenever a new engine world is made (engine::StaticReset).
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/math/math.h"
#include "framework/tween/tween_callback.h"
#include "framework/tween/tween_type.h"

namespace Korvane {

class TweenCase;
class TweenCaseFloat;
class TweenCaseColor;

class Tween : public engine::Behaviour {
public:
    static constexpr int kGrowStep = 50;

    // Sizes the three loop arrays and keeps `systemLogs`. Only the registered instance sizes them; a
    // second component logs and changes nothing. Arrays that already hold cases only grow.
    void Init(int perFrame, int physicsStep, int late, bool systemLogs);
    bool systemLogs() const { return systemLogs_; }

    // The registered component, or nullptr before the first one was created.
    static Tween* Instance() { return instance; }

    // Registration (called by TweenCase::StartTween); a loop value other than the three does nothing.
    static void AddTween(const std::shared_ptr<TweenCase>& tween, TweenType tweenType);

    // Runs `callback` after `delay` seconds of the loop's (scaled or unscaled) time. A delay <= 0
    // runs it at once, inside this call, and returns nullptr. Kill() the returned case to cancel
    // the call; Complete() it to force the call at the loop's next pass.
    static std::shared_ptr<TweenCase> DelayedCall(float delay, TweenCallback callback,
                                                  bool unscaledTime = false,
                                                  TweenType tweenType = TweenType::PerFrame);
    // Runs `callback` in the pass of `updateMethod` that comes `framesOffset` passes later; called
    // from inside a pass with offset 1 that is the next frame's pass. nullptr for an unknown loop.
    static std::shared_ptr<TweenCase> NextFrame(TweenCallback callback, int framesOffset = 1,
                                                bool unscaledTime = false,
                                                TweenType updateMethod = TweenType::PerFrame);
    static std::shared_ptr<TweenCaseFloat> DoFloat(float startValue, float resultValue, float time,
                                                   TweenFloatCallback callback, bool unscaledTime = false,
                                                   TweenType tweenType = TweenType::PerFrame);
    static std::shared_ptr<TweenCaseColor> DoColor(engine::Color startValue, engine::Color resultValue,
                                                   float time, TweenColorCallback callback,
                                                   bool unscaledTime = false,
                                                   TweenType tweenType = TweenType::PerFrame);

    static void Pause(TweenType tweenType);
    static void Resume(TweenType tweenType);
    static void Remove(TweenType tweenType);
    static void PauseAll();
    static void ResumeAll();
    static void RemoveAll();

    // Engine internals, public for the case classes: queue a killed case / take it out of its slot.
    static void MarkForKilling(TweenCase& tween);
    static void RemoveActiveTween(TweenCase& tween);

    // Routines for services without a scene object of their own, hosted on the persistent tween
    // object. Without a tween component the routine is dropped (logged) and the handle is empty.
    static engine::Coroutine InvokeCoroutine(engine::Routine routine);
    static void StopCustomCoroutine(engine::Coroutine handle);

    // Read-outs of a loop: registered cases, array capacity, passes run so far.
    static int Count(TweenType tweenType);
    static int Capacity(TweenType tweenType);
    static int FramesCount(TweenType tweenType);

    // Compaction of each loop's array.
    static void ReorganizeUpdateActiveTweens();
    static void ReorganizeFixedActiveTweens();
    static void ReorganizeLateActiveTweens();

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    // One loop: its case array and the bookkeeping of its passes.
    struct Loop {
        explicit Loop(const char* name) : label(name) {}

        std::vector<std::shared_ptr<TweenCase>> tweens;
        int count = 0;
        bool hasActive = false;
        bool requiresReorganization = false;
        int reorganizeFromID = -1;
        int maxActiveLookupID = -1;
        std::vector<TweenCase*> killingTweens;
        int framesCount = 0;
        const char* label;  // as the growth warning names the loop
    };
    static Loop& LoopOf(TweenType tweenType);
    static void RunPass(Loop& loop, float deltaTime, float unscaledDeltaTime);
    static void Reorganize(Loop& loop);
    static void Grow(Loop& loop);
    static void ResetStatics();
    static bool RegisterReset();
    bool BecomeInstance();

    bool systemLogs_ = false;

    static Tween* instance;

    // The three loops, indexed by TweenType.
    static Loop loops[kTweenTypeCount];

    static const bool resetRegistered;
};

}  // namespace Korvane
