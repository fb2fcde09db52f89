// A static collider is brought up to date in the simulation only when its transform or a parent of
// it changed. Every way of changing its world pose must reach it: a character resting on a floor
// falls once the floor is taken away by any of them, and lands on it at its new place.
#include <gtest/gtest.h>

#include "tests/engine/physics/physics_fixture.h"

namespace tt::test {
namespace {

using engine::Vector3;

struct Floor {
    engine::GameObject* top;     // grandparent
    engine::GameObject* middle;  // parent
    engine::GameObject* floor;   // the collider's object
};

// A 4 x 1 x 4 box with its top at y = 0, two levels below the origin's objects.
Floor MakeFloor() {
    auto& top = engine::GameObject::Create("Top");
    auto& middle = engine::GameObject::Create("Middle", &top.transform());
    auto& floor = engine::GameObject::Create("Floor", &middle.transform());
    floor.transform().SetLocalPosition({0.0f, -0.5f, 0.0f});
    floor.AddComponent<engine::BoxCollider>(Vector3(4.0f, 1.0f, 4.0f));
    return {&top, &middle, &floor};
}

TEST_F(PhysicsTest, AStaticColliderFollowsEveryChangeOfItsWorldPose) {
    struct Way {
        const char* name;
        void (*move)(const Floor&);  // takes the floor 20 units east
    };
    const Way ways[] = {
        {"its own transform",
         [](const Floor& f) {
             f.floor->transform().SetPosition({20.0f, -0.5f, 0.0f});
         }},
        {"its parent",
         [](const Floor& f) {
             f.middle->transform().SetLocalPosition({20.0f, 0.0f, 0.0f});
         }},
        {"its grandparent",
         [](const Floor& f) {
             f.top->transform().SetPosition({20.0f, 0.0f, 0.0f});
         }},
        {"its grandparent turning about a pivot",
         [](const Floor& f) {
             f.top->transform().SetPosition({10.0f, 0.0f, 0.0f});
             f.middle->transform().SetLocalPosition({-10.0f, 0.0f, 0.0f});  // the floor still in place
             f.top->transform().SetRotation(engine::quat::Euler(0.0f, 180.0f, 0.0f));
         }},
        {"a new parent standing elsewhere",
         [](const Floor& f) {
             auto& elsewhere = engine::GameObject::Create("Elsewhere");
             elsewhere.transform().SetPosition({20.0f, 0.0f, 0.0f});
             f.floor->transform().SetParent(&elsewhere.transform(), false);
         }},
        {"its old parent moved after it left for a new one",
         [](const Floor& f) {
             auto& root = engine::GameObject::Create("Root");
             f.middle->transform().SetParent(&root.transform(), true);
             root.transform().SetPosition({20.0f, 0.0f, 0.0f});
             f.top->transform().SetPosition({-20.0f, 0.0f, 0.0f});  // no longer above it
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        Restart();
        const Floor f = MakeFloor();
        Character resting = MakeCharacter({0.0f, 0.05f, 0.0f}, "Resting");
        Steps(25);
        ASSERT_NEAR(resting.object->transform().position().y, 0.0f, 0.02f);
        way.move(f);
        Character dropped = MakeCharacter({20.0f, 0.5f, 0.0f}, "Dropped");
        Steps(40);
        EXPECT_LT(resting.object->transform().position().y, -1.0f) << "the floor left from under it";
        EXPECT_NEAR(dropped.object->transform().position().y, 0.0f, 0.02f) << "the floor stands there now";
    }
}

const Vector3 kWide(12.0f, 1.0f, 12.0f);

// A floor that turns about the vertical every step, as a coin spins, is only moved; a new size from
// any transform on its chain, or a new chain, must still reach its shape.
TEST_F(PhysicsTest, ATurningStaticColliderPicksUpANewScaleOrChain) {
    struct Way {
        const char* name;
        void (*grow)(const Floor&);  // makes the floor 48 wide, its top still at y = 0
    };
    const Way ways[] = {
        {"its grandparent grows", [](const Floor& f) { f.top->transform().SetLocalScale(kWide); }},
        {"its parent grows", [](const Floor& f) { f.middle->transform().SetLocalScale(kWide); }},
        {"it grows itself", [](const Floor& f) { f.floor->transform().SetLocalScale(kWide); }},
        {"a larger new parent",
         [](const Floor& f) {
             auto& large = engine::GameObject::Create("Large");
             large.transform().SetLocalScale(kWide);
             f.floor->transform().SetParent(&large.transform(), false);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        Restart();
        const Floor f = MakeFloor();
        Character resting = MakeCharacter({0.0f, 0.05f, 0.0f}, "Resting");
        int degrees = 0;
        const auto turningSteps = [&](int n) {
            for (int i = 0; i < n; ++i) {
                f.floor->transform().SetLocalRotation(
                    engine::quat::AngleAxis(static_cast<float>(++degrees), engine::vec::up));
                Steps(1);
            }
        };
        turningSteps(25);
        ASSERT_NEAR(resting.object->transform().position().y, 0.0f, 0.02f);
        way.grow(f);
        Character far = MakeCharacter({20.0f, 0.5f, 0.0f}, "Far");
        turningSteps(40);
        EXPECT_NEAR(resting.object->transform().position().y, 0.0f, 0.05f);
        EXPECT_NEAR(far.object->transform().position().y, 0.0f, 0.05f) << "the floor reaches it now";
    }
}

TEST_F(PhysicsTest, ParentsMoveFreelyOnceTheirWatchedChildrenAreGone) {
    const Floor f = MakeFloor();
    Character c = MakeCharacter({0.0f, 0.05f, 0.0f});
    Steps(10);
    engine::DestroyImmediate(*f.floor);
    f.top->transform().SetPosition({5.0f, 0.0f, 0.0f});
    f.middle->transform().SetLocalPosition({1.0f, 0.0f, 0.0f});
    // A new floor under the same parents is followed again.
    auto& again = engine::GameObject::Create("Again", &f.middle->transform());
    again.transform().SetLocalPosition({-6.0f, -0.5f, 0.0f});
    again.AddComponent<engine::BoxCollider>(Vector3(4.0f, 1.0f, 4.0f));
    Steps(40);
    EXPECT_NEAR(c.object->transform().position().y, 0.0f, 0.02f);
    f.top->transform().SetPosition({25.0f, 0.0f, 0.0f});
    Steps(40);
    EXPECT_LT(c.object->transform().position().y, -1.0f);
}

}  // namespace
}  // namespace tt::test
