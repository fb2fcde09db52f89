// The tiles under the runners: a tile drops one second after first contact and fades out, several
// characters on one tile, rebuilding a missing tile with a brick, hopping without one, taking the
// brick lying on a tile, and the dip and spring back of the graphics.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/particle_system.h"
#include "framework/tween/case_memory.h"
#include "framework/tween/tween.h"
#include "framework/tween/tween_case.h"
#include "tests/game/flow/flow_scene.h"
#include "tests/support/headless_world.h"

namespace {

using Korvane::Hex;
using tt::test::FlowScene;
using tt::test::FlowSceneSetup;

// Stands in for a character: what the cell rules ask of one, and a record of what they did.
class TestCharacter : public engine::Behaviour {
public:
    // Set directly by a test to give the character its supply. RemoveBrick lowers it, but AddBrick
    // leaves it alone, so a brick picked up from a tile shows only in takenBricks.
    int bricks = 0;
    int autoJumps = 0;
    std::vector<BrickBehavior*> takenBricks;
    // Stays empty until RemoveBrick really spends a brick, so a test can tell a laid brick from a
    // refused call.
    std::optional<engine::Vector3> laidBrickAt;

    bool HasBrick() const { return bricks > 0; }
    void OnAutoJump() { ++autoJumps; }
    void AddBrick(BrickBehavior* brick) { takenBricks.push_back(brick); }
    // With no bricks left it returns before it records a position or calls back, so the count does
    // not drop below zero. The callback runs inside the call and only when immediately is true;
    // otherwise it is dropped without being run.
    void RemoveBrick(const engine::Vector3& position, const engine::Quaternion& /*rotation*/,
                     bool immediately, std::function<void()> onCompleted) {
        if (bricks == 0) return;
        --bricks;
        laidBrickAt = position;
        if (immediately && onCompleted) onCompleted();
    }
};

class PlatformTest : public tt::test::HeadlessWorld {
protected:
    explicit PlatformTest(float chanceOfSingleBrick = 0.0f) {
        FlowSceneSetup setup;
        setup.withGameController = false;
        setup.chanceOfSingleBrickSpawn = chanceOfSingleBrick;
        scene_ = std::make_unique<FlowScene>(setup);
        StepFrame();
        LevelController::LoadLevel(setup.levels.front());
        // The cells are looked up after the load because they belong to the loaded level. A test
        // that loads again has to fetch its cell again instead of using these pointers.
        ground_ = FlowScene::Cell(1, {0, 0});
        border_ = FlowScene::Cell(1, {1, 0});
        first_ = &engine::GameObject::Create("First").AddComponent<TestCharacter>();
        second_ = &engine::GameObject::Create("Second").AddComponent<TestCharacter>();
    }

    static float Alpha(const Hex& hex) { return hex.platform->Alpha(); }
    // The height is local to the tile, so 0 is the resting pose on whichever storey it lies, and a
    // dip reads negative, down to -0.15 at its end.
    static float GraphicsHeight(const Hex& hex) { return hex.platform->graphicsTransform->localPosition().y; }
    // The x axis stands for the whole scale: 1 at rest and 0.95 when fully dipped.
    static float GraphicsScale(const Hex& hex) { return hex.platform->graphicsTransform->localScale().x; }

