// Object pools: filling and naming, hand-out by activation, growth, weighted choice, returning
// everything, pools without templates, the manager's registry and typed pools.
#include "framework/pool/pool.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "framework/pool/pool_generic.h"
#include "framework/pool/pool_manager.h"
#include "tests/support/headless_world.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using Korvane::MultiPoolPrefab;
using Korvane::Pool;
using Korvane::PooledObjectSettings;
using Korvane::PoolManager;
using Korvane::PoolSettings;
using Korvane::PoolType;

// Exercises object pools from filling to clearing: which object a request returns, when a pool
// grows, how weights pick an entry, and what becomes of pools when objects, scenes or the manager
// go away. Templates made here attach a Marker, whose counters reveal each switch on and off that
// a pool causes. In most tests Single registers a pool with the manager, the test takes objects
// and then compares them with the pool's own list, since list order decides who is next. Object
// names carry a running number that shows when each copy was made.
struct Marker : engine::Behaviour {
    int enables = 0;
    int disables = 0;
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};

// A component that the templates here never add, used to see how a typed pool reacts when its
// component is missing.
struct Other : engine::Behaviour {};

engine::Template MakeTemplate(const std::string& name, bool withMarker = true) {
    // The name is captured by value because the template runs later, each time a pool needs a
    // copy.
    return engine::Template(name, [name, withMarker](engine::Transform* parent) -> GameObject& {
        GameObject& object = GameObject::Create(name, parent);
        // The object is active at this point, so Marker counts one OnEnable now and one OnDisable
        // when the pool switches the fresh copy off.
        if (withMarker) object.AddComponent<Marker>();
        return object;
    });
}

class PoolTest : public tt::test::HeadlessWorld {
protected:
    // The manager is added outside a build scope, so tests can register pools straight away.
    PoolTest() {
        managerObject_ = &GameObject::Create("PoolManager");
        managerObject_->AddComponent<PoolManager>();
        container_ = &GameObject::Create("Container").transform();
    }

    // The template carries the pool's name, so a copy's name tells which pool made it. The manager
    // owns the returned pool; the pointer is good for as long as the manager lives.
    Pool* Single(const std::string& name, int size, bool grow, engine::Transform* container = nullptr) {
        return PoolManager::AddPool(PoolSettings(name, MakeTemplate(name), size, grow, container));
    }

    static std::vector<std::string> Names(const Pool::ObjectList& list) {
        std::vector<std::string> names;
        // A destroyed object keeps its place in the list as an empty reference, so it is shown as
        // "<gone>" and the other positions stay right.
        for (const auto& ref : list) names.push_back(ref ? ref->name() : "<gone>");
        return names;
    }

    GameObject* managerObject_ = nullptr;
    // Parent for pools that are given a container; pools without one put their objects at the
    // scene root.
    engine::Transform* container_ = nullptr;
};

TEST_F(PoolTest, FillsUpFrontNamesByCounterAndGrowsOneAtATime) {
    Pool* bricks = Single("Brick", 3, true, container_);
    ASSERT_NE(bricks, nullptr);
    EXPECT_TRUE(bricks->inited());
    EXPECT_TRUE(bricks->isRuntimeCreated());
    EXPECT_EQ(bricks->Type(), PoolType::Single);
    EXPECT_THAT(Names(bricks->pooledObjects()), ::testing::ElementsAre("Brick 1", "Brick 2", "Brick 3"));
    for (const auto& ref : bricks->pooledObjects()) {
        EXPECT_FALSE(ref->activeSelf());
        EXPECT_EQ(ref->transform().parent(), container_);
    }
    Pool* coins = Single("Coin", 2, false);
    // The running number is shared by all pools, so the second pool goes on at 4 after the three
    // bricks.
    EXPECT_THAT(Names(coins->pooledObjects()), ::testing::ElementsAre("Coin 4", "Coin 5"));
    EXPECT_EQ(coins->pooledObjects()[0]->transform().parent(), nullptr) << "no container: the scene root";

    std::vector<GameObject*> taken;
    for (int i = 0; i < 3; ++i) taken.push_back(bricks->GetPooledObject(true));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(taken[i], bricks->pooledObjects()[i].get()) << "first free in list order";
        EXPECT_TRUE(taken[i]->activeSelf());
    }
    // All three bricks are on, so this request makes a fourth. The "e" in its name marks a copy
    // made by growth, and it takes the next shared number, 6.
    GameObject* grown = bricks->GetPooledObject(true);
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown->name(), "Brick e6");
    EXPECT_TRUE(grown->activeSelf());
    EXPECT_EQ(grown->transform().parent(), container_);
    EXPECT_EQ(bricks->pooledObjects().size(), 4u);
    // 3 bricks + 2 coins + 1 grown brick = 6.
    EXPECT_EQ(PoolManager::SpawnedObjectsAmount(), 6);

    coins->GetPooledObject(true);
    coins->GetPooledObject(true);
    // Counting the world's objects before the refused request shows that it does not create a copy
    // and then drop it.
    const auto objects = world().objectCount();
    EXPECT_EQ(coins->GetPooledObject(true), nullptr) << "exhausted and not growing";
    EXPECT_EQ(world().objectCount(), objects);
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(PoolTest, EmptyGrowingPoolMakesItsFirstObjectOnRequest) {
    // Size 0 is valid: nothing is made up front, and growth supplies the first object.
    Pool* pool = Single("Hat", 0, true);
    EXPECT_TRUE(pool->pooledObjects().empty());
    GameObject* first = pool->GetPooledObject(true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name(), "Hat e1");
}

