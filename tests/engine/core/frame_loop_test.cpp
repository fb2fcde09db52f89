// Frame loop timing: fixed steps per frame delta, time scale, the long-frame clamp, and routines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "tests/support/headless_world.h"

namespace {

using engine::GameObject;

struct StepCounter : engine::Behaviour {
    int fixed = 0;
    void FixedUpdate() override { ++fixed; }
};

class FrameLoopTest : public tt::test::HeadlessWorld {};

struct FixedStepCase {
    const char* name;
    std::vector<double> deltas;
    float timeScale;
    int expectedSteps;
};

TEST_F(FrameLoopTest, FixedStepsForFrameDeltas) {
    const FixedStepCase cases[] = {
        {"six 60 Hz frames make five steps",
         {1 / 60.0, 1 / 60.0, 1 / 60.0, 1 / 60.0, 1 / 60.0, 1 / 60.0},
         1.0f,
         5},
        {"one exact step", {0.02}, 1.0f, 1},
        {"just under a step", {0.0199}, 1.0f, 0},
        {"remainder carries over", {0.03, 0.03}, 1.0f, 3},
        {"long frame clamped to a third of a second", {1.0}, 1.0f, 16},
        {"time scale zero runs none", {0.1, 0.1}, 0.0f, 0},
        {"half time scale", {0.04, 0.04}, 0.5f, 2},
    };
    for (const auto& c : cases) {
        Restart();
        auto& counter = GameObject::Create("c").AddComponent<StepCounter>();
        engine::Time::SetTimeScale(c.timeScale);
        StepFrame(0.0);  // runs Start, so every later frame counts its steps
        for (double d : c.deltas) StepFrame(d);
        EXPECT_EQ(counter.fixed, c.expectedSteps) << c.name;
    }
}

TEST_F(FrameLoopTest, TimeValuesFollowScaleAndClamp) {
    engine::Time::SetTimeScale(0.5f);
    StepFrame(0.1);
    EXPECT_FLOAT_EQ(engine::Time::deltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(engine::Time::unscaledDeltaTime(), 0.1f);
    StepFrame(2.0);
    EXPECT_FLOAT_EQ(engine::Time::deltaTime(), 0.5f / 3.0f)
        << "the frame delta is clamped to 1/3 s, then scaled";
    EXPECT_EQ(engine::Time::frameCount(), 2);
    engine::Time::SetTimeScale(-1.0f);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f) << "negative scales are refused";
}

struct Waiter : engine::Behaviour {
    std::vector<int>* marks = nullptr;
    engine::Routine Run() {
        marks->push_back(engine::Time::frameCount());
        co_await engine::NextFrame{};
        marks->push_back(engine::Time::frameCount());
        co_await engine::WaitForSeconds{0.1f};
        marks->push_back(engine::Time::frameCount());
        co_await engine::WaitForSecondsRealtime{0.1f};
        marks->push_back(engine::Time::frameCount());
    }
    engine::Routine Forever() {
        for (;;) {
            ++ticks;
            co_await engine::NextFrame{};
        }
    }
    int ticks = 0;
};

TEST_F(FrameLoopTest, RoutinesWaitForFramesAndTime) {
    std::vector<int> marks;
    auto& w = GameObject::Create("w").AddComponent<Waiter>();
    w.marks = &marks;
    w.StartCoroutine(w.Run());
    ASSERT_EQ(marks, (std::vector<int>{0})) << "a routine runs at once up to its first wait";
    StepFrame(0.05);  // frame 1
    EXPECT_EQ(marks, (std::vector<int>{0, 1}));
    StepFrame(0.05);  // time 0.1: 0.05 since the wait began
    StepFrame(0.05);  // 0.1 since the wait began
    EXPECT_EQ(marks, (std::vector<int>{0, 1, 3}));
    engine::Time::SetTimeScale(0.0f);
    StepFrame(0.05);
    StepFrame(0.05);
    EXPECT_EQ(marks, (std::vector<int>{0, 1, 3, 5})) << "real-time waits ignore the time scale";
    EXPECT_EQ(world().runningRoutineCount(), 0);
}

TEST_F(FrameLoopTest, RoutineStopsWhenHostIsSwitchedOffOrDestroyed) {
    GameObject& go = GameObject::Create("w");
    auto& w = go.AddComponent<Waiter>();
    w.StartCoroutine(w.Forever());
    StepFrames(2);
    EXPECT_EQ(w.ticks, 3);
    go.SetActive(false);
    go.SetActive(true);
    StepFrames(3);
    EXPECT_EQ(w.ticks, 3) << "switching the host off stops its routines for good";

    w.StartCoroutine(w.Forever());
    EXPECT_EQ(world().runningRoutineCount(), 1);
    engine::Destroy(go);
    StepFrame();
    EXPECT_EQ(world().runningRoutineCount(), 0);
}

TEST_F(FrameLoopTest, ReservedRoutineFramesServeABurstAndComeBackWhenItsRoutinesEnd) {
    constexpr std::size_t kBurst = 40;
    std::vector<GameObject*> hosts;
    for (std::size_t i = 0; i < kBurst; ++i) hosts.push_back(&GameObject::Create("w"));
    auto& probe = hosts.front()->AddComponent<Waiter>();
    const std::size_t size = engine::RoutineFrameSize([&] { return probe.Forever(); });
    ASSERT_GT(size, 0u);
    EXPECT_EQ(probe.ticks, 0) << "the probe never runs";

    engine::ReserveRoutineFrames(size, kBurst);
    const std::size_t ready = engine::FreeRoutineFrames(size);
    ASSERT_GE(ready, kBurst);
    EXPECT_EQ(engine::RoutineFrameSize([&] { return probe.Forever(); }), size);
    EXPECT_EQ(engine::FreeRoutineFrames(size), ready) << "a probe's frame goes straight back";

    // Every routine of the burst takes a waiting frame (one made on the heap would leave the count).
    for (std::size_t i = 0; i < kBurst; ++i) {
        auto& w = i == 0 ? probe : hosts[i]->AddComponent<Waiter>();
        w.StartCoroutine(w.Forever());
    }
    EXPECT_EQ(engine::FreeRoutineFrames(size), ready - kBurst);
    StepFrames(2);
    EXPECT_EQ(engine::FreeRoutineFrames(size), ready - kBurst) << "running on takes nothing more";

    // Stopped by a switch-off or a destroy, a routine hands its frame back.
    for (std::size_t i = 0; i < kBurst / 2; ++i) hosts[i]->SetActive(false);
    EXPECT_EQ(engine::FreeRoutineFrames(size), ready - kBurst / 2);
    for (std::size_t i = kBurst / 2; i < kBurst; ++i) engine::Destroy(*hosts[i]);
    StepFrame();
    EXPECT_EQ(engine::FreeRoutineFrames(size), ready);

    engine::ReserveRoutineFrames(size, kBurst);
    EXPECT_EQ(engine::FreeRoutineFrames(size), ready) << "enough waiting: nothing more is made";
    engine::ReserveRoutineFrames(1 << 20, 4);
    EXPECT_EQ(engine::FreeRoutineFrames(1 << 20), 0u) << "frames too large for the lists are not kept";
}

TEST_F(FrameLoopTest, StartCoroutineOnInactiveHostDoesNothing) {
    GameObject& go = GameObject::Create("w");
    auto& w = go.AddComponent<Waiter>();
    go.SetActive(false);
    EXPECT_FALSE(w.StartCoroutine(w.Forever()));
    EXPECT_EQ(w.ticks, 0);
}

}  // namespace