    // Owns the scene. The pointers below only borrow the cells and the characters, and the tests
    // do not free them.
    std::unique_ptr<FlowScene> scene_;
    Hex* ground_ = nullptr;
    Hex* border_ = nullptr;
    TestCharacter* first_ = nullptr;
    TestCharacter* second_ = nullptr;
};

TEST_F(PlatformTest, CellsStartInTheLookOfTheirType) {
    ASSERT_NE(ground_, nullptr);
    ASSERT_NE(border_, nullptr);
    EXPECT_EQ(ground_->State(), HexState::Active);
    EXPECT_TRUE(FlowScene::Solid(*ground_));
    EXPECT_FLOAT_EQ(Alpha(*ground_), 1.0f);
    EXPECT_EQ(border_->State(), HexState::Disabled);
    EXPECT_FALSE(FlowScene::Solid(*border_));
    EXPECT_FLOAT_EQ(Alpha(*border_), 0.0f);
    EXPECT_TRUE(border_->platform->gameObject().activeSelf())
        << "a missing tile keeps its object for a rebuild";
    EXPECT_TRUE(ground_->platform->gameObject().CompareTag("Platform"));
    EXPECT_EQ(ground_->platform->transform().position(), ground_->worldPos);
}

// The cell does not time the second by itself here: a delayed call stands in for the character's
// sensor and sends the step-off. The samples sit just before and just after that moment to pin
// down when the tile drops.
TEST_F(PlatformTest, TileStoodOnDropsOneSecondAfterFirstContactAndFadesOutInAFifthOfASecond) {
    ground_->SteppedOn(*first_);
    // The character's sensor reports the end of its second on the cell as a step-off.
    Korvane::Tween::DelayedCall(
        1.0f, [this] { ground_->SteppedOff(*first_, false); }, true);

    StepSeconds(0.5);
    // The bounds here are looser than the full dip of -0.15 and 0.95, so the check asks only that
    // the tile has clearly sunk and shrunk.
    EXPECT_LT(GraphicsHeight(*ground_), -0.1f) << "the tile dips under the character";
    EXPECT_LT(GraphicsScale(*ground_), 0.97f);
    StepSeconds(0.45);
    EXPECT_EQ(ground_->State(), HexState::Active);
    EXPECT_TRUE(FlowScene::Solid(*ground_));

    // 0.5 + 0.45 + 0.06 makes 1.01 s, just past the delayed call. The fade has then run for about
    // a hundredth of a second out of its fifth, so the cell is already Disabled while its alpha is
    // still above zero.
    StepSeconds(0.06);
    EXPECT_EQ(ground_->State(), HexState::Disabled);
    EXPECT_FALSE(FlowScene::Solid(*ground_)) << "the collider goes at once, so the character falls";
    EXPECT_GT(Alpha(*ground_), 0.0f) << "the fade has only begun";
    EXPECT_TRUE(ground_->steppedCharacters.empty());

    StepSeconds(0.2);
    EXPECT_FLOAT_EQ(Alpha(*ground_), 0.0f);
    EXPECT_NEAR(GraphicsHeight(*ground_), 0.0f, 1e-4f) << "the last one off springs the tile back";
    EXPECT_NEAR(GraphicsScale(*ground_), 1.0f, 1e-4f);
}

TEST_F(PlatformTest, TileFlashesInItsLastHalfSecondAndDropsWithAPuffInItsOwnColour) {
    PlatformBehaviour& tile = *ground_->platform;
    tile.SetVisual(engine::Color(0.2f, 0.4f, 0.6f, 1.0f));
    const engine::Color own = tile.BaseColor();
    // The sum of the channels rises as a colour moves toward white: the colour set above gives 0.2
    // + 0.4 + 0.6 = 1.2, and white gives 3.
    const auto whiteness = [](const engine::Color& c) { return c.r + c.g + c.b; };
    EXPECT_EQ(tile.Color(), own);

    // Warn takes the time left before the drop, not the time already spent on the tile, so 0.7 is
    // still outside the warning.
    tile.Warn(0.7f);
    EXPECT_EQ(tile.Color(), own) << "no warning before the last half second";
    // Half a pulse into the warning: the brightest point.
    tile.Warn(PlatformBehaviour::kWarningTime - 0.5f / PlatformBehaviour::kWarningPulsesPerSecond);
    EXPECT_GT(whiteness(tile.Color()), whiteness(own) + 0.1f) << "the tile flashes toward white";
    EXPECT_FLOAT_EQ(tile.Color().a, own.a);
    // One whole pulse into the warning the brightness has gone up and come down again, so the tile
    // shows its own colour.
    tile.Warn(PlatformBehaviour::kWarningTime - 1.0f / PlatformBehaviour::kWarningPulsesPerSecond);
    EXPECT_NEAR(whiteness(tile.Color()), whiteness(own), 1e-3f) << "and pulses back";
    // Leaves the tile at its brightest, so the colour check after the drop can pass only if the
    // drop clears the flash.
    tile.Warn(PlatformBehaviour::kWarningTime - 0.5f / PlatformBehaviour::kWarningPulsesPerSecond);

    ASSERT_NE(tile.dropPuff, nullptr);
    EXPECT_EQ(tile.dropPuff->particleCount(), 0);
    ground_->SteppedOn(*first_);
    ground_->SteppedOff(*first_, false);
    EXPECT_EQ(ground_->State(), HexState::Disabled);
    EXPECT_EQ(tile.Color(), own) << "a dropped tile keeps its own colour";
    EXPECT_GT(tile.dropPuff->particleCount(), 0) << "the drop raises a puff";

    const int puffed = tile.dropPuff->particleCount();
    // The character has already left and the tile is already Disabled, so this repeated step-off
    // must change nothing.
    ground_->SteppedOff(*first_, false);
    EXPECT_EQ(tile.dropPuff->particleCount(), puffed) << "a missing tile does not puff again";
}

// One way of leaving a tile. isGraphicStepOff goes straight to SteppedOff: true when the character
// walked away, false when its second ran out. The two expectations are separate, because a tile
// can drop and still spring back.
struct StepOffCase {
    bool secondStaysOn;
    bool isGraphicStepOff;
    HexState stateAfter;
    bool springsBack;
};

// Two rules are crossed here. The tile stays Active only if the last character on it walks away; a
// step-off after the full second, or one that leaves somebody behind, disables it. The graphics
// spring back whenever nobody is left, whatever the state has become.
TEST_F(PlatformTest, LeavingATileFollowsWhoIsStillOnItAndWhy) {
    const StepOffCase cases[] = {
        {false, true, HexState::Active, true},     // walked on alone: the tile stays
        {false, false, HexState::Disabled, true},  // its second ran out: the tile drops
        {true, true, HexState::Disabled, false},   // walked on while another stays: drops under them
        {true, false, HexState::Disabled, false},
    };
    for (const StepOffCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "others on it " << c.secondStaysOn << ", moved " << c.isGraphicStepOff);
        // Three of the four rows leave the cell Disabled, so each row loads the level again to
        // start from an Active tile with nobody on it.
        LevelController::LoadLevel(*LevelController::level);
        Hex* hex = FlowScene::Cell(1, {0, 0});
        hex->SteppedOn(*first_);
        if (c.secondStaysOn) hex->SteppedOn(*second_);
        // Long enough for the dip to finish, so the height is at -0.15 when the first character
        // leaves.
        StepSeconds(0.4);

        hex->SteppedOff(*first_, c.isGraphicStepOff);
        EXPECT_EQ(hex->State(), c.stateAfter);
        EXPECT_EQ(FlowScene::Solid(*hex), c.stateAfter == HexState::Active);
        EXPECT_EQ(hex->steppedCharacters.size(), c.secondStaysOn ? 1u : 0u);
        StepSeconds(0.3);
        // Above -0.01 means that the graphics are back at rest. While the second character stays
        // on, they remain far below that bound.
        EXPECT_EQ(GraphicsHeight(*hex) > -0.01f, c.springsBack);
    }
}

