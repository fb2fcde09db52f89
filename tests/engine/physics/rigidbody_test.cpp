/*
 * Drives rigid bodies through fixed steps of 0.02 s and checks where they end up, how fast they
 * move and which colliders belong to them. A typical test builds a small level, adds a character
 * or a bare body, steps until it settles, changes one thing, steps again and compares the result
 * with numbers worked out from the step length, the shapes and a gravity of 9.81. Moves, forces
 * and velocities act in the step that follows, whereas switching an object on or off must change
 * the world's body count at once. Tests that loop over cases in one world place them apart or
 * destroy their objects between passes, and the tests that compare whole runs call Restart()
 * between them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>

#include "engine/core/time.h"
#include "tests/engine/physics/physics_fixture.h"

namespace tt::test {
namespace {

using engine::Vector3;

TEST_F(PhysicsTest, DroppedCapsuleComesToRestOnTopOfATile) {
    MakeTile(CellPosition(0, 0));
    Character c = MakeCharacter({0.0f, 2.0f, 0.0f});
    // Falling 2 units takes about 0.64 s, or 32 steps, so the rest of the 100 are there for
    // settling.
    Steps(100);
    const Vector3 v = c.body->velocity();
    // The band is loose because a resting body may still carry a little vertical speed; one step
    // of gravity alone is about 0.2.
    EXPECT_GT(v.y, -1.0f);
    EXPECT_LT(v.y, 1.0f);
    EXPECT_NEAR(c.object->transform().position().y, 0.0f, 0.02f);
    EXPECT_NEAR(c.object->transform().position().x, 0.0f, 1e-4f);
    // Frozen rotation: the capsule is still upright.
    EXPECT_NEAR(glm::dot(c.object->transform().up(), Vector3(0, 1, 0)), 1.0f, 1e-5f);
}

TEST_F(PhysicsTest, TileSwitchedOffLetsTheCapsuleFallAndSwitchedOnPushesItBackOnTop) {
    auto& tile = MakeTile(CellPosition(0, 0));
    Character c = MakeCharacter({0.0f, 0.5f, 0.0f});
    Steps(50);
    ASSERT_NEAR(c.object->transform().position().y, 0.0f, 0.02f);

    tile.SetEnabled(false);
    Step();
    // One step of free fall gives -9.81 * 0.02 = -0.196. The capsule has been at rest for a while,
    // so losing its support must set it moving again without any push.
    EXPECT_LT(c.body->velocity().y, -0.1f);
    Steps(25);
    EXPECT_LT(c.object->transform().position().y, -0.5f);
}

TEST_F(PhysicsTest, ColliderSwitchedOnUnderAStandingCapsulePushesItUpOnTop) {
    // A floor below, and a switched-off tile whose top is `depth` above the capsule's feet: the
    // tile a character rebuilds under itself after sinking a little into the gap.
    for (float depth : {0.05f, 0.15f, 0.25f}) {
        SCOPED_TRACE(depth);
        // The floor is 1 thick and centred at -0.5 - depth, so its top lies at -depth. At a depth
        // of 0.25 that is inside the tile, whose body spans -0.35 to 0, and the capsule's feet
        // start out inside the tile as well.
        auto& floor = engine::GameObject::Create("Floor");
        floor.transform().SetPosition({0.0f, -0.5f - depth, 0.0f});
        floor.AddComponent<engine::BoxCollider>(Vector3(10.0f, 1.0f, 10.0f));
        auto& tile = MakeTile(CellPosition(0, 0, 0.0f));
        tile.SetEnabled(false);
        Character c = MakeCharacter({0.0f, -depth, 0.0f});
        Steps(50);
        ASSERT_NEAR(c.object->transform().position().y, -depth, 0.02f);

        // The capsule now overlaps the tile by `depth`. It must be moved out through the top face
        // and come to rest there, not be thrown upward, which the velocity band below checks.
        tile.SetEnabled(true);
        Steps(50);
        EXPECT_NEAR(c.object->transform().position().y, 0.0f, 0.02f);
        EXPECT_GT(c.body->velocity().y, -1.0f);
        EXPECT_LT(c.body->velocity().y, 1.0f);
        // Each pass rebuilds the same spot, so anything left over would overlap the next pass's
        // floor, tile and character.
        engine::DestroyImmediate(floor);
        engine::DestroyImmediate(tile.gameObject());
        engine::DestroyImmediate(*c.object);
    }
}

TEST_F(PhysicsTest, ShapeAndScaleChangesTakeEffectOnStandingBodies) {
    auto& block = engine::GameObject::Create("Block");
    block.transform().SetPosition({0.0f, -0.5f, 0.0f});
    block.AddComponent<engine::BoxCollider>(Vector3(2.0f, 1.0f, 2.0f));
    Character c = MakeCharacter({0.0f, 0.0f, 0.0f});
    Steps(30);
    // The capsule's centre offset moves it up: its feet still rest on the block.
    c.capsule->SetCenter({0.0f, kCapsuleHeight * 0.5f - 0.2f, 0.0f});
    Steps(40);
    // The centre is now 0.4 above the origin and half the height is 0.6, so the capsule's bottom
    // is 0.2 below the origin. With the block's top at 0, the object stands at 0.2.
    EXPECT_NEAR(c.object->transform().position().y, 0.2f, 0.02f);
    // The block grows twice as tall about its centre: its top rises by half a unit.
    block.transform().SetLocalScale({1.0f, 2.0f, 1.0f});
    Steps(40);
    // Doubled about its centre at -0.5, the block reaches 0.5; the 0.2 offset from the capsule's
    // centre comes on top.
    EXPECT_NEAR(c.object->transform().position().y, 0.7f, 0.03f);
    EXPECT_GT(c.body->velocity().y, -1.0f);
}

TEST_F(PhysicsTest, MovePositionCarriesTheBodyThatFarEachStepAcrossTiles) {
    for (int row = -6; row <= 6; ++row)
        for (int col = -6; col <= 6; ++col) MakeTile(CellPosition(col, row));
    // Along a row, across rows, and slantwise: every seam between neighbours is crossed somewhere.
    const Vector3 directions[] = {
        {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.6f, 0.0f, -0.8f}, {-0.8f, 0.0f, 0.6f}};
    for (const Vector3& dir : directions) {
        SCOPED_TRACE(testing::Message() << dir.x << "," << dir.z);
        Character c = MakeCharacter({0.0f, 0.05f, 0.0f});
        Steps(40);
        auto& mover = c.object->AddComponent<Mover>();
        mover.body = c.body;
        mover.velocity = dir * 5.0f;
        Step();  // the mover's first FixedUpdate runs from the next step on
        Vector3 last = c.object->transform().position();
        for (int i = 0; i < 40; ++i) {
            Step();
            const Vector3 p = c.object->transform().position();
            // The length includes height, so a hop or a snag at a seam shows up here as well as in
            // the check on y.
            EXPECT_NEAR(glm::length(p - last), 5.0f * kStep, 1e-4f) << "step " << i;
            EXPECT_NEAR(p.y, 0.0f, 0.01f) << "step " << i;
            last = p;
        }
        // The carrying velocity lasts its step only.
        mover.velocity = Vector3(0.0f);
        Steps(3);
        const Vector3 v = c.body->velocity();
        // Height is left out, since a body at rest may keep a small vertical speed.
        EXPECT_NEAR(glm::length(Vector3(v.x, 0.0f, v.z)), 0.0f, 1e-4f);
        const Vector3 stopped = c.object->transform().position();
        Steps(10);
        const Vector3 drift = c.object->transform().position() - stopped;
        EXPECT_NEAR(glm::length(Vector3(drift.x, 0.0f, drift.z)), 0.0f, 1e-4f);
        // The next direction starts from the same centre, which must be free of the previous
        // character.
        engine::DestroyImmediate(*c.object);
    }
}

TEST_F(PhysicsTest, MovePositionIntoAWallStopsWithoutBouncingBack) {
    auto& floor = engine::GameObject::Create("Floor");
    floor.transform().SetPosition({0.0f, -0.5f, 0.0f});
    floor.AddComponent<engine::BoxCollider>(Vector3(20.0f, 1.0f, 20.0f));
    auto& wall = engine::GameObject::Create("Wall");
    wall.transform().SetPosition({1.5f, 1.0f, 0.0f});
    wall.AddComponent<engine::BoxCollider>(Vector3(1.0f, 2.0f, 4.0f));
    Character c = MakeCharacter({0.0f, 0.0f, 0.0f});
    auto& mover = c.object->AddComponent<Mover>();
    mover.body = c.body;
    mover.velocity = {5.0f, 0.0f, 0.0f};
    Steps(60);
    const float x = c.object->transform().position().x;
    // The wall is 1 wide and centred at 1.5, so its near face is at 1.0 and a capsule of radius
    // 0.3 stops at 0.7. Unhindered, 60 steps of 0.1 would have carried it 6 units.
    EXPECT_NEAR(x, 1.0f - kCapsuleRadius, 0.03f);
    mover.velocity = Vector3(0.0f);
    Steps(20);
    // Pushing against the wall must not store up speed that sends the body back once the pushing
    // ends.
    EXPECT_NEAR(c.object->transform().position().x, x, 0.01f);
    EXPECT_NEAR(c.body->velocity().x, 0.0f, 0.05f);
}

// One row of the table: a body's mass and gravity setting, the mode used, and the change in
// vertical speed expected after one step with an input of 300 upward.
struct ForceCase {
    float mass;
    bool gravity;
    engine::ForceMode mode;
    float expectedDv;
};

TEST_F(PhysicsTest, AddForceChangesVelocityAtTheNextStepByItsMode) {
    // Force gives 300 / mass * 0.02, so 6 for mass 1 and 3 for mass 2. Acceleration leaves mass
    // out and gives 6. Impulse leaves time out: 300 / 2 = 150. VelocityChange leaves out both and
    // gives 300. With gravity on, one step takes off a further 0.196.
    const ForceCase cases[] = {
        {1.0f, false, engine::ForceMode::Force, 6.0f},
        {2.0f, false, engine::ForceMode::Force, 3.0f},
        {1.0f, true, engine::ForceMode::Force, 6.0f - 9.81f * kStep},
        {2.0f, false, engine::ForceMode::Acceleration, 6.0f},
        {2.0f, false, engine::ForceMode::Impulse, 150.0f},
        {2.0f, false, engine::ForceMode::VelocityChange, 300.0f},
    };
    int i = 0;
    for (const ForceCase& k : cases) {
        Character c = MakeCharacter({10.0f * static_cast<float>(i++), 20.0f, 0.0f});
        c.body->SetMass(k.mass);
        c.body->SetUseGravity(k.gravity);
        Step();
        // Read after a first step, so that the difference covers exactly the one step in which the
        // force acts.
        const float before = c.body->velocity().y;
        c.body->AddForce({0.0f, 300.0f, 0.0f}, k.mode);
        EXPECT_FLOAT_EQ(c.body->velocity().y, before) << "nothing changes before the step";
        Step();
        EXPECT_NEAR(c.body->velocity().y - before, k.expectedDv, 1e-3f) << "mass " << k.mass;
        engine::DestroyImmediate(*c.object);
    }
}

TEST_F(PhysicsTest, JumpFromATileWithVelocityZeroedThenForce) {
    MakeTile(CellPosition(0, 0));
    Character c = MakeCharacter({0.0f, 0.0f, 0.0f});
    Steps(30);
    // Clears whatever vertical speed resting has left, so the jump starts from exactly zero.
    c.body->SetVelocity(Vector3(0.0f));
    c.body->AddForce({0.0f, 300.0f, 0.0f});
    Step();
    // The force is passed without a mode and the mass is not set, so the 6.0 relies on the
    // defaults being Force and a mass of 1.
    EXPECT_NEAR(c.body->velocity().y, 6.0f - 9.81f * kStep, 1e-3f);
    // The new speed moves the body within the same step: about 5.8 * 0.02 = 0.116. Contact with
    // the tile must not hold any of it back.
    EXPECT_GT(c.object->transform().position().y, 0.1f);
}

TEST_F(PhysicsTest, KinematicBodyStopsMidAirAndFallsAgainWhenReleased) {
    Character c = MakeCharacter({0.0f, 10.0f, 0.0f});
    Steps(10);
    // Ten steps of gravity give about -1.96, so the body is plainly moving when it is frozen.
    ASSERT_LT(c.body->velocity().y, -1.0f);
    c.body->SetCollisionDetectionMode(engine::CollisionDetectionMode::ContinuousSpeculative);
    c.body->SetIsKinematic(true);
    const Vector3 frozen = c.object->transform().position();
    Steps(50);
    // Exact equality is meant: a kinematic body without a move target must not drift at all.
    EXPECT_EQ(c.object->transform().position(), frozen);
    EXPECT_EQ(c.body->velocity(), Vector3(0.0f));
    c.body->AddForce({0.0f, 1000.0f, 0.0f});  // ignored while kinematic
    Step();
    EXPECT_EQ(c.object->transform().position(), frozen);

    c.body->SetIsKinematic(false);
    Steps(10);
    // Falling from rest for ten steps covers about 0.22. This also shows that the force given
    // while kinematic was dropped rather than saved up, since it would have sent the body upward.
    EXPECT_LT(c.object->transform().position().y, frozen.y - 0.1f);
}

TEST_F(PhysicsTest, KinematicBodyMovedByMovePositionPushesADynamicOne) {
    auto& floor = engine::GameObject::Create("Floor");
    floor.transform().SetPosition({0.0f, -0.5f, 0.0f});
    floor.AddComponent<engine::BoxCollider>(Vector3(20.0f, 1.0f, 20.0f));
    Character pusher = MakeCharacter({-2.0f, 0.0f, 0.0f}, "Pusher");
    pusher.body->SetIsKinematic(true);
    Character pushed = MakeCharacter({0.0f, 0.0f, 0.0f}, "Pushed");
    Steps(10);
    for (int i = 0; i < 50; ++i) {
        pusher.body->MovePosition(pusher.object->transform().position() + Vector3(0.05f, 0.0f, 0.0f));
        Step();
    }
    // Fifty moves of 0.05 carry it 2.5 units from -2. The small tolerance shows that the pushed
    // body does not slow the kinematic one.
    EXPECT_NEAR(pusher.object->transform().position().x, 0.5f, 1e-4f);
    // Two capsules side by side are at least two radii apart, so the pushed one has to be near 0.5
    // + 0.6 = 1.1 or beyond.
    EXPECT_GT(pushed.object->transform().position().x, 0.5f + 2.0f * kCapsuleRadius - 0.05f);
}

TEST_F(PhysicsTest, TransformTeleportMovesTheBodyBeforeTheNextStep) {
    Character c = MakeCharacter({0.0f, 10.0f, 0.0f});
    c.body->SetUseGravity(false);
    c.body->SetVelocity({1.0f, 0.0f, 0.0f});
    Steps(5);
    c.object->transform().SetPosition({50.0f, 3.0f, -2.0f});
    // Five steps at speed 1 brought the body to 0.1, and it still reports that although the
    // transform has jumped to 50.
    EXPECT_NEAR(c.body->position().x, 0.1f, 1e-4f) << "the body follows at the next step";
    Step();
    // The teleport is taken in first and the step's motion added after it, giving 50.02. The
    // velocity stays 1: the jump must not count as movement.
    EXPECT_NEAR(c.object->transform().position().x, 50.0f + kStep, 1e-4f);
    EXPECT_NEAR(c.object->transform().position().z, -2.0f, 1e-5f);
    EXPECT_NEAR(c.body->velocity().x, 1.0f, 1e-5f);
}

TEST_F(PhysicsTest, ConstraintsFreezeAxes) {
    Character c = MakeCharacter({0.0f, 10.0f, 0.0f});
    c.body->SetConstraints(engine::FreezePositionY | engine::FreezeRotation);
    c.body->SetVelocity({0.0f, 0.0f, 2.0f});
    Steps(10);
    // Gravity is still on, so only the frozen axis keeps the height. Movement along z stays free:
    // 10 steps * 0.02 * 2 = 0.4.
    EXPECT_FLOAT_EQ(c.object->transform().position().y, 10.0f);
    EXPECT_NEAR(c.object->transform().position().z, 0.4f, 1e-4f);
}

TEST_F(PhysicsTest, SwitchedOffBodyLeavesTheSimulationAndComesBack) {
    auto& world = engine::PhysicsWorld::Current();
    Character c = MakeCharacter({0.0f, 10.0f, 0.0f});
    Steps(5);
    EXPECT_EQ(world.bodyCount(), 1);
    c.object->SetActive(false);
    EXPECT_EQ(world.bodyCount(), 0);
    const Vector3 held = c.object->transform().position();
    Steps(20);
    EXPECT_EQ(c.object->transform().position(), held);
    // Moved while out of the simulation; on return the body must start from the new place and not
    // from where it left.
    c.object->transform().SetPosition({3.0f, 5.0f, 0.0f});
    c.object->SetActive(true);
    EXPECT_EQ(world.bodyCount(), 1);
    Step();
    EXPECT_NEAR(c.object->transform().position().x, 3.0f, 1e-5f);
    EXPECT_LT(c.object->transform().position().y, 5.0f);
}

TEST_F(PhysicsTest, ColliderOnAChildMovesWithTheBodyAndStandsItOnATile) {
    MakeTile(CellPosition(0, 0));
    auto& go = engine::GameObject::Create("Body");
    go.transform().SetPosition({0.0f, 1.0f, 0.0f});
    auto& body = go.AddComponent<engine::Rigidbody>();
    body.SetFreezeRotation(true);
    auto& child = engine::GameObject::Create("Shape", &go.transform());
    child.transform().SetLocalPosition({0.0f, 0.5f, 0.0f});
    // Centre 0.5 up and radius 0.5 put the sphere's bottom at the parent's origin, so the parent
    // comes to rest at height 0. The child has no body of its own and reports the parent's.
    child.AddComponent<engine::SphereCollider>(0.5f);
    Steps(80);
    EXPECT_NEAR(go.transform().position().y, -0.0f, 0.02f) << "sphere bottom on the tile top";
    EXPECT_EQ(body.GetComponent<engine::Rigidbody>(), &body);
    EXPECT_EQ(child.GetComponent<engine::SphereCollider>()->attachedRigidbody(), &body);
}

TEST_F(PhysicsTest, DestroyingTheBodyLeavesItsCollidersStatic) {
    Character c = MakeCharacter({0.0f, 0.0f, 0.0f});
    auto& world = engine::PhysicsWorld::Current();
    // A collider that belongs to a body is not counted as static.
    EXPECT_EQ(world.staticColliderCount(), 0);
    engine::Destroy(*c.body);
    // The frame lets the destruction take effect before the counts are read.
    StepFrame();
    EXPECT_EQ(world.bodyCount(), 0);
    EXPECT_EQ(world.staticColliderCount(), 1);
    EXPECT_EQ(c.capsule->attachedRigidbody(), nullptr);
    // A dynamic body dropped on it now lands on the former character.
    Character other = MakeCharacter({0.0f, 3.0f, 0.0f}, "Other");
    Steps(80);
    // Both capsules stand on the same vertical axis, so the rounded bottom meets the rounded top
    // dead centre and the newcomer balances at the lower one's height of 1.2.
    EXPECT_NEAR(other.object->transform().position().y, kCapsuleHeight, 0.03f);
}

// Same scenario in two fresh runs: positions are equal bit for bit.
void BuildScenario() {
    for (int row = -2; row <= 2; ++row)
        for (int col = -2; col <= 2; ++col) MakeTile(CellPosition(col, row));
    // The five start 0.3 apart in x, closer than two radii, and at rising heights, so they can run
    // into each other on the way down. Their velocities follow from the index: C0 gets (-1, 0, 0),
    // C1 (0, 0, 0.5), and C4 gets zero, so its Mover does nothing.
    for (int i = 0; i < 5; ++i) {
        Character c = MakeCharacter(
            {0.3f * static_cast<float>(i) - 0.6f, 1.0f + 0.7f * static_cast<float>(i), 0.1f * i},
            "C" + std::to_string(i));
        auto& mover = c.object->AddComponent<Mover>();
        mover.body = c.body;
        mover.velocity = {static_cast<float>(i % 3) - 1.0f, 0.0f, 0.5f * static_cast<float>(i % 2)};
    }
}

TEST_F(PhysicsTest, SameScenarioGivesTheSamePositionsBitForBit) {
    auto run = [this] {
        BuildScenario();
        StepSeconds(3.0);
        std::vector<Vector3> out;
        // Filtering by body leaves out the tiles. Results come in the order of the world's object
        // list, which has to be the same in both runs for the comparison to pair them up.
        for (const auto& obj : world().objects())
            if (obj->GetComponent<engine::Rigidbody>() != nullptr) out.push_back(obj->transform().position());
        return out;
    };
    const std::vector<Vector3> first = run();
    Restart();
    const std::vector<Vector3> second = run();
    // Checked before the memory comparison, which would read past the end of a shorter second
    // vector.
    ASSERT_EQ(first.size(), 5u);
    ASSERT_EQ(first.size(), second.size());
    // Comparing bytes is stricter than comparing values: 0.0 and -0.0 would count as different.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(Vector3)), 0);
}

TEST_F(PhysicsTest, ContinuousDetectionStopsAFastBodyThatDiscreteLetsThrough) {
    const std::pair<engine::CollisionDetectionMode, bool> cases[] = {
        {engine::CollisionDetectionMode::Discrete, false},
        {engine::CollisionDetectionMode::ContinuousSpeculative, true},
        {engine::CollisionDetectionMode::Continuous, true},
    };
    int i = 0;
    for (auto [mode, lands] : cases) {
        // Each mode gets its own tile and ball, 5 units from the last, so leftovers from one case
        // cannot affect another.
        const float x = 5.0f * static_cast<float>(i++);
        MakeTile(CellPosition(0, 0) + Vector3(x, 0.0f, 0.0f));
        auto& ball = engine::GameObject::Create("Ball");
        ball.transform().SetPosition({x, 3.0f, 0.0f});
        auto& body = ball.AddComponent<engine::Rigidbody>();
        ball.AddComponent<engine::SphereCollider>(0.1f);
        body.SetCollisionDetectionMode(mode);
        body.SetVelocity({0.0f, -80.0f, 0.0f});  // 1.6 a step: more than the tile and the ball together
        Steps(20);
        // A landed ball rests with its centre one radius, 0.1, above the tile's top; one that got
        // through is far below the tile's underside at -0.35.
        if (lands)
            EXPECT_NEAR(ball.transform().position().y, 0.1f, 0.03f) << static_cast<int>(mode);
        else
            EXPECT_LT(ball.transform().position().y, -1.0f);
    }
}

// A character's body has one collider and never turns, so the simulation uses the capsule itself as
// the body's shape. The same body with a second, tiny sphere inside the capsule (which never touches
// anything first) goes through a compound of two: both must end up in the same place.
TEST_F(PhysicsTest, OneColliderBodyMovesLikeTheSameBodyBuiltAsACompound) {
    // Both hooks are plain function pointers, so the lambdas given for them cannot capture; what
    // they need arrives through the character and the step number.
    struct Scenario {
        const char* name;
        void (*build)();                 // the level around the character
        Vector3 start;                   // the character's feet
        void (*drive)(Character&, int);  // called before each step
    };
    const auto floorOfTiles = [] {
        for (int row = -3; row <= 3; ++row)
            for (int col = -3; col <= 3; ++col)
                if (col != 2) MakeTile(CellPosition(col, row));  // a gap two columns to the east
    };
    const Scenario scenarios[] = {
        {"drop and rest", floorOfTiles, {0.1f, 1.5f, 0.0f}, [](Character&, int) {}},
        {"walk across seams, then off the edge onto the floor below",
         floorOfTiles,
         {0.0f, 0.05f, 0.0f},
         [](Character& c, int step) {
             // The lower floor, with its top at -3, belongs to this scenario alone, so it is made
             // here on the first call and not in the shared level.
             if (step == 0) {
                 auto& floor = engine::GameObject::Create("Floor");
                 floor.transform().SetPosition({0.0f, -3.5f, 0.0f});
                 floor.AddComponent<engine::BoxCollider>(Vector3(20.0f, 1.0f, 20.0f));
             }
             // Thirty-five moves of 0.12 add up to 4.2 along z, past the last row of tiles. The
             // remaining 75 steps leave time to fall and settle.
             if (step >= 10 && step < 45)
                 c.body->MovePosition(c.object->transform().position() + Vector3(0.0f, 0.0f, 0.12f));
         }},
        {"fast fall, continuous",
         floorOfTiles,
         {0.0f, 6.0f, 0.0f},
         [](Character& c, int step) {
             // Set before the first step, so the whole fall runs at about 1.4 a step, four times
             // the tile's thickness.
             if (step == 0) {
                 c.body->SetCollisionDetectionMode(engine::CollisionDetectionMode::ContinuousSpeculative);
                 c.body->SetVelocity({0.0f, -70.0f, 0.0f});
             }
         }},
        {"kinematic move and turn",
         floorOfTiles,
         {0.0f, 0.5f, 0.0f},
         [](Character& c, int step) {
             if (step == 0) c.body->SetIsKinematic(true);
             // At step 0 the target equals the start, (0, 0.5, 0), so there is no initial jump.
             // From there it follows a circle of radius 1 around z = -1 while rising 0.01 a step.
             const float a = 0.05f * static_cast<float>(step);
             c.body->MovePosition({std::sin(a), 0.5f + 0.01f * static_cast<float>(step), std::cos(a) - 1.0f});
             c.body->MoveRotation(engine::quat::Euler(0.0f, 10.0f * static_cast<float>(step), 0.0f));
         }},
        {"teleported by its transform",
         floorOfTiles,
         {0.0f, 0.05f, 0.0f},
         [](Character& c, int step) {
             // Dropped onto another part of the floor in mid-run, with 90 steps left to settle.
             if (step == 30) c.object->transform().SetPosition({-1.0f, 1.0f, 0.88f});
         }},
    };
    for (const Scenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        // Plays one scenario from an empty world and returns the final position and rotation. The
        // two runs differ in nothing but the extra sphere, so a difference in the outcome comes
        // from how the body's shape is built.
        const auto run = [&](bool compound) {
            Restart();
            scenario.build();
            Character c = MakeCharacter(scenario.start);
            if (compound) c.object->AddComponent<engine::SphereCollider>(0.01f).SetCenter({0.0f, 0.5f, 0.0f});
            for (int step = 0; step < 120; ++step) {
                scenario.drive(c, step);
                Step();
            }
            // After a step the body and its transform must agree exactly, in either form.
            EXPECT_EQ(c.body->position(), c.object->transform().position());
            return std::pair{c.object->transform().position(), c.object->transform().rotation()};
        };
        const auto [direct, directTurn] = run(false);
        const auto [compound, compoundTurn] = run(true);
        EXPECT_NEAR(direct.x, compound.x, 2e-3f);
        EXPECT_NEAR(direct.y, compound.y, 2e-3f);
        EXPECT_NEAR(direct.z, compound.z, 2e-3f);
        // A quaternion and its negative describe the same rotation, hence the absolute value.
        EXPECT_NEAR(std::abs(glm::dot(directTurn, compoundTurn)), 1.0f, 1e-5f);
    }
}

TEST_F(PhysicsTest, ColliderReparentedUnderABodyJoinsItAndLeavesWithIt) {
    Character c = MakeCharacter({0.0f, 10.0f, 0.0f});
    auto& hat = engine::GameObject::Create("Hat");
    // The box's bottom is at 11.35 and the capsule's top at 11.2, so the two start without
    // touching.
    hat.transform().SetPosition({0.0f, 11.5f, 0.0f});
    auto& box = hat.AddComponent<engine::BoxCollider>(Vector3(0.3f));
    Step();
    EXPECT_EQ(box.attachedRigidbody(), nullptr);
    hat.transform().SetParent(&c.object->transform());
    // Ownership is checked after a step here, once the new parent has been taken in.
    Step();
    EXPECT_EQ(box.attachedRigidbody(), c.body);
    // The hat must move from the static set to the body, not be counted in both.
    EXPECT_EQ(engine::PhysicsWorld::Current().staticColliderCount(), 0);
    hat.transform().SetParent(nullptr);
    Step();
    EXPECT_EQ(box.attachedRigidbody(), nullptr);
    EXPECT_EQ(engine::PhysicsWorld::Current().staticColliderCount(), 1);
}

TEST_F(PhysicsTest, BodyAddedAfterItsCollidersTakesThemAlong) {
    MakeTile(CellPosition(0, 0));
    auto& go = engine::GameObject::Create("Late");
    go.transform().SetPosition({0.0f, 2.0f, 0.0f});
    auto& capsule = go.AddComponent<engine::CapsuleCollider>(kCapsuleRadius, kCapsuleHeight);
    capsule.SetCenter({0.0f, kCapsuleHeight * 0.5f, 0.0f});
    auto& sensor = engine::GameObject::Create("Sensor", &go.transform());
    auto& trigger = sensor.AddComponent<engine::SphereCollider>(0.2f);
    trigger.SetIsTrigger(true);
    Steps(5);
    // Without a body the colliders are static, so nothing falls.
    EXPECT_FLOAT_EQ(go.transform().position().y, 2.0f) << "static so far";
    auto& body = go.AddComponent<engine::Rigidbody>();
    body.SetFreezeRotation(true);
    // No step in between: adding the body must claim the object's own collider and the child's
    // trigger straight away.
    EXPECT_EQ(capsule.attachedRigidbody(), &body);
    EXPECT_EQ(trigger.attachedRigidbody(), &body);
    Steps(80);
    // The trigger now travels with the body but must not bear its weight, so the feet settle on
    // the tile through the capsule.
    EXPECT_NEAR(go.transform().position().y, 0.0f, 0.02f);
}

}  // namespace
}  // namespace tt::test
