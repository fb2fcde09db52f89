// The player: stick steering and facing, the idle rule, the revive top-up and the follow camera.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/time.h"
#include "engine/render/animator.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_label_3d.h"
#include "tests/game/characters/character_scene.h"
#include "tests/support/headless_world.h"

namespace {

using tt::test::CharacterScene;
using tt::test::CharacterSceneSetup;

class PlayerTest : public tt::test::CharacterSceneTest {
protected:
    // Looked up on every call, because a test may call Build more than once and a stored reference
    // would then point to the old player.
    PlayerBehaviour& player() { return *scene->player; }
    bool Moving() {
        return player().Animator()->GetBool(BaseCharacterBehaviour::ANIMATOR_PARAM_MOVEMENT_HASH);
    }
    // Frames of exactly one physics step each.
    void StepPhysics(int steps) {
        // One frame of 0.02 seconds per step keeps frames and physics steps in line, so five steps
        // are exactly 0.1 seconds.
        for (int i = 0; i < steps; ++i) StepFrame(0.02);
    }
};

TEST_F(PlayerTest, StickMovesAtDeflectionTimesSpeedAndTurnsTheModel) {
    struct Case {
        engine::Vector2 stick;
        bool moves;
        engine::Vector3 direction;
        float facing;
    };
    const Case cases[] = {
        {{0.0f, 0.2f}, false, {0, 0, 0}, 0.0f},    {{0.2f, 0.0f}, false, {0, 0, 0}, 0.0f},
        {{0.0f, 0.21f}, true, {0, 0, 1}, 0.0f},    {{0.0f, 1.0f}, true, {0, 0, 1}, 0.0f},
        {{1.0f, 0.0f}, true, {1, 0, 0}, 90.0f},    {{0.0f, -1.0f}, true, {0, 0, -1}, 180.0f},
        {{-1.0f, 0.0f}, true, {-1, 0, 0}, 270.0f}, {{0.5f, 0.5f}, true, {0.7071f, 0, 0.7071f}, 45.0f},
    };
    Build();
    const float speed = player().movementSpeed;
    for (const Case& c : cases) {
        // Every case starts from the same cell with the model turned to zero, so neither distance
        // nor facing can be left over from the case before.
        player().transform().SetPosition(CharacterScene::Cell(0, {0, 0})->worldPos);
        player().playerGraphics->SetLocalRotation(engine::quat::Identity());
        // Ten steps at rest come before the input, so that the measured distance holds no
        // remaining movement.
        StepPhysics(10);
        scene->stick->SetSimulatedInput(c.stick);
        const engine::Vector3 start = player().transform().position();
        StepPhysics(5);
        const engine::Vector3 moved = player().transform().position() - start;
        const float planar = std::sqrt(moved.x * moved.x + moved.z * moved.z);
        EXPECT_EQ(Moving(), c.moves) << c.stick.x << "," << c.stick.y;
        if (c.moves) {
            const float m = std::sqrt(c.stick.x * c.stick.x + c.stick.y * c.stick.y);
            EXPECT_NEAR(planar, m * speed * 0.1f, 0.02f) << c.stick.x << "," << c.stick.y;
            EXPECT_NEAR(moved.x / planar, c.direction.x, 0.02f);
            EXPECT_NEAR(moved.z / planar, c.direction.z, 0.02f);
            // The angle is read from the model, which is what turns while steering, and not from
            // the player object itself.
            EXPECT_NEAR(player().playerGraphics->eulerAngles().y, c.facing, 0.05f);
            EXPECT_FLOAT_EQ(player().Animator()->GetFloat(BaseCharacterBehaviour::ANIMATOR_PARAM_RUN_HASH),
                            m);
        } else {
            EXPECT_LT(planar, 0.001f);
        }
        // Lets go of the stick before the next case, whose steps at rest depend on it.
        scene->stick->SetSimulatedInput({0.0f, 0.0f});
        EXPECT_EQ(scene->stick->Input(), engine::vec::zero);
    }
}

// The tile under a player who stands still must go in the first physics step after more than one
// second, neither earlier nor a step later.
TEST_F(PlayerTest, IdleRuleDropsTheTilesAroundJustAfterOneStillSecond) {
    Build();
    // The one-second release of touched cells would drop the tile too; watch the idle rule alone.
    player().characterGroundCheck->SetEnabled(false);
    LevelController::SetIsGameplayActive(true);
    scene->stick->SetSimulatedInput({0.0f, 1.0f});
    StepPhysics(3);
    scene->stick->SetSimulatedInput({0.0f, 0.0f});
    Korvane::Hex* under = nullptr;
    // Twenty steps without input let the player come to rest before the time of the last move is
    // read; read sooner, it could still change.
    for (int i = 0; i < 20; ++i) StepPhysics(1);
    const float lastMove = player().LastTimePositionChanged();
    under = Korvane::HexMap::WorldPosToHex(player().CurrentLayer(), player().transform().position());
    ASSERT_NE(under, nullptr);
    ASSERT_TRUE(under->platform->platformCollider->enabled());

    float firedAt = -1.0f;
    float stillBefore = 0.0f;
    // Eighty steps are 1.6 seconds, enough for the rule to fire. The time at rest is taken before
    // each step, so on leaving the loop it tells how long the tile had still held.
    for (int i = 0; i < 80 && firedAt < 0.0f; ++i) {
        stillBefore = engine::Time::timeSinceLevelLoad() - lastMove;
        StepPhysics(1);
        if (!under->platform->platformCollider->enabled()) firedAt = engine::Time::timeSinceLevelLoad();
    }
    ASSERT_GT(firedAt, 0.0f) << "the idle rule never fired";
    // The three checks enclose the moment: at most 1 second had passed before the step, more than
    // 1 after it, and at most 1.02, which is one step later. The 1e-4 allows for float rounding.
    EXPECT_LE(stillBefore, 1.0f + 1e-4f);
    EXPECT_GT(firedAt - lastMove, 1.0f);
    EXPECT_LE(firedAt - lastMove, 1.02f + 1e-4f);
    // The cell itself keeps its state: only the tile is gone.
    EXPECT_EQ(under->State(), HexState::Active);
}

// With input disabled the idle rule must rest, even over 2.5 seconds, far beyond its limit of one.
TEST_F(PlayerTest, NoIdleRuleWithoutInput) {
    Build();
    player().characterGroundCheck->SetEnabled(false);
    LevelController::SetIsGameplayActive(true);
    player().DisableInput();
    Korvane::Hex* under = CharacterScene::Cell(0, {0, 0});
    StepSeconds(2.5);
    EXPECT_TRUE(under->platform->platformCollider->enabled());
}

// The minimum only fills up and never takes away: with a minimum of 5, a player carrying 2 comes
// back with 5, and one carrying 7 keeps 7.
TEST_F(PlayerTest, ReviveTopsTheBackpackUpToTheMinimum) {
    struct Case {
        int carried;
        int after;
    };
    for (const Case c : {Case{0, 5}, Case{2, 5}, Case{5, 5}, Case{7, 7}}) {
        Build();
        player().minBricksAmountAfterRevive = 5;
        player().backpack->SetBricks(c.carried);
        // One unit below the disable height, so the following frames end the player and there is
        // something to revive.
        player().transform().SetPosition({0.0f, LevelController::DisableHeight() - 1.0f, 0.0f});
        StepFrames(3);
        ASSERT_TRUE(player().IsDied());
        const engine::Vector3 revive = CharacterScene::Cell(2, {0, 0})->worldPos;
        PlayerBehaviour::OnRevived(revive);
        EXPECT_FALSE(player().IsDied());
        EXPECT_FALSE(player().IsKinematic());
        EXPECT_TRUE(player().IsInputActive());
        EXPECT_EQ(player().backpack->GetBricksAmount(), c.after) << c.carried;
        // An exact match is possible because no frame runs between the revive and this check.
        EXPECT_EQ(player().transform().position(), revive);
    }
}

// The stick stays pushed to the right throughout, so standing still shows that the win pose shuts
// out the input and not that there was none.
TEST_F(PlayerTest, WinPoseStopsInputAndFreezesFacingTheCamera) {
    Build();
    scene->stick->SetSimulatedInput({1.0f, 0.0f});
    StepPhysics(3);
    PlayerBehaviour::PlayWinAnimation();
    const engine::Vector3 at = player().transform().position();
    StepPhysics(5);
    EXPECT_FALSE(player().IsInputActive());
    EXPECT_TRUE(player().IsKinematic());
    EXPECT_FALSE(Moving());
    EXPECT_NEAR(player().transform().eulerAngles().y, 180.0f, 0.01f);
    EXPECT_EQ(player().transform().position(), at);
}

TEST_F(PlayerTest, CameraFollowsTheTargetAtItsOffsetAndWaitsWithoutOne) {
    Build();
    CameraBehavior& camera = *scene->camera;
    StepFrame();
    EXPECT_EQ(CameraBehavior::Target(), &player().transform());
    EXPECT_EQ(camera.transform().position(), player().transform().position() + camera.positionOffset);

    // Without a target the camera must keep its last place, even though the player is moved away
    // before the next frame.
    CameraBehavior::SetTarget(nullptr);
    const engine::Vector3 before = camera.transform().position();
    player().transform().SetPosition({5.0f, 3.0f, 5.0f});
    StepFrame();
    EXPECT_EQ(camera.transform().position(), before);
}

TEST_F(PlayerTest, NicknameLabelShowsTheSavedName) {
    Build();
    // The name is saved only after the scene was built, so the label can show it only if
    // InitNickname reads the setting again.
    Korvane::PrefsSettings::SetString(Korvane::PrefsSettings::Key::Nickname, "Runner");
    PlayerBehaviour::InitNickname();
    EXPECT_EQ(player().nicknameText->text(), "Runner");
    EXPECT_TRUE(player().nicknameText->gameObject().activeSelf());
    EXPECT_TRUE(PlayerBehaviour::outline->enabled());
}

}  // namespace
