// The shared character body: the release schedule of touched cells, the grounded test on vertical
// speed, the single death below the disable height, jumps, re-initialisation and the front sensor.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/box_collider.h"
#include "engine/render/animator.h"
#include "game/characters/character_auto_jump.h"
#include "tests/game/characters/character_scene.h"
#include "tests/support/headless_world.h"

namespace {

using tt::test::CharacterScene;
using tt::test::CharacterSceneSetup;

// Moves the player around a headless level by setting its position, its velocity and the state of
// cells directly, then steps frames and reads what the ground check and the front sensor recorded.
// A touched cell enters the ground check's schedule together with its release time, and once that
// time has passed the cell turns Disabled. Each test calls Build() first. Most then switch
// gameplay on, so that the rules run, and input off, so that the player's own moves do not blur
// the result.
class CharacterCoreTest : public tt::test::CharacterSceneTest {
protected:
    PlayerBehaviour& player() { return *scene->player; }
    Korvane::Hex* StartCell() { return CharacterScene::Cell(0, {0, 0}); }
};

TEST_F(CharacterCoreTest, StandingStillDropsTheCellOneSecondAfterFirstContactAndTheCharacterFalls) {
    Build();
    ASSERT_NE(StartCell(), nullptr);
    EXPECT_NEAR(player().transform().position().y, 7.0f, 0.1f);
    // The idle rule would drop the tiles too; keep input off to see the schedule alone.
    player().DisableInput();
    LevelController::SetIsGameplayActive(true);
    // Taken before the step, so the contact is stamped one frame later and the release one second
    // after that: from 2.0 the cell is due at 2.0 + 1/60 + 1.0, about 3.017.
    const float firstContact = engine::Time::unscaledTime();
    StepFrame();
    EXPECT_EQ(player().characterGroundCheck->CurrentHex(), StartCell());
    ASSERT_EQ(player().characterGroundCheck->SteppedPlatforms().size(), 1u);
    EXPECT_FLOAT_EQ(player().characterGroundCheck->SteppedPlatforms()[0].second,
                    firstContact + 1.0f / 60.0f + 1.0f);

    // One frame has passed since the reading above, so the release is one second away: 0.95
    // seconds stop just short of it and the next 0.1 go past it.
    StepSeconds(0.95);
    EXPECT_EQ(StartCell()->State(), HexState::Active);
    StepSeconds(0.1);
    EXPECT_EQ(StartCell()->State(), HexState::Disabled);
    StepSeconds(0.5);
    EXPECT_LT(player().transform().position().y, 6.0f);
}

TEST_F(CharacterCoreTest, TwoExpiredReleasesTakeTwoFrames) {
    Build();
    player().DisableInput();
    LevelController::SetIsGameplayActive(true);
    StepFrame();
    Korvane::Hex* a = StartCell();
    Korvane::Hex* b = CharacterScene::Cell(0, {1, 0});
    ASSERT_NE(b, nullptr);
    // Hand-made schedule: two cells already due.
    auto& check = *player().characterGroundCheck;
    // The step above has already scheduled the start cell, so that entry has to go before the
    // hand-made ones are put in.
    check.Clear();
    check.SetCurrentHex(a);
    // The accessor returns a const reference to the check's own list, so the cast writes straight
    // into the live schedule. A release time of 0 is already past, which makes both cells due at
    // once; still, one frame releases only one, in list order, so b drops before a.
    const_cast<std::vector<std::pair<Korvane::Hex*, float>>&>(check.SteppedPlatforms()) = {{b, 0.0f},
                                                                                           {a, 0.0f}};
    StepFrame();
    EXPECT_EQ(b->State(), HexState::Disabled);
    EXPECT_EQ(a->State(), HexState::Active);
    StepFrame();
    EXPECT_EQ(a->State(), HexState::Disabled);
}

TEST_F(CharacterCoreTest, GroundedOnlyWhileVerticalSpeedIsStrictlyBelowOne) {
    Build();
    struct Case {
        float vy;
        bool grounded;
    };
    // The limit holds in both directions and excludes 1 itself: 0.99 and -0.99 count as grounded,
    // 1.0 and -1.0 do not. No frame is stepped, so the answer comes from the velocity just set.
    for (const Case c : {Case{0.0f, true}, Case{0.99f, true}, Case{-0.99f, true}, Case{1.0f, false},
                         Case{-1.0f, false}, Case{3.0f, false}}) {
        player().Rigidbody()->SetVelocity({0.0f, c.vy, 0.0f});
        EXPECT_EQ(player().IsGrounded(), c.grounded) << c.vy;
    }
}

TEST_F(CharacterCoreTest, FallingBelowTheDisableHeightKillsOnceAndCountsOnce) {
    Build();
    LevelController::SetIsGameplayActive(true);
    const int before = LevelController::PlayersAmount();
    player().transform().SetPosition({0.0f, LevelController::DisableHeight() - 1.0f, 0.0f});
    // The player is below the height for all these frames, so a death counted per frame would take
    // off more than one.
    StepFrames(10);
    EXPECT_TRUE(player().IsDied());
    EXPECT_TRUE(player().IsKinematic());
    EXPECT_FALSE(player().IsInputActive());
    EXPECT_EQ(LevelController::PlayersAmount(), before - 1);
    EXPECT_FALSE(LevelController::IsGameplayActive());
    // A second death reported by hand must not lower the count either.
    player().OnCharacterDied();
    EXPECT_EQ(LevelController::PlayersAmount(), before - 1);
}

TEST_F(CharacterCoreTest, JumpNeedsASolidCellUnderfoot) {
    Build();
    LevelController::SetIsGameplayActive(true);
    player().DisableInput();
    // The ground check finds its cell while frames run, so the flag has no meaning before the
    // first step.
    StepFrame();
    ASSERT_TRUE(player().characterGroundCheck->IsCharacterGrounded());
    engine::Animator& animator = *player().Animator();
    player().Jump();
    EXPECT_TRUE(animator.GetTrigger(BaseCharacterBehaviour::ANIMATOR_PARAM_JUMP_HASH));
    // The animator trigger is set within Jump itself, but the upward speed is read only after the
    // physics has stepped.
    StepFrames(2);
    EXPECT_GT(player().Rigidbody()->velocity().y, 1.0f);

    // Over a missing cell the flag reads false: nothing happens.
    animator.ResetTrigger(BaseCharacterBehaviour::ANIMATOR_PARAM_JUMP_HASH);
    StartCell()->ChangeHexState(HexState::Disabled, true);
    player().characterGroundCheck->SetCurrentHex(nullptr);
    // Removes the speed left from the first jump, so that the missing cell alone accounts for the
    // flag.
    player().Rigidbody()->SetVelocity(engine::vec::zero);
    player().transform().SetPosition(StartCell()->worldPos);
    StepFrame();
    ASSERT_FALSE(player().characterGroundCheck->IsCharacterGrounded());
    // Read with no frame between it and the call, so exact equality holds as long as Jump leaves
    // the body alone.
    const engine::Vector3 v = player().Rigidbody()->velocity();
    player().Jump();
    EXPECT_FALSE(animator.GetTrigger(BaseCharacterBehaviour::ANIMATOR_PARAM_JUMP_HASH));
    EXPECT_EQ(player().Rigidbody()->velocity(), v);
}

TEST_F(CharacterCoreTest, InitOnAReusedCharacterForgetsItsSchedule) {
    Build();
    LevelController::SetIsGameplayActive(true);
    player().DisableInput();
    StepFrame();
    // Without an entry here, the empty schedule after Init would prove nothing.
    ASSERT_FALSE(player().characterGroundCheck->SteppedPlatforms().empty());
    player().transform().SetPosition({0.0f, -3.0f, 0.0f});
    player().OnCharacterDied();
    // No frame runs between Init and the checks, so Init itself must clear the schedule, the
    // current cell and the death, and set the animator's grounded flag.
    player().Init();
    EXPECT_TRUE(player().characterGroundCheck->SteppedPlatforms().empty());
    EXPECT_EQ(player().characterGroundCheck->CurrentHex(), nullptr);
    EXPECT_FALSE(player().IsDied());
    EXPECT_TRUE(player().Animator()->GetBool(BaseCharacterBehaviour::ANIMATOR_PARAM_IS_GROUNDED_HASH));
}

TEST_F(CharacterCoreTest, RestingOverAMissingCellDropsTheRimThatHoldsTheCharacter) {
    Build();
    // Alone on the start storey: the opponent would drop the cell it stands on.
    for (EnemyBehaviour* enemy : AIController::EnemiesList()) enemy->ReturnToPool();
    player().DisableInput();
    LevelController::SetIsGameplayActive(true);
    // Over a missing cell, held up by the rim of its standing neighbour to the right.
    Korvane::Hex* gap = StartCell();
    Korvane::Hex* rim = CharacterScene::Cell(0, {1, 0});
    gap->ChangeHexState(HexState::Disabled, true);
    player().transform().SetPosition(gap->worldPos + engine::Vector3(0.3f, 0.0f, 0.0f));
    player().Rigidbody()->SetVelocity(engine::vec::zero);
    // Held by reference, so the lambda below sees entries added in later frames.
    const auto& schedule = player().characterGroundCheck->SteppedPlatforms();
    const auto scheduled = [&schedule](const Korvane::Hex* hex) {
        return std::any_of(schedule.begin(), schedule.end(), [hex](const auto& e) { return e.first == hex; });
    };
    // It settles onto the rim within a few steps; from then on the rim counts as touched.
    for (int frame = 0; frame < 10 && !scheduled(rim); ++frame) StepFrame();
    // The cell underfoot is still the gap: the rim is scheduled because it holds the character up,
    // not because it became the current cell.
    ASSERT_EQ(player().characterGroundCheck->CurrentHex(), gap);
    EXPECT_TRUE(scheduled(rim));
    // Only the neighbour that bears the weight may be scheduled, not the whole ring around the
    // gap.
    gap->ForEachNeighbour([&](Korvane::Hex* n) { EXPECT_TRUE(n == rim || !scheduled(n)); }, true);
    // Covers the one-second delay counted from the touch, with 0.2 seconds to spare.
    StepSeconds(1.2);
    EXPECT_EQ(rim->State(), HexState::Disabled);
}

TEST_F(CharacterCoreTest, SunkIntoAGapOfTheStoreyAboveTheTileItHangsOnDropsToo) {
    Build();
    for (EnemyBehaviour* enemy : AIController::EnemiesList()) enemy->ReturnToPool();
    player().DisableInput();
    LevelController::SetIsGameplayActive(true);
    // Feet a quarter under the top of a gap in the first storey, the capsule against the tile to
    // the right: the character counts as on the storey below, whose cell drops from under it.
    Korvane::Hex* gap = CharacterScene::Cell(1, {0, 0});
    Korvane::Hex* rim = CharacterScene::Cell(1, {1, 0});
    Korvane::Hex* below = CharacterScene::Cell(2, {0, 0});
    gap->ChangeHexState(HexState::Disabled, true);
    // Keeps the body at the exact height set next; otherwise it would fall past the tile before
    // the check could see it.
    player().SetIsKinematic(true);
    player().transform().SetPosition(gap->worldPos + engine::Vector3(0.3f, -0.25f, 0.0f));
    StepFrame();
    // A quarter under the top already counts as the next storey, so the current cell is on storey
    // 2 although the body still sits in the gap of storey 1.
    ASSERT_EQ(player().characterGroundCheck->CurrentHex(), below);
    // With this cell gone as well, nothing stands directly below, and the tile at the side is the
    // one left holding the character.
    below->ChangeHexState(HexState::Disabled, true);
    const auto& schedule = player().characterGroundCheck->SteppedPlatforms();
    StepFrames(2);
    EXPECT_TRUE(
        std::any_of(schedule.begin(), schedule.end(), [rim](const auto& e) { return e.first == rim; }));
    gap->ForEachNeighbour(
        [&](Korvane::Hex* n) {
            EXPECT_TRUE(n == rim || std::none_of(schedule.begin(), schedule.end(),
                                                 [n](const auto& e) { return e.first == n; }));
        },
        true);
    StepSeconds(1.2);
    EXPECT_EQ(rim->State(), HexState::Disabled);
}

TEST_F(CharacterCoreTest, FallingThroughADroppedCellTouchesNoNeighbour) {
    Build();
    // Alone on the start storey: the opponent would drop the cell it stands on.
    for (EnemyBehaviour* enemy : AIController::EnemiesList()) enemy->ReturnToPool();
    player().DisableInput();
    LevelController::SetIsGameplayActive(true);
    StepFrame();
    ASSERT_EQ(player().characterGroundCheck->CurrentHex(), StartCell());
    // The cell under the standing character drops; for a step or two it still counts as grounded.
    StartCell()->ChangeHexState(HexState::Disabled, true);
    // Gathered before the fall, so that every frame's schedule can be compared with the same list.
    std::vector<Korvane::Hex*> neighbours;
    StartCell()->ForEachNeighbour([&](Korvane::Hex* n) { neighbours.push_back(n); }, true);
    ASSERT_FALSE(neighbours.empty());
    int touchedNeighbours = 0;
    // Looks after each of the 30 frames and adds up, so an entry that comes and goes in between is
    // still counted.
    for (int frame = 0; frame < 30; ++frame) {
        StepFrame();
        for (const auto& entry : player().characterGroundCheck->SteppedPlatforms())
            touchedNeighbours +=
                static_cast<int>(std::count(neighbours.begin(), neighbours.end(), entry.first));
    }
    EXPECT_EQ(touchedNeighbours, 0) << "a neighbour the character never rested on was scheduled";
    EXPECT_LT(player().transform().position().y, 6.5f) << "the character falls";
    // Longer than the one-second delay, so a neighbour scheduled as late as the last frame of the
    // loop would have dropped by now.
    StepSeconds(1.5);
    for (Korvane::Hex* n : neighbours) EXPECT_EQ(n->State(), HexState::Active);
}

TEST_F(CharacterCoreTest, TouchedCellsStillDropWhileTheCharacterIsOverNoCell) {
    Build();
    player().DisableInput();
    LevelController::SetIsGameplayActive(true);
    StepFrame();
    // The start cell has to be touched before the player leaves, or there would be no release to
    // wait for.
    ASSERT_EQ(player().characterGroundCheck->CurrentHex(), StartCell());
    // Far off the map, but kept from falling: the schedule still runs.
    player().SetIsKinematic(true);
    player().transform().SetPosition({40.0f, 7.0f, 40.0f});
    StepSeconds(1.2);
    EXPECT_EQ(StartCell()->State(), HexState::Disabled);
}

TEST_F(CharacterCoreTest, FrontSensorMeetsAStandingTileItDipsIntoAndNoMissingOne) {
    Build();
    for (EnemyBehaviour* enemy : AIController::EnemiesList()) enemy->ReturnToPool();
    player().DisableInput();
    player().SetIsKinematic(true);
    CharacterAutoJump& sensor = *player().characterAutoJump;
    // Compares collider pointers: a cell counts as met when its platform's own collider is among
    // those the sensor recorded.
    const auto met = [&](const Korvane::Hex* cell) {
        const auto& seen = sensor.GroundColliders();
        return std::find(seen.begin(), seen.end(), cell->platform->platformCollider) != seen.end();
    };
    // Holds the player so that the sensor sits over `cell`, its sphere `dip` into the storey's top.
    const auto holdSensorOver = [&](const Korvane::Hex* cell, float dip) {
        // The sensor sits at an offset from the player, so the player is moved to the wanted point
        // minus that offset, which puts the sensor exactly on the point.
        const engine::Vector3 offset = sensor.transform().position() - player().transform().position();
        // With its centre one radius above the top the sphere would just touch it; lowering the
        // centre by dip sinks it that far. A dip of 0.05 puts the lowest point 0.05 under the top.
        const engine::Vector3 at =
            cell->worldPos + engine::Vector3(0.0f, CharacterAutoJump::kRadius - dip, 0.0f);
        player().transform().SetPosition(at - offset);
        StepFrames(2);
    };
    Korvane::Hex* tile = CharacterScene::Cell(0, {1, 0});
    Korvane::Hex* gap = CharacterScene::Cell(0, {-1, 0});
    // Neither cell may be on record beforehand, or the checks below could pass on an old contact.
    ASSERT_FALSE(met(tile));
    ASSERT_FALSE(met(gap));
    holdSensorOver(tile, 0.05f);
    EXPECT_TRUE(sensor.IsGroundInFront());
    EXPECT_TRUE(met(tile));
    // Disabled before the sensor gets there, so the same dip that met the standing tile now has
    // nothing to meet.
    gap->ChangeHexState(HexState::Disabled, true);
    holdSensorOver(gap, 0.05f);
    EXPECT_FALSE(met(gap));
    for (const engine::Collider* c : sensor.GroundColliders()) EXPECT_TRUE(c->CompareTag("Platform"));
}

TEST_F(CharacterCoreTest, FrontSensorRecordsEachGroundColliderOnce) {
    Build();
    CharacterAutoJump& sensor = *player().characterAutoJump;
    engine::GameObject& tile = engine::GameObject::Create("Tile");
    tile.SetTag("Platform");
    auto& collider = tile.AddComponent<engine::BoxCollider>();
    engine::GameObject& other = engine::GameObject::Create("Wall");
    auto& wall = other.AddComponent<engine::BoxCollider>();
    // The handlers are called directly, with no physics step. The wall lacks the Platform tag, so
    // it must not count as ground.
    sensor.OnTriggerEnter(wall);
    EXPECT_FALSE(sensor.IsGroundInFront());
    sensor.OnTriggerEnter(collider);
    // A repeated enter for the same collider must not add a second entry, as the count below
    // shows.
    sensor.OnTriggerEnter(collider);
    EXPECT_TRUE(sensor.IsGroundInFront());
    const auto count =
        std::count(sensor.GroundColliders().begin(), sensor.GroundColliders().end(), &collider);
    EXPECT_EQ(count, 1);
}

}  // namespace
