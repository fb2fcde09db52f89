// The settings asset: the shipped file reads cleanly, and a bad one names its file and field, after
// which the built-in defaults apply.
#include <gtest/gtest.h>

#include "engine/core/content.h"
#include "framework/prefs/prefs_settings.h"
#include "tests/support/headless_world.h"

namespace {

using Korvane::PrefsSettings;
using Korvane::SettingsContainer;
using Key = PrefsSettings::Key;
using FieldType = PrefsSettings::FieldType;
using nlohmann::json;

// Valid document the bad-asset cases start from. Its defaults differ from the built-in ones
// (Vibration false, Volume 0.25, Coins 100), so a test can tell which set is in force. LevelId
// uses index 1 and Coins index 0, against their order in the list, so a lookup that ignored the
// index would swap 4 and 100. The long default is 2^53 + 1, which a double cannot hold: read
// through one, it would end in 992.
json GoodAsset() {
    return json::parse(R"({
        "settings": {
            "settingInfos": [
                { "key": "Vibration", "fieldType": "Bool", "index": 0 },
                { "key": "Volume", "fieldType": "Float", "index": 0 },
                { "key": "LevelId", "fieldType": "Int", "index": 1 },
                { "key": "Coins", "fieldType": "Int", "index": 0 },
                { "key": "Nickname", "fieldType": "String", "index": 0 }
            ],
            "boolSettings": [ { "defaultValue": false } ],
            "floatSettings": [ { "defaultValue": 0.25 } ],
            "intSettings": [ { "defaultValue": 100 }, { "defaultValue": 4 } ],
            "stringSettings": [ { "defaultValue": "Guest" } ],
            "longSettings": [ { "defaultValue": 9007199254740993 } ],
            "doubleSettings": [ { "defaultValue": 0.1 } ],
            "dateTimeSettings": [ { "defaultValue": "2024-01-01" } ]
        }
    })");
}

class PrefsAssetTest : public tt::test::HeadlessWorld {};

TEST_F(PrefsAssetTest, ShippedAssetReadsCleanlyWithTheGameDefaults) {
    json doc;
    std::string error;
    ASSERT_TRUE(engine::content::ReadJson(PrefsSettings::kDefaultFile, doc, error)) << error;
    SettingsContainer c;
    ASSERT_TRUE(PrefsSettings::ReadContainer(doc, PrefsSettings::kDefaultFile, c, error)) << error;
    // Fatal on a wrong count, because the loop below indexes the vector without a bounds check.
    ASSERT_EQ(c.settingInfos.size(), 5u);
    const FieldType types[] = {FieldType::Bool, FieldType::Float, FieldType::Int, FieldType::Int,
                               FieldType::String};
    // Entry k must describe the key whose enum value is k, so the order of the list in the file
    // matters here.
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(c.settingInfos[k].key, static_cast<Key>(k));
        EXPECT_EQ(c.settingInfos[k].fieldType, types[k]);
    }
    // Each default is reached through the entry's own index; at() turns an index outside its list
    // into an exception.
    EXPECT_TRUE(c.boolSettings.at(c.settingInfos[0].index).defaultValue);
    EXPECT_EQ(c.floatSettings.at(c.settingInfos[1].index).defaultValue, 1.0f);
    EXPECT_EQ(c.intSettings.at(c.settingInfos[2].index).defaultValue, 0);
    EXPECT_EQ(c.intSettings.at(c.settingInfos[3].index).defaultValue, 0);
    EXPECT_EQ(c.stringSettings.at(c.settingInfos[4].index).defaultValue, "");
}

TEST_F(PrefsAssetTest, AuthoredDefaultsAndIndicesAreUsed) {
    auto asset = PrefsSettings::FromJson(GoodAsset(), "settings/test.json");
    // The static getters read the active asset, and Init is what makes this one active. The local
    // pointer has to stay alive while they are used.
    asset->Init();
    EXPECT_EQ(log.ErrorCount(), 0);
    EXPECT_FALSE(PrefsSettings::GetBool(Key::Vibration));
    EXPECT_EQ(PrefsSettings::GetFloat(Key::Volume), 0.25f);
    EXPECT_EQ(PrefsSettings::GetInt(Key::LevelId), 4);
    EXPECT_EQ(PrefsSettings::GetInt(Key::Coins), 100);
    EXPECT_EQ(PrefsSettings::GetString(Key::Nickname), "Guest");
    // No entry refers to the long and double lists, so their values are checked on the container
    // itself.
    EXPECT_EQ(asset->settings().longSettings.at(0).defaultValue, 9007199254740993LL);
    EXPECT_EQ(asset->settings().doubleSettings.at(0).defaultValue, 0.1);
    // LevelId has index 1, so the write must land in slot 1 and leave the Coins slot at 100.
    PrefsSettings::SetInt(Key::LevelId, 8);
    EXPECT_EQ(asset->settings().intSettings[1].value, 8);
    EXPECT_EQ(asset->settings().intSettings[0].value, 100);
}