TEST_F(PoolTest, AnObjectIsFreeExactlyWhileSwitchedOff) {
    Pool* pool = Single("Tile", 3, false);
    GameObject* a = pool->GetPooledObject(true);
    GameObject* b = pool->GetPooledObject(true);
    EXPECT_NE(a, b);
    a->SetActive(false);  // game code hands it back
    // The third object was never used, but a comes earlier in the list and is free again, so it is
    // taken first.
    EXPECT_EQ(pool->GetPooledObject(true), a);
    // Enables: built, first hand-out, second hand-out = 3. Disables: switched off after building,
    // handed back = 2.
    EXPECT_EQ(a->GetComponent<Marker>()->enables, 3) << "built active, then two hand-outs";
    EXPECT_EQ(a->GetComponent<Marker>()->disables, 2);

    // Asking with false returns the object without switching it on. Since being off is what makes
    // an object free, the next request returns the same one.
    GameObject* off = pool->GetPooledObject(false);
    ASSERT_NE(off, nullptr);
    EXPECT_FALSE(off->activeSelf());
    EXPECT_EQ(pool->GetPooledObject(true), off) << "handed out switched off, it stayed free";
    EXPECT_EQ(pool->GetPooledObject(true), nullptr);
}

TEST_F(PoolTest, HierarchyTestCountsObjectsUnderASwitchedOffParentAsFree) {
    Pool* pool = Single("Widget", 2, false, container_);
    GameObject* first = pool->GetPooledObject(true);
    // Switching the container off leaves the object's own flag on but makes it inactive in the
    // hierarchy, which is where the two kinds of request differ.
    container_->gameObject().SetActive(false);
    ASSERT_TRUE(first->activeSelf());
    ASSERT_FALSE(first->activeInHierarchy());

    // This request looks at activity in the hierarchy, where the first object now counts as free.
    EXPECT_EQ(pool->GetHierarchyPooledObject(true), first) << "on, but under a switched-off parent";
    // This one looks at the object's own flag, so it passes over the first and takes the second.
    // After that both flags are on and nothing is left.
    EXPECT_EQ(pool->GetPooledObject(true), pool->pooledObjects()[1].get()) << "own flag: the first is taken";
    EXPECT_EQ(pool->GetPooledObject(true), nullptr);
}

// Whatever frees an object, the next hand-out is the first free one in list order.
TEST_F(PoolTest, FirstFreeStaysExactWhateverFreesAnObject) {
    Pool* pool = Single("Coin", 5, false, container_);
    for (int i = 0; i < 5; ++i) pool->GetPooledObject(true);
    const auto at = [&](int i) { return pool->pooledObjects()[static_cast<size_t>(i)].get(); };

    // Freed in the order 3, 1 but handed out as 1, 3: list position decides, not the time of
    // return.
    at(3)->SetActive(false);
    at(1)->SetActive(false);
    EXPECT_EQ(pool->GetPooledObject(true), at(1));
    EXPECT_EQ(pool->GetPooledObject(true), at(3));

    GameObject& offParent = GameObject::Create("Off");
    offParent.SetActive(false);
    // Moving the object under a switched-off parent changes its state in the hierarchy while its
    // own flag stays on.
    at(2)->transform().SetParent(&offParent.transform(), true);
    EXPECT_EQ(pool->GetPooledObject(true), nullptr) << "own flag still on";
    EXPECT_EQ(pool->GetHierarchyPooledObject(true), at(2));

    // Switched off while its parent is off: it never left the hierarchy's active part, yet it is free.
    at(2)->SetActive(false);
    // The pool must notice the change of the own flag even though activity in the hierarchy did
    // not change with it.
    EXPECT_EQ(pool->GetPooledObject(true), at(2));
    EXPECT_EQ(at(2)->transform().parent(), &offParent.transform());

    container_->gameObject().SetActive(false);
    // With the container off, its objects all count as free by the hierarchy test, so the first in
    // the list is returned although its own flag is on.
    EXPECT_EQ(pool->GetHierarchyPooledObject(true), at(0));
    container_->gameObject().SetActive(true);
    pool->ReturnToPoolEverything(false);
    // Object 2 still sits under the switched-off parent, yet it comes in its normal place because
    // this request tests its own flag.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(pool->GetPooledObject(true), at(i)) << i;
}

