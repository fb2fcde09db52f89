/*
 * Tests the content checker from both sides: the shipped content and the small fixture content
 * must give no problems, and damaged copies must give the expected ones. The damage tests build a
 * folder under a TempFolder, alter files in it, run ContentCheck::Run on the folder and compare
 * the returned problem lines by their text. The source tree is only read. Because the expected
 * lines hold names, indices and counts taken from the content, a change to the shipped files or to
 * the small fixture can call for a change here.
 */
#include "game/content/content_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/game/world/world_fixtures.h"
#include "tests/support/headless_world.h"

namespace {

using Korvane::ContentCheck;

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) out += line + "\n";
    return out;
}

TEST(ContentCheckTest, ShippedContentPasses) {
    const auto problems = ContentCheck::Run(tt::test::ContentPath(""));
    EXPECT_TRUE(problems.empty()) << Joined(problems);
}

// Applies one fault to a file of a content folder: a JSON Patch for a JSON file, text appended to a
// text file.
void ApplyFault(const std::filesystem::path& path, const std::string& change) {
    if (path.extension() != ".json") {
        // Binary mode keeps the bytes as given, such as the carriage return and line feed in one
        // of the name faults, and appending leaves the shipped names in front.
        std::ofstream(path, std::ios::binary | std::ios::app) << change;
        return;
    }
    // patch throws when a replace or remove names a path the file does not have, so a field
    // renamed in the shipped content stops the test here instead of leaving the file unharmed. The
    // rewritten file differs in layout as well, with two spaces of indent.
    nlohmann::json json;
    std::ifstream(path) >> json;
    tt::test::WriteText(path, json.patch(nlohmann::json::parse(change)).dump(2));
}

