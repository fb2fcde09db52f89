// The characters' authored values: read from their section, bad values named by file and field
// with the default kept, and the shipped file read without complaint.
#include "game/characters/character_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/content.h"
#include "tests/support/headless_world.h"

namespace {

// Each test loads the character settings and checks two things: the values that came back and the
// errors logged on the way. Tests of bad input first write their own game.json into a scratch
// content folder and point the content root at it, so the write has to come before the load.
// Expected fallbacks come from a default-constructed CharacterSettings, so the tests keep holding
// when a default changes.
class CharacterSettingsTest : public tt::test::HeadlessWorld {
protected:
    // Call this once per test at most: a second call would save the scratch folder as the previous
    // root, and TearDown would then restore the wrong one.
    void Write(const std::string& json) {
        root_ = dataDir() / "content";
        std::filesystem::create_directories(root_ / "settings");
        // The stream is a temporary, so it is closed and flushed at the end of this statement,
        // before a load can read the file.
        std::ofstream(root_ / "settings" / "game.json") << json;
        previous_ = engine::content::Root();
        engine::content::SetRoot(root_);
    }
    void TearDown() override {
        // An empty previous_ means the test never called Write, so the root was not changed.
        if (!previous_.empty()) engine::content::SetRoot(previous_);
    }

    std::filesystem::path root_, previous_;
};

TEST_F(CharacterSettingsTest, ShippedValuesReadCleanly) {
    const CharacterSettings s = CharacterSettings::Load();
    EXPECT_EQ(log.ErrorCount(), 0);
    EXPECT_GT(s.movementSpeed, 0.0f);
    EXPECT_GT(s.jumpForce.y, 0.0f);
    // Pinned exactly, while the other fields only have to be positive and can be tuned freely.
    EXPECT_EQ(s.botsAmount, 10);
    EXPECT_GT(s.enemy.speed, 0.0f);
}

TEST_F(CharacterSettingsTest, BadValuesAreNamedAndKeepTheirDefaults) {
    // Four fields are wrong: text and a boolean in place of numbers, a two-element array, and a
    // negative count. The three good ones sit among them to show that one bad field does not
    // discard its neighbours.
    Write(R"({"flow": {}, "characters": {"movementSpeed": "fast", "jumpForce": [0, 100],
              "minBricksAmountAfterRevive": -1, "botsAmount": 4,
              "joystick": {"deadZone": 0.3}, "enemy": {"speed": 2.5, "thinkingDelay": true}}})");
    const CharacterSettings defaults;
    const CharacterSettings s = CharacterSettings::Load();
    EXPECT_EQ(s.movementSpeed, defaults.movementSpeed);
    EXPECT_EQ(s.jumpForce, defaults.jumpForce);
    EXPECT_EQ(s.minBricksAmountAfterRevive, defaults.minBricksAmountAfterRevive);
    EXPECT_EQ(s.enemy.thinkingDelay, defaults.enemy.thinkingDelay);
    EXPECT_EQ(s.botsAmount, 4);
    EXPECT_FLOAT_EQ(s.joystickDeadZone, 0.3f);
    EXPECT_FLOAT_EQ(s.enemy.speed, 2.5f);
    EXPECT_EQ(log.ErrorCount(), 4);
    for (const char* field : {"characters.movementSpeed", "characters.jumpForce",
                              "characters.minBricksAmountAfterRevive", "characters.enemy.thinkingDelay"})
        EXPECT_EQ(
            log.Count(engine::LogLevel::Error, std::string("settings/game.json: field '") + field + "'"), 1)
            << field;
}

// Values that would abort, stall or break play: each named with its field, the default kept.
TEST_F(CharacterSettingsTest, ValuesOutsideTheirRangesKeepTheirDefaults) {
    // Here the types are right and only the size is wrong. 1e39 exceeds the largest float, about
    // 3.4e38, while 2147483647 still fits a 32-bit int and so has to be refused by a range check.
    Write(R"({"characters": {"movementSpeed": 1e39, "botsAmount": 2147483647,
              "minBricksAmountAfterRevive": 1001, "joystick": {"deadZone": 2, "handleRange": 0},
              "enemy": {"speed": -5, "thinkingDelay": -0.1, "senceDepth": 51, "rotationSpeed": 1e39}}})");
    const CharacterSettings defaults;
    const CharacterSettings s = CharacterSettings::Load();
    EXPECT_EQ(s.movementSpeed, defaults.movementSpeed);
    EXPECT_EQ(s.botsAmount, defaults.botsAmount);
    EXPECT_EQ(s.minBricksAmountAfterRevive, defaults.minBricksAmountAfterRevive);
    EXPECT_EQ(s.joystickDeadZone, defaults.joystickDeadZone);
    EXPECT_EQ(s.joystickHandleRange, defaults.joystickHandleRange);
    EXPECT_EQ(s.enemy.speed, defaults.enemy.speed);
    EXPECT_EQ(s.enemy.thinkingDelay, defaults.enemy.thinkingDelay);
    EXPECT_EQ(s.enemy.senceDepth, defaults.enemy.senceDepth);
    // The rotation speed is read from the "enemy" object but stored beside it, not inside s.enemy.
    EXPECT_EQ(s.enemyRotationSpeed, defaults.enemyRotationSpeed);
    for (const char* field :
         {"characters.movementSpeed", "characters.botsAmount", "characters.minBricksAmountAfterRevive",
          "characters.joystick.deadZone", "characters.joystick.handleRange", "characters.enemy.speed",
          "characters.enemy.thinkingDelay", "characters.enemy.senceDepth", "characters.enemy.rotationSpeed"})
        EXPECT_EQ(
            log.Count(engine::LogLevel::Error, std::string("settings/game.json: field '") + field + "'"), 1)
            << field;
    // Nine bad fields give nine errors in total, so nothing else was reported.
    EXPECT_EQ(log.ErrorCount(), 9);
}

TEST_F(CharacterSettingsTest, AMissingFileOrSectionGivesTheDefaults) {
    Write(R"({"flow": {}})");
    const CharacterSettings s = CharacterSettings::Load();
    EXPECT_EQ(s.botsAmount, CharacterSettings().botsAmount);
    EXPECT_EQ(log.ErrorCount(), 0);
    // The error count runs on from the first load: a missing section is silent, a missing file
    // logs one error.
    const CharacterSettings missing = CharacterSettings::Load("settings/none.json");
    EXPECT_EQ(missing.movementSpeed, CharacterSettings().movementSpeed);
    EXPECT_EQ(log.ErrorCount(), 1);
}

}  // namespace