TEST_F(PoolTest, HandOutAppliesOnlyTheRequestedTransformParts) {
    Pool* pool = Single("Enemy", 2, false, container_);
    // Moving the container off the origin makes world and local positions differ: world (1, 2, 3)
    // is local (-9, 2, 3), so mixing them up would fail the check.
    container_->SetPosition(Vector3(10.0f, 0.0f, 0.0f));
    GameObject* placed = pool->GetPooledObject(Vector3(1.0f, 2.0f, 3.0f), true);
    EXPECT_EQ(placed->transform().position(), Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(placed->transform().parent(), container_);

    engine::Transform& holder = GameObject::Create("Holder").transform();
    holder.SetPosition(Vector3(0.0f, 5.0f, 0.0f));
    pool->ReturnToPoolEverything(false);
    // The object stays where it was on return, so this is the world position that the new parent
    // must not change.
    const Vector3 before = pool->pooledObjects()[0]->transform().position();
    // No position is given, so just the parent, scale and rotation may change.
    GameObject* moved = pool->GetPooledObject(PooledObjectSettings(true)
                                                  .SetParrent(&holder)
                                                  .SetLocalScale(Vector3(2.0f))
                                                  .SetEulerRotation(Vector3(0.0f, 90.0f, 0.0f)));
    EXPECT_EQ(moved->transform().parent(), &holder);
    EXPECT_NEAR(glm::distance(moved->transform().position(), before), 0.0f, 1e-5f)
        << "parent keeps the world position";
    EXPECT_EQ(moved->transform().localScale(), Vector3(2.0f));
    EXPECT_NEAR(moved->transform().eulerAngles().y, 90.0f, 1e-3f);

    pool->ReturnToPoolEverything(false);
    // Both positions are set on purpose. The local one is applied last and so replaces the effect
    // of the world one.
    GameObject* local = pool->GetPooledObject(
        PooledObjectSettings(true).SetPosition(Vector3(100.0f)).SetLocalPosition(Vector3(1.0f, 0.0f, 0.0f)));
    EXPECT_EQ(local->transform().localPosition(), Vector3(1.0f, 0.0f, 0.0f))
        << "local position comes after world";
}

TEST_F(PoolTest, ReturnToPoolEverythingWithAndWithoutResettingParents) {
    Pool* pool = Single("Brick", 3, false, container_);
    engine::Transform& backpack = GameObject::Create("Backpack").transform();
    backpack.SetPosition(Vector3(0.0f, 4.0f, 0.0f));
    for (int i = 0; i < 3; ++i) {
        GameObject* brick = pool->GetPooledObject(true);
        // With false the local position is kept and the object moves with its new parent; the next
        // line then sets its place in the stack.
        brick->transform().SetParent(&backpack, false);
        brick->transform().SetLocalPosition(Vector3(0.0f, 0.55f * i, 0.0f));
    }

    pool->ReturnToPoolEverything(false);
    for (const auto& ref : pool->pooledObjects()) {
        EXPECT_FALSE(ref->activeSelf());
        // The argument false means the parents are not reset, so the bricks are off but still
        // under the backpack.
        EXPECT_EQ(ref->transform().parent(), &backpack) << "left where it was";
    }

    for (int i = 0; i < 3; ++i) pool->GetPooledObject(true);
    pool->ResetParrents();
    for (int i = 0; i < 3; ++i) {
        const auto& ref = pool->pooledObjects()[i];
        EXPECT_TRUE(ref->activeSelf()) << "re-parenting alone switches nothing off";
        EXPECT_EQ(ref->transform().parent(), container_);
        // Backpack at y 4.0 plus 0.55 per brick gives 4.0, 4.55 and 5.1. Going back to the
        // container must keep these world heights.
        EXPECT_NEAR(ref->transform().position().y, 4.0f + 0.55f * i, 1e-5f);
    }

    // Puts the bricks back under the backpack at the same world positions, so the combined call
    // can be held to the same heights.
    for (const auto& ref : pool->pooledObjects()) ref->transform().SetParent(&backpack, true);
    pool->ReturnToPoolEverything(true);
    for (int i = 0; i < 3; ++i) {
        const auto& ref = pool->pooledObjects()[i];
        EXPECT_FALSE(ref->activeSelf());
        EXPECT_EQ(ref->transform().parent(), container_);
        EXPECT_NEAR(ref->transform().position().y, 4.0f + 0.55f * i, 1e-5f) << "world position kept";
    }
}

// Builds entries from pairs of weight and lock flag. Templates are named E0, E1 and so on, so an
// object's name tells which entry it came from.
std::vector<MultiPoolPrefab> Entries(std::initializer_list<std::pair<int, bool>> weights) {
    std::vector<MultiPoolPrefab> entries;
    int i = 0;
    for (const auto& [weight, locked] : weights)
        entries.emplace_back(MakeTemplate("E" + std::to_string(i++)), weight, locked);
    return entries;
}

TEST_F(PoolTest, WeightedChoiceByDraw) {
    struct Case {
        std::initializer_list<std::pair<int, bool>> weights;
        int draw;
        int entry;
        bool outOfRange;
    };
    // The chosen entry is the first whose running sum reaches the draw: with 30 and 70, draw 30
    // gives entry 0 and draw 31 gives entry 1. A draw above the sum, such as 51 of 50, falls back
    // to entry 0 with an error. An entry of weight 0 is stepped over.
    const Case cases[] = {
        {{{30, false}, {70, false}}, 1, 0, false},  {{{30, false}, {70, false}}, 30, 0, false},
        {{{30, false}, {70, false}}, 31, 1, false}, {{{30, false}, {70, false}}, 100, 1, false},
        {{{20, false}, {30, false}}, 50, 1, false}, {{{20, false}, {30, false}}, 51, 0, true},
        {{{20, false}, {30, false}}, 100, 0, true}, {{{0, false}, {0, false}}, 1, 0, true},
        {{{0, false}, {100, false}}, 1, 1, false},  {{{50, false}, {0, false}, {50, false}}, 51, 2, false},
    };
    // Numbers the pool names, because adding a taken name would return the earlier pool with its
    // old weights.
    int n = 0;
    for (const Case& c : cases) {
        // Size 0 keeps the pool empty; the draw needs the weights and no objects.
        Pool* pool = PoolManager::AddPool(
            PoolSettings("Multi" + std::to_string(n++), Entries(c.weights), 0, true, nullptr));
        log.Clear();
        EXPECT_EQ(pool->WeightedIndexForDraw(c.draw), c.entry) << pool->Name() << " draw " << c.draw;
        const std::string message = "[Pool Manager] Random value(" + std::to_string(c.draw) +
                                    ") is out of weights sum range at pool: \"" + pool->Name() + "\"";
        EXPECT_EQ(log.Count(engine::LogLevel::Error, message), c.outOfRange ? 1 : 0) << message;
    }
}

TEST_F(PoolTest, MultiPoolHandsOutFromTheDrawnEntryAndGrowsThatEntry) {
    // A fixed seed makes the 200 draws below the same on each run.
    engine::Random::InitState(7);
    Pool* pool =
        PoolManager::AddPool(PoolSettings("Deco", Entries({{30, false}, {70, false}}), 2, true, container_));
    ASSERT_EQ(pool->multiPooledObjects().size(), 2u);
    // Entries are filled one after the other, so entry 0 gets numbers 1 and 2 and entry 1 gets 3
    // and 4.
    EXPECT_THAT(Names(pool->multiPooledObjects()[0]), ::testing::ElementsAre("E0 1", "E0 2"));
    EXPECT_THAT(Names(pool->multiPooledObjects()[1]), ::testing::ElementsAre("E1 3", "E1 4"));

    int fromEntry[2] = {0, 0};
    for (int i = 0; i < 200; ++i) {
        GameObject* object = pool->GetPooledObject(true);
        ASSERT_NE(object, nullptr);
        // rfind with position 0 can match only at the start of the name, so this asks whether the
        // name begins with "E1".
        fromEntry[object->name().rfind("E1", 0) == 0 ? 1 : 0]++;
        // Handing each object back at once keeps the pool from growing, so the lists still hold
        // two objects each afterwards.
        object->SetActive(false);
    }
    // The weights lead one to expect about 60 and 140 of 200. The limits are far looser and merely
    // show that both entries are drawn, with the heavier one clearly in use.
    EXPECT_GT(fromEntry[0], 30);
    EXPECT_GT(fromEntry[1], 100);

    // Asking by index skips the draw. Entry 1 has two free objects, so the third request grows
    // that list and leaves entry 0 at two.
    GameObject* a = pool->GetMultiPooledObjectByIndex(1, PooledObjectSettings(true));
    GameObject* b = pool->GetMultiPooledObjectByIndex(1, PooledObjectSettings(true));
    GameObject* c = pool->GetMultiPooledObjectByIndex(1, PooledObjectSettings(true));
    EXPECT_EQ(a->name(), "E1 3");
    EXPECT_EQ(b->name(), "E1 4");
    EXPECT_EQ(c->name(), "E1 e5");
    EXPECT_EQ(pool->multiPooledObjects()[0].size(), 2u);
    EXPECT_EQ(pool->multiPooledObjects()[1].size(), 3u);

    // An index past the last entry gives null and one error, with no fallback to another entry.
    EXPECT_EQ(pool->GetMultiPooledObjectByIndex(5, PooledObjectSettings(true)), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "at pool: \"Deco\""), 1);
}

