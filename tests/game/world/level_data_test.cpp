/*
 * Checks how level, colour and spawn layer content gets from JSON files into memory. Some tests
 * write a small content folder, point the content root at it and load from there; others use the
 * content that is already in place or feed JSON text straight to the readers. The loaders are
 * expected to log a problem and carry on with what is usable, so the tests compare both the
 * returned data and the log. Two readers of the level format, one streaming and one working on a
 * parsed tree, are held to the same results.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "game/world/colors_database.h"
#include "game/world/level.h"
#include "game/world/level_loader.h"
#include "game/world/level_stream_reader.h"
#include "game/world/levels_database.h"
#include "tests/game/world/world_fixtures.h"
#include "tests/support/headless_world.h"

namespace {

using Korvane::Layer;
using Korvane::Level;

// Adds nothing of its own; the log that the tests query is inherited from the base.
class LevelDataTest : public tt::test::HeadlessWorld {};

// Compares field by field, with exact equality even for floats. The size checks are ASSERTs
// because the loops index both sides by the size of the first. An ASSERT leaves only this helper,
// so the calling test carries on after a mismatch.
void ExpectSameLevel(const Level& a, const Level& b) {
    EXPECT_EQ(a.fieldSize, b.fieldSize);
    EXPECT_EQ(a.enemyPositions, b.enemyPositions);
    ASSERT_EQ(a.layers.size(), b.layers.size());
    for (std::size_t i = 0; i < a.layers.size(); ++i) {
        EXPECT_EQ(a.layers[i].offsetY, b.layers[i].offsetY);
        const auto& ca = a.layers[i].island.activeHexes;
        const auto& cb = b.layers[i].island.activeHexes;
        ASSERT_EQ(ca.size(), cb.size());
        for (std::size_t j = 0; j < ca.size(); ++j) {
            EXPECT_EQ(ca[j].position, cb[j].position);
            EXPECT_EQ(ca[j].gridPosition, cb[j].gridPosition);
            EXPECT_EQ(ca[j].type, cb[j].type);
        }
    }
}

TEST_F(LevelDataTest, LevelHeightIsTheSumOfLayerHeights) {
    Level level;
    EXPECT_EQ(level.GetLevelHeight(), 0.0f);
    level.layers.resize(3);
    // Layer 0 keeps its default offset, so the expected height is 0 - 6 - 12 = -18. The result is
    // negative for storeys that go down.
    level.layers[1].offsetY = -6.0f;
    level.layers[2].offsetY = -12.0f;
    EXPECT_EQ(level.GetLevelHeight(), -18.0f);
}

TEST_F(LevelDataTest, ColourLookupsWrapAndFallBackToDefaults) {
    const LayerColors fresh;
    EXPECT_EQ(fresh.LayerColor(), engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(fresh.BorderColor(), engine::Color(0.62f, 0.62f, 0.62f, 1.0f));

    ColorsPreset preset;
    EXPECT_EQ(preset.GetColorsForLayer(3).LayerColor(), fresh.LayerColor()) << "empty preset";
    // The red channel marks the index: entry i has red 0.1 * i. With four entries, layer 4 wraps
    // to 4 % 4 = 0 and layer 6 to 6 % 4 = 2, hence red 0.2.
    for (int i = 0; i < 4; ++i) preset.layerColors.push_back(LayerColors{{0.1f * i, 0, 0, 1}, {}});
    EXPECT_EQ(preset.GetColorsForLayer(4).LayerColor().r, 0.0f);
    EXPECT_FLOAT_EQ(preset.GetColorsForLayer(6).LayerColor().r, 0.2f);

    // Has to come before Init below, after which the static lookup finds the presets of that
    // database.
    EXPECT_TRUE(ColorsDatabase::GetPresetForLevel(5).layerColors.empty()) << "no database yet";
    ColorsDatabase database;
    for (int i = 0; i < 3; ++i)
        database.colorPresets.push_back(ColorsPreset{{LayerColors{{0.1f * i, 0, 0, 1}, {}}}});
    database.Init();
    // Comparing addresses shows that the lookup hands out the stored preset itself, not a copy.
    // With three presets, level 7 gives 7 % 3 = 1.
    EXPECT_EQ(&ColorsDatabase::GetPresetForLevel(7), &database.colorPresets[1]);
    EXPECT_EQ(&ColorsDatabase::GetPresetForLevel(0), &database.colorPresets[0]);
}

TEST_F(LevelDataTest, BadLevelFilesAreSkippedWithNameAndFirstProblem) {
    tt::test::TempFolder folder;
    tt::test::WriteSmallContent(folder.path(),
                                {"level_01.json", "level_02.json", "level_03.json", "level_04.json"});
    // level_02: the centre cell listed twice (and the Border ring broken: only the first problem is named).
    Level twice = tt::test::SmallLevel();
    twice.layers[1].island.activeHexes.push_back(twice.layers[1].island.activeHexes[0]);
    // Dropping one cell after adding the duplicate leaves the cell count as it was, so the count
    // cannot give the file away.
    twice.layers[1].island.activeHexes.erase(twice.layers[1].island.activeHexes.begin() + 2);
    tt::test::WriteText(folder.path() / "levels" / "level_02.json", tt::test::LevelToJson(twice).dump());
    tt::test::WriteText(folder.path() / "levels" / "level_03.json", "{\"layers\": [");
    // level_04: storeys out of order.
    Level upsideDown = tt::test::SmallLevel();
    // The swap puts the storey at -6 first and the one at 0 second. Each storey has to lie below
    // the one before it, so the error names layers[1].
    std::swap(upsideDown.layers[0], upsideDown.layers[1]);
    tt::test::WriteText(folder.path() / "levels" / "level_04.json", tt::test::LevelToJson(upsideDown).dump());

    // The folder has to be filled before Load runs, and this scope has to be alive while it does.
    tt::test::ContentRootScope root(folder.path());
    const LevelsDatabase database = LevelsDatabase::Load();
    ASSERT_EQ(database.levels.size(), 1u);
    EXPECT_EQ(database.levelFiles, std::vector<std::string>{"level_01.json"});
    EXPECT_EQ(database.levels[0].layers.size(), 2u);
    EXPECT_TRUE(
        log.Contains("[Levels DB]: levels/level_02.json: layers[1]: grid cell (0, 0) appears more than once "
                     "(level skipped)"));
    // One error for this file, although it has two problems: checking stops at the first.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "level_02.json"), 1);
    EXPECT_TRUE(log.Contains("[Levels DB]: levels/level_03.json: not valid JSON"));
    EXPECT_TRUE(log.Contains(
        "[Levels DB]: levels/level_04.json: layers[1]: offsetY 0 is not below the layer above it (-6)"));
    EXPECT_EQ(log.ErrorCount(), 3);
}

TEST_F(LevelDataTest, UnusableFilesFallBack) {
    tt::test::TempFolder folder;
    tt::test::WriteSmallContent(folder.path(), {"level_01.json"});
    // This file is not among the names given to WriteSmallContent, so finding it in the result
    // shows that the folder was scanned.
    tt::test::WriteText(folder.path() / "levels" / "level_02.json",
                        tt::test::LevelToJson(tt::test::SmallLevel()).dump());
    tt::test::WriteText(folder.path() / "levels" / "database.json", "{\"levels\": 3}");
    // "red" is a string but not a hex colour. Only that colour falls back to its default; the
    // preset around it is kept, which is why one preset is still expected.
    tt::test::WriteText(folder.path() / "colors.json",
                        R"({"colorPresets": [{"layerColors": [{"layerColor": "red"}]}]})");
    std::filesystem::remove(folder.path() / "spawn_layer.json");
    tt::test::ContentRootScope root(folder.path());

    // The list is broken: every level file of the folder, in name order.
    EXPECT_EQ(LevelsDatabase::Load().levelFiles,
              (std::vector<std::string>{"level_01.json", "level_02.json"}));
    EXPECT_TRUE(log.Contains("levels/database.json: field 'levels': expected a list"));

    const auto colors = ColorsDatabase::Load();
    ASSERT_EQ(colors->colorPresets.size(), 1u);
    EXPECT_EQ(colors->colorPresets[0].GetColorsForLayer(0).LayerColor(), LayerColors{}.LayerColor());
    EXPECT_TRUE(
        log.Contains("colors.json: field 'colorPresets[0].layerColors[0].layerColor': expected \"#RRGGBB\" "
                     "or \"#RRGGBBAA\""));

    const Layer spawn = Korvane::LevelLoader::LoadSpawnLayer();
    EXPECT_EQ(spawn.offsetY, 7.0f);
    EXPECT_EQ(spawn.island.activeHexes.size(),
              Korvane::LevelLoader::DefaultSpawnLayer().island.activeHexes.size());
    EXPECT_TRUE(log.Contains("spawn_layer.json: cannot open the file"));
}

// A false result from the stream reader means "not handled here" and carries no message, so only
// the tree reader can explain a failure. Where both accept a text, they must give equal levels.
TEST_F(LevelDataTest, StreamReadingMatchesTreeReading) {
    auto tree = [](const std::string& text) {
        Level level;
        std::string error;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this lambda has to
        // return a Level.
        EXPECT_TRUE(Korvane::LevelLoader::ReadLevel(nlohmann::json::parse(text), "x", level, error)) << error;
        return level;
    };
    // The loop binds to a data member of the temporary database, which keeps the whole database
    // alive until the loop ends.
    for (const std::string& file : LevelsDatabase::Load().levelFiles) {
        std::string text;
        std::string error;
        ASSERT_TRUE(engine::content::ReadText("levels/" + file, text, error));
        Level streamed;
        ASSERT_TRUE(Korvane::LevelStreamReader::Read(text, streamed)) << file;
        ExpectSameLevel(streamed, tree(text));
    }
    // Other spellings the format allows: type names, unknown fields, any key order.
    const std::string variant = R"({"note": {"a": [1, {"b": 2}]}, "enemyPositions": [[1, 2]], "layers": [
        {"island": {"activeHexes": [{"type": "Hidden", "gridPosition": [0, -1], "extra": null,
                                     "position": [0, -6, -0.88]}]}, "offsetY": -6}], "fieldSize": [3, 4]})";
    Level streamed;
    ASSERT_TRUE(Korvane::LevelStreamReader::Read(variant, streamed));
    ExpectSameLevel(streamed, tree(variant));
    // Agreement between the readers would not reveal a type name that both misread, so the value
    // is checked directly.
    EXPECT_EQ(streamed.layers[0].island.activeHexes[0].type, HexType::Hidden);
    // Shapes it does not take are left to the tree reader, which names the problem.
    for (const char* odd : {R"({"layers": [{"offsetY": 0, "island": {"activeHexes": [
                                {"position": [0, 0, 0], "gridPosition": [0.5, 0], "type": 0}]}}]})",
                            R"({"layers": [{"offsetY": 0, "island": {"activeHexes": [
                                {"position": [0, 0], "gridPosition": [0, 0], "type": 0}]}}]})",
                            R"({"layers": [{"offsetY": 0, "offsetY": 1, "island": {"activeHexes": []}}]})",
                            R"({"layers": [{"offsetY": 0, "island": {"activeHexes": [{"type": 3}]}}]})",
                            R"({"layers": [{"offsetY": 0}]})", R"([{"layers": []}])", R"({"layers": [)"})
        EXPECT_FALSE(Korvane::LevelStreamReader::Read(odd, streamed)) << odd;
}

// Coordinates beyond the grid's range (which would overflow or wrap) are refused by both readers.
TEST_F(LevelDataTest, GridPositionsOutOfRangeAreRefusedByFieldName) {
    // Each row has a single bad value, so the field named in the error is unambiguous. 4294967291
    // is 2^32 - 5 and would become -5 if cut to 32 bits; 2^64 - 1 would become -1. 1048577 fits an
    // int and is refused all the same, so the permitted range is narrower than the type.
    const struct {
        const char* cell;
        const char* enemy;
        const char* field;
    } cases[] = {
        {"[2147483647, 0]", "[0, 0]", "gridPosition"},
        {"[0, 4294967291]", "[0, 0]", "gridPosition"},
        {"[-2147483648, 0]", "[0, 0]", "gridPosition"},
        {"[0, 18446744073709551615]", "[0, 0]", "gridPosition"},
        {"[1048577, 0]", "[0, 0]", "gridPosition"},
        {"[0, 0]", "[0, 2147483647]", "enemyPositions[0]"},
    };
    for (const auto& c : cases) {
        // Doubled braces are literal braces to fmt; the two single pairs take the cell and the
        // enemy position.
        const std::string text = fmt::format(R"({{"layers": [{{"offsetY": 0, "island": {{"activeHexes": [
            {{"position": [0, 0, 0], "gridPosition": {}, "type": 0}}]}}}}], "enemyPositions": [{}]}})",
                                             c.cell, c.enemy);
        Level level;
        std::string error;
        EXPECT_FALSE(Korvane::LevelLoader::ReadLevel(nlohmann::json::parse(text), "x.json", level, error))
            << c.cell;
        EXPECT_NE(error.find(c.field), std::string::npos) << error;
        EXPECT_NE(error.find("out of range"), std::string::npos) << error;
        EXPECT_FALSE(Korvane::LevelStreamReader::Read(text, level)) << c.cell;
    }
}

TEST_F(LevelDataTest, ShippedContentLoadsWithoutComplaint) {
    const LevelsDatabase levels = LevelsDatabase::Load();
    EXPECT_GE(levels.levels.size(), 12u);
    for (const Level& level : levels.levels) {
        EXPECT_GE(level.layers.size(), 3u);
        EXPECT_LE(level.layers.size(), 6u);
    }
    const Layer spawn = Korvane::LevelLoader::LoadSpawnLayer();
    EXPECT_EQ(spawn.offsetY, 7.0f);
    EXPECT_GE(spawn.island.activeHexes.size(), 11u);
    EXPECT_GE(ColorsDatabase::Load()->colorPresets.size(), 2u);
    // Has to follow all three loads. The loaders replace bad content with defaults, and a missing
    // spawn layer also yields an offset of 7, so the checks above could pass on broken files; an
    // empty error count rules that out.
    EXPECT_EQ(log.ErrorCount(), 0);
}

}  // namespace
