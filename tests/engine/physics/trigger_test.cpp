#include <gtest/gtest.h>

#include "tests/engine/physics/physics_fixture.h"

namespace tt::test {
namespace {

using engine::Vector3;

class TriggerTest : public PhysicsTest {
protected:
    // A flat floor, a trigger box straddling the path at x = 2, and a character walking along +x.
    void SetUp() override {
        auto& floor = engine::GameObject::Create("Floor");
        floor.transform().SetPosition({0.0f, -0.5f, 0.0f});
        floor.AddComponent<engine::BoxCollider>(Vector3(40.0f, 1.0f, 40.0f));
        auto& zone = engine::GameObject::Create("Zone");
        zone.transform().SetPosition({2.0f, 0.5f, 0.0f});
        zoneBox = &zone.AddComponent<engine::BoxCollider>(Vector3(1.0f, 1.0f, 1.0f));
        zoneBox->SetIsTrigger(true);
        zoneLog = &zone.AddComponent<TriggerRecorder>();
        walker = MakeCharacter({0.0f, 0.0f, 0.0f}, "Walker");
        walkerLog = &walker.object->AddComponent<TriggerRecorder>();
        mover = &walker.object->AddComponent<Mover>();
        mover->body = walker.body;
    }

    engine::BoxCollider* zoneBox = nullptr;
    TriggerRecorder* zoneLog = nullptr;
    Character walker{};
    TriggerRecorder* walkerLog = nullptr;
    Mover* mover = nullptr;
};

TEST_F(TriggerTest, WalkingThroughRaisesOneEnterAndOneExitOnBothObjects) {
    mover->velocity = {5.0f, 0.0f, 0.0f};
    Steps(20);  // x = 2.0 or so: inside
    EXPECT_EQ(zoneLog->enters(), 1);
    EXPECT_EQ(zoneLog->exits(), 0);
    Steps(30);  // well past
    ASSERT_EQ(zoneLog->log.size(), 2u);
    EXPECT_TRUE(zoneLog->log[0].enter);
    EXPECT_EQ(zoneLog->log[0].other, "Walker");
    EXPECT_FALSE(zoneLog->log[1].enter);
    ASSERT_EQ(walkerLog->log.size(), 2u);
    EXPECT_EQ(walkerLog->log[0].other, "Zone");
    EXPECT_TRUE(walkerLog->log[0].enter);
    EXPECT_FALSE(walkerLog->log[1].enter);
}

TEST_F(TriggerTest, NearMissRaisesNothing) {
    // Passing 0.02 beside the box: the manifold sees it, the trigger does not.
    walker.object->transform().SetPosition({0.0f, 0.0f, 0.5f + kCapsuleRadius + 0.02f});
    mover->velocity = {5.0f, 0.0f, 0.0f};
    Steps(50);
    EXPECT_TRUE(zoneLog->log.empty());
}

struct LeaveCase {
    const char* name;
    void (*leave)(TriggerTest&, Character&, engine::BoxCollider&);
    bool walkerHearsExit;
};

TEST_F(TriggerTest, EveryWayOfLeavingRaisesOneExit) {
    const LeaveCase cases[] = {
        {"walker's capsule disabled",
         [](TriggerTest&, Character& w, engine::BoxCollider&) { w.capsule->SetEnabled(false); }, true},
        {"zone disabled", [](TriggerTest&, Character&, engine::BoxCollider& z) { z.SetEnabled(false); },
         true},
        {"walker switched off",
         [](TriggerTest&, Character& w, engine::BoxCollider&) { w.object->SetActive(false); }, false},
        {"walker's capsule destroyed",
         [](TriggerTest&, Character& w, engine::BoxCollider&) { engine::Destroy(*w.capsule); }, true},
        {"walker destroyed",
         [](TriggerTest&, Character& w, engine::BoxCollider&) { engine::Destroy(*w.object); }, false},
    };
    for (const LeaveCase& k : cases) {
        SCOPED_TRACE(k.name);
        walker.object->transform().SetPosition({2.0f, 0.0f, 0.0f});
        Steps(3);
        ASSERT_EQ(zoneLog->enters(), 1);
        const engine::Ref<engine::GameObject> walkerRef(walker.object);
        k.leave(*this, walker, *zoneBox);
        Steps(3);
        EXPECT_EQ(zoneLog->exits(), 1);
        EXPECT_EQ(zoneLog->enters(), 1);
        if (walkerRef) {
            EXPECT_EQ(walkerLog->exits(), k.walkerHearsExit ? 1 : 0);
            engine::DestroyImmediate(*walker.object);  // fresh actors for the next case
        }
        zoneBox->SetEnabled(true);
        zoneLog->log.clear();
        walker = MakeCharacter({0.0f, 0.0f, 0.0f}, "Walker");
        walkerLog = &walker.object->AddComponent<TriggerRecorder>();
        mover = &walker.object->AddComponent<Mover>();
        mover->body = walker.body;
        Steps(2);
        ASSERT_TRUE(zoneLog->log.empty());
    }
}

// A collider switched off leaves the world; back on, it meets what stands in it again, though
// nothing there moves: the sensor raises a new enter, the floor holds the walker up.
TEST_F(TriggerTest, ASensorOrFloorSwitchedBackOnMeetsAStillCharacterInIt) {
    auto& floor = *engine::GameObject::Find("Floor")->GetComponent<engine::BoxCollider>();
    walker.object->transform().SetPosition({2.0f, 0.0f, 0.0f});
    Steps(5);
    ASSERT_EQ(zoneLog->enters(), 1);
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        zoneBox->SetEnabled(false);
        Steps(2);
        EXPECT_EQ(zoneLog->exits(), round);
        zoneBox->SetEnabled(true);
        // Off and on again between two steps.
        floor.SetEnabled(false);
        floor.SetEnabled(true);
        Steps(2);
        EXPECT_EQ(zoneLog->enters(), round + 1);
        EXPECT_NEAR(walker.object->transform().position().y, 0.0f, 0.02f);
    }
}

TEST_F(TriggerTest, SwitchedBackOnInsideRaisesANewEnter) {
    walker.object->transform().SetPosition({2.0f, 0.0f, 0.0f});
    Steps(3);
    walker.object->SetActive(false);
    Steps(3);
    walker.object->SetActive(true);
    Steps(3);
    EXPECT_EQ(zoneLog->enters(), 2);
    EXPECT_EQ(zoneLog->exits(), 1);
}

// The coin's way: on entry it switches its own collider off and stops being a trigger.
struct PickOnce : engine::Behaviour {
    engine::BoxCollider* box = nullptr;
    int picked = 0;
    int exits = 0;
    void OnTriggerEnter(engine::Collider&) override {
        ++picked;
        box->SetIsTrigger(false);
        box->SetEnabled(false);
    }
    void OnTriggerExit(engine::Collider&) override { ++exits; }
};

TEST_F(TriggerTest, TriggerSwitchingItselfOffOnEntryIsPickedOnceAndTheOtherSideHearsEnterThenExit) {
    auto& coin = engine::GameObject::Create("Coin");
    coin.transform().SetPosition({1.0f, 0.5f, 0.0f});
    auto& box = coin.AddComponent<engine::BoxCollider>(Vector3(0.4f, 0.4f, 0.1f));
    box.SetIsTrigger(true);
    auto& pick = coin.AddComponent<PickOnce>();
    pick.box = &box;
    mover->velocity = {5.0f, 0.0f, 0.0f};
    Steps(12);
    EXPECT_EQ(pick.picked, 1);
    EXPECT_EQ(pick.exits, 1);
    ASSERT_GE(walkerLog->log.size(), 2u);
    EXPECT_TRUE(walkerLog->log[0].enter);
    EXPECT_EQ(walkerLog->log[0].other, "Coin");
    EXPECT_FALSE(walkerLog->log[1].enter);
    EXPECT_EQ(walkerLog->log[1].other, "Coin");
}

// Destroys whatever enters, at once.
struct Crusher : engine::Behaviour {
    void OnTriggerEnter(engine::Collider& other) override { engine::DestroyImmediate(other.gameObject()); }
};

TEST_F(TriggerTest, DestroyingTheOtherObjectInsideTheCallbackIsSafe) {
    zoneBox->gameObject().AddComponent<Crusher>();
    walker.object->transform().SetPosition({2.0f, 0.0f, 0.0f});
    Steps(3);
    EXPECT_EQ(engine::GameObject::Find("Walker"), nullptr);
    // The recorder sat before the crusher: it heard the enter, then the exit of the crushed walker.
    EXPECT_EQ(zoneLog->enters(), 1);
    EXPECT_EQ(zoneLog->exits(), 1);
    Steps(3);
    EXPECT_EQ(zoneLog->log.size(), 2u);
}

// A box turning about the vertical every step, as a coin spins, meets a character still beside it at
// every turn that brings it in reach, and again after it was moved elsewhere.
TEST_F(TriggerTest, ASpinningBoxMeetsAStillCharacterAtEveryTurnThatReachesIt) {
    struct Case {
        const char* name;
        Vector3 size;
        Vector3 centre;       // about which it turns, the walker standing at the origin
        Vector3 movedCentre;  // about which it turns next, from the walker's new place
        float startDegrees;   // out of reach there
        int entersPerTurn;
    };
    // The walker's capsule reaches 0.3 from its axis. The plank reaches it only when it points at it
    // (twice a turn), the square coin only with a corner (four times a turn).
    const Case cases[] = {
        {"a plank", {0.2f, 0.4f, 2.0f}, {0.0f, 0.5f, 1.0f}, {0.0f, 0.5f, -1.0f}, 90.0f, 2},
        {"a square coin", {0.45f, 0.4f, 0.45f}, {0.57f, 0.5f, 0.0f}, {0.0f, 0.5f, -0.57f}, 0.0f, 4},
    };
    zoneBox->SetEnabled(false);
    Steps(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        walkerLog->log.clear();
        auto& spinner = engine::GameObject::Create("Spinner");
        spinner.transform().SetPosition(c.centre);
        spinner.AddComponent<engine::BoxCollider>(c.size).SetIsTrigger(true);
        int degrees = 0;
        const auto turn = [&](int turns) {
            for (int i = 0; i < turns * 120; ++i) {
                degrees += 3;
                spinner.transform().SetLocalRotation(engine::quat::AngleAxis(
                    static_cast<float>(degrees % 360) + c.startDegrees, engine::vec::up));
                Steps(1);
            }
        };
        turn(3);
        EXPECT_EQ(walkerLog->enters(), 3 * c.entersPerTurn);
        EXPECT_EQ(walkerLog->exits(), 3 * c.entersPerTurn);
        // Both go elsewhere, out of reach of where the box was.
        const Vector3 away(6.0f, 0.0f, 0.0f);
        walker.object->transform().SetPosition(away);
        spinner.transform().SetPosition(c.movedCentre + away);
        turn(2);
        EXPECT_EQ(walkerLog->enters(), 5 * c.entersPerTurn) << "moved, it still meets the walker";
        EXPECT_EQ(walkerLog->exits(), 5 * c.entersPerTurn);
        engine::DestroyImmediate(spinner);
        walker.object->transform().SetPosition(Vector3(0.0f));
        Steps(1);
    }
}

// A sensor turning with nobody near, as a coin spins on a tile far from every character: the first
// character to arrive meets it as it is turned at that step.
TEST_F(TriggerTest, ACharacterArrivingBesideATurningSensorMeetsItAsItIsTurnedNow) {
    zoneBox->SetEnabled(false);
    auto& coin = engine::GameObject::Create("Coin");
    const Vector3 centre(10.0f, 0.5f, 0.0f);
    coin.transform().SetPosition(centre);
    coin.AddComponent<engine::BoxCollider>(Vector3(0.45f, 0.4f, 0.45f)).SetIsTrigger(true);
    int degrees = 0;
    const auto turn = [&] {
        degrees += 3;
        coin.transform().SetLocalRotation(
            engine::quat::AngleAxis(static_cast<float>(degrees), engine::vec::up));
        Steps(1);
    };
    for (int i = 0; i < 15; ++i) turn();
    EXPECT_TRUE(walkerLog->log.empty());
    // At 48 degrees a corner reaches 0.32 toward the walker, past its capsule's 0.3 at 0.57; at the
    // first turns it reached 0.24.
    walker.object->transform().SetPosition(centre - Vector3(0.57f, 0.5f, 0.0f));
    turn();
    EXPECT_EQ(walkerLog->enters(), 1) << "at the step it arrived";
}

TEST_F(TriggerTest, SensorOnAChildFollowsItsBodyAndIgnoresItsOwnBody) {
    zoneBox->SetEnabled(false);
    // The front sensor: a trigger box ahead of the character, on a child object.
    auto& sensor = engine::GameObject::Create("Sensor", &walker.object->transform());
    sensor.transform().SetLocalPosition({0.6f, 0.3f, 0.0f});
    sensor.AddComponent<engine::BoxCollider>(Vector3(0.3f, 0.3f, 0.3f)).SetIsTrigger(true);
    auto& sensorLog = sensor.AddComponent<TriggerRecorder>();
    auto& block = engine::GameObject::Create("Block");
    block.SetTag("Ground");
    block.transform().SetPosition({5.0f, 0.5f, 0.0f});
    block.AddComponent<engine::BoxCollider>(Vector3(1.0f, 1.0f, 1.0f));
    Steps(5);
    EXPECT_TRUE(sensorLog.log.empty()) << "neither the floor under it nor its own capsule";
    mover->velocity = {5.0f, 0.0f, 0.0f};
    // The sensor reaches the block's face (x = 4.5) when the body is at 4.5 - 0.6 - 0.15 = 3.75.
    Steps(36);
    EXPECT_TRUE(sensorLog.log.empty());
    Steps(6);
    ASSERT_EQ(sensorLog.log.size(), 1u);
    EXPECT_EQ(sensorLog.log[0].other, "Block");
}

TEST_F(TriggerTest, StaticTriggerAndStaticColliderNeverReport) {
    // The zone rests on the floor (both static): nothing, ever.
    zoneBox->gameObject().transform().SetPosition({2.0f, 0.0f, 0.0f});
    Steps(10);
    EXPECT_TRUE(zoneLog->log.empty());
}

TEST_F(TriggerTest, TriggersNeverPush) {
    walker.object->transform().SetPosition({2.0f, 0.6f, 0.0f});
    Steps(30);
    EXPECT_NEAR(walker.object->transform().position().y, 0.0f, 0.02f)
        << "fell through the trigger onto the floor";
    EXPECT_NEAR(walker.object->transform().position().x, 2.0f, 1e-4f);
}

}  // namespace
}  // namespace tt::test