TEST_F(PoolTest, RecalculateWeightsEvensOutTheUnlockedEntries) {
    struct Case {
        std::initializer_list<std::pair<int, bool>> before;
        std::vector<int> after;
    };
    // Unlocked entries share what the locked ones leave of 100, whatever their weights were
    // before. The remainder goes one each to the first: 100 / 7 is 14 with 2 over, so two entries
    // get 15. Locked weights of 60 and 60 leave -20, which is passed on without clamping.
    const Case cases[] = {
        {{{0, false}, {0, false}, {0, false}}, {34, 33, 33}},
        {{{40, true}, {5, false}, {90, false}}, {40, 30, 30}},
        {{{7, false}, {40, true}, {7, false}}, {30, 40, 30}},
        {{{10, true}, {20, true}}, {10, 20}},
        {{{1, false}, {1, false}, {1, false}, {1, false}, {1, false}, {1, false}, {1, false}},
         {15, 15, 14, 14, 14, 14, 14}},
        {{{100, false}}, {100}},
        {{{60, true}, {60, true}, {0, false}}, {60, 60, -20}},
    };
    int n = 0;
    for (const Case& c : cases) {
        Pool* pool = PoolManager::AddPool(
            PoolSettings("W" + std::to_string(n++), Entries(c.before), 0, true, nullptr));
        // The weights change in place, so the result is read back from the pool's own entries.
        pool->RecalculateWeights();
        std::vector<int> weights;
        std::vector<bool> locks;
        for (int i = 0; i < pool->MultiPoolPrefabsAmount(); ++i) {
            weights.push_back(pool->MultiPoolPrefabByIndex(i).weight);
            locks.push_back(pool->MultiPoolPrefabByIndex(i).isWeightLocked);
        }
        EXPECT_EQ(weights, c.after) << pool->Name();
        std::vector<bool> lockedBefore;
        for (const auto& [weight, locked] : c.before) lockedBefore.push_back(locked);
        // Locks must come through unchanged, or a later recalculation would spread the weights
        // differently.
        EXPECT_EQ(locks, lockedBefore) << pool->Name();
    }
    PoolManager::RecalculateWeightsAtPool(0);  // through the manager: the first pool, already even
    // Running it again on 34, 33, 33 changes nothing, since the result depends on the locks and
    // the number of entries and not on the old weights.
    EXPECT_EQ(PoolManager::GetPoolByName("W0")->MultiPoolPrefabByIndex(0).weight, 34);
}

