/*
 * Validates a content folder by running its files through the same readers the game's own types
 * provide, then adds checks that span several files. All JSON is parsed once into a map, and the
 * individual checks look their file up there and append readable messages to one shared problem
 * list. A file that is absent gets a message from its check, while one that failed to parse was
 * already reported and is skipped. Some checks leave results for later ones: the levels supply
 * heights and storey counts to the start layer and colour checks, and the game settings supply the
 * opponent count to the nickname check.
 */
#include "game/content/content_check.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/content.h"
#include "engine/platform/ads/mobile_ads.h"
#include "framework/audio/audio_settings.h"
#include "framework/prefs/prefs_settings.h"
#include "framework/startup/project_init_settings.h"
#include "game/characters/character_settings.h"
#include "game/characters/nicknames_database.h"
#include "game/flow/flow_settings.h"
#include "game/store/store_catalogue.h"
#include "game/ui/settings_panel.h"
#include "game/ui/ui_main_menu_button.h"
#include "game/world/colors_database.h"
#include "game/world/level_loader.h"
#include "monetization/ads_data.h"
#include "monetization/monetization.h"

namespace Korvane {

namespace {

constexpr const char* kLevelList = "levels/database.json";
constexpr const char* kColors = "colors.json";
constexpr const char* kSpawnLayer = "spawn_layer.json";
constexpr const char* kStore = "store.json";

// State of a single run. The checks communicate through its members, so their order in
// ContentCheck::Run matters.
struct Checker {
    std::filesystem::path root;
    std::vector<std::string> problems;
    std::map<std::string, nlohmann::json> files;  // every JSON file that parsed, by relative name

    void Problem(const std::string& file, const std::string& text) { problems.push_back(file + ": " + text); }

    // Null covers both an absent file and one that did not parse; callers use OnDisk to tell the
    // two apart. The pointer stays valid because the map is not changed after ParseAll.
    const nlohmann::json* Require(const std::string& file) {
        auto it = files.find(file);
        if (it == files.end()) return nullptr;
        return &it->second;
    }

    // A file that is on disk but did not parse has been reported already.
    bool OnDisk(const std::string& file) const {
        // The error code overload keeps a file system failure from throwing; such a failure counts
        // as not on disk.
        std::error_code ec;
        return std::filesystem::exists(root / file, ec);
    }

    // Must run before the other checks, since they see only what this puts into the map. A broken
    // file costs one message and does not stop the rest.
    void ParseAll() {
        std::error_code ec;
        if (!std::filesystem::is_directory(root, ec)) {
            Problem(root.string(), "not a folder");
            return;
        }
        std::vector<std::filesystem::path> paths;
        // Both the start and each step report through ec, so an unreadable folder ends the walk
        // instead of throwing.
        for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file() && it->path().extension() == ".json") paths.push_back(it->path());
        // Directory order is unspecified; sorting makes the messages come out in the same order on
        // each run.
        std::sort(paths.begin(), paths.end());
        for (const auto& path : paths) {
            const std::string relative = std::filesystem::relative(path, root).generic_string();
            nlohmann::json json;
            std::string error;
            if (!engine::content::ReadJsonFile(path, json, error)) {
                // The reader names the file by its last part; name it by its place in the folder.
                const std::string name = path.filename().string();
                // For levels/level_1.json, an error starting with "level_1.json: " loses that
                // prefix and gets the relative path instead, so the name does not appear twice.
                Problem(relative, error.rfind(name + ": ", 0) == 0 ? error.substr(name.size() + 2) : error);
                continue;
            }
            files.emplace(relative, std::move(json));
        }
    }

    // The top storey's height of every level that read, for the start layer's check.
    std::map<std::string, float> levelTops;
    // Storeys (the start storey too) of every level that read, and the list's files in play order.
    std::map<std::string, int> levelStoreys;
    std::vector<std::string> playOrder;

    // A level that cannot be read leaves no entry in levelTops or levelStoreys, and the later
    // checks pass over it. Problems found in a readable level do not prevent those entries.
    void CheckLevel(const std::string& file) {
        const nlohmann::json* json = Require(file);
        if (json == nullptr) return;
        Level level;
        std::string error;
        if (!LevelLoader::ReadLevel(*json, file, level, error)) {
            problems.push_back(error);
            return;
        }
        std::vector<std::string> found;
        LevelLoader::CollectLevelProblems(level, found);
        for (const std::string& p : found) Problem(file, p);
        // The first layer counts as the highest one. A level without layers has no height to
        // compare and is left out.
        if (!level.layers.empty()) levelTops[file] = level.layers.front().offsetY;
        // The start storey is not among the level's layers, hence the extra one: three layers give
        // four storeys.
        levelStoreys[file] = static_cast<int>(level.layers.size()) + 1;
    }