TEST_F(PlatformTest, LastCharacterOffADroppedTileOnlySpringsItBack) {
    ground_->SteppedOn(*first_);
    ground_->SteppedOn(*second_);
    ground_->SteppedOff(*first_, true);
    ASSERT_EQ(ground_->State(), HexState::Disabled);
    // The tile was already Disabled when the first character walked off, so this step-off only
    // empties the list and must not bring the tile back.
    ground_->SteppedOff(*second_, true);
    EXPECT_EQ(ground_->State(), HexState::Disabled);
    EXPECT_TRUE(ground_->steppedCharacters.empty());
    // A character that is not on the tile changes nothing.
    ground_->SteppedOff(*first_, false);
    EXPECT_EQ(ground_->State(), HexState::Disabled);
}

// Stepping on a Disabled cell with a brick in hand spends exactly one brick, 3 to 2, and enters
// the builder in steppedCharacters, so a later step-off finds it. The hop is the other branch and
// must not be taken as well.
TEST_F(PlatformTest, CharacterWithBricksRebuildsAMissingTileAndStandsOnIt) {
    first_->bricks = 3;
    border_->SteppedOn(*first_);

    EXPECT_EQ(border_->State(), HexState::Active);
    EXPECT_TRUE(FlowScene::Solid(*border_)) << "solid at once";
    EXPECT_EQ(first_->bricks, 2);
    ASSERT_TRUE(first_->laidBrickAt.has_value());
    EXPECT_EQ(*first_->laidBrickAt, border_->platform->transform().position());
    ASSERT_EQ(border_->steppedCharacters.size(), 1u);
    EXPECT_EQ(border_->steppedCharacters.front(), first_);
    EXPECT_EQ(first_->autoJumps, 0);

    EXPECT_FLOAT_EQ(Alpha(*border_), 1.0f) << "the tile is opaque at once";
    // No frame has run since SteppedOn, so this reads the very pose from which the pop-in starts.
    EXPECT_NEAR(GraphicsScale(*border_), PlatformBehaviour::kPopStartScale, 1e-4f) << "and pops in";
    StepSeconds(0.1);
    const float growing = GraphicsScale(*border_);
    EXPECT_GT(growing, PlatformBehaviour::kPopStartScale + 0.1f);
    // Together with the 0.1 s above this makes 0.35 s, enough for both the pop-in and the dip to
    // end. The scale settles at kDipScale and not at 1, because the builder is standing on the
    // tile.
    StepSeconds(0.25);
    EXPECT_FLOAT_EQ(Alpha(*border_), 1.0f);
    EXPECT_NEAR(GraphicsScale(*border_), PlatformBehaviour::kDipScale, 1e-3f)
        << "to the size of a dipped tile";
    EXPECT_LT(GraphicsHeight(*border_), -0.05f) << "under its builder";
}