TEST_F(PoolTest, AddingATakenNameReturnsTheFirstPoolAndLogsOnce) {
    Pool* first = Single("Coin", 2, false);
    // Template, size and growth all differ from the first pool, so any part of the second settings
    // that got through would show in the checks below.
    Pool* second = PoolManager::AddPool(PoolSettings("Coin", MakeTemplate("Other"), 9, true, nullptr));
    EXPECT_EQ(second, first);
    EXPECT_EQ(log.Count(engine::LogLevel::Error,
                        "[Pool manager] Adding a new pool failed. Name \"Coin\" already exists."),
              1);
    EXPECT_EQ(first->Size(), 2);
    EXPECT_EQ(first->pooledObjects().size(), 2u);
    EXPECT_EQ(PoolManager::instance()->poolsList().size(), 1u);
    EXPECT_EQ(PoolManager::GetPoolByName("Coin"), first);
    // A lookup of an unknown name gives null without logging, so it can serve as a plain question.
    EXPECT_EQ(PoolManager::GetPoolByName("Nope"), nullptr);
    EXPECT_EQ(log.ErrorCount(), 1) << "an unknown name is not an error";
}

TEST_F(PoolTest, PoolWithoutTemplateNeverCreatesAnObject) {
    const auto objects = world().objectCount();
    // The pool is registered and returned even though it cannot be filled; the error comes from
    // the attempt to fill it.
    Pool* single = PoolManager::AddPool(PoolSettings("Empty", engine::Template(), 3, true, nullptr));
    const std::string singleMessage = "[PoolManager] There's no attached prefab at pool: \"Empty\"";
    EXPECT_EQ(log.Count(engine::LogLevel::Error, singleMessage), 1);
    EXPECT_FALSE(single->inited());
    EXPECT_FALSE(single->IsAllPrefabsAssigned());
    EXPECT_EQ(single->GetPooledObject(true), nullptr);
    EXPECT_EQ(single->GetPooledObject(Vector3(1.0f), true), nullptr);
    // One error from adding the pool plus one from each of the two requests makes 3.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, singleMessage), 3) << "every request retries and says so";

    std::vector<MultiPoolPrefab> entries;
    entries.emplace_back(engine::Template(), 50, false);
    entries.emplace_back(MakeTemplate("Real"), 50, false);
    Pool* multi = PoolManager::AddPool(PoolSettings("Half", entries, 1, true, nullptr));
    // The wording for a pool with several entries differs by one word from the single one ("not"
    // for "no"), so the two messages need separate strings.
    const std::string multiMessage = "[PoolManager] There's not attached prefab at pool: \"Half\"";
    EXPECT_EQ(log.Count(engine::LogLevel::Error, multiMessage), 1);
    EXPECT_TRUE(multi->inited()) << "one entry with a template is enough";
    EXPECT_FALSE(multi->IsAllPrefabsAssigned());
    EXPECT_EQ(multi->GetMultiPooledObjectByIndex(0, PooledObjectSettings(true)), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, multiMessage), 2);
    // The entry without a template keeps an empty list, so list positions still match entry
    // indices and entry 1 can be asked for as usual.
    EXPECT_EQ(multi->multiPooledObjects()[0].size(), 0u);
    EXPECT_NE(multi->GetMultiPooledObjectByIndex(1, PooledObjectSettings(true)), nullptr);

    // With no entries at all the pool counts as not fully assigned and a request gives null.
    Pool* none = PoolManager::AddPool(PoolSettings("None", std::vector<MultiPoolPrefab>(), 1, true, nullptr));
    EXPECT_FALSE(none->IsAllPrefabsAssigned());
    EXPECT_EQ(none->GetPooledObject(true), nullptr);
    EXPECT_GE(log.Count(engine::LogLevel::Error, "at pool: \"None\""), 1);

    // The one object is the copy of "Real" made when "Half" was filled with size 1; asking for it
    // later reused that copy.
    EXPECT_EQ(world().objectCount(), objects + 1) << "only the one real copy";
}

// A refill (objects left on until handed out again) gives exactly what a full return and the same
// hand-outs give: the same objects in the same order, on and off alike at the end, and each object
// handed out again switched off and on once (its behaviours see one OnDisable and one OnEnable).
TEST_F(PoolTest, RefillHandsOutWhatAFullReturnWould) {
    struct Case {
        const char* what;
        int before, after;  // objects handed out before the return and after it
        int destroyed;      // index destroyed before the return, or -1
        int switchedOff;    // hand-out after which the object just taken is switched off, or -1
        bool lastOff;       // the last hand-out leaves its object off
    };
    const Case cases[] = {
        {"fewer than before", 5, 3, -1, -1, false},
        {"more than before, growing", 3, 7, -1, -1, false},
        {"a destroyed one passed over", 4, 4, 1, -1, false},
        {"one switched off is taken again", 5, 5, -1, 2, false},
        {"a hand-out left off", 4, 4, -1, -1, true},
    };
    // The order is kept as list positions, not pointers, because the two runs being compared work
    // on different pools.
    struct Outcome {
        std::vector<int> order;
        std::vector<int> on, enables, disables;
    };
    int round = 0;
    // Runs one case on a new pool of five, either with a full return or with a refill, and records
    // what a caller could observe. The numbered name keeps the manager from returning the pool of
    // an earlier run.
    const auto run = [&](const Case& c, bool refill) {
        Pool* pool = Single("Refill " + std::to_string(round++), 5, true, container_);
        const auto indexOf = [pool](const GameObject* object) {
            const auto& list = pool->pooledObjects();
            for (std::size_t i = 0; i < list.size(); ++i)
                if (list[i].get() == object) return static_cast<int>(i);
            return -1;
        };
        for (int i = 0; i < c.before; ++i) pool->GetPooledObject(true);
        // No frame is stepped in a run, so the object stays in the list marked for destruction.
        // Both ways of returning must pass over it, giving the order 0, 2, 3, 4.
        if (c.destroyed >= 0) engine::Destroy(*pool->pooledObjects()[static_cast<std::size_t>(c.destroyed)]);
        if (refill)
            pool->BeginRefill();
        else
            pool->ReturnToPoolEverything(false);
        Outcome out;
        for (int i = 0; i < c.after; ++i) {
            const bool activate = !(c.lastOff && i == c.after - 1);
            // A different position for each hand-out makes the request go through the path that
            // also sets the transform.
            GameObject* object = pool->GetPooledObject(Vector3(static_cast<float>(i)), activate);
            out.order.push_back(indexOf(object));
            // In the case with hand-out 2 the object is free again at once, so the next request
            // takes it a second time. The order is 0, 1, 2, 2, 3 and object 4 ends up off.
            if (i == c.switchedOff) object->SetActive(false);
        }
        // Must come before the states are read, since objects not taken again are still on until
        // the refill ends.
        if (refill) pool->EndRefill();
        for (const auto& ref : pool->pooledObjects()) {
            // Destroyed objects are left out, as they have no state worth comparing.
            if (!ref || ref->IsDestroyPending()) continue;
            const auto* marker = ref->GetComponent<Marker>();
            out.on.push_back(ref->activeSelf() ? 1 : 0);
            out.enables.push_back(marker->enables);
            out.disables.push_back(marker->disables);
        }
        return out;
    };
    for (const Case& c : cases) {
        // The full return is the reference; the refill has to match it in order, final state and
        // both counters.
        const Outcome full = run(c, false), refill = run(c, true);
        EXPECT_EQ(refill.order, full.order) << c.what;
        EXPECT_EQ(refill.on, full.on) << c.what;
        EXPECT_EQ(refill.enables, full.enables) << c.what;
        EXPECT_EQ(refill.disables, full.disables) << c.what;
    }
}

