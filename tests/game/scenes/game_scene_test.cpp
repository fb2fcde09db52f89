// The game scene as the start-up loads it: what it holds and how its parts are wired (pools, map,
// player, stick, camera, water), the stick and the bot steering the player, and level loads that
// reuse the pooled objects.
#include <cmath>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "framework/pool/pool_manager.h"
#include "game/characters/camera_behavior.h"
#include "game/characters/floating_joystick.h"
#include "game/characters/player_behaviour.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_controller.h"
#include "game/scenes/autoplay_bot.h"
#include "game/world/colors_database.h"
#include "game/world/hex_map.h"
#include "tests/app/game/game_run.h"

namespace {

using nlohmann::json;

// Drives the loaded game from outside with JSON commands and checks the result on the live
// instances and in the reported state. SetUp waits for the main menu, and StartMatch presses play
// and waits for the HUD, which steering needs because input on the menu does not move the player.
// A stick command holds its direction until another replaces it, so tests send zeros to let go.
// Time passes through wait and step commands, and a finger is a down, drag and up sequence with
// frames stepped in between.
class GameSceneTest : public tt::test::GameRun {
protected:
    void SetUp() override { ASSERT_TRUE(WaitForPage("UIMainMenu")); }

    void StartMatch() {
        ASSERT_EQ(Send({{"cmd", "press"}, {"button", "TapToPlayButton"}})["ok"], true);
        ASSERT_TRUE(WaitForPage("UIGame"));
    }
    static engine::Vector3 PlayerPosition() { return PlayerBehaviour::instance->transform().position(); }
};

TEST_F(GameSceneTest, HoldsTheLevelPoolsMapPlayerStickCameraAndWater) {
    for (const char* pool : {"Platform", "Brick", "Coin", "Enemy"})
        EXPECT_NE(Korvane::PoolManager::GetPoolByName(pool), nullptr) << pool;
    // Checked with ASSERT because the next line dereferences the level. The extra storey there is
    // the start storey, which the map holds on top of the level's own layers.
    ASSERT_NE(LevelController::level, std::nullopt);
    EXPECT_EQ(Korvane::HexMap::MapLayersList().size(), LevelController::level->layers.size() + 1);
    EXPECT_NE(ColorsDatabase::instance, nullptr);

    ASSERT_NE(PlayerBehaviour::instance, nullptr);
    EXPECT_NE(PlayerBehaviour::instance->floatingJoystick, nullptr);
    const ActiveHex& start = LevelController::SpawnLayer().island.activeHexes.front();
    // Only the place on the ground is compared, with a small tolerance; the player's height is
    // left out.
    EXPECT_NEAR(PlayerPosition().x, start.position.x, 0.05f);
    EXPECT_NEAR(PlayerPosition().z, start.position.z, 0.05f);

    ASSERT_NE(LevelController::instance->waterTransform, nullptr);
    EXPECT_FLOAT_EQ(LevelController::instance->waterTransform->position().y,
                    LevelController::DisableHeight() + LevelController::kWaterAboveDisableHeight);

    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(CameraBehavior::instance, nullptr);
    // The player is standing still on the menu, so the camera has to sit at exactly its authored
    // offset, within 0.01 on each axis.
    const engine::Vector3 offset = camera->transform().position() - PlayerPosition();
    const engine::Vector3 authored = CameraBehavior::instance->positionOffset;
    EXPECT_NEAR(offset.x, authored.x, 0.01f);
    EXPECT_NEAR(offset.y, authored.y, 0.01f);
    EXPECT_NEAR(offset.z, authored.z, 0.01f);
}

TEST_F(GameSceneTest, TheHeldStickRunsThePlayerThatWayAndLettingGoStopsIt) {
    StartMatch();
    const engine::Vector3 from = PlayerPosition();
    ASSERT_EQ(Send({{"cmd", "stick"}, {"x", 1.0}, {"y", 0.0}})["ok"], true);
    Send({{"cmd", "wait"}, {"seconds", 0.3}});
    const engine::Vector3 moved = PlayerPosition();
    EXPECT_GT(moved.x - from.x, 0.5f);
    EXPECT_LT(std::fabs(moved.z - from.z), 0.2f);

    ASSERT_EQ(Send({{"cmd", "stick"}, {"x", 0.0}, {"y", 0.0}})["ok"], true);
    // A short allowance for the run to end before the resting position is taken; over the next 0.2
    // s the player may drift by less than 0.05.
    Send({{"cmd", "wait"}, {"seconds", 0.1}});
    const engine::Vector3 stopped = PlayerPosition();
    Send({{"cmd", "wait"}, {"seconds", 0.2}});
    EXPECT_LT(std::fabs(PlayerPosition().x - stopped.x), 0.05f);
}

TEST_F(GameSceneTest, AFingerDraggedAnywhereRunsThePlayerTheWayItMoved) {
    StartMatch();
    struct Case {
        float fromX, fromY;  // screen pixels, origin top-left
        float dx, dy;
        // The vector's y holds world z.
        engine::Vector2 expected;  // world x and z
    };
    // Screen y grows downwards, so the second row's finger, going from y 300 to 100, moves up the
    // screen and must send the player towards +z. The starting points are spread out because the
    // stick has to work wherever the finger lands.
    const Case cases[] = {
        {300, 1500, 200, 0, {1, 0}},
        {800, 300, 0, -200, {0, 1}},
        {540, 960, -200, 0, {-1, 0}},
        {150, 1800, 0, 200, {0, -1}},
    };
    for (const Case& c : cases) {
        const engine::Vector3 from = PlayerPosition();
        Send({{"cmd", "down"}, {"x", c.fromX}, {"y", c.fromY}});
        // A frame between press and drag lets the game take the press at its own point, from which
        // the drag is then measured.
        Send({{"cmd", "step"}, {"frames", 1}});
        Send({{"cmd", "drag"}, {"x", c.fromX + c.dx}, {"y", c.fromY + c.dy}});
        Send({{"cmd", "step"}, {"frames", 8}});
        Send({{"cmd", "up"}, {"x", c.fromX + c.dx}, {"y", c.fromY + c.dy}});
        // The release gets its own frame, so the next case starts with no finger down.
        Send({{"cmd", "step"}, {"frames", 1}});
        const engine::Vector3 to = PlayerPosition();
        const float mx = to.x - from.x, mz = to.z - from.z;
        const float length = std::sqrt(mx * mx + mz * mz);
        // Has to hold before the divisions below: a player who barely moved has no meaningful
        // direction, and a length of zero cannot be divided by.
        ASSERT_GT(length, 0.3f) << "finger at " << c.fromX << "," << c.fromY;
        EXPECT_NEAR(mx / length, c.expected.x, 0.1f) << "finger at " << c.fromX << "," << c.fromY;
        EXPECT_NEAR(mz / length, c.expected.y, 0.1f) << "finger at " << c.fromX << "," << c.fromY;
    }
}

TEST_F(GameSceneTest, OnTheMenuNeitherAFingerNorTheHeldStickMovesThePlayer) {
    const engine::Vector3 start = PlayerPosition();
    ASSERT_EQ(Send({{"cmd", "stick"}, {"x", 1.0}, {"y", 0.0}})["ok"], true);
    Send({{"cmd", "wait"}, {"seconds", 0.5}});
    Send({{"cmd", "down"}, {"x", 100}, {"y", 1500}});
    // The stick from above is still held while the finger moves 300 pixels to the right in ten
    // steps, so both inputs are tried together.
    for (int i = 1; i <= 10; ++i) {
        Send({{"cmd", "drag"}, {"x", 100 + 30 * i}, {"y", 1500}});
        Send({{"cmd", "step"}, {"frames", 3}});
    }
    EXPECT_NEAR(PlayerPosition().x, start.x, 0.01f);
    EXPECT_NEAR(PlayerPosition().z, start.z, 0.01f);
    EXPECT_EQ(State()["gameplayActive"], false);
}

TEST_F(GameSceneTest, TheBotKeepsThePlayerRunningAndLetsGoWhenTurnedOff) {
    StartMatch();
    ASSERT_EQ(Send({{"cmd", "autoplay"}, {"on", true}})["ok"], true);
    engine::Vector3 last = PlayerPosition();
    // At most eight waits of half a second, 4 s in all. The loop also ends with the match, since
    // the bot then has nothing left to run for.
    for (int second = 0; second < 8 && LevelController::IsGameplayActive(); ++second) {
        Send({{"cmd", "wait"}, {"seconds", 0.5}});
        const engine::Vector3 now = PlayerPosition();
        // Height is left out, so falling to a lower storey does not pass for running.
        const float dx = now.x - last.x, dz = now.z - last.z;
        EXPECT_GT(std::sqrt(dx * dx + dz * dz), 0.3f) << "standing still after " << second << " s";
        last = now;
    }
    ASSERT_EQ(Send({{"cmd", "autoplay"}, {"on", false}})["ok"], true);
    // The bot steers through the player's own stick, so turning it off must also release that
    // stick, or the player would keep running.
    EXPECT_FALSE(PlayerBehaviour::instance->floatingJoystick->IsSimulated());
}

TEST_F(GameSceneTest, ALevelLoadReusesThePooledObjects) {
    StartMatch();
    // Losing on purpose: straight off the edge of every storey.
    ASSERT_EQ(Send({{"cmd", "stick"}, {"x", 0.0}, {"y", 1.0}})["ok"], true);
    ASSERT_TRUE(WaitFor([](const json& s) { return Displayed(s, "UIGameOver"); }, 120.0, 0.5));
    Send({{"cmd", "stick"}, {"x", 0.0}, {"y", 0.0}});
    // Taken once the match is over, so the comparison at the end covers just the reload:
    // rebuilding the same level must not create a single new object.
    const std::uint64_t created = world().objectsCreated();
    ASSERT_EQ(PressWhenShown("NoThanksButton")["ok"], true);
    ASSERT_TRUE(WaitForPage("UIMainMenu"));
    EXPECT_EQ(State()["levelId"], 0);
    EXPECT_EQ(world().objectsCreated(), created);
}

}  // namespace
