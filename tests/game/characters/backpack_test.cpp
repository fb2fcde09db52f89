// The backpack's stack and flights, bricks worth five, and coin pickup by the player and opponents.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/box_collider.h"
#include "engine/render/mesh_renderer.h"
#include "tests/game/characters/character_scene.h"
#include "tests/support/headless_world.h"

namespace {

using tt::test::CharacterScene;
using tt::test::CharacterSceneSetup;

// Hands pooled bricks and coins to characters in a headless scene, steps time and checks where
// they end up. Bricks reach the stack in two ways: AddBrick starts a flight that lands only after
// enough frames, while SetBricks fills the stack at once. RemoveBrick and ClearBackpack take them
// off again. Each test calls Build() first, because player() and backpack() read through the scene
// pointer.
class BackpackTest : public tt::test::CharacterSceneTest {
protected:
    BackpackTest() : CharacterSceneTest(0.3) {}
    PlayerBehaviour& player() { return *scene->player; }
    BackpackBehavior& backpack() { return *player().backpack; }
    // Takes a brick from the pool, places it and then initialises it, so a flight started by
    // AddBrick begins from the given spot. The cast result is used unchecked: the pool must hand
    // back a BrickBehavior.
    BrickBehavior& LooseBrick(bool multy, engine::Vector3 at) {
        auto* brick = dynamic_cast<BrickBehavior*>(Korvane::PoolHandler::GetBrick());
        brick->transform().SetPosition(at);
        brick->Init(multy);
        return *brick;
    }
};

TEST_F(BackpackTest, MultyBrickLandsAsFiveStackedBricks) {
    Build();
    BrickBehavior& brick =
        LooseBrick(true, player().transform().position() + engine::Vector3(1.0f, 0.0f, 0.0f));
    player().AddBrick(&brick);
    EXPECT_FALSE(brick.trigger->enabled());
    EXPECT_FALSE(brick.multyVisuals->activeSelf());
    // AddBrick has already switched off the trigger and the multy visuals, but the count changes
    // only on landing.
    EXPECT_EQ(backpack().GetBricksAmount(), 0);
    StepSeconds(1.1);
    ASSERT_EQ(backpack().GetBricksAmount(), 5);
    // Slots lie 0.8 apart in the backpack's local space, so slot 4 sits at 4 * 0.8 = 3.2.
    const float heights[] = {0.0f, 0.8f, 1.6f, 2.4f, 3.2f};
    for (int i = 0; i < 5; ++i) {
        const engine::Transform& t = backpack().Bricks()[static_cast<std::size_t>(i)]->transform();
        EXPECT_EQ(t.parent(), &backpack().transform());
        EXPECT_NEAR(t.localPosition().y, heights[i], 1e-5f);
        EXPECT_NEAR(t.localPosition().x, 0.0f, 1e-5f);
    }
    // The brick that was picked up takes the bottom slot itself; the other four are extra bricks
    // stacked on it.
    EXPECT_EQ(backpack().Bricks()[0].get(), &brick);
}

TEST_F(BackpackTest, CarriedBricksShowAsASeparateStackCappedAtTen) {
    Build();
    // Two over the cap: bricks 10 and 11 are carried and counted, but their renderers are off.
    backpack().SetBricks(12);
    ASSERT_EQ(backpack().GetBricksAmount(), 12);
    const float brickHeight = 0.14f / BackpackBehavior::kFlightScale;  // in the backpack's space
    for (int i = 0; i < 12; ++i) {
        BrickBehavior& brick = *backpack().Bricks()[static_cast<std::size_t>(i)];
        EXPECT_EQ(brick.GetComponent<engine::MeshRenderer>()->enabled(), i < BackpackBehavior::kVisibleBricks)
            << "brick " << i;
        if (i > 0) {
            const engine::Transform& below =
                backpack().Bricks()[static_cast<std::size_t>(i - 1)]->transform();
            EXPECT_GE(brick.transform().localPosition().y - below.localPosition().y, brickHeight)
                << "bricks do not melt into one slab";
            // The absolute dot product of two unit quaternions is the cosine of half the angle
            // between them. Above 0.99 means less than about 16 degrees apart, below 0.9999 more
            // than about 1.6 degrees, so neighbours are turned slightly but visibly.
            EXPECT_GT(std::abs(glm::dot(brick.transform().localRotation(), below.localRotation())), 0.99f);
            EXPECT_LT(std::abs(glm::dot(brick.transform().localRotation(), below.localRotation())), 0.9999f)
                << "neighbours are turned apart";
        }
    }
    // Both hidden bricks are remembered before the stack changes. RemoveBrick takes the top one,
    // index 11, and ClearBackpack then lets go of index 10, so both ways out must switch the
    // renderer back on.
    BrickBehavior& hidden = *backpack().Bricks()[11];
    BrickBehavior& alsoHidden = *backpack().Bricks()[10];
    backpack().RemoveBrick(engine::Vector3(0.0f), engine::quat::Identity(), true, nullptr);
    EXPECT_TRUE(hidden.GetComponent<engine::MeshRenderer>()->enabled()) << "a laid brick shows again";
    backpack().ClearBackpack();
    EXPECT_TRUE(alsoHidden.GetComponent<engine::MeshRenderer>()->enabled()) << "a brick let go shows again";
}

TEST_F(BackpackTest, BricksInFlightTogetherEndInAdjacentSlots) {
    Build();
    backpack().SetBricks(2);
    const engine::Vector3 at = player().transform().position();
    // The brick added first is 2.0 away and the second only 0.5, so the order of landing is the
    // reverse of the order of adding.
    BrickBehavior& first = LooseBrick(false, at + engine::Vector3(2.0f, 0.0f, 0.0f));
    BrickBehavior& second = LooseBrick(false, at + engine::Vector3(0.0f, 0.0f, 0.5f));
    player().AddBrick(&first);
    player().AddBrick(&second);
    // Both aim at slot 2 while flying; the nearer lands first and takes it.
    StepSeconds(1.1);
    ASSERT_EQ(backpack().GetBricksAmount(), 4);
    EXPECT_EQ(backpack().Bricks()[2].get(), &second);
    EXPECT_EQ(backpack().Bricks()[3].get(), &first);
    // Height follows the slot taken on landing: slot 2 gives 2 * 0.8 = 1.6 and slot 3 gives 2.4.
    EXPECT_NEAR(second.transform().localPosition().y, 1.6f, 1e-5f);
    EXPECT_NEAR(first.transform().localPosition().y, 2.4f, 1e-5f);
}

TEST_F(BackpackTest, ABrickInFlightIsNotYetCarried) {
    Build();
    BrickBehavior& brick =
        LooseBrick(false, player().transform().position() + engine::Vector3(3.0f, 0.0f, 0.0f));
    player().AddBrick(&brick);
    // Three frames are too few for a brick three units away to land.
    StepFrames(3);
    EXPECT_FALSE(backpack().HasBricks());
    EXPECT_FALSE(player().HasBrick());
    // A gap met now is hopped, not built.
    Korvane::Hex* gap = CharacterScene::Cell(0, {1, 0});
    gap->ChangeHexState(HexState::Disabled, true);
    LevelController::SetIsGameplayActive(true);
    player().DisableInput();
    StepFrame();
    // Taken before the move onto the gap, so the hop is measured as a gain in upward speed and not
    // as an absolute value.
    const engine::Vector3 v0 = player().Rigidbody()->velocity();
    player().transform().SetPosition(gap->worldPos + engine::Vector3(0.0f, 0.02f, 0.0f));
    StepFrame();  // the sensor meets the gap: a hop (its push lands in the next physics step)
    // A landed brick could have filled the cell; the one still in flight must not.
    EXPECT_EQ(gap->State(), HexState::Disabled);
    StepFrames(2);
    EXPECT_GT(player().Rigidbody()->velocity().y, v0.y + 1.0f);
}

TEST_F(BackpackTest, RemoveAndSetBricksEdges) {
    Build();
    int calls = 0;
    // On an empty stack the callback is not run, so a caller cannot count on it to learn that the
    // call is over.
    backpack().RemoveBrick(engine::vec::zero, engine::quat::Identity(), true, [&calls] { ++calls; });
    EXPECT_EQ(calls, 0);
    backpack().SetBricks(0);
    // Zero and negative amounts both leave an empty stack.
    backpack().SetBricks(-3);
    EXPECT_EQ(backpack().GetBricksAmount(), 0);

    backpack().SetBricks(3);
    ASSERT_EQ(backpack().GetBricksAmount(), 3);
    // Bricks leave from the top, so the last of the three is remembered before the call.
    BrickBehavior* top = backpack().Bricks()[2].get();
    const engine::Vector3 target(4.0f, 0.0f, 4.0f);
    // No frame is stepped after this call: the callback, the move to the target, the unparenting
    // and the switch-off have all happened by the time it returns.
    backpack().RemoveBrick(target, engine::quat::Identity(), true, [&calls] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(backpack().GetBricksAmount(), 2);
    EXPECT_FALSE(top->gameObject().activeSelf());
    EXPECT_EQ(top->transform().parent(), nullptr);
    EXPECT_LT(engine::vec::Distance(top->transform().position(), target), 1e-5f);
}

TEST_F(BackpackTest, ClearingEndsFlightsSoOldBricksNeverLandInANewLevel) {
    Build();
    BrickBehavior& brick =
        LooseBrick(false, player().transform().position() + engine::Vector3(2.0f, 0.0f, 0.0f));
    player().AddBrick(&brick);
    // Leaves the brick in mid-air when the level loads. The 1.2 seconds afterwards are longer than
    // the 1.1 in which flights land in the tests above, so a surviving flight would show in the
    // count.
    StepFrames(2);
    scene->Load();  // the next level load hands every brick back to the pool and clears the backpack
    StepSeconds(1.2);
    EXPECT_EQ(backpack().GetBricksAmount(), 0);
    EXPECT_FALSE(brick.gameObject().activeSelf());
}

TEST_F(BackpackTest, CoinTouchedByAnOpponentGoesWithoutPayingThePlayerTouchPaysOne) {
    CharacterSceneSetup setup;
    setup.botsAmount = 1;
    Build(setup);
    ASSERT_EQ(AIController::EnemiesList().size(), 1u);
    EnemyBehaviour& enemy = *AIController::EnemiesList()[0];
    struct Case {
        BaseCharacterBehaviour* toucher;
        int coinsAdded;
    };
    // The opponent touches first and adds 0, then the player adds 1. Coins are compared with the
    // count at the start of each round, so the rounds do not depend on each other.
    for (const Case c : {Case{&enemy, 0}, Case{&player(), 1}}) {
        const int before = GameController::Coins();
        auto* coin = dynamic_cast<CoinBehaviour*>(Korvane::PoolHandler::GetCoin());
        ASSERT_NE(coin, nullptr);
        const engine::Vector3 place = CharacterScene::Cell(0, {-1, 0})->worldPos;
        coin->transform().SetPosition(place);
        StepFrame();
        EXPECT_TRUE(coin->IsSpinning());
        c.toucher->transform().SetPosition(place + engine::Vector3(0.0f, 0.05f, 0.0f));
        StepFrames(3);
        // The collider goes off and the payment is settled within three frames; the coin object
        // itself stays until the further 0.3 seconds have passed.
        EXPECT_FALSE(coin->BoxCollider()->enabled());
        EXPECT_EQ(GameController::Coins(), before + c.coinsAdded);
        StepSeconds(0.3);
        EXPECT_FALSE(coin->gameObject().activeSelf());
        // Clears the cell for the next round, whose coin is placed on the same spot and must meet
        // only its own toucher.
        c.toucher->transform().SetPosition(CharacterScene::Cell(0, {1, 0})->worldPos);
        StepFrames(3);
    }
}

TEST_F(BackpackTest, CoinSpinsOneDegreePerFrame) {
    Build();
    auto* coin = dynamic_cast<CoinBehaviour*>(Korvane::PoolHandler::GetCoin());
    // Far from the characters, so that nobody picks the coin up while it spins.
    coin->transform().SetPosition({30.0f, 0.0f, 30.0f});
    const float start = coin->transform().localEulerAngles().y;
    StepFrames(10);
    EXPECT_NEAR(coin->transform().localEulerAngles().y, start + 10.0f, 1e-3f);
}

}  // namespace