// Each authored value that would abort, stall or break play, or that the game would drop, is named
// by the file and field (or line) the game's own reader names.
TEST(ContentCheckTest, EachFaultIsReportedByFileAndField) {
    const struct {
        const char* file;
        // The numbers pick different failures. 2147483647 still fits a 32-bit int and fails only
        // the range 0..20000, while 4294967296 does not fit. 4294967291 is 2^32 - 5, which would
        // wrap to the ordinary coordinate -5 if it were cut to 32 bits. 1e39 fits a double but is
        // past the float maximum of about 3.4e38.
        const char* change;
        const char* reported;  // how the problem line starts
    } faults[] = {
        {"settings/game.json",
         R"([{"op": "replace", "path": "/flow/platformPoolSize", "value": 2147483647}])",
         "settings/game.json: field 'flow.platformPoolSize': 2147483647 is outside 0..20000"},
        {"settings/game.json", R"([{"op": "replace", "path": "/flow/brickPoolSize", "value": 20000000}])",
         "settings/game.json: field 'flow.brickPoolSize': 20000000 is outside 0..20000"},
        {"settings/game.json", R"([{"op": "replace", "path": "/flow/enemyPoolSize", "value": 4294967296}])",
         "settings/game.json: field 'flow.enemyPoolSize': integer out of range"},
        {"settings/game.json", R"([{"op": "replace", "path": "/flow/chanceOfCoinSpawn", "value": 1.5}])",
         "settings/game.json: field 'flow.chanceOfCoinSpawn': must be in [0, 1]"},
        {"settings/game.json", R"([{"op": "replace", "path": "/characters/movementSpeed", "value": 1e39}])",
         "settings/game.json: field 'characters.movementSpeed': 1e+39 is beyond the range of a float"},
        {"settings/game.json", R"([{"op": "replace", "path": "/characters/enemy/speed", "value": -5}])",
         "settings/game.json: field 'characters.enemy.speed': -5 is outside 0.1..100"},
        {"settings/game.json",
         R"([{"op": "replace", "path": "/characters/enemy/thinkingDelay", "value": -0.1}])",
         "settings/game.json: field 'characters.enemy.thinkingDelay': -0.1 is outside 0..10"},
        {"settings/game.json", R"([{"op": "replace", "path": "/characters/joystick/deadZone", "value": 2}])",
         "settings/game.json: field 'characters.joystick.deadZone': 2 is outside 0..0.9"},
        {"settings/game.json", R"([{"op": "replace", "path": "/characters/jumpForce/1", "value": 1e39}])",
         "settings/game.json: field 'characters.jumpForce': 1e+39 is beyond the range of a float"},
        {"settings/game.json", R"([{"op": "replace", "path": "/characters/botsAmount", "value": 90}])",
         "nicknames.txt: 74 usable names, but 90 opponents (botsAmount in settings/game.json) need one each"},
        {"settings/audio_settings.json",
         R"([{"op": "replace", "path": "/sounds/buttonSound/volume", "value": 1e39}])",
         "settings/audio_settings.json: field 'sounds.buttonSound.volume': 1e+39 is beyond the range of a "
         "float"},
        {"settings/audio_settings.json",
         R"([{"op": "replace", "path": "/vibrations/longVibration", "value": -1}])",
         "settings/audio_settings.json: field 'vibrations.longVibration': expected 0 or more milliseconds"},
        {"settings/prefs_settings.json",
         R"([{"op": "replace", "path": "/settings/floatSettings/0/defaultValue", "value": 1e39}])",
         "settings/prefs_settings.json: field 'settings.floatSettings[0].defaultValue': 1e+39 is beyond"},
        {"settings/init_modules.json", R"([{"op": "replace", "path": "/initModules", "value": []}])",
         "settings/init_modules.json: cannot start the game (the module list is empty)"},
        {"settings/init_modules.json", R"([{"op": "remove", "path": "/initModules/7"}])",
         "settings/init_modules.json: cannot start the game (it has no SceneLoaderInitModule"},
        {"settings/init_modules.json",
         R"([{"op": "replace", "path": "/initModules/1/tweensUpdateCount", "value": -1}])",
         "settings/init_modules.json: field 'initModules[1].tweensUpdateCount': expected 0 or more"},
        {"settings/init_modules.json",
         R"([{"op": "replace", "path": "/initModules/2/kind", "value": "Audio"}])",
         "settings/init_modules.json: entry 'initModules[2]': unknown module kind \"Audio\""},
        {"settings/ads_settings.json",
         R"([{"op": "replace", "path": "/rewardedVideoType", "value": "Video"}])",
         "settings/ads_settings.json: field 'rewardedVideoType': must be one of"},
        {"settings/ads_settings.json",
         R"([{"op": "add", "path": "/adMobContainer/testDevices/-", "value": "not-a-device"}])",
         "settings/ads_settings.json: field 'adMobContainer.testDevices': every entry must be"},
        {"settings/ads_sdk.json", R"([{"op": "replace", "path": "/fill", "value": 2}])",
         "settings/ads_sdk.json: field 'fill': fill must be a chance from 0 to 1"},
        {"settings/settings_panel.json", R"([{"op": "replace", "path": "/elementDuration", "value": -1}])",
         "settings/settings_panel.json: field 'elementDuration': -1 is outside 0..10"},
        {"settings/settings_panel.json", R"([{"op": "replace", "path": "/showEasing", "value": 31}])",
         "settings/settings_panel.json: field 'showEasing': must be an easing number from 0 to 30"},
        {"ui/main_menu_button_curves.json", R"([{"op": "replace", "path": "/showHideDuration", "value": 0}])",
         "ui/main_menu_button_curves.json: field 'showHideDuration': must be above 0"},
        {"store.json", R"([{"op": "replace", "path": "/coinsForAdsAmount", "value": 0}])",
         "store.json: field 'coinsForAdsAmount': a video must grant at least one coin"},
        {"levels/level_01.json",
         R"([{"op": "replace", "path": "/layers/0/island/activeHexes/0/gridPosition", "value": [2147483647, -10]}])",
         "levels/level_01.json: field 'layers[0].island.activeHexes[0].gridPosition'"},
        {"levels/level_01.json",
         R"([{"op": "replace", "path": "/layers/0/island/activeHexes/0/gridPosition", "value": [-5, 4294967291]}])",
         "levels/level_01.json: field 'layers[0].island.activeHexes[0].gridPosition'"},
        {"levels/database.json", R"([{"op": "replace", "path": "/levels", "value": []}])",
         "levels/database.json: field 'levels': at least one level is needed"},
        {"nicknames.txt", "Blaze;", "nicknames.txt: line 2, name 75 \"Blaze\": appears more than once"},
        {"nicknames.txt", "Ada;\r\nAbcdefghijklmnopq;",
         "nicknames.txt: line 3, name 76 \"Abcdefghijklmnopq\": has 17 characters, at most 16 fit"},
        {"nicknames.txt", "Tab\tName;", "nicknames.txt: line 2, name 75 \"Tab\\tName\": holds U+0009"},
        {"nicknames.txt", " Ada;", "nicknames.txt: line 2, name 75 \" Ada\": starts or ends with a space"},
        {"nicknames.txt", "\xff\xfe;",
         "nicknames.txt: line 2, name 75 \"\xef\xbf\xbd\xef\xbf\xbd\": holds U+FFFD"},
        {"nicknames.txt", ";", "nicknames.txt: line 2, name 75 \"\": is empty"},
    };
    // One copy serves the whole table, so each fault has to be undone before the next; otherwise
    // an earlier fault could supply or hide a later problem line.
    tt::test::TempFolder folder;
    std::filesystem::copy(tt::test::ContentPath(""), folder.path(), std::filesystem::copy_options::recursive);
    for (const auto& fault : faults) {
        const std::filesystem::path path = folder.path() / fault.file;
        const std::filesystem::path kept = folder.path() / "shipped.kept";
        std::filesystem::copy_file(path, kept, std::filesystem::copy_options::overwrite_existing);
        ApplyFault(path, fault.change);
        const auto problems = ContentCheck::Run(folder.path());
        // Only the start of a line is compared, and further problems are allowed, since one wrong
        // value can break more than one rule.
        EXPECT_TRUE(std::any_of(problems.begin(), problems.end(),
                                [&](const std::string& p) { return p.rfind(fault.reported, 0) == 0; }))
            << fault.file << " " << fault.change << "\n"
            << Joined(problems);
        // The rename replaces the faulty file and removes the kept one in a single step. EXPECT
        // above does not leave the loop, so this runs after a failed check too.
        std::filesystem::rename(kept, path);
    }
}