TEST_F(PoolTest, RefillLeavesTheObjectsOnUntilTakenOrEnded) {
    Pool* pool = Single("Tile", 3, false);
    for (int i = 0; i < 3; ++i) pool->GetPooledObject(true);
    // From here on the pool treats the objects as available although they are still on; the own
    // flag alone no longer says who is free.
    pool->BeginRefill();
    const auto at = [pool](int i) { return pool->pooledObjects()[static_cast<std::size_t>(i)].get(); };
    EXPECT_TRUE(at(0)->activeSelf() && at(1)->activeSelf() && at(2)->activeSelf());
    const int disables = at(0)->GetComponent<Marker>()->disables;
    EXPECT_EQ(pool->GetPooledObject(Vector3(7.0f), true), at(0));
    // The taken object goes through an off and on even though it ends as it began, so its
    // behaviours get the same calls as after a normal return.
    EXPECT_EQ(at(0)->GetComponent<Marker>()->disables, disables + 1) << "switched off before it was set up";
    EXPECT_EQ(at(0)->transform().position(), Vector3(7.0f));
    EXPECT_TRUE(at(1)->activeSelf()) << "not handed out yet";
    // Ending the refill switches off the objects that were not taken again, here 1 and 2, which
    // frees them for ordinary requests.
    pool->EndRefill();
    EXPECT_TRUE(at(0)->activeSelf());
    EXPECT_FALSE(at(1)->activeSelf());
    EXPECT_FALSE(at(2)->activeSelf());
    EXPECT_EQ(pool->GetPooledObject(true), at(1)) << "after the refill, back to the first free one";
    EXPECT_EQ(pool->GetPooledObject(true), at(2));
    EXPECT_EQ(pool->GetPooledObject(true), nullptr) << "every object in use";
}

namespace {
// What the recycler below was asked, and the one index it takes.
std::vector<std::pair<GameObject*, int>> recyclerCalls;
// -1 matches no list position, so the recycler refuses each object until a test sets this. The
// state sits outside the function because a plain function pointer is registered and can carry
// none of its own.
int recyclerTakes = -1;
// Records the call, then answers whether it takes the object: true leaves the object on for reuse,
// false lets the pool switch it off and on.
bool RecordingRecycler(GameObject& object, int index) {
    recyclerCalls.emplace_back(&object, index);
    return index == recyclerTakes;
}
}  // namespace

TEST_F(PoolTest, RecyclerIsAskedWithEachObjectsPlaceAndSparesTheSwitchOffWhenItTakesIt) {
    Pool* pool = Single("Tile", 3, false);
    for (int i = 0; i < 3; ++i) pool->GetPooledObject(true);
    const auto at = [pool](int i) { return pool->pooledObjects()[static_cast<std::size_t>(i)].get(); };
    // An object that is already off needs no recycling, so the recycler must not be asked about
    // it.
    at(0)->SetActive(false);  // off when the refill begins: handed out as any free object
    // The list outlives a single test, so it is emptied before recording.
    recyclerCalls.clear();
    recyclerTakes = 2;
    pool->SetRecycler(&RecordingRecycler);
    pool->BeginRefill();
    const int disables1 = at(1)->GetComponent<Marker>()->disables;
    const int disables2 = at(2)->GetComponent<Marker>()->disables;
    // The recycler has no say in the order: objects still come in list order, whether they are
    // taken, refused or were off.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pool->GetPooledObject(true), at(i));
    pool->EndRefill();
    const std::vector<std::pair<GameObject*, int>> expected{{at(1), 1}, {at(2), 2}};
    EXPECT_EQ(recyclerCalls, expected) << "asked only for the objects still on, with their place";
    // Object 1 was refused and so counts one more OnDisable, while object 2 was taken and keeps
    // its count.
    EXPECT_EQ(at(1)->GetComponent<Marker>()->disables, disables1 + 1) << "refused: switched off and on";
    EXPECT_EQ(at(2)->GetComponent<Marker>()->disables, disables2) << "taken: left on";
    EXPECT_TRUE(at(0)->activeSelf() && at(1)->activeSelf() && at(2)->activeSelf());
    pool->SetRecycler(nullptr);
}

