// The flow's authored values: the shipped section reads cleanly, and a bad value names its file and
// field while the others still apply.
#include "game/flow/flow_settings.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/content.h"
#include "engine/core/game_object.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_controller.h"
#include "tests/support/headless_world.h"

namespace {

// Checks the flow settings through both ways in: Load, which takes a file path, and FromJson,
// which takes a parsed document and the file name to quote in messages. Good input is compared
// with a direct read of the same JSON and with the fields of newly added controllers; bad input is
// compared with a default-constructed FlowSettings. The fixture's log is the other witness, so it
// is cleared between the cases that share a test.
class FlowSettingsTest : public tt::test::HeadlessWorld {};

TEST_F(FlowSettingsTest, ShippedSectionReadsWithoutProblemsAndSeedsTheControllers) {
    const FlowSettings settings = FlowSettings::Load();
    EXPECT_EQ(log.ErrorCount(), 0);
    nlohmann::json file;
    std::string error;
    ASSERT_TRUE(engine::content::ReadJson("settings/game.json", file, error)) << error;
    EXPECT_EQ(settings.useNicknames, file["flow"]["useNicknames"].get<bool>());
    EXPECT_FLOAT_EQ(settings.chanceOfMultyBrickSpawn, file["flow"]["chanceOfMultyBrickSpawn"].get<float>());

    // No frame is stepped after the controllers are added, so their values must be in place as
    // soon as AddComponent returns.
    engine::GameObject& object = engine::GameObject::Create("Controllers");
    const LevelController& level = object.AddComponent<LevelController>();
    const GameController& game = object.AddComponent<GameController>();
    EXPECT_FLOAT_EQ(level.chanceOfSingleBrickSpawn, settings.chanceOfSingleBrickSpawn);
    EXPECT_FLOAT_EQ(level.chanceOfMultyBrickSpawn, settings.chanceOfMultyBrickSpawn);
    EXPECT_FLOAT_EQ(level.chanceOfCoinSpawn, settings.chanceOfCoinSpawn);
    EXPECT_EQ(game.useNicknames, settings.useNicknames);
}

TEST_F(FlowSettingsTest, BadValuesAreNamedAndKeepTheirDefaults) {
    const FlowSettings defaults;
    const nlohmann::json json = {{"flow",
                                  {{"useNicknames", false},
                                   {"chanceOfSingleBrickSpawn", 1.5},
                                   {"chanceOfMultyBrickSpawn", "often"},
                                   {"chanceOfCoinSpawn", 0.4}}}};
    // 1.5 is a number but is refused as a chance, and "often" is not a number at all; each costs
    // one error and falls back alone, while the false and the 0.4 beside them still apply.
    const FlowSettings settings = FlowSettings::FromJson(json, "settings/game.json");
    EXPECT_FALSE(settings.useNicknames);
    EXPECT_FLOAT_EQ(settings.chanceOfCoinSpawn, 0.4f);
    EXPECT_FLOAT_EQ(settings.chanceOfSingleBrickSpawn, defaults.chanceOfSingleBrickSpawn);
    EXPECT_FLOAT_EQ(settings.chanceOfMultyBrickSpawn, defaults.chanceOfMultyBrickSpawn);
    EXPECT_TRUE(log.Contains("settings/game.json: field 'flow.chanceOfSingleBrickSpawn'"));
    EXPECT_TRUE(log.Contains("settings/game.json: field 'flow.chanceOfMultyBrickSpawn'"));
    EXPECT_EQ(log.ErrorCount(), 2);

    log.Clear();
    const FlowSettings missing = FlowSettings::FromJson(nlohmann::json::object(), "settings/game.json");
    EXPECT_EQ(missing.useNicknames, defaults.useNicknames);
    // The closing quote right after flow makes this match the missing section itself and not one
    // of its fields.
    EXPECT_TRUE(log.Contains("settings/game.json: field 'flow'"));

    log.Clear();
    FlowSettings::Load("settings/no_such_file.json");
    EXPECT_TRUE(log.Contains("settings/no_such_file.json"));
}

}  // namespace