TEST(ContentCheckTest, SmallFixturePasses) {
    tt::test::TempFolder folder;
    // The small content is the base for the tests below; it has to pass unharmed, or their problem
    // lines could come from the fixture and not from the damage.
    tt::test::WriteSmallContent(folder.path(), {"level_01.json"});
    const auto problems = ContentCheck::Run(folder.path());
    EXPECT_TRUE(problems.empty()) << Joined(problems);
}

// Several files are broken at once and checked in one run, so a fault in one file, even JSON that
// does not parse, must not end the check of the others. level_01.json stays as written to serve as
// the control.
TEST(ContentCheckTest, ReportsEachBrokenRuleWithItsFile) {
    tt::test::TempFolder folder;
    tt::test::WriteSmallContent(folder.path(), {"level_01.json", "level_02.json", "level_03.json"});
    Korvane::Level twice = tt::test::SmallLevel();
    // Appends a second copy of the fourth cell, which the expected line names as grid cell (-1,
    // -1).
    twice.layers[0].island.activeHexes.push_back(twice.layers[0].island.activeHexes[3]);
    tt::test::WriteText(folder.path() / "levels" / "level_02.json", tt::test::LevelToJson(twice).dump());
    Korvane::Level open = tt::test::SmallLevel();
    // Dropping the last cell of the second layer takes (0, 1) out of the Border ring, so the
    // Ground cell (0, 0) is left with an open side.
    open.layers[1].island.activeHexes.pop_back();
    tt::test::WriteText(folder.path() / "levels" / "level_03.json", tt::test::LevelToJson(open).dump());
    tt::test::WriteText(folder.path() / "settings" / "broken.json", "{\"a\": }");
    tt::test::WriteText(folder.path() / "colors.json", R"({"colorPresets": []})");
    // This layer breaks two rules: it has 7 cells where 11 start tiles are needed, and its second
    // cell, which would be start tile 1, is not Ground.
    Korvane::Layer spawn = tt::test::OneTileLayer(7.0f);
    tt::test::WriteText(folder.path() / "spawn_layer.json", tt::test::LayerToJson(spawn).dump());
    // Reads, but sells too little: one colour, two default hats, nothing else.
    tt::test::WriteText(folder.path() / "store.json",
                        R"({"characterColorSkinPrice": 10, "characterHatPrice": 10,
        "coinsForAdsAmount": 0, "products": [
        {"id": 1, "productName": "Red", "page": "Page1", "type": "CharacterColorProduct", "skinColor": "#FF0000"},
        {"id": 2, "productName": "Cap", "page": "Page1", "type": "CharacterHatProduct", "model": "cap", "isDefault": true},
        {"id": 3, "productName": "Halo", "page": "Page1", "type": "CharacterHatProduct", "model": "halo", "isDefault": true}]})");

    const auto problems = ContentCheck::Run(folder.path());
    auto has = [&](const std::string& text) {
        return std::find(problems.begin(), problems.end(), text) != problems.end();
    };
    EXPECT_TRUE(has("levels/level_02.json: layers[0]: grid cell (-1, -1) appears more than once"))
        << Joined(problems);
    EXPECT_TRUE(has(
        "levels/level_03.json: layers[1]: Ground cell (0, 0) has no cell at (0, 1): the Border ring is open"))
        << Joined(problems);
    EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [](const std::string& p) {
        return p.rfind("settings/broken.json: not valid JSON", 0) == 0;
    })) << Joined(problems);
    EXPECT_TRUE(has("colors.json: field 'colorPresets': at least one preset is needed")) << Joined(problems);
    EXPECT_TRUE(has("spawn_layer.json: 7 cells, but the player and the opponents need 11 start tiles"))
        << Joined(problems);
    EXPECT_TRUE(has("spawn_layer.json: start tile 1 (activeHexes[1]) is not a Ground cell"))
        << Joined(problems);
    // One store file gives five problems, each tied to a number: 1 colour of the 12 needed and
    // none of them default, 2 hats of the 10 needed and both default, and a video reward of 0
    // coins.
    for (const char* store :
         {"store.json: field 'products': 1 CharacterColorProduct products, at least 12 are needed",
          "store.json: field 'products': 0 default CharacterColorProduct products, exactly one is "
          "needed",
          "store.json: field 'products': 2 CharacterHatProduct products, at least 10 are needed",
          "store.json: field 'products': 2 default CharacterHatProduct products, exactly one is "
          "needed",
          "store.json: field 'coinsForAdsAmount': a video must grant at least one coin"})
        EXPECT_TRUE(has(store)) << store << "\n" << Joined(problems);
    // The untouched level must draw no problem, which shows that faults are charged to the right
    // file.
    EXPECT_FALSE(std::any_of(problems.begin(), problems.end(),
                             [](const std::string& p) { return p.rfind("levels/level_01.json", 0) == 0; }));
}