namespace {

// Each records its callbacks into a shared log; each class overrides a different set.
std::vector<std::string>* g_calls = nullptr;
struct UpdateOnly : engine::Behaviour {
    void Update() override { g_calls->push_back(gameObject().name() + ".Update"); }
};
struct LateOnly : engine::Behaviour {
    void LateUpdate() override { g_calls->push_back(gameObject().name() + ".Late"); }
};
struct FixedAndUpdate : engine::Behaviour {
    void FixedUpdate() override { g_calls->push_back(gameObject().name() + ".Fixed"); }
    void Update() override { g_calls->push_back(gameObject().name() + ".Update"); }
};
struct SelfDestroying : engine::Behaviour {
    void Update() override {
        g_calls->push_back(gameObject().name() + ".Update");
        engine::DestroyImmediate(gameObject());
    }
};
struct Silent : engine::Behaviour {};

TEST_F(FrameLoopTest, CallbacksRunInCreationOrderOnlyOnTheBehavioursThatHaveThem) {
    std::vector<std::string> calls;
    g_calls = &calls;
    GameObject::Create("a").AddComponent<FixedAndUpdate>();
    GameObject::Create("s1").AddComponent<Silent>();
    GameObject::Create("b").AddComponent<LateOnly>();
    GameObject& c = GameObject::Create("c");
    c.AddComponent<UpdateOnly>();
    GameObject::Create("d").AddComponent<SelfDestroying>();
    GameObject::Create("s2").AddComponent<Silent>();
    StepFrame(0.0);
    const std::vector<std::string> first = {"a.Update", "c.Update", "d.Update", "b.Late"};
    EXPECT_EQ(calls, first);
    // Later frames: the same order, the silent and destroyed ones never again, a switched-off one
    // skipped while off and back in its place when on, and a newcomer last.
    for (int frame = 0; frame < 3; ++frame) {
        calls.clear();
        StepFrame(0.02);
        const std::vector<std::string> steady = {"a.Fixed", "a.Update", "c.Update", "b.Late"};
        EXPECT_EQ(calls, steady) << "frame " << frame;
    }
    c.SetActive(false);
    GameObject::Create("e").AddComponent<UpdateOnly>();
    calls.clear();
    StepFrame(0.0);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Update", "e.Update", "b.Late"}));
    c.SetActive(true);
    calls.clear();
    StepFrame(0.0);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Update", "c.Update", "e.Update", "b.Late"}));
    g_calls = nullptr;
}

// A class that leaves Update empty: once one of it shows that, the others never run it. A class
// derived from it that has an Update must still be called, wherever it was created, and so must
// behaviours of a class with callbacks that were switched off from their creation on (pooled).
struct LoudSilent : Silent {
    void Update() override { g_calls->push_back(gameObject().name() + ".Update"); }
};

TEST_F(FrameLoopTest, AClassFoundEmptyLeavesItsListButItsSubclassesAndPooledOnesStay) {
    std::vector<std::string> calls;
    g_calls = &calls;
    GameObject& pooledEarly = GameObject::Create("p1");
    pooledEarly.SetActive(false);
    pooledEarly.AddComponent<FixedAndUpdate>();
    GameObject::Create("s1").AddComponent<Silent>();
    GameObject& loudEarly = GameObject::Create("l1");
    loudEarly.SetActive(false);
    loudEarly.AddComponent<LoudSilent>();
    GameObject& silentPooled = GameObject::Create("s2");
    silentPooled.SetActive(false);
    silentPooled.AddComponent<Silent>();
    StepFrame(0.0);
    EXPECT_TRUE(calls.empty());
    GameObject& pooledLate = GameObject::Create("p2");
    pooledLate.SetActive(false);
    pooledLate.AddComponent<FixedAndUpdate>();
    GameObject::Create("s3").AddComponent<Silent>();
    GameObject::Create("l2").AddComponent<LoudSilent>();
    for (GameObject* go : {&pooledLate, &silentPooled, &loudEarly, &pooledEarly}) go->SetActive(true);
    calls.clear();
    StepFrame(0.02);
    EXPECT_EQ(calls, (std::vector<std::string>{"p1.Fixed", "p2.Fixed", "p1.Update", "l1.Update", "p2.Update",
                                               "l2.Update"}));
    g_calls = nullptr;
}

// Updates, and on its turn wakes or idles the behaviour it is given.
struct Waker : engine::Behaviour {
    engine::Behaviour* target = nullptr;
    bool wake = true;
    bool armed = false;
    void Update() override {
        g_calls->push_back(gameObject().name() + ".Update");
        if (armed && target != nullptr) target->SetUpdateWanted(wake);
        armed = false;
    }
};

TEST_F(FrameLoopTest, ABehaviourOutOfTheUpdateListComesBackInItsPlaceAndInTimeForThisPass) {
    std::vector<std::string> calls;
    g_calls = &calls;
    Waker& a = GameObject::Create("a").AddComponent<Waker>();
    Waker& b = GameObject::Create("b").AddComponent<Waker>();
    Waker& c = GameObject::Create("c").AddComponent<Waker>();
    Waker& d = GameObject::Create("d").AddComponent<Waker>();
    StepFrame(0.0);
    const auto frame = [&] {
        calls.clear();
        StepFrame(0.0);
        return calls;
    };
    using Calls = std::vector<std::string>;
    // b idles itself during its own Update: it ran this frame and is gone from the next.
    b.target = &b;
    b.wake = false;
    b.armed = true;
    EXPECT_EQ(frame(), (Calls{"a.Update", "b.Update", "c.Update", "d.Update"}));
    EXPECT_EQ(frame(), (Calls{"a.Update", "c.Update", "d.Update"}));
    // Woken by one before it: it runs in this same pass, in its place.
    a.target = &b;
    a.armed = true;
    EXPECT_EQ(frame(), (Calls{"a.Update", "b.Update", "c.Update", "d.Update"}));
    // Idled and woken by one after it: this pass has passed its place, so it runs from the next.
    c.target = &b;
    c.wake = false;
    c.armed = true;
    EXPECT_EQ(frame(), (Calls{"a.Update", "b.Update", "c.Update", "d.Update"}));
    d.target = &b;
    d.armed = true;
    EXPECT_EQ(frame(), (Calls{"a.Update", "c.Update", "d.Update"}));
    EXPECT_EQ(frame(), (Calls{"a.Update", "b.Update", "c.Update", "d.Update"}));
    // Idled, then destroyed, while the others run on.
    c.wake = false;
    c.armed = true;
    frame();
    engine::DestroyImmediate(b.gameObject());
    EXPECT_EQ(frame(), (Calls{"a.Update", "c.Update", "d.Update"}));
    g_calls = nullptr;
}

}  // namespace