// The character keeps its default of 0 bricks, so HasBrick is false and the cell asks for a hop
// instead of a rebuild. It is not entered in steppedCharacters, because it never stood there.
TEST_F(PlatformTest, CharacterWithoutBricksHopsOverAMissingTile) {
    border_->SteppedOn(*first_);
    EXPECT_EQ(first_->autoJumps, 1);
    EXPECT_EQ(border_->State(), HexState::Disabled);
    EXPECT_FALSE(FlowScene::Solid(*border_));
    EXPECT_TRUE(border_->steppedCharacters.empty());
}

TEST_F(PlatformTest, TileRebuiltWhileFadingOutIsOpaqueAgainAtOnce) {
    ground_->SteppedOn(*first_);
    ground_->SteppedOff(*first_, false);
    // Six frames end partway through the fade. The two asserts below make sure of that, since a
    // fade that had already ended would prove nothing about interrupting it.
    StepFrames(6);
    const float halfWay = Alpha(*ground_);
    ASSERT_GT(halfWay, 0.0f);
    ASSERT_LT(halfWay, 1.0f);

    // The rebuild needs this one brick; without it the character would hop and the tile would go
    // on fading.
    second_->bricks = 1;
    ground_->SteppedOn(*second_);
    EXPECT_FLOAT_EQ(Alpha(*ground_), 1.0f);
    // Time enough for the old fade to reach zero if the rebuild had left it running.
    StepFrames(12);
    EXPECT_FLOAT_EQ(Alpha(*ground_), 1.0f) << "the old fade-out does not go on";
    EXPECT_EQ(ground_->State(), HexState::Active);
}

TEST_F(PlatformTest, SecondDipRestartsFromTheCurrentPoseTowardTheSameTarget) {
    PlatformBehaviour& tile = *ground_->platform;
    tile.OnStep();
    StepSeconds(0.1);
    const float partWay = GraphicsHeight(*ground_);
    tile.OnStep();
    StepFrame();
    // A dip that started again from rest would jump up toward 0 and read higher than partWay.
    EXPECT_LE(GraphicsHeight(*ground_), partWay);
    StepSeconds(0.35);
    // The target is the fixed height of -0.15. Were it measured from the pose at the second step,
    // the tile would end lower with every repeated step.
    EXPECT_NEAR(GraphicsHeight(*ground_), -0.15f, 1e-4f);
    EXPECT_NEAR(GraphicsScale(*ground_), 0.95f, 1e-4f);
}

TEST_F(PlatformTest, ShowingAnOpaqueTileSolidEndsItsFadeAtOnce) {
    PlatformBehaviour& tile = *ground_->platform;
    bool completed = false;
    tile.ChangeTransparency(1.0f, false, [&] { completed = true; });
    // The tile is already at the alpha asked for, yet the callback does not run inside the call:
    // it comes with the next frame.
    EXPECT_FALSE(completed);
    StepFrame();
    EXPECT_TRUE(completed);
    EXPECT_FLOAT_EQ(Alpha(*ground_), 1.0f);
}