    // Checks the play list first and then the level files themselves, so that a level file nobody
    // lists is still validated.
    void CheckLevels() {
        const nlohmann::json* list = Require(kLevelList);
        if (list == nullptr) {
            if (!OnDisk(kLevelList)) Problem(kLevelList, "missing");
        } else {
            engine::content::Fields f(kLevelList, *list);
            const nlohmann::json* levels = f.Array("levels");
            if (levels != nullptr && levels->empty()) f.Fail("levels", "at least one level is needed");
            if (levels != nullptr)
                for (std::size_t i = 0; i < levels->size(); ++i) {
                    const auto& entry = (*levels)[i];
                    if (!entry.is_string()) {
                        Problem(kLevelList, fmt::format("field 'levels[{}]': expected a file name", i));
                        continue;
                    }
                    const std::string file = "levels/" + entry.get<std::string>();
                    // Recorded before the file is known to exist, because the position in this
                    // list decides the level's colour preset. Leaving out a missing file would
                    // shift the presets of the levels after it. An entry that is not a string is
                    // not recorded.
                    playOrder.push_back(file);
                    if (!OnDisk(file))
                        Problem(kLevelList, fmt::format("field 'levels[{}]': no level file {}", i, file));
                    else if (file.rfind("levels/level_", 0) != 0 && files.count(file) != 0)
                        CheckLevel(file);
                }
            // Fields gathers its own errors, which reach the problem list only here.
            if (!f.ok()) problems.push_back(f.error());
        }
        for (const auto& [file, json] : files)
            if (file.rfind("levels/level_", 0) == 0) CheckLevel(file);
    }

    // Needs levelTops filled by CheckLevels; without it the height comparison at the end would
    // have nothing to test.
    void CheckSpawnLayer() {
        const nlohmann::json* json = Require(kSpawnLayer);
        if (json == nullptr) {
            if (!OnDisk(kSpawnLayer)) Problem(kSpawnLayer, "missing");
            return;
        }
        Layer layer;
        std::string error;
        if (!LevelLoader::ReadLayer(*json, kSpawnLayer, layer, error)) {
            problems.push_back(error);
            return;
        }
        std::vector<std::string> found;
        LevelLoader::CollectLayerProblems(layer, "island", found);
        for (const std::string& p : found) Problem(kSpawnLayer, p);
        const auto& cells = layer.island.activeHexes;
        // Limited to the cells that exist, so that the type check below stays in range on a short
        // list. With too few cells the shortage is reported and those present are still checked.
        const int count =
            static_cast<int>(std::min<std::size_t>(cells.size(), ContentCheck::kSpawnTilesWanted));
        if (count < ContentCheck::kSpawnTilesWanted)
            Problem(kSpawnLayer, fmt::format("{} cells, but the player and the opponents need {} start tiles",
                                             cells.size(), ContentCheck::kSpawnTilesWanted));
        for (int i = 0; i < count; ++i)
            if (cells[static_cast<std::size_t>(i)].type != HexType::Ground)
                Problem(kSpawnLayer,
                        fmt::format("start tile {} (activeHexes[{}]) is not a Ground cell", i, i));
        // Equal heights are reported too: the start layer has to lie strictly above the top of
        // each level. Written as a negated comparison, the test also catches a NaN.
        for (const auto& [file, top] : levelTops)
            if (!(layer.offsetY > top))
                Problem(kSpawnLayer, fmt::format("offsetY {:g} is not above the top layer of {} ({:g})",
                                                 layer.offsetY, file, top));
    }

    void CheckColors() {
        const nlohmann::json* json = Require(kColors);
        if (json == nullptr) {
            if (!OnDisk(kColors)) Problem(kColors, "missing");
            return;
        }
        std::vector<ColorsPreset> presets;
        std::vector<std::string> found;
        ColorsDatabase::ReadPresets(*json, kColors, presets, found);
        // The reader's messages already carry the file name, so they are added as they are.
        // Presets that could be read are still compared below, even if others had problems.
        problems.insert(problems.end(), found.begin(), found.end());
        if (presets.empty()) return;
        // Each level as the spawner colours it: no storey may look like the one above it.
        for (std::size_t level = 0; level < playOrder.size(); ++level) {
            const auto storeys = levelStoreys.find(playOrder[level]);
            if (storeys == levelStoreys.end()) continue;
            // Presets repeat along the play order: with three presets, the level at index 4 uses
            // preset 1. An empty preset list has returned above, so the division is valid.
            const std::size_t p = level % presets.size();
            const ColorsPreset& preset = presets[p];
            const int n = storeys->second;
            // Compares neighbours only, so four storeys give three pairs. Storey s is the upper
            // one of each pair, and the layer index is derived from the storey and the total
            // count.
            for (int s = 0; s + 1 < n; ++s) {
                const engine::Color upper =
                    preset.GetColorsForLayer(ColorsPreset::LayerIndexForStorey(s, n)).LayerColor();
                const engine::Color lower =
                    preset.GetColorsForLayer(ColorsPreset::LayerIndexForStorey(s + 1, n)).LayerColor();
                if (ColorsPreset::Distance(upper, lower) < ColorsPreset::kMinNeighbourDistance)
                    Problem(kColors,
                            fmt::format("colorPresets[{}]: storeys {} and {} of {} (level {}) look alike", p,
                                        s, s + 1, playOrder[level], level + 1));
            }
        }
    }