TEST(ContentCheckTest, NeighbouringStoreysOfOneColourAreAProblem) {
    tt::test::TempFolder folder;
    // The two shades set below differ by 5 in green (EE against E9) and 9 in blue (58 against 4F),
    // with equal red. The level file is needed as well, since the problem names the level whose
    // storeys look alike.
    tt::test::WriteSmallContent(folder.path(), {"level_01.json"});
    // Yellow on yellow: two shades no player tells apart from above.
    tt::test::WriteText(folder.path() / "colors.json", R"({"colorPresets": [{"layerColors": [
        {"layerColor": "#FFEE58", "borderColor": "#B9A178"},
        {"layerColor": "#FFE94F", "borderColor": "#B9A178"}]}]})");
    const auto problems = ContentCheck::Run(folder.path());
    EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [](const std::string& p) {
        // The text between the prefix and the level name is left open, so the storey numbers are
        // not fixed by this test.
        return p.rfind("colors.json: colorPresets[0]: storeys ", 0) == 0 &&
               p.find("levels/level_01.json (level 1) look alike") != std::string::npos;
    })) << Joined(problems);
}

TEST(ContentCheckTest, MissingFilesAreProblems) {
    tt::test::TempFolder folder;
    tt::test::WriteSmallContent(folder.path(), {"level_01.json", "level_09.json"});
    // Removed after the small content was written with both names, so database.json still points
    // to level_09.json as levels[1], counting from 0.
    std::filesystem::remove(folder.path() / "levels" / "level_09.json");
    std::filesystem::remove(folder.path() / "colors.json");
    const auto problems = ContentCheck::Run(folder.path());
    // The full list is compared, in order: a missing colors.json must give this one line and no
    // follow-on problems about its presets.
    EXPECT_EQ(problems, (std::vector<std::string>{
                            "levels/database.json: field 'levels[1]': no level file levels/level_09.json",
                            "colors.json: missing"}));
}

}  // namespace