TEST_F(PoolTest, DestroyedObjectsAreSkippedAndClearRefills) {
    const auto base = world().objectCount();
    Pool* pool = Single("Tile", 2, false);
    GameObject* first = pool->pooledObjects()[0].get();
    // Destruction takes effect with the next frame, so the object still exists here but must no
    // longer be handed out.
    engine::Destroy(*first);
    EXPECT_EQ(pool->GetPooledObject(true), pool->pooledObjects()[1].get()) << "about to go: not handed out";
    StepFrame();
    EXPECT_FALSE(pool->pooledObjects()[0]);
    // The first is gone and the second is in use. The empty place in the list is not filled again,
    // as this pool does not grow.
    EXPECT_EQ(pool->GetPooledObject(true), nullptr);
    pool->ReturnToPoolEverything(true);  // the gone one is passed over

    pool->Clear();
    EXPECT_TRUE(pool->pooledObjects().empty());
    StepFrame();
    EXPECT_EQ(world().objectCount(), base) << "every copy destroyed";
    // After Clear the next request fills the pool again to its full size of 2, even though growth
    // is off.
    GameObject* refilled = pool->GetPooledObject(true);
    ASSERT_NE(refilled, nullptr);
    EXPECT_EQ(pool->pooledObjects().size(), 2u);
    // Clear does not reset the running number, so the new copies start at 3.
    EXPECT_EQ(refilled->name(), "Tile 3");
}

TEST_F(PoolTest, SettingsRoundTripAndChain) {
    Pool* pool = Single("Store Item", 10, true, container_);
    // Settings can be read back from a live pool, including its template and container.
    PoolSettings copy(*pool);
    EXPECT_EQ(copy.name, "Store Item");
    EXPECT_EQ(copy.type, PoolType::Single);
    EXPECT_TRUE(copy.singlePoolPrefab.valid());
    EXPECT_EQ(copy.size, 10);
    EXPECT_TRUE(copy.autoSizeIncrement);
    EXPECT_EQ(copy.objectsContainer.get(), container_);

    PoolSettings chained;
    // Each setter returns the settings so that calls can be chained. Type, size and growth are set
    // away from their defaults so that Reset has something to undo.
    chained.SetName("Page")
        .SetType(PoolType::Multi)
        .SetSize(3)
        .SetAutoSizeIncrement(false)
        .SetObjectsContainer(container_);
    EXPECT_EQ(chained.name, "Page");
    EXPECT_EQ(chained.size, 3);
    // Reset restores the defaults: no name, single type, no templates, size 10, growth on and no
    // container.
    chained.Reset();
    EXPECT_EQ(chained.name, "");
    EXPECT_EQ(chained.type, PoolType::Single);
    EXPECT_FALSE(chained.singlePoolPrefab.valid());
    EXPECT_TRUE(chained.multiPoolPrefabsList.empty());
    EXPECT_EQ(chained.size, 10);
    EXPECT_TRUE(chained.autoSizeIncrement);
    EXPECT_EQ(chained.objectsContainer.get(), nullptr);
}

// The manager as a scene builds it: configured pools wait for its creation step.
class PoolManagerSceneTest : public tt::test::HeadlessWorld {};

TEST_F(PoolManagerSceneTest, ConfiguredPoolsFillAtCreationAndLookupBringsTheManagerUp) {
    // With no manager in the scene, questions about a pool are answered quietly with false or
    // null; only adding a pool logs an error.
    EXPECT_FALSE(PoolManager::PoolExists("Platform"));
    EXPECT_EQ(PoolManager::GetPoolByName("Platform"), nullptr);
    EXPECT_EQ(PoolManager::AddPool(PoolSettings("Lost", MakeTemplate("Lost"), 1, true, nullptr)), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "There's no pool manager in the scene"), 1);

    Pool* found = nullptr;
    {
        engine::BuildScope scope;
        auto& manager = GameObject::Create("Pools").AddComponent<PoolManager>();
        manager.AddConfiguredPool(PoolSettings("Platform", MakeTemplate("Platform"), 4, true, nullptr));
        manager.AddConfiguredPool(PoolSettings("Brick", MakeTemplate("Brick"), 2, true, nullptr));
        // Repeats a name on purpose. The clash shows up when the configured pools are created, and
        // the first "Brick" wins.
        manager.AddConfiguredPool(PoolSettings("Brick", MakeTemplate("Other"), 2, true, nullptr));
        EXPECT_EQ(PoolManager::instance(), nullptr) << "its creation step waits for the end of the build";
        // Another object of the same scene looks a pool up before the manager's own creation step.
        found = PoolManager::GetPoolByName("Brick");
        // The lookup brings the manager up at once, inside the scope, so scene objects can fetch
        // pools whatever the order of their creation steps.
        EXPECT_EQ(PoolManager::instance(), &manager);
    }
    ASSERT_NE(found, nullptr);
    // Marks the difference from pools added with AddPool, which report that they were created at
    // run time.
    EXPECT_FALSE(found->isRuntimeCreated());
    EXPECT_EQ(found->pooledObjects().size(), 2u);
    EXPECT_EQ(PoolManager::GetPoolByName("Platform")->pooledObjects().size(), 4u) << "not filled twice";
    // 4 platforms + 2 bricks = 6: the rejected duplicate made no copies, and the manager's own
    // creation step did not fill the pools again.
    EXPECT_EQ(PoolManager::SpawnedObjectsAmount(), 6);
    EXPECT_EQ(PoolManager::instance()->poolsList().size(), 2u);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Name \"Brick\" already exists."), 1);
    EXPECT_TRUE(PoolManager::IsAllPrefabsAssignedAtPool(0));
    // There is no pool at index 9; a position outside the list counts as having nothing
    // unassigned.
    EXPECT_TRUE(PoolManager::IsAllPrefabsAssignedAtPool(9));
    EXPECT_TRUE(PoolManager::PoolExists("Platform"));
}