    // A JSON file the game reads, or null when it is missing (a problem) or did not parse (reported).
    const nlohmann::json* Wanted(const std::string& file) {
        const nlohmann::json* json = Require(file);
        if (json == nullptr && !OnDisk(file)) Problem(file, "missing");
        return json;
    }

    void Add(const std::vector<std::string>& found) {
        problems.insert(problems.end(), found.begin(), found.end());
    }
    // The error is taken by reference because callers fill it inside the first argument of the
    // same call. A copy could be made before the reader has written its text.
    void AddError(bool ok, const std::string& error) {
        if (!ok) problems.push_back(error);
    }

    // The opponents the characters' settings ask for, for the nickname list's size.
    int botsAmount = CharacterSettings().botsAmount;

    // Three settings types read their own part of the same file. The opponent count is kept for
    // CheckNicknames; if the file is absent or broken, the built-in default stays in force.
    void CheckGameSettings() {
        const std::string file = FlowSettings::kDefaultFile;
        const nlohmann::json* json = Wanted(file);
        if (json == nullptr) return;
        std::vector<std::string> found;
        FlowSettings::FromJson(*json, file, found);
        PoolSizes::FromJson(*json, file, found);
        botsAmount = CharacterSettings::FromJson(*json, file, found).botsAmount;
        Add(found);
    }

    void CheckPrefsSettings() {
        const std::string file = Korvane::PrefsSettings::kDefaultFile;
        const nlohmann::json* json = Wanted(file);
        if (json == nullptr) return;
        Korvane::SettingsContainer container;
        std::string error;
        AddError(Korvane::PrefsSettings::ReadContainer(*json, file, container, error), error);
    }

    // Module kinds have to be registered before the list is read, as the reader must know the
    // names it meets. Besides errors in single entries, the list as a whole is asked whether it
    // could start the game.
    void CheckInitModules() {
        const std::string file = Korvane::ProjectInitSettings::kDefaultFile;
        const nlohmann::json* json = Wanted(file);
        if (json == nullptr) return;
        // The ads and analytics kinds the list names come from the layer above the framework.
        Korvane::Monetization::RegisterModuleKinds();
        std::vector<std::string> found;
        const auto list = Korvane::ProjectInitSettings::FromJson(*json, file, found);
        Add(found);
        if (const std::string why = list->StartUpProblem(); !why.empty())
            Problem(file, "cannot start the game (" + why + "); the game would use its built-in list");
    }

    void CheckAudioSettings() {
        const std::string file = Korvane::AudioSettings::kDefaultFile;
        const nlohmann::json* json = Wanted(file);
        if (json == nullptr) return;
        std::vector<std::string> found;
        Korvane::AudioSettings::FromJson(*json, file, found);
        Add(found);
    }

    // Covers two separate files, the game's ads data and the SDK's settings. A problem with the
    // first does not keep the second from being checked.
    void CheckAdsSettings() {
        std::string error;
        if (const nlohmann::json* json = Wanted(Korvane::AdsData::kAssetPath))
            AddError(Korvane::AdsData::FromJson(*json, Korvane::AdsData::kAssetPath, error) != nullptr,
                     error);
        if (const nlohmann::json* json = Wanted(engine::ads::SdkSettings::kAssetPath)) {
            engine::ads::SdkSettings sdk;
            AddError(
                engine::ads::SdkSettings::FromJson(*json, engine::ads::SdkSettings::kAssetPath, sdk, error),
                error);
        }
    }

    // The panel and the button are temporary objects that exist just to receive the parsed values;
    // what counts is whether reading succeeds.
    void CheckScreens() {
        std::string error;
        if (const nlohmann::json* json = Wanted(SettingsPanel::kSettingsPath)) {
            SettingsPanel::Content panel;
            AddError(SettingsPanel::ReadContent(*json, SettingsPanel::kSettingsPath, panel, error), error);
        }
        if (const nlohmann::json* json = Wanted(UIMainMenuButton::kCurvesFile)) {
            UIMainMenuButton button;
            AddError(button.ReadCurves(UIMainMenuButton::kCurvesFile, *json, error), error);
        }
    }

