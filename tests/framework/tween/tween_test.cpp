// The three loops: timers, frame-deferred calls, kills during a pass, growth, compaction and the
// per-world reset.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "framework/tween/case_memory.h"
#include "framework/tween/tween_cases.h"
#include "tests/framework/tween/tween_fixture.h"

namespace {

using Korvane::Tween;
using Korvane::TweenCase;
using Korvane::TweenType;

// Exercises the service behind the tweens: cases are started through Tween's static calls or by
// hand, then advanced by stepping frames. There are three loops, per frame, per physics step and
// late in the frame, each with its own case array, count and capacity. A killed case turns
// inactive at once, while its slot is swept at the end of a pass, so many tests step a frame
// before checking counts. The loops belong to one world, and Restart empties them. Memory for
// cases, callback storage and routines on the tween object are covered as well.
class TweenLoopTest : public tt::test::TweenWorld {};

TEST_F(TweenLoopTest, DelayedCallFollowsItsClock) {
    struct Row {
        const char* name;
        float delay;
        bool unscaled;
        float timeScale;
        TweenType loop;
        int framesBeforeCall;  // -1: never within the frames stepped
    };
    // Frames last 1/60 s, so half a second is due on frame 30 and, at double speed, on frame 15.
    // An unscaled timer in the per-frame loop keeps counting while the scaled clock stands still.
    const Row rows[] = {
        {"scaled half second", 0.5f, false, 1.0f, TweenType::PerFrame, 30},
        {"scaled one second", 1.0f, false, 1.0f, TweenType::PerFrame, 60},
        {"scaled at double speed", 0.5f, false, 2.0f, TweenType::PerFrame, 15},
        {"scaled under a stopped clock", 0.5f, false, 0.0f, TweenType::PerFrame, -1},
        {"unscaled under a stopped clock", 0.5f, true, 0.0f, TweenType::PerFrame, 30},
        {"late loop", 0.5f, false, 1.0f, TweenType::LateFrame, 30},
        {"physics steps", 0.5f, false, 1.0f, TweenType::PhysicsStep, 30},
        // No physics step runs under a stopped clock, so even an unscaled physics timer waits.
        {"unscaled physics steps, stopped clock", 0.5f, true, 0.0f, TweenType::PhysicsStep, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Restart leaves no tween service, so the row makes its own component with the fixture's
        // sizes. The fixture's tween and tweenObject pointers belong to the world before it and
        // must not be used after this.
        Restart();
        auto& go = engine::GameObject::Create("Tween");
        go.AddComponent<Tween>().Init(300, 30, 0, false);
        engine::Time::SetTimeScale(row.timeScale);
        int calledAt = -1;
        int frame = 0;
        const TweenType loop = row.loop;
        // The callback stores the frame it runs in; it captures locals by reference, so they have
        // to outlive the stepping below.
        auto kept = Tween::DelayedCall(
            row.delay, [&] { calledAt = frame; }, row.unscaled, loop);
        ASSERT_NE(kept, nullptr);
        // Ends as soon as the call has come. The 90-frame limit is what -1 in the table means, and
        // it leaves half a second beyond the slowest row that fires.
        for (frame = 1; frame <= 90 && calledAt < 0; ++frame) StepFrame();
        EXPECT_EQ(calledAt, row.framesBeforeCall);
        if (calledAt >= 0) {
            // A timer that has fired is inactive and already gone from its loop when the frame
            // returns.
            EXPECT_FALSE(kept->isActive);
            EXPECT_EQ(Tween::Count(loop), 0);
        }
    }
}

TEST_F(TweenLoopTest, CaseMemoryHeadroomCoversAQuarterMoreThanTheBusiestMomentSoFar) {
    // `cases` timers at once, all killed, gone from their loop and let go.
    auto busyMoment = [this](int cases) {
        std::vector<std::shared_ptr<TweenCase>> held;
        held.reserve(static_cast<std::size_t>(cases));
        for (int i = 0; i < cases; ++i) held.push_back(Tween::DelayedCall(1.0f, [] {}));
        for (auto& c : held) c->Kill();
        // The pass makes the loop drop its references. The last ones are in `held`, which goes
        // when the lambda returns, and only then can the memory be reused.
        StepFrame();
    };
    busyMoment(40);
    // The busiest moment so far had 40 cases, and a quarter more is 50, exactly what the next call
    // asks for.
    Korvane::case_memory::ReserveHeadroom();
    const std::size_t made = Korvane::case_memory::MadeBlockCount();
    const std::size_t parked = Korvane::case_memory::FreeBlockCount();

    busyMoment(50);
    // An unchanged count of made blocks shows that nothing new was allocated; an unchanged free
    // count shows that the blocks all came back.
    EXPECT_EQ(Korvane::case_memory::MadeBlockCount(), made) << "fifty at once came from the headroom";
    EXPECT_EQ(Korvane::case_memory::FreeBlockCount(), parked) << "and went back";

    // The peak has risen from 40 to 50, so this call may make more blocks. The repeated call has
    // no new peak to cover and must make none.
    Korvane::case_memory::ReserveHeadroom();
    const std::size_t topped = Korvane::case_memory::MadeBlockCount();
    Korvane::case_memory::ReserveHeadroom();
    EXPECT_EQ(Korvane::case_memory::MadeBlockCount(), topped) << "no busier moment, nothing more made";
}

TEST_F(TweenLoopTest, CallbacksKeepSmallCapturesInsideThemselvesAndReleaseWhatTheyCaptured) {
    auto held = std::make_shared<int>(7);
    int runs = 0;
    struct Row {
        const char* name;
        Korvane::TweenCallback callback;
        bool inside;
    };
    struct Big {
        double padding[8];
    };
    // Each callback adds 7 per run. The second raises `runs` by *p alone, since *q - *q is 0 and
    // is there to make the closure hold a third pointer; Big{} is zeroed, so its padding adds
    // nothing either.
    Row rows[] = {
        {"a shared handle and a pointer", [held, &runs] { runs += *held; }, true},
        {"three pointers", [&runs, p = held.get(), q = &runs] { runs += *p + (*q - *q); }, true},
        {"a capture too large to keep inside",
         [held, &runs, big = Big{}] { runs += *held + static_cast<int>(big.padding[0]); }, false},
    };
    for (Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.callback.storedInside(), row.inside);
        runs = 0;
        // The copy owns its own target, so running it and the original adds 7 twice, giving 14.
        Korvane::TweenCallback copy = row.callback;
        copy();
        row.callback();
        EXPECT_EQ(runs, 14) << "a copy runs the same target";
        Korvane::TweenCallback moved = std::move(copy);
        // Moving must leave the source empty, a stronger promise than the unspecified state many
        // moved-from objects are left in. The move then runs once more, for 21.
        EXPECT_TRUE(copy.empty());
        moved();
        EXPECT_EQ(runs, 21);
    }
    // One count is `held` itself, the other two are the first and third rows; the second row
    // captured a raw pointer. The copies made inside the loop are already destroyed.
    EXPECT_EQ(held.use_count(), 1 + 2) << "each row's callback holds the capture once";
    // Clear releases the captures while the rows themselves are still alive.
    for (Row& row : rows) row.callback.Clear();
    EXPECT_EQ(held.use_count(), 1);

    // A case's callback lets go of its capture when the case ends, run or killed.
    auto ran = Tween::DelayedCall(0.1f, [held, &runs] { runs = *held; });
    auto killed = Tween::DelayedCall(0.1f, [held] { ADD_FAILURE() << "a killed case runs nothing"; });
    // The test's own handle plus one capture in each of the two waiting cases.
    EXPECT_EQ(held.use_count(), 3);
    killed->Kill();
    StepSeconds(0.2);
    EXPECT_EQ(runs, 7);
    ran.reset();
    killed.reset();
    EXPECT_EQ(held.use_count(), 1);

    // Empty targets are no targets.
    Korvane::TweenCallback none{std::function<void()>()};
    // Calling an empty std::function throws, so one that is wrapped or added must not count as a
    // target.
    EXPECT_TRUE(none.empty());
    none.Add(std::function<void()>());
    EXPECT_EQ(none.size(), 0);
}

TEST_F(TweenLoopTest, ZeroDelayRunsInsideTheCall) {
    int calls = 0;
    // With no delay the callback runs before DelayedCall returns and no case is made. Code that
    // keeps the result has to expect null.
    EXPECT_EQ(Tween::DelayedCall(0.0f, [&] { ++calls; }), nullptr);
    EXPECT_EQ(calls, 1);
    // A negative delay counts as none, and a null callback is accepted.
    EXPECT_EQ(Tween::DelayedCall(-1.0f, nullptr), nullptr);
    EXPECT_EQ(Tween::Count(TweenType::PerFrame), 0);
}

TEST_F(TweenLoopTest, CallbacksRunInOrderAndKilledCasesStaySilent) {
    std::vector<std::string> calls;
    // Declared ahead of the first timer because that timer's callback captures it by reference. It
    // is assigned below, before a pass can run the callback.
    std::shared_ptr<TweenCase> second;
    auto first = Tween::DelayedCall(0.1f, [&] {
        calls.push_back("first");
        second->Kill();  // due in this same pass, later in the array
    });
    // OnComplete adds to the callback given to DelayedCall and does not replace it; the two run in
    // the order they were added.
    first->OnComplete([&] { calls.push_back("first again"); });
    second = Tween::DelayedCall(0.1f, [&] { calls.push_back("second"); });
    auto cancelled = Tween::DelayedCall(0.05f, [&] { calls.push_back("cancelled"); });
    cancelled->Kill();
    // A second Kill on the same case must change nothing.
    cancelled->Kill();

    StepSeconds(0.2);
    // The second timer was due in this very pass, yet stays silent because the first one killed it
    // before its turn.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "first again"}));
    EXPECT_EQ(Tween::Count(TweenType::PerFrame), 0);

    // The game's guard on a case it kept after the case ended.
    for (auto* kept : {&first, &second, &cancelled}) {
        if (*kept != nullptr && (*kept)->isActive) (*kept)->Kill();
        (*kept)->Kill();
        // -1 marks a case that holds no slot, whether it ran out or was killed.
        EXPECT_EQ((*kept)->activeId, -1);
    }
    // A new timer checks that the repeated kills on ended cases did no harm to the loop.
    auto later = Tween::DelayedCall(0.1f, [&] { calls.push_back("later"); });
    StepSeconds(0.2);
    EXPECT_EQ(calls.back(), "later");
}

TEST_F(TweenLoopTest, CompleteForcesTheCallAtTheNextPass) {
    int calls = 0;
    auto timer = Tween::DelayedCall(10.0f, [&] { ++calls; });
    // Paused on purpose: Complete must get through although the timer's own clock is stopped.
    timer->Pause();
    timer->Complete();
    // Complete only marks the case; the callback waits for the loop's next pass and does not run
    // inside this call.
    EXPECT_EQ(calls, 0);
    StepFrame();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(timer->isActive);
}

TEST_F(TweenLoopTest, ValueTweensHandTheirValuesToCallbacks) {
    float number = -1.0f;
    engine::Color color;
    std::vector<float> progress;
    // The returned handle is dropped here. A running case needs no outside owner, since the loop
    // keeps it until it ends.
    Tween::DoFloat(10.0f, 20.0f, 0.5f, [&](float v) { number = v; });
    Tween::DoColor(
        engine::Color::black(), engine::Color::white(), 0.5f, [&](engine::Color c) { color = c; }, true,
        TweenType::LateFrame);
    // A case built by hand is given its length and started explicitly. Its callback gets both ends
    // and the progress, so halfway it computes 1 + (5 - 1) * 0.5 = 3.
    auto action = Korvane::MakeTweenCase<Korvane::TweenCaseAction<int>>(
        1, 5, [&](const int& from, const int& to, float t) { progress.push_back(from + (to - from) * t); });
    action->SetTime(0.5f);
    action->StartTween();
    StepSeconds(0.25);
    EXPECT_NEAR(number, 15.0f, 1e-4f);
    EXPECT_NEAR(color.r, 0.5f, 1e-4f);
    EXPECT_EQ(color.a, 1.0f);
    EXPECT_NEAR(progress.back(), 3.0f, 1e-4f);
    // 0.55 s in all, past the half-second end; the last values must equal the targets exactly.
    StepSeconds(0.3);
    EXPECT_EQ(number, 20.0f);
    EXPECT_EQ(color, engine::Color::white());
    EXPECT_EQ(progress.back(), 5.0f);
    EXPECT_EQ(Tween::Count(TweenType::PerFrame) + Tween::Count(TweenType::LateFrame), 0);
}

// A kind of case the game defines itself: the loop asks it whether it may run and what to apply.
class CountingCase final : public TweenCase {
public:
    bool valid = true;
    int invokes = 0;
    float lastState = -1.0f;
    bool Validate() override { return valid; }
    // Ignores the argument and records `state`, the progress kept by the base class, which the
    // test compares with the time elapsed.
    void Invoke(float) override {
        ++invokes;
        lastState = state;
    }
    void DefaultComplete() override {}
};

TEST_F(TweenLoopTest, CasesOfOtherKindsRunThroughTheirOwnCalls) {
    auto counting = Korvane::MakeTweenCase<CountingCase>();
    int completions = 0;
    counting->SetTime(1.0f);
    counting->OnComplete([&] { ++completions; });
    counting->StartTween();
    StepSeconds(0.5);
    EXPECT_GT(counting->invokes, 0);
    // Half of a one-second case. The margin is a little wider than one frame's share, 1/60 =
    // 0.0167.
    EXPECT_NEAR(counting->lastState, 0.5f, 0.02f);
    // From here Validate refuses. The loop should then end the case without another Invoke and
    // without its completion callback.
    counting->valid = false;
    const int invokes = counting->invokes;
    StepFrames(2);
    EXPECT_FALSE(counting->isActive);
    EXPECT_EQ(counting->invokes, invokes);
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenLoopTest, NextFrameWaitsForTheNextPassOfItsLoop) {
    std::vector<std::string> calls;
    std::shared_ptr<TweenCase> startedInPass;
    int frame = 0;
    // From inside a pass: the next frame's pass, not the current one.
    Tween::DelayedCall(1.0f / 120.0f, [&] {
        // The delay of 1/120 s is shorter than a frame, so this runs in the very first pass.
        calls.push_back("timer@" + std::to_string(frame));
        Tween::NextFrame([&] { calls.push_back("next@" + std::to_string(frame)); });
        startedInPass = Tween::DoFloat(0.0f, 1.0f, 1.0f, nullptr);
    });
    // From outside a pass, before this frame's pass ran: later in that same frame.
    Tween::NextFrame([&] { calls.push_back("outside@" + std::to_string(frame)); });
    // `frame` is set before stepping so that callbacks label themselves with the frame in
    // progress.
    frame = 1;
    StepFrame();
    // Started inside the pass, so advanced by this pass's delta already.
    ASSERT_NE(startedInPass, nullptr);
    EXPECT_NEAR(startedInPass->state, 1.0f / 60.0f, 1e-6f);
    // Runs one frame beyond the expected last call, so a repeated or late one would show in the
    // list.
    for (frame = 2; frame <= 3; ++frame) StepFrame();
    EXPECT_EQ(calls, (std::vector<std::string>{"timer@1", "outside@1", "next@2"}));

    // A value that names none of the loops yields no case.
    EXPECT_EQ(Tween::NextFrame([] {}, 1, false, static_cast<TweenType>(3)), nullptr);
}

TEST_F(TweenLoopTest, FullLoopsGrowByFiftyWithOneWarning) {
    struct Row {
        TweenType loop;
        // These are the sizes the fixture passes to Init. The late loop starts at 0, so its very
        // first case already makes it grow.
        int initialCapacity;
        const char* label;
    };
    const Row rows[] = {
        {TweenType::PerFrame, 300, "update"},
        {TweenType::PhysicsStep, 30, "fixed"},
        {TweenType::LateFrame, 0, "late"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        log.Clear();
        std::vector<std::shared_ptr<TweenCase>> cases;
        // Filling a loop exactly to its capacity must neither grow it nor warn. The long delay and
        // the absence of frame steps keep each case in its slot.
        for (int i = 0; i < row.initialCapacity; ++i)
            cases.push_back(Tween::DelayedCall(10.0f, nullptr, false, row.loop));
        EXPECT_EQ(Tween::Capacity(row.loop), row.initialCapacity);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);

        cases.push_back(Tween::DelayedCall(10.0f, nullptr, false, row.loop));
        const std::string expected = std::string("[Tween]: The amount of the tweens (") + row.label +
                                     ") was adjusted. Current size - " +
                                     std::to_string(row.initialCapacity + 50) +
                                     ". Change the default amount to prevent performance leak!";
        EXPECT_EQ(Tween::Capacity(row.loop), row.initialCapacity + 50);
        EXPECT_EQ(Tween::Count(row.loop), row.initialCapacity + 1);
        ASSERT_EQ(log.Count(engine::LogLevel::Warning), 1);
        EXPECT_EQ(log.lines().back().text, expected);
        // 49 more cases use up the 50 new slots, so the loop is full again but has not had to grow
        // a second time.
        for (int i = 0; i < 49; ++i) cases.push_back(Tween::DelayedCall(10.0f, nullptr, false, row.loop));
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    }
}

TEST_F(TweenLoopTest, CompactionKeepsOrder) {
    std::vector<int> order;
    std::vector<std::shared_ptr<TweenCase>> cases;
    // Each tween records its id when it is advanced, so `order` shows the sequence in which the
    // loop visits its slots.
    for (int id = 0; id < 6; ++id)
        cases.push_back(Tween::DoFloat(0.0f, 1.0f, 10.0f, [&order, id](float) { order.push_back(id); }));
    // Two neighbours and a lone slot go, which leaves 0, 3 and 5 with gaps of different widths
    // between them.
    cases[1]->Kill();
    cases[2]->Kill();
    cases[4]->Kill();
    StepFrame();  // the kills are swept at the end of this pass
    cases.push_back(Tween::DoFloat(0.0f, 1.0f, 10.0f, [&order](float) { order.push_back(6); }));
    // Drops what the sweeping pass recorded, so the comparison covers a single pass.
    order.clear();
    StepFrame();
    EXPECT_EQ(order, (std::vector<int>{0, 3, 5, 6}));
    // Compaction renumbers the survivors: ids 0, 3 and 5 now sit in slots 0, 1 and 2, and the new
    // case in slot 3. An activeId is thus valid only until the next compaction.
    EXPECT_EQ(cases[0]->activeId, 0);
    EXPECT_EQ(cases[3]->activeId, 1);
    EXPECT_EQ(cases[5]->activeId, 2);
    EXPECT_EQ(cases[6]->activeId, 3);
    EXPECT_EQ(Tween::Count(TweenType::PerFrame), 4);

    // The last slot alone, then everything.
    cases[6]->Kill();
    StepFrame();
    cases[0]->Kill();
    cases[3]->Kill();
    cases[5]->Kill();
    StepFrame();
    EXPECT_EQ(Tween::Count(TweenType::PerFrame), 0);
    auto fresh = Tween::DelayedCall(1.0f, nullptr);
    // A loop that was emptied completely hands out slot 0 again.
    EXPECT_EQ(fresh->activeId, 0);
    // One more pass makes sure that no leftover of the earlier sweeps takes the new case with it.
    StepFrame();
    EXPECT_TRUE(fresh->isActive);
}

TEST_F(TweenLoopTest, WholeLoopOperationsReachCasesLeftAboveTheCount) {
    // After a sweep the survivors may sit above index count - 1 until the next compaction.
    std::vector<std::shared_ptr<TweenCase>> cases;
    for (int i = 0; i < 4; ++i) cases.push_back(Tween::DelayedCall(10.0f, nullptr));
    // Killing the two lowest slots leaves a count of 2 with the survivors in slots 2 and 3. A walk
    // over the first two slots would miss both.
    cases[0]->Kill();
    cases[1]->Kill();
    StepFrame();
    Tween::PauseAll();
    EXPECT_TRUE(cases[2]->isPaused);
    EXPECT_TRUE(cases[3]->isPaused);
    Tween::ResumeAll();
    EXPECT_FALSE(cases[3]->isPaused);
    Tween::RemoveAll();
    // RemoveAll makes the cases inactive at once; the count is read after the next pass has swept
    // them.
    EXPECT_FALSE(cases[2]->isActive);
    EXPECT_FALSE(cases[3]->isActive);
    StepFrame();
    EXPECT_EQ(Tween::Count(TweenType::PerFrame), 0);
}

TEST_F(TweenLoopTest, PauseStopsOneLoopOnly) {
    int frameCalls = 0;
    int lateCalls = 0;
    Tween::DelayedCall(0.05f, [&] { ++frameCalls; });
    Tween::DelayedCall(
        0.05f, [&] { ++lateCalls; }, false, TweenType::LateFrame);
    // Both timers are due well within the next 0.1 s, so the difference between the two counters
    // comes from the pause alone.
    Tween::Pause(TweenType::PerFrame);
    StepSeconds(0.1);
    EXPECT_EQ(frameCalls, 0);
    EXPECT_EQ(lateCalls, 1);
    Tween::Resume(TweenType::PerFrame);
    StepSeconds(0.1);
    EXPECT_EQ(frameCalls, 1);
}

TEST_F(TweenLoopTest, KillingACaseThatNeverStartedLeavesOthersAlone) {
    auto running = Tween::DelayedCall(10.0f, nullptr);
    // This case holds no slot. Killing it must not be mistaken for freeing the one used by
    // `running`.
    auto idle = Korvane::MakeTweenCase<Korvane::TweenCaseDefault>();
    idle->Kill();
    StepFrame();
    EXPECT_TRUE(running->isActive);
    EXPECT_EQ(Tween::Count(TweenType::PerFrame), 1);
    idle->StartTween();  // a killed case does not come back
    EXPECT_EQ(idle->activeId, -1);
    EXPECT_EQ(Tween::Count(TweenType::PerFrame), 1);
}

TEST_F(TweenLoopTest, OneServiceForTheWholeRun) {
    EXPECT_EQ(Tween::Instance(), tween);
    // Living in the persistent scene is what lets the service outlast the scene load further down.
    EXPECT_EQ(tweenObject->scene(), &world().persistentScene());

    // A second component neither takes over nor advances cases a second time.
    auto& other = engine::GameObject::Create("Second").AddComponent<Tween>();
    // Init on a second component is refused with a warning, and its sizes of 5 are ignored, so the
    // capacity stays at 300.
    other.Init(5, 5, 5, true);
    EXPECT_EQ(Tween::Instance(), tween);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "[Tween]: Module already exists!"), 1);
    EXPECT_EQ(Tween::Capacity(TweenType::PerFrame), 300);
    float value = 0.0f;
    Tween::DoFloat(0.0f, 1.0f, 1.0f, [&](float v) { value = v; });
    StepFrame();
    // One frame's worth and not two: with two components present, the cases still advance once per
    // frame.
    EXPECT_NEAR(value, 1.0f / 60.0f, 1e-6f);

    // The service survives a scene change.
    engine::SceneManager::RegisterScene("Next", [](engine::Scene&) {});
    engine::SceneManager::LoadScene("Next");
    StepFrame();
    EXPECT_EQ(Tween::Instance(), tween);
    // Exactly one more frame of progress: loading the scene neither ended the tween nor held it
    // up.
    EXPECT_NEAR(value, 2.0f / 60.0f, 1e-6f);
}