TEST_F(PoolManagerSceneTest, PoolsGoWithTheirSceneUnlessTheirObjectsAreKept) {
    engine::SceneManager::RegisterScene("Game", [](engine::Scene&) {});
    GameObject& keep = GameObject::Create("Kept pools");
    engine::DontDestroyOnLoad(keep);
    keep.AddComponent<PoolManager>();
    // The container is a separate object from the manager and has to be kept by itself, since what
    // matters for a pooled object is the parent it sits under.
    GameObject& keptContainer = GameObject::Create("Kept container");
    engine::DontDestroyOnLoad(keptContainer);
    Pool* kept =
        PoolManager::AddPool(PoolSettings("Hat", MakeTemplate("Hat"), 2, true, &keptContainer.transform()));
    // Without a container the coins live at the scene root and share the scene's fate, while the
    // pool itself stays with the kept manager.
    Pool* scenic = PoolManager::AddPool(PoolSettings("Coin", MakeTemplate("Coin"), 2, false, nullptr));
    GameObject* hat = kept->GetPooledObject(true);

    ASSERT_TRUE(engine::SceneManager::LoadScene("Game"));
    StepFrame();
    EXPECT_TRUE(kept->pooledObjects()[0]) << "kept with its container";
    // The first hat is still on from before the load, so the second is the next free one.
    EXPECT_EQ(kept->GetPooledObject(true), kept->pooledObjects()[1].get());
    EXPECT_TRUE(hat->activeSelf());
    EXPECT_FALSE(scenic->pooledObjects()[0]) << "scene-root objects went with the scene";
    // The coin pool does not grow, so with its objects gone there is nothing to give.
    EXPECT_EQ(scenic->GetPooledObject(true), nullptr) << "gone objects are never handed out";

    // This reference becomes empty when the pool is destroyed, unlike the raw pointers kept and
    // scenic, which must not be used after the manager has gone.
    engine::Ref<Pool> held(kept);
    engine::Destroy(keep);
    StepFrame();
    EXPECT_FALSE(held) << "holders notice the pool going with its manager";
    EXPECT_EQ(PoolManager::instance(), nullptr);
    EXPECT_EQ(PoolManager::GetPoolByName("Hat"), nullptr);
}

TEST_F(PoolManagerSceneTest, TypedPoolHandsOutComponents) {
    Korvane::PoolGeneric<Marker> markers(PoolSettings("Markers", MakeTemplate("M"), 2, true, nullptr));
    // This pool is made directly and not through a manager, so the test has to fill it itself
    // before use.
    markers.Initialize();
    // The component list runs alongside the object list, one component per object in the same
    // order.
    ASSERT_EQ(markers.pooledComponents().size(), 2u);
    Marker* a = markers.GetPooledComponent(true);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(&a->gameObject(), markers.pooledObjects()[0].get());
    EXPECT_TRUE(a->gameObject().activeSelf());
    markers.GetPooledComponent(Vector3(0.0f, 1.0f, 0.0f), true);
    // Both objects are in use, so this request grows the pool; the component of the new object
    // must be added to the end of the component list too.
    Marker* grown = markers.GetPooledComponent(true);
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown, markers.pooledComponents().back());
    EXPECT_EQ(grown->gameObject().name(), "M e3");

    // The template carries a Marker but no Other, so filling the pool logs one error that names
    // the type and the pool.
    Korvane::PoolGeneric<Other> plain(PoolSettings("Plain", MakeTemplate("P"), 1, false, nullptr));
    plain.Initialize();
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "There's no attached component of type: "), 1);
    EXPECT_TRUE(log.Contains("Other on prefab at pool called: Plain"));
    // A request gives null and does not switch the object on, as there would be no component
    // through which the caller could hand it back.
    EXPECT_EQ(plain.GetPooledComponent(true), nullptr);
    EXPECT_FALSE(plain.pooledObjects()[0]->activeSelf()) << "the object without the component stays free";

    std::vector<MultiPoolPrefab> entries;
    entries.emplace_back(MakeTemplate("A"), 50, false);
    entries.emplace_back(MakeTemplate("B"), 50, false);
    Korvane::PoolGeneric<Marker> multi(PoolSettings("Typed multi", entries, 1, true, nullptr));
    multi.Initialize();
    ASSERT_EQ(multi.multiPooledComponents().size(), 2u);
    // The second argument picks the entry directly, so the result is the first object of entry 1
    // whatever the weights say.
    Marker* b = multi.GetPooledComponentMultiType(PooledObjectSettings(true), 1);
    EXPECT_EQ(&b->gameObject(), multi.multiPooledObjects()[1][0].get());
    // Clear has to empty both lists together; a leftover component entry would point to a
    // destroyed object.
    multi.Clear();
    EXPECT_TRUE(multi.multiPooledComponents().empty());
    EXPECT_TRUE(multi.multiPooledObjects().empty());
}

}  // namespace
