#include "game/content/content_check.h"

#include <gtest/gtest.h>

#include <algorithm>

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

TEST(ContentCheckTest, SmallFixturePasses) {
    tt::test::TempFolder folder;
    tt::test::WriteSmallContent(folder.path(), {"level_01.json"});
    const auto problems = ContentCheck::Run(folder.path());
    EXPECT_TRUE(problems.empty()) << Joined(problems);
}

TEST(ContentCheckTest, ReportsEachBrokenRuleWithItsFile) {
    tt::test::TempFolder folder;
    tt::test::WriteSmallContent(folder.path(), {"level_01.json", "level_02.json", "level_03.json"});
    Korvane::Level twice = tt::test::SmallLevel();
    twice.layers[0].island.activeHexes.push_back(twice.layers[0].island.activeHexes[3]);
    tt::test::WriteText(folder.path() / "levels" / "level_02.json", tt::test::LevelToJson(twice).dump());
    Korvane::Level open = tt::test::SmallLevel();
    open.layers[1].island.activeHexes.pop_back();
    tt::test::WriteText(folder.path() / "levels" / "level_03.json", tt::test::LevelToJson(open).dump());
    tt::test::WriteText(folder.path() / "settings" / "broken.json", "{\"a\": }");
    tt::test::WriteText(folder.path() / "colors.json", R"({"colorPresets": []})");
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
    for (const char* store :
         {"store.json: field 'products': 1 CharacterColorProduct products, at least 12 are needed",
          "store.json: field 'products': 0 default CharacterColorProduct products, exactly one is "
          "needed",
          "store.json: field 'products': 2 CharacterHatProduct products, at least 10 are needed",
          "store.json: field 'products': 2 default CharacterHatProduct products, exactly one is "
          "needed",
          "store.json: field 'coinsForAdsAmount': a video must grant at least one coin"})
        EXPECT_TRUE(has(store)) << store << "\n" << Joined(problems);
    EXPECT_FALSE(std::any_of(problems.begin(), problems.end(),
                             [](const std::string& p) { return p.rfind("levels/level_01.json", 0) == 0; }));
}

TEST(ContentCheckTest, NeighbouringStoreysOfOneColourAreAProblem) {
    tt::test::TempFolder folder;
    tt::test::WriteSmallContent(folder.path(), {"level_01.json"});
    // Yellow on yellow: two shades no player tells apart from above.
    tt::test::WriteText(folder.path() / "colors.json", R"({"colorPresets": [{"layerColors": [
        {"layerColor": "#FFEE58", "borderColor": "#B9A178"},
        {"layerColor": "#FFE94F", "borderColor": "#B9A178"}]}]})");
    const auto problems = ContentCheck::Run(folder.path());
    EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [](const std::string& p) {
        return p.rfind("colors.json: colorPresets[0]: storeys ", 0) == 0 &&
               p.find("levels/level_01.json (level 1) look alike") != std::string::npos;
    })) << Joined(problems);
}

TEST(ContentCheckTest, MissingFilesAreProblems) {
    tt::test::TempFolder folder;
    tt::test::WriteSmallContent(folder.path(), {"level_01.json", "level_09.json"});
    std::filesystem::remove(folder.path() / "levels" / "level_09.json");
    std::filesystem::remove(folder.path() / "colors.json");
    const auto problems = ContentCheck::Run(folder.path());
    EXPECT_EQ(problems, (std::vector<std::string>{
                            "levels/database.json: field 'levels[1]': no level file levels/level_09.json",
                            "colors.json: missing"}));
}

}  // namespace