TEST_F(PrefsAssetTest, BadAssetNamesFileAndFieldAndFallsBackToBuiltInDefaults) {
    struct Case {
        const char* pointer;  // JSON pointer to change
        // Replacement value; null means the last entry is erased instead of overwritten.
        json value;
        const char* field;  // the field the error must name
    };
    // Each row breaks one thing. Key "Volume" on entry 0 repeats the key of entry 1. Type "Int" on
    // entry 0 is rejected although intSettings has a slot 0. Index 5 lies outside the two int
    // slots, while index 1 is in range but already used by LevelId. 4000000000 is above the 32-bit
    // maximum of 2147483647.
    const Case cases[] = {
        {"/settings", json::array(), "settings"},
        {"/settings/settingInfos", json::object(), "settings.settingInfos"},
        {"/settings/settingInfos/4", nullptr, "settings.settingInfos"},
        {"/settings/settingInfos/0/key", "Volume", "settings.settingInfos[0].key"},
        {"/settings/settingInfos/2/key", "Level", "settings.settingInfos[2].key"},
        {"/settings/settingInfos/0/fieldType", "Int", "settings.settingInfos[0].fieldType"},
        {"/settings/settingInfos/4/fieldType", "Text", "settings.settingInfos[4].fieldType"},
        {"/settings/settingInfos/3/index", 5, "settings.settingInfos[3].index"},
        {"/settings/settingInfos/3/index", 1, "settings.settingInfos[3].index"},
        {"/settings/settingInfos/1/index", "0", "settings.settingInfos[1].index"},
        {"/settings/boolSettings/0/defaultValue", "yes", "settings.boolSettings[0].defaultValue"},
        {"/settings/intSettings/1/defaultValue", 4000000000LL, "settings.intSettings[1].defaultValue"},
        {"/settings/floatSettings/0", json::object(), "settings.floatSettings[0].defaultValue"},
        {"/settings/longSettings/0/defaultValue", 1.5, "settings.longSettings[0].defaultValue"},
        {"/settings/doubleSettings/0/defaultValue", "0.1", "settings.doubleSettings[0].defaultValue"},
        {"/settings/stringSettings", "Guest", "settings.stringSettings"},
    };
    for (const Case& c : cases) {
        json doc = GoodAsset();
        // Erasing Nickname leaves four entries, so the error has no element to point at and names
        // the list as a whole.
        if (c.value.is_null())
            doc["settings"]["settingInfos"].erase(4);
        else
            doc[json::json_pointer(c.pointer)] = c.value;
        // Cleared for each case, so the count below covers this document alone.
        log.Clear();
        auto asset = PrefsSettings::FromJson(doc, "settings/bad.json");
        // The closing quote ends the field name, so an error about 'settings.settingInfos' cannot
        // pass for one about 'settings'.
        EXPECT_EQ(log.Count(engine::LogLevel::Error,
                            std::string("[PrefsSettings]: settings/bad.json: field '") + c.field + "'"),
                  1)
            << c.pointer << "\n"
            << (log.lines().empty() ? std::string("nothing logged") : log.lines().back().text);
        asset->Init();
        // One bad field discards the whole file: in the doubleSettings case the Volume entry is
        // still a valid 0.25, yet 1.0 is expected.
        EXPECT_TRUE(PrefsSettings::GetBool(Key::Vibration)) << c.pointer;
        EXPECT_EQ(PrefsSettings::GetFloat(Key::Volume), 1.0f) << c.pointer;
        EXPECT_EQ(PrefsSettings::GetInt(Key::Coins), 0) << c.pointer;
        EXPECT_EQ(PrefsSettings::GetString(Key::Nickname), "") << c.pointer;
    }
}

TEST_F(PrefsAssetTest, MissingOrBrokenFileFallsBack) {
    // A failed load still returns an asset that can be initialised; the failure shows only in the
    // log, as one error with the path.
    auto missing = PrefsSettings::LoadAsset("settings/no_such_prefs.json");
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "settings/no_such_prefs.json"), 1);
    missing->Init();
    EXPECT_EQ(PrefsSettings::GetInt(Key::LevelId), 0);
    EXPECT_TRUE(PrefsSettings::GetBool(Key::Vibration));
}

}  // namespace
