/*
 * Keeps running tween cases in three static arrays, one per engine loop, and advances them in
 * passes. AddTween puts a case in slot `count`; RunPass moves each case on, writes its value and
 * completes it. MarkForKilling only queues a case: the sweep at the end of RunPass empties its
 * slot, and Reorganize closes the gaps before the next pass or append. A case's activeId is its
 * slot index, and -1 after removal. The arrays outlive the component, but only the Tween held in
 * `instance` runs passes over them.
 */
#include "framework/tween/tween.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "framework/tween/tween_cases.h"
#include "framework/tween/tween_extensions.h"

namespace Korvane {

namespace {
constexpr int kPrefetchAhead = 8;
constexpr std::ptrdiff_t kCacheLine = 64;
}  // namespace

Tween* Tween::instance = nullptr;

Tween::Loop Tween::loops[kTweenTypeCount] = {Loop("update"), Loop("fixed"), Loop("late")};

// Exists for its initialiser, which registers ResetStatics during static initialisation.
const bool Tween::resetRegistered = Tween::RegisterReset();

bool Tween::RegisterReset() {
    engine::StaticReset::Register(&Tween::ResetStatics);
    return true;
}

void Tween::ResetStatics() {
    // Cases are released only after every field is back at its start value: a case's destructor
    // (its callbacks' captures) then sees empty loops.
    std::vector<std::shared_ptr<TweenCase>> released[kTweenTypeCount];
    instance = nullptr;
    for (int i = 0; i < kTweenTypeCount; ++i) {
        released[i] = std::move(loops[i].tweens);
        // The fresh Loop keeps the label and drops the kill queue, whose raw pointers would dangle
        // once the cases are released.
        loops[i] = Loop(loops[i].label);
    }
    // A caller may still hold one of these; it must read as finished.
    for (auto& tweens : released)
        for (auto& tween : tweens)
            if (tween != nullptr) {
                tween->activeId = -1;
                tween->isActive = false;
            }
}

Tween::Loop& Tween::LoopOf(TweenType tweenType) {
    // An unknown value is the per-frame loop; callers check IsValidTweenType where it matters.
    return IsValidTweenType(tweenType) ? loops[static_cast<int>(tweenType)] : loops[0];
}

// ---------------------------------------------------------------------------------------------
// The component

bool Tween::BecomeInstance() {
    // Awake and Init both come through here, so a repeated call by the holder has to succeed.
    if (instance == this) return true;
    // The loops are shared, so a second active component would advance every case twice per frame.
    if (instance != nullptr) return false;
    instance = this;
    engine::DontDestroyOnLoad(gameObject());
    return true;
}

void Tween::Awake() {
    BecomeInstance();
}

void Tween::Init(int perFrame, int physicsStep, int late, bool systemLogs) {
    if (!BecomeInstance()) {
        engine::Log::Warning("[Tween]: Module already exists!");
        return;
    }
    systemLogs_ = systemLogs;
    const int capacities[3] = {perFrame, physicsStep, late};
    for (int i = 0; i < kTweenTypeCount; ++i) {
        Loop& loop = LoopOf(static_cast<TweenType>(i));
        const std::size_t capacity = capacities[i] > 0 ? static_cast<std::size_t>(capacities[i]) : 0;
        // Below 0 no slot holds a case, so the array can be replaced outright, even by a smaller
        // one. Otherwise cases started earlier must keep their slots, and the array may only grow.
        if (loop.maxActiveLookupID < 0) {
            loop.tweens.assign(capacity, nullptr);
            loop.tweens.shrink_to_fit();
        } else if (capacity > loop.tweens.size()) {
            loop.tweens.resize(capacity);
        }
        // Room for one queued kill per slot, so ending a whole loop at once needs no allocation in
        // the middle of a pass.
        loop.killingTweens.reserve(loop.tweens.size());
    }
}

void Tween::Update() {
    // A Tween that isn't the instance stays idle; the same test guards the other two passes.
    if (instance != this) return;
    RunPass(LoopOf(TweenType::PerFrame), engine::Time::deltaTime(), engine::Time::unscaledDeltaTime());
}

void Tween::FixedUpdate() {
    if (instance != this) return;
    RunPass(LoopOf(TweenType::PhysicsStep), engine::Time::fixedDeltaTime(),
            engine::Time::fixedUnscaledDeltaTime());
}

void Tween::LateUpdate() {
    if (instance != this) return;
    RunPass(LoopOf(TweenType::LateFrame), engine::Time::deltaTime(), engine::Time::unscaledDeltaTime());
}

void Tween::OnDestroy() {
    // Running cases stay in the static loops and stand still until another Tween becomes the
    // instance.
    if (instance == this) instance = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Registration, passes, removal, compaction

void Tween::Grow(Loop& loop) {
    // Grows by a fixed step rather than doubling, so a loop that starts far too small comes here,
    // and warns, many times.
    loop.tweens.resize(loop.tweens.size() + kGrowStep);
    loop.killingTweens.reserve(loop.tweens.size());
    engine::Log::Warning(std::string("[Tween]: The amount of the tweens (") + loop.label +
                         ") was adjusted. Current size - " + std::to_string(loop.tweens.size()) +
                         ". Change the default amount to prevent performance leak!");
}

void Tween::AddTween(const std::shared_ptr<TweenCase>& tween, TweenType tweenType) {
    if (tween == nullptr || !IsValidTweenType(tweenType)) return;
    Loop& loop = LoopOf(tweenType);
    if (loop.count == static_cast<int>(loop.tweens.size())) Grow(loop);
    // With holes in the array, slot `count` may still hold a live case: if slot 1 of slots 0 to 4
    // was emptied, count is 4 and slot 4 is in use. Storing there without compacting first would
    // drop that case.
    if (loop.requiresReorganization) Reorganize(loop);
    tween->isActive = true;
    tween->activeId = loop.count;
    loop.maxActiveLookupID = loop.count;
    loop.tweens[loop.count] = tween;
    loop.hasActive = true;
    ++loop.count;
}

namespace {

// The built-in kinds, run with calls bound at compile time (inline): each is a final class, so these
// are the calls its Validate and Invoke make.
template <typename T>
bool TargetAlive(T& tween) {
    return tween.T::Validate();
}

template <typename T>
void ApplyToTarget(T& tween) {
    // Nothing is written when the target pointer comes back null.
    if (auto* target = tween.tweenObject.get()) tween.ApplyValue(*target, tween.CurrentValue());
}

}  // namespace

void Tween::RunPass(Loop& loop, float deltaTime, float unscaledDeltaTime) {
    // Counted before the early return, so the number moves on even in passes with no cases.
    ++loop.framesCount;
    if (!loop.hasActive) return;
    // The loop below stops at count - 1. If holes were left, the cases past that index would miss
    // this pass.
    if (loop.requiresReorganization) Reorganize(loop);
    const bool timeStopped = engine::Time::timeScale() == 0.0f;
    // `count` is read on every round: cases started by callbacks run in this same pass. A slot is
    // read afresh each round too, since growing the array may move the slots (never the cases).
    for (int i = 0; i < loop.count; ++i) {
        // Cases sit wherever their blocks were recycled: the case a few slots ahead is asked for
        // now (up to four cache lines: its flags and timing first, the values it writes last), so
        // that it is at hand when its turn comes instead of each case waiting for memory in turn.
        if (i + kPrefetchAhead < loop.count) {
            if (const TweenCase* ahead = loop.tweens[i + kPrefetchAhead].get()) {
                __builtin_prefetch(ahead);
                __builtin_prefetch(reinterpret_cast<const char*>(ahead) + kCacheLine);
                __builtin_prefetch(reinterpret_cast<const char*>(ahead) + 2 * kCacheLine);
                __builtin_prefetch(reinterpret_cast<const char*>(ahead) + 3 * kCacheLine);
            }
        }
        TweenCase* tween = loop.tweens[i].get();
        if (tween == nullptr) continue;
        const TweenCase::Kind kind = tween->kind_;
        bool valid = true;
        // Picks a direct call for the common kinds. The switch after NextState does the same for
        // applying the value; a kind without a label in either one still works there through the
        // virtual call.
        switch (kind) {
            // These two are taken as valid without asking, so a Validate that could fail would
            // have no effect on them.
            case TweenCase::Kind::Timer:
            case TweenCase::Kind::Float:
                break;
            case TweenCase::Kind::Scale:
                valid = TargetAlive(static_cast<TweenCaseTransfomScale&>(*tween));
                break;
            case TweenCase::Kind::LocalMove:
                valid = TargetAlive(static_cast<TweenCaseTransfomLocalMove&>(*tween));
                break;
            case TweenCase::Kind::LocalMoveY:
                valid = TargetAlive(static_cast<TweenCaseTransfomLocalPositionY&>(*tween));
                break;
            default:
                valid = tween->Validate();
                break;
        }
        if (!valid) {
            // The slot stays filled until the sweep below, so no index shifts while the loop is
            // running.
            tween->Kill();
            continue;
        }
        // Comes after validation, so a paused case whose target is gone is still killed.
        if (!tween->isActive || tween->isPaused) continue;
        float used;
        if (tween->isUnscaled) {
            used = unscaledDeltaTime;
        } else {
            // At time scale 0 a scaled case is left untouched, without even a step of zero length,
            // while unscaled cases carry on.
            if (timeStopped) continue;
            used = deltaTime;
        }
        // The state moves on before the value is applied, so what is written below belongs to this
        // frame and not the last one.
        tween->NextState(used);
        switch (kind) {
            // A timer has no value to write; it only waits for its completion.
            case TweenCase::Kind::Timer:
                break;
            case TweenCase::Kind::Float:
                static_cast<TweenCaseFloat&>(*tween).TweenCaseFloat::Invoke(used);
                break;
            case TweenCase::Kind::Scale:
                ApplyToTarget(static_cast<TweenCaseTransfomScale&>(*tween));
                break;
            case TweenCase::Kind::LocalMove:
                ApplyToTarget(static_cast<TweenCaseTransfomLocalMove&>(*tween));
                break;
            case TweenCase::Kind::LocalMoveY:
                ApplyToTarget(static_cast<TweenCaseTransfomLocalPositionY&>(*tween));
                break;
            default:
                tween->Invoke(used);
                break;
        }
        if (tween->isCompleted) {
            // The case's own final step runs before the caller's callback, so the callback sees
            // its result.
            tween->DefaultComplete();
            // A case killed by its own final step (say, its frame callback) keeps its callbacks.
            if (!tween->isKilling) tween->onCompleteCallback.Invoke();
            tween->Kill();
        }
    }
    // Last queued first. Releasing a case may run destructors that queue more kills; those are
    // taken in the same sweep.
    while (!loop.killingTweens.empty()) {
        TweenCase* tween = loop.killingTweens.back();
        // Taken off before the removal, because a destructor run by it may push onto this same
        // vector.
        loop.killingTweens.pop_back();
        RemoveActiveTween(*tween);
    }
}

void Tween::MarkForKilling(TweenCase& tween) {
    if (!IsValidTweenType(tween.tweenType)) return;
    Loop& loop = LoopOf(tween.tweenType);
    const int id = tween.activeId;
    // Only a case that sits in this loop is queued; killing one that never started must not take
    // another case's slot.
    if (id < 0 || id >= static_cast<int>(loop.tweens.size()) || loop.tweens[id].get() != &tween) return;
    // The queue holds a raw pointer and relies on the slot's shared pointer to keep the case alive
    // until the sweep, so a case must be queued only once.
    loop.killingTweens.push_back(&tween);
}

void Tween::RemoveActiveTween(TweenCase& tween) {
    if (!IsValidTweenType(tween.tweenType)) return;
    Loop& loop = LoopOf(tween.tweenType);
    const int id = tween.activeId;
    // A case that was already removed has activeId -1 and stops here, so count can't be lowered
    // twice for it.
    if (id < 0 || id >= static_cast<int>(loop.tweens.size()) || loop.tweens[id].get() != &tween) return;
    tween.activeId = -1;
    loop.requiresReorganization = true;
    // Keeps the lowest hole, since every slot below it is still packed: removing 5, then 2, then 7
    // leaves 2.
    if (loop.reorganizeFromID == -1 || loop.reorganizeFromID > id) loop.reorganizeFromID = id;
    // Held until the loop's fields are consistent: this may be the last reference to the case.
    std::shared_ptr<TweenCase> released = std::move(loop.tweens[id]);
    // From here until compaction, count is the number of cases but no longer the end of the used
    // range; maxActiveLookupID still marks that end.
    --loop.count;
    loop.hasActive = loop.count > 0;
    released.reset();
}

void Tween::Reorganize(Loop& loop) {
    // With no cases left the slots are all empty, so resetting the markers is enough.
    if (loop.count <= 0) {
        loop.reorganizeFromID = -1;
        loop.maxActiveLookupID = -1;
        loop.requiresReorganization = false;
        return;
    }
    if (loop.reorganizeFromID < 0) {
        loop.requiresReorganization = false;
        return;
    }
    // The lowest hole is also the last used slot, so it is the only one and nothing has to move.
    if (loop.reorganizeFromID == loop.maxActiveLookupID) {
        --loop.maxActiveLookupID;
        loop.reorganizeFromID = -1;
        loop.requiresReorganization = false;
        return;
    }
    const int oldMax = loop.maxActiveLookupID;
    int holes = 1;  // the slot at reorganizeFromID
    // Begins at the last packed slot, which is the right answer if only holes follow.
    loop.maxActiveLookupID = loop.reorganizeFromID - 1;
    // Moves each case down by the number of holes passed so far, which keeps their order. With
    // cases in slots 0, 2 and 4, the one in 2 goes to 2 - 1 = 1 and the one in 4 to 4 - 2 = 2, and
    // maxActiveLookupID ends at 2.
    for (int i = loop.reorganizeFromID + 1; i <= oldMax; ++i) {
        std::shared_ptr<TweenCase>& slot = loop.tweens[i];
        if (slot == nullptr) {
            ++holes;
            continue;
        }
        const int target = i - holes;
        // The id must follow the slot: MarkForKilling and RemoveActiveTween compare the two, and a
        // stale id would make them ignore the case.
        slot->activeId = target;
        loop.tweens[target] = std::move(slot);
        loop.maxActiveLookupID = target;
    }
    loop.requiresReorganization = false;
    loop.reorganizeFromID = -1;
}

void Tween::ReorganizeUpdateActiveTweens() {
    // Changes nothing when no hole has been recorded; the same holds for the two methods below.
    Loop& loop = LoopOf(TweenType::PerFrame);
    Reorganize(loop);
}

void Tween::ReorganizeFixedActiveTweens() {
    Loop& loop = LoopOf(TweenType::PhysicsStep);
    Reorganize(loop);
}

void Tween::ReorganizeLateActiveTweens() {
    Loop& loop = LoopOf(TweenType::LateFrame);
    Reorganize(loop);
}

// ---------------------------------------------------------------------------------------------
// Starting cases

std::shared_ptr<TweenCase> Tween::DelayedCall(float delay, TweenCallback callback, bool unscaledTime,
                                              TweenType tweenType) {
    // With no time to wait, the callback runs before this method returns and there is no case to
    // hand back, so callers must be ready for null.
    if (delay <= 0.0f) {
        callback.Invoke();
        return nullptr;
    }
    auto tween = MakeTweenCase<TweenCaseDefault>();
    tween->SetTime(delay);
    tween->SetUnscaledMode(unscaledTime);
    // Set before the start, because a running case is looked up in the loop of its type when it is
    // killed.
    tween->SetType(tweenType);
    tween->OnComplete(std::move(callback));
    return tween->StartTween();
}

std::shared_ptr<TweenCase> Tween::NextFrame(TweenCallback callback, int framesOffset, bool unscaledTime,
                                            TweenType updateMethod) {
    std::shared_ptr<TweenCase> tween;
    // Each loop has its own case class here, in place of the SetType call the other starters make.
    // An unknown loop gives null and the callback is never run.
    switch (updateMethod) {
        case TweenType::PerFrame:
            tween = MakeTweenCase<TweenCaseUpdateNextFrame>(std::move(callback), framesOffset);
            break;
        case TweenType::PhysicsStep:
            tween = MakeTweenCase<TweenCaseFixedNextFrame>(std::move(callback), framesOffset);
            break;
        case TweenType::LateFrame:
            tween = MakeTweenCase<TweenCaseLateNextFrame>(std::move(callback), framesOffset);
            break;
        default:
            return nullptr;
    }
    // The largest float keeps the clock from ending the case, leaving the frame offset to decide.
    tween->SetTime(std::numeric_limits<float>::max());
    tween->SetUnscaledMode(unscaledTime);
    return tween->StartTween();
}

std::shared_ptr<TweenCaseFloat> Tween::DoFloat(float startValue, float resultValue, float time,
                                               TweenFloatCallback callback, bool unscaledTime,
                                               TweenType tweenType) {
    auto tween = MakeTweenCase<TweenCaseFloat>(startValue, resultValue, std::move(callback));
    tween->SetTime(time);
    tween->SetUnscaledMode(unscaledTime);
    tween->SetType(tweenType);
    // The returned pointer is of the base type, so the local one is handed back to give the caller
    // the concrete case.
    tween->StartTween();
    return tween;
}

std::shared_ptr<TweenCaseColor> Tween::DoColor(engine::Color startValue, engine::Color resultValue,
                                               float time, TweenColorCallback callback, bool unscaledTime,
                                               TweenType tweenType) {
    auto tween = MakeTweenCase<TweenCaseColor>(startValue, resultValue, std::move(callback));
    tween->SetTime(time);
    tween->SetUnscaledMode(unscaledTime);
    tween->SetType(tweenType);
    tween->StartTween();
    return tween;
}

// ---------------------------------------------------------------------------------------------
// Whole loops

namespace {

// Every registered case of a loop, holes included: between a pass and the next compaction cases
// may sit above index count - 1.
template <typename F>
void ForEachCase(const std::vector<std::shared_ptr<TweenCase>>& tweens, int maxActiveLookupID, F&& action) {
    // The end is fixed before the first call, so cases added by the action are not visited. With a
    // marker of -1 the loop makes no rounds.
    const int last = std::min(maxActiveLookupID, static_cast<int>(tweens.size()) - 1);
    for (int i = 0; i <= last; ++i)
        if (TweenCase* tween = tweens[i].get()) action(*tween);
}

}  // namespace

void Tween::Pause(TweenType tweenType) {
    if (!IsValidTweenType(tweenType)) return;
    Loop& loop = LoopOf(tweenType);
    // Sets a flag on each present case, not on the loop, so cases started afterwards run as usual.
    ForEachCase(loop.tweens, loop.maxActiveLookupID, [](TweenCase& tween) { tween.isPaused = true; });
}

void Tween::Resume(TweenType tweenType) {
    if (!IsValidTweenType(tweenType)) return;
    Loop& loop = LoopOf(tweenType);
    // There is one flag per case, so this also wakes cases that were paused one by one.
    ForEachCase(loop.tweens, loop.maxActiveLookupID, [](TweenCase& tween) { tween.isPaused = false; });
}

void Tween::Remove(TweenType tweenType) {
    if (!IsValidTweenType(tweenType)) return;
    Loop& loop = LoopOf(tweenType);
    // The slots are emptied by the sweep of this loop's next pass, so Count doesn't drop at once.
    ForEachCase(loop.tweens, loop.maxActiveLookupID, [](TweenCase& tween) { tween.Kill(); });
}

void Tween::PauseAll() {
    for (int i = 0; i < kTweenTypeCount; ++i) Pause(static_cast<TweenType>(i));
}

void Tween::ResumeAll() {
    for (int i = 0; i < kTweenTypeCount; ++i) Resume(static_cast<TweenType>(i));
}

void Tween::RemoveAll() {
    for (int i = 0; i < kTweenTypeCount; ++i) Remove(static_cast<TweenType>(i));
}

// ---------------------------------------------------------------------------------------------
// Read-outs and routines

int Tween::Count(TweenType tweenType) {
    // Cases queued for killing are still included until the sweep removes them.
    return IsValidTweenType(tweenType) ? LoopOf(tweenType).count : 0;
}

int Tween::Capacity(TweenType tweenType) {
    // Gives the number of slots, free ones included.
    return IsValidTweenType(tweenType) ? static_cast<int>(LoopOf(tweenType).tweens.size()) : 0;
}

int Tween::FramesCount(TweenType tweenType) {
    return IsValidTweenType(tweenType) ? LoopOf(tweenType).framesCount : 0;
}

engine::Coroutine Tween::InvokeCoroutine(engine::Routine routine) {
    if (instance == nullptr) {
        engine::Log::Error("[Tween]: No tween object to run the routine on; it was dropped.");
        return {};
    }
    // The routine belongs to the Tween component, whose object is kept across scene loads, so a
    // scene change doesn't end it.
    return instance->StartCoroutine(std::move(routine));
}

void Tween::StopCustomCoroutine(engine::Coroutine handle) {
    if (instance != nullptr && handle) instance->StopCoroutine(handle);
}

}  // namespace Korvane