    // Not a JSON file, so it is absent from the parsed map and opened directly. Must run after
    // CheckGameSettings, which sets the opponent count compared here.
    void CheckNicknames() {
        const std::string file = NicknamesDatabase::kDefaultFile;
        std::ifstream in(root / file, std::ios::binary);
        if (!in) {
            Problem(file, OnDisk(file) ? "cannot be read" : "missing");
            return;
        }
        std::stringstream text;
        text << in.rdbuf();
        NicknamesDatabase names;
        std::vector<std::string> found;
        names.ReadNames(text.str(), file, found);
        Add(found);
        // Counts the names that were accepted, not those written in the file: ten entries with two
        // refused or repeated serve at most eight opponents.
        if (static_cast<int>(names.nicknames.size()) < botsAmount)
            Problem(file, fmt::format("{} usable names, but {} opponents (botsAmount in {}) need one each",
                                      names.nicknames.size(), botsAmount, FlowSettings::kDefaultFile));
    }

    // Beyond what the game needs to open the store: enough to sell, one free look of each kind.
    void CheckStore() {
        const nlohmann::json* json = Require(kStore);
        if (json == nullptr) {
            if (!OnDisk(kStore)) Problem(kStore, "missing");
            return;
        }
        StoreCatalogue catalogue;
        std::vector<std::string> found;
        StoreCatalogue::Read(*json, kStore, catalogue, found);
        problems.insert(problems.end(), found.begin(), found.end());
        // Counting products in a catalogue that was read with errors could produce misleading
        // follow-up messages, so the rules below wait until reading reports nothing.
        if (!found.empty()) return;
        // One row for each product kind, with its name for the messages and its minimum count.
        // Within this function the local type hides the member function Wanted.
        struct Wanted {
            StoreProductType type;
            const char* name;
            int least;
        };
        for (const Wanted& w : {Wanted{StoreProductType::CharacterColorProduct, "CharacterColorProduct",
                                       ContentCheck::kStoreColoursWanted},
                                Wanted{StoreProductType::CharacterHatProduct, "CharacterHatProduct",
                                       ContentCheck::kStoreHatsWanted}}) {
            int count = 0;
            int defaults = 0;
            for (const StoreCatalogueEntry& product : catalogue.products) {
                if (product.type != w.type) continue;
                ++count;
                defaults += product.isDefault ? 1 : 0;
            }
            if (count < w.least)
                Problem(kStore, fmt::format("field 'products': {} {} products, at least {} are needed", count,
                                            w.name, w.least));
            // Both none and several are errors, since one product of each kind must serve as the
            // free look.
            if (defaults != 1)
                Problem(kStore, fmt::format("field 'products': {} default {} products, exactly one is needed",
                                            defaults, w.name));
            // The limit applies to each kind separately, so colours and hats on the same page do
            // not add up. Pages are counted from 0 here but named from Page1 in the message.
            for (int page = 0; page < kStorePageNamesCount; ++page) {
                const int onPage = catalogue.CountOnPage(static_cast<StorePageName>(page), w.type);
                if (onPage > ContentCheck::kStoreCellsPerPage)
                    Problem(kStore, fmt::format("field 'products': {} {} products on Page{}, a page shows {}",
                                                onPage, w.name, page + 1, ContentCheck::kStoreCellsPerPage));
            }
        }
        if (catalogue.coinsForAdsAmount <= 0)
            Problem(kStore, "field 'coinsForAdsAmount': a video must grant at least one coin");
    }
};

}  // namespace

// Parsing comes first, and levels precede the start layer and the colours, just as the game
// settings precede the nicknames. The remaining checks do not depend on each other. An empty
// result means that no problem was found.
std::vector<std::string> ContentCheck::Run(const std::filesystem::path& root) {
    Checker checker;
    checker.root = root;
    checker.ParseAll();
    // ParseAll has already recorded that the root is not a folder. Stopping here avoids a
    // "missing" message for each expected file.
    if (!std::filesystem::is_directory(root)) return checker.problems;
    checker.CheckLevels();
    checker.CheckSpawnLayer();
    checker.CheckColors();
    checker.CheckStore();
    checker.CheckGameSettings();
    checker.CheckPrefsSettings();
    checker.CheckInitModules();
    checker.CheckAudioSettings();
    checker.CheckAdsSettings();
    checker.CheckScreens();
    checker.CheckNicknames();
    return checker.problems;
}

}  // namespace Korvane
