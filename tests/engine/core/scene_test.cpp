// Scenes, the persistent scene, transforms in a hierarchy, events and random numbers.
#include "engine/core/scene.h"

#include <gtest/gtest.h>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "tests/support/headless_world.h"

namespace {

using engine::GameObject;

class SceneTest : public tt::test::HeadlessWorld {};

TEST_F(SceneTest, LoadReplacesSceneKeepsPersistentAndRaisesEvent) {
    // Registering only stores the builder; its objects appear when the scene is loaded.
    engine::SceneManager::RegisterScene("A", [](engine::Scene&) { GameObject::Create("inA"); });
    engine::SceneManager::RegisterScene("B", [](engine::Scene&) { GameObject::Create("inB"); });
    ASSERT_TRUE(engine::SceneManager::LoadScene("A"));
    GameObject& keeper = GameObject::Create("keeper");
    // Moves the keeper out of scene A, which would otherwise take it along when B replaces it.
    engine::DontDestroyOnLoad(keeper);
    std::string changedTo;
    // Added after A is loaded, so there is a scene to leave and `from` can be dereferenced. Only
    // the change to B is recorded.
    engine::SceneManager::activeSceneChanged().Add(
        [&](engine::Scene* from, engine::Scene* to) { changedTo = from->name() + ">" + to->name(); });

    EXPECT_TRUE(engine::SceneManager::LoadScene("B"));
    EXPECT_EQ(GameObject::Find("inA"), nullptr);
    EXPECT_NE(GameObject::Find("inB"), nullptr);
    EXPECT_NE(GameObject::Find("keeper"), nullptr);
    EXPECT_EQ(changedTo, "A>B");
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "B");

    // An unknown name fails without touching the active scene, and logs one error that names it.
    EXPECT_FALSE(engine::SceneManager::LoadScene("Nowhere"));
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "B");
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Nowhere"), 1);
}

TEST_F(SceneTest, LoadDuringFrameHappensAtItsEnd) {
    engine::SceneManager::RegisterScene("A", [](engine::Scene&) { GameObject::Create("inA"); });
    struct Loader : engine::Behaviour {
        bool stillHere = false;
        void Update() override {
            // Inside a frame this is only a request. The lookup on the next line must still miss
            // "inA", which exists once StepFrame has returned.
            engine::SceneManager::LoadScene("A");
            stillHere = GameObject::Find("inA") == nullptr;
        }
    };
    auto& loader = GameObject::Create("loader").AddComponent<Loader>();
    // Without this the loader would go with the old scene, and reading `stillHere` after the frame
    // would touch a destroyed component.
    engine::DontDestroyOnLoad(loader.gameObject());
    StepFrame();
    EXPECT_TRUE(loader.stillHere);
    EXPECT_NE(GameObject::Find("inA"), nullptr);
}

TEST_F(SceneTest, TransformHierarchyKeepsWorldPoseWhenAsked) {
    GameObject& parent = GameObject::Create("p");
    parent.transform().SetPosition({1, 2, 3});
    parent.transform().SetEulerAngles({0, 90, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    GameObject& child = GameObject::Create("c");
    child.transform().SetPosition({1, 2, 5});

    // Keeping the world pose means new local values: under a parent scaled by 2, a world scale of
    // 1 becomes a local 0.5.
    child.transform().SetParent(&parent.transform(), true);
    EXPECT_NEAR(glm::distance(child.transform().position(), engine::Vector3(1, 2, 5)), 0.0f, 1e-5f);
    EXPECT_NEAR(child.transform().localScale().x, 0.5f, 1e-6f);

    child.transform().SetParent(nullptr, false);
    child.transform().SetParent(&parent.transform(), false);
    // The child was 2 ahead of the parent along z. Undoing the parent's 90 degree yaw turns (0, 0,
    // 2) into (-2, 0, 0), and its scale of 2 halves that to (-1, 0, 0). Both reparentings with
    // false leave this local value as it was.
    EXPECT_NEAR(glm::distance(child.transform().localPosition(), engine::Vector3(-1, 0, 0)), 0.0f, 1e-5f);
    EXPECT_EQ(parent.transform().Find("c"), &child.transform());
    EXPECT_EQ(parent.transform().Find("x"), nullptr);

    parent.transform().SetParent(&child.transform());  // a cycle is refused
    EXPECT_EQ(parent.transform().parent(), nullptr);
    EXPECT_EQ(log.ErrorCount(), 1);
}

TEST_F(SceneTest, ActivationFollowsNewParent) {
    GameObject& off = GameObject::Create("off");
    off.SetActive(false);
    GameObject& child = GameObject::Create("c");
    // The child's own switch stays on; it is inactive only through its new parent, so leaving that
    // parent makes it active again.
    child.transform().SetParent(&off.transform());
    EXPECT_FALSE(child.activeInHierarchy());
    child.transform().SetParent(nullptr);
    EXPECT_TRUE(child.activeInHierarchy());
}

TEST(EventTest, SubscribersAddRemoveAndSelfRemoval) {
    engine::Event<int> ev;
    int sum = 0;
    EXPECT_FALSE(ev.HasSubscribers());
    ev.Invoke(1);  // nobody listens: nothing happens
    const auto a = ev.Add([&](int v) { sum += v; });
    // Declared ahead of the handler, which captures it by reference and reads it only when
    // invoked, after Add has filled it in.
    engine::SubscriptionId self = 0;
    self = ev.Add([&](int v) {
        sum += 10 * v;
        // Removes the handler while Invoke is still running it, which the event has to survive.
        ev.Remove(self);
    });
    ev.Invoke(1);
    ev.Invoke(1);
    // The first Invoke adds 1 and 10; by the second the self-removing handler has gone, so it adds
    // only 1.
    EXPECT_EQ(sum, 12);
    ev.Remove(a);
    // Removing an id that has already gone changes nothing.
    ev.Remove(a);
    EXPECT_FALSE(ev.HasSubscribers());
}

TEST(RandomTest, SeedReproducesAndRangesHoldTheirBounds) {
    engine::RandomGenerator a(42), b(42);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(a.NextUInt(), b.NextUInt());
    engine::RandomGenerator r(7);
    bool sawLow = false, sawHigh = false;
    // With only 2, 3 and 4 possible, this many draws make missing either end practically
    // impossible, and the seed makes the outcome repeatable.
    for (int i = 0; i < 20000; ++i) {
        const int v = r.Range(2, 5);
        ASSERT_GE(v, 2);
        ASSERT_LT(v, 5) << "the integer maximum is exclusive";
        sawLow |= v == 2;
        sawHigh |= v == 4;
        const float f = r.Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
        const float u = r.Value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    // An empty or reversed integer range has nothing to draw from, so the first argument comes
    // back.
    EXPECT_EQ(r.Range(3, 3), 3);
    EXPECT_EQ(r.Range(5, 1), 5);
}

}  // namespace
