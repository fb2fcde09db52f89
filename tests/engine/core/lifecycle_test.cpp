// Lifecycle order of behaviours: creation, switching on and off, destruction, parents switched off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/template.h"
#include "engine/core/world.h"
#include "tests/support/headless_world.h"

namespace {

using engine::GameObject;

// Where a Recorder writes. It points at the running fixture's list and is null outside a fixture,
// when Note drops the call.
std::vector<std::string>* g_calls = nullptr;

// Its callbacks do nothing but log, so a test can compare the exact order, across several objects,
// with one flat list.
class Recorder : public engine::Behaviour {
public:
    explicit Recorder(std::string id) : id_(std::move(id)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    // Joins the id and the callback name: id "a" with "Awake" is stored as "a.Awake".
    void Note(const char* what) {
        if (g_calls != nullptr) g_calls->push_back(id_ + "." + what);
    }
    std::string id_;
};

class LifecycleTest : public tt::test::HeadlessWorld {
protected:
    LifecycleTest() { g_calls = &calls; }
    // Runs before `calls` and then the base fixture are destroyed, so a callback fired later in
    // the teardown finds null instead of a dead list.
    ~LifecycleTest() override { g_calls = nullptr; }
    // Empties the list as it hands it over, so a check sees only the calls made since the one
    // before.
    std::vector<std::string> TakeCalls() { return std::exchange(calls, {}); }
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

TEST_F(LifecycleTest, CreateRunsAwakeEnableThenStartBeforeFirstUpdate) {
    GameObject& go = GameObject::Create("a");
    // The object is already active, so Awake and OnEnable run inside this call; Start waits for
    // the next frame.
    go.AddComponent<Recorder>("a");
    EXPECT_EQ(TakeCalls(), (Calls{"a.Awake", "a.OnEnable"}));
    StepFrame(0.01);  // shorter than a fixed step: no FixedUpdate yet
    EXPECT_EQ(TakeCalls(), (Calls{"a.Start", "a.Update", "a.LateUpdate"}));
    // One fixed step falls due in this frame and runs ahead of Update. Start is not repeated.
    StepFrame(0.02);
    EXPECT_EQ(TakeCalls(), (Calls{"a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, DisableEnableAndDestroyOrder) {
    GameObject& go = GameObject::Create("a");
    go.AddComponent<Recorder>("a");
    StepFrame(0.01);
    TakeCalls();

    go.SetActive(false);
    EXPECT_EQ(TakeCalls(), (Calls{"a.OnDisable"}));
    StepFrame(0.01);
    EXPECT_TRUE(TakeCalls().empty()) << "a switched-off object gets no updates";
    go.SetActive(true);
    EXPECT_EQ(TakeCalls(), (Calls{"a.OnEnable"})) << "Awake and Start run only once";

    engine::Ref<GameObject> ref(go);
    engine::Destroy(go);
    EXPECT_TRUE(ref) << "destruction waits for the end of the frame";
    StepFrame(0.01);
    // Destroy only marks the object: it still gets this frame's Update and LateUpdate, then
    // OnDisable before OnDestroy.
    EXPECT_EQ(TakeCalls(), (Calls{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, SwitchingParentOffCascadesToActiveDescendantsOnly) {
    GameObject& parent = GameObject::Create("p");
    parent.AddComponent<Recorder>("p");
    GameObject& child = GameObject::Create("c", &parent.transform());
    child.AddComponent<Recorder>("c");
    GameObject& offChild = GameObject::Create("o", &parent.transform());
    // Switched off before the Recorder is added, which holds back o.Awake until the object is
    // switched on below.
    offChild.SetActive(false);
    offChild.AddComponent<Recorder>("o");
    TakeCalls();

    parent.SetActive(false);
    // The parent comes first, then the child. "o" was off already, so nothing changes for it.
    EXPECT_EQ(TakeCalls(), (Calls{"p.OnDisable", "c.OnDisable"}));
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());

    parent.SetActive(true);
    EXPECT_EQ(TakeCalls(), (Calls{"p.OnEnable", "c.OnEnable"}));
    offChild.SetActive(true);
    EXPECT_EQ(TakeCalls(), (Calls{"o.Awake", "o.OnEnable"}))
        << "Awake waits until the object is first active";
}

TEST_F(LifecycleTest, DisabledBehaviourIsAwokenButNotEnabled) {
    GameObject& go = GameObject::Create("a");
    Recorder* r = nullptr;
    {
        // Holds back Awake and OnEnable until the scope closes. Without it AddComponent would run
        // OnEnable before SetEnabled(false) could prevent it.
        engine::BuildScope scope;
        r = &go.AddComponent<Recorder>("a");
        r->SetEnabled(false);
    }
    EXPECT_EQ(TakeCalls(), (Calls{"a.Awake"}));
    r->SetEnabled(true);
    EXPECT_EQ(TakeCalls(), (Calls{"a.OnEnable"}));
}

TEST_F(LifecycleTest, TemplateLifecycleRunsAfterWholeTreeExists) {
    // Added before the Recorder, so its Awake finds that sibling only if Awake waits for the
    // builder to finish.
    struct Finder : engine::Behaviour {
        bool sawSibling = false;
        void Awake() override { sawSibling = GetComponent<Recorder>() != nullptr; }
    };
    engine::Template tmpl("thing", [](engine::Transform* parent) -> GameObject& {
        GameObject& go = GameObject::Create("thing", parent);
        go.AddComponent<Finder>();
        go.AddComponent<Recorder>("t");
        return go;
    });
    GameObject& a = engine::Instantiate(tmpl);
    EXPECT_TRUE(a.GetComponent<Finder>()->sawSibling);
    EXPECT_EQ(TakeCalls(), (Calls{"t.Awake", "t.OnEnable"}));
}

TEST_F(LifecycleTest, DestroyingParentDestroysChildrenAndEmptiesRefs) {
    GameObject& parent = GameObject::Create("p");
    GameObject& child = GameObject::Create("c", &parent.transform());
    auto& rec = child.AddComponent<Recorder>("c");
    engine::Ref<Recorder> recRef(rec);
    engine::Ref<GameObject> childRef(child);
    TakeCalls();
    engine::Destroy(parent);
    engine::Destroy(parent);  // twice is harmless
    StepFrame(0.01);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(recRef);
    Calls c = TakeCalls();
    // Guards the index below: with fewer than two calls, size() - 2 would wrap round. The frame's
    // own callbacks may come first, so only the tail is checked.
    ASSERT_GE(c.size(), 2u);
    EXPECT_EQ(c[c.size() - 2], "c.OnDisable");
    EXPECT_EQ(c.back(), "c.OnDestroy");
}

TEST_F(LifecycleTest, BehavioursUpdateInCreationOrder) {
    for (const char* id : {"1", "2", "3"}) GameObject::Create(id).AddComponent<Recorder>(id);
    TakeCalls();
    StepFrame(0.01);
    Calls updates;
    // The dot in the suffix matters: "1.LateUpdate" does not end in ".Update", so only plain
    // updates are kept.
    for (const auto& c : TakeCalls())
        if (c.ends_with(".Update")) updates.push_back(c);
    EXPECT_EQ(updates, (Calls{"1.Update", "2.Update", "3.Update"}));
}

}  // namespace

namespace {

TEST_F(LifecycleTest, DestroyingAComponentRemovesOnlyThatComponent) {
    GameObject& go = GameObject::Create("a");
    auto& rec = go.AddComponent<Recorder>("a");
    engine::Ref<Recorder> ref(rec);
    TakeCalls();
    engine::Destroy(rec);
    EXPECT_EQ(go.GetComponent<Recorder>(), nullptr)
        << "a component waiting for destruction is no longer found";
    EXPECT_TRUE(ref);
    StepFrame(0.01);
    EXPECT_FALSE(ref);
    // Though GetComponent no longer finds it, the marked component lives through the whole frame
    // and even gets its first Start.
    EXPECT_EQ(TakeCalls(), (Calls{"a.Start", "a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
    EXPECT_EQ(go.components().size(), 1u) << "only the transform is left";
    engine::Destroy(go.transform());
    EXPECT_EQ(log.ErrorCount(), 1) << "a transform cannot go on its own";
}

}  // namespace