TEST_F(PlatformTest, FadeTowardAPartialAlphaEnds) {
    PlatformBehaviour& tile = *ground_->platform;
    bool completed = false;
    tile.ChangeTransparency(0.5f, false, [&] { completed = true; });
    // A little longer than the fade's fifth of a second. The fade has to stop and report at 0.5,
    // not only at the two ends, 0 and 1.
    StepSeconds(0.25);
    EXPECT_TRUE(completed);
    EXPECT_FLOAT_EQ(Alpha(*ground_), 0.5f);
}

// The tile keeps pointers to its running tween cases and has to clear them when the tweens end,
// since a pointer still held would keep the finished case's block out of the free lists. Comparing
// the free block count before and after each row shows such a leak.
TEST_F(PlatformTest, ATileLetsGoOfItsTweensOnceTheyEndSoItPinsNoFinishedCase) {
    PlatformBehaviour& tile = *ground_->platform;
    struct Row {
        const char* name;
        std::function<void()> start;
        float seconds;  // long enough for the tweens to end
    };
    const Row rows[] = {
        {"dip", [&] { tile.OnStep(); }, 0.35f},
        {"spring back", [&] { tile.OnStepOff(); }, 0.25f},
        {"pop-in", [&] { tile.SetActiveState(false); }, 0.3f},
        {"dip over a pop-in",
         [&] {
             // The dip begins while the pop-in is still running, so by the end of this row the
             // tile has to have let go of the tweens of both.
             tile.SetActiveState(false);
             tile.OnStep();
         },
         0.35f},
    };
    // Once through first, so that the free lists hold what these tweens take.
    for (const Row& row : rows) {
        row.start();
        StepSeconds(row.seconds);
    }
    // The count while none of these tweens is running. A block still pinned after a row would show
    // as a lower number.
    const std::size_t parked = Korvane::case_memory::FreeBlockCount();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.start();
        // Each of the four rows animates the scale, so scaleCase is the one pointer that can be
        // checked for all of them.
        ASSERT_NE(tile.scaleCase, nullptr);
        EXPECT_TRUE(tile.scaleCase->isActive) << "a running tween is held";
        StepSeconds(row.seconds);
        EXPECT_EQ(tile.scaleCase, nullptr);
        EXPECT_EQ(tile.moveCase, nullptr);
        EXPECT_EQ(tile.popCase, nullptr);
        EXPECT_EQ(Korvane::case_memory::FreeBlockCount(), parked) << "every case block is back";
    }
    EXPECT_NEAR(GraphicsHeight(*ground_), -0.15f, 1e-4f) << "the last dip still ends where it did";
    EXPECT_NEAR(GraphicsScale(*ground_), 0.95f, 1e-4f);

    // Killed by a reset of the tile: let go at once, and given back by the loop's pass.
    tile.OnStep();
    // Called in the middle of the dip: the pointers are cleared inside the call, but the blocks
    // are counted only after a frame. The height goes straight back to 0 instead of springing
    // there.
    tile.ResetPlatfrom();
    EXPECT_EQ(tile.scaleCase, nullptr);
    EXPECT_EQ(tile.moveCase, nullptr);
    StepFrame();
    EXPECT_EQ(Korvane::case_memory::FreeBlockCount(), parked);
    EXPECT_FLOAT_EQ(GraphicsHeight(*ground_), 0.0f);
}

// The chance has to reach the base constructor, because the level is loaded there and a later
// change would come too late for its tiles. At 1 the tile under test carries a brick.
class PlatformWithBricksTest : public PlatformTest {
protected:
    PlatformWithBricksTest() : PlatformTest(1.0f) {}
};

TEST_F(PlatformWithBricksTest, CharacterTakesTheBrickLyingOnATile) {
    ASSERT_TRUE(ground_->HasBrick());
    // Taken before the step, because afterwards the cell no longer holds the brick and could not
    // say which one it was.
    BrickBehavior* brick = ground_->brick.get();
    ground_->SteppedOn(*first_);
    ASSERT_EQ(first_->takenBricks.size(), 1u);
    EXPECT_EQ(first_->takenBricks.front(), brick);
    EXPECT_FALSE(ground_->HasBrick());
    EXPECT_EQ(ground_->steppedCharacters.size(), 1u);
    // Stepping on again (a repeat report) takes nothing more and adds the character again.
    ground_->SteppedOn(*first_);
    EXPECT_EQ(first_->takenBricks.size(), 1u);
    EXPECT_EQ(ground_->steppedCharacters.size(), 2u);
}

}  // namespace
