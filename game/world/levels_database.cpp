/*
 * Turns the level list into loaded levels in play order. The names come from the list file or,
 * when that cannot be used, from a sorted scan of the folder, and both routes feed the same
 * loading loop. The two result vectors grow together, so an index into one fits the other.
 */
#include "game/world/levels_database.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/content.h"
#include "engine/core/log.h"
#include "game/world/level_loader.h"

namespace {

constexpr const char* kTag = "[Levels DB]: ";

// Names read before a bad entry stay in `names` when this returns false. Load then replaces the
// whole vector, so a half-read list is not played.
bool ReadList(const std::string& listFile, std::vector<std::string>& names, std::string& error) {
    nlohmann::json json;
    if (!engine::content::ReadJson(listFile, json, error)) return false;
    engine::content::Fields f(listFile, json);
    const nlohmann::json* levels = f.Array("levels");
    if (levels != nullptr)
        for (std::size_t i = 0; i < levels->size(); ++i) {
            if (!(*levels)[i].is_string()) {
                f.Fail("levels[" + std::to_string(i) + "]", "expected a file name");
                break;
            }
            names.push_back((*levels)[i].get<std::string>());
        }
    error = f.error();
    return f.ok();
}

std::vector<std::string> FilesOfFolder(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives no entries instead of throwing,
    // and the result is empty.
    for (const auto& entry : std::filesystem::directory_iterator(engine::content::Path(folder), ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.rfind("level_", 0) == 0 && entry.path().extension() == ".json")
            names.push_back(name);
    }
    // Directory order is unspecified. The sort compares text: level_02.json comes before
    // level_10.json, but level_2.json would come after it.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

LevelsDatabase LevelsDatabase::Load(std::string_view folder) {
    LevelsDatabase database;
    const std::string base(folder);
    std::vector<std::string> names;
    std::string error;
    if (!ReadList(base + "/database.json", names, error)) {
        engine::Log::Error(kTag + error + "; playing every level file of " + base + " in name order");
        names = FilesOfFolder(base);
    }
    for (const std::string& name : names) {
        Korvane::Level level;
        std::string path = base;
        path.append("/").append(name);
        if (!Korvane::LevelLoader::LoadLevelFile(path, level, error)) {
            engine::Log::Error(kTag + error + " (level skipped)");
            continue;
        }
        database.levels.push_back(std::move(level));
        database.levelFiles.push_back(name);
    }
    if (database.levels.empty()) engine::Log::Error(std::string(kTag) + "no playable level in " + base);
    return database;
}