TEST_F(TweenLoopTest, EveryWorldStartsWithEmptyLoops) {
    Tween::DelayedCall(10.0f, nullptr);
    Tween::DelayedCall(10.0f, nullptr, false, TweenType::LateFrame);
    StepFrames(3);
    EXPECT_EQ(Tween::FramesCount(TweenType::PerFrame), 3);
    // The counts are read through static calls, so they must be reset with the world. Capacity is
    // 0 too, until a new component runs Init.
    Restart();
    EXPECT_EQ(Tween::Instance(), nullptr);
    for (TweenType loop : {TweenType::PerFrame, TweenType::PhysicsStep, TweenType::LateFrame}) {
        EXPECT_EQ(Tween::Count(loop), 0);
        EXPECT_EQ(Tween::Capacity(loop), 0);
        EXPECT_EQ(Tween::FramesCount(loop), 0);
    }
}

// Never returns by itself, and writes through a reference, so the counter must outlive the routine
// or the routine must be stopped first.
engine::Routine CountFrames(int& frames) {
    for (;;) {
        ++frames;
        co_await engine::NextFrame{};
    }
}

TEST_F(TweenLoopTest, RoutinesRunOnTheTweenObject) {
    int frames = 0;
    const engine::Coroutine handle = Tween::InvokeCoroutine(CountFrames(frames));
    ASSERT_TRUE(handle);
    StepFrames(2);
    const int counted = frames;
    // A lower bound only, because the routine's first step may already run inside InvokeCoroutine.
    EXPECT_GE(counted, 2);
    Tween::StopCustomCoroutine(handle);
    StepFrames(2);
    // Compared with the count taken just before the stop, so a single further resume would fail
    // the test.
    EXPECT_EQ(frames, counted);

    Restart();  // no tween object in this run
    // Without a service the call gives back an empty handle and logs one error instead of running
    // the routine.
    EXPECT_FALSE(Tween::InvokeCoroutine(CountFrames(frames)));
    EXPECT_EQ(log.ErrorCount(), 1);
}

}  // namespace
