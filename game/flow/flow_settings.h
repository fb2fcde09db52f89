// The game scene's authored values for the flow, from the "flow" section of
// "settings/game.json": whether characters show nicknames and the brick and coin chances. (The
// opponent count is the characters' own, in the "characters" section.) A missing file, section or
// field, or a value out of range, logs "<file>: field 'flow.<name>': <problem>" and that value
// keeps its default. The controllers start from these values, so a scene that sets nothing plays
// the content's.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

class GameController;
class LevelController;

struct FlowSettings {
    static constexpr const char* kDefaultFile = "settings/game.json";

    bool useNicknames = true;
    float chanceOfSingleBrickSpawn = 0.1f;
    float chanceOfMultyBrickSpawn = 0.05f;
    float chanceOfCoinSpawn = 0.2f;

    // The shipped file's values, read once per game run.
    static const FlowSettings& Current();
    static FlowSettings Load(std::string_view relative = kDefaultFile);
    // Reads the values present in `json` (the whole file) over the defaults; every problem is logged.
    static FlowSettings FromJson(const nlohmann::json& json, const std::string& file);
    // The same with each problem appended to `problems` instead of logged.
    static FlowSettings FromJson(const nlohmann::json& json, const std::string& file,
                                 std::vector<std::string>& problems);

    void ApplyTo(GameController& gameController, LevelController& levelController) const;
};

// The level pools' sizes, from the same "flow" section. They cover the largest shipped level, so a
// level load creates nothing. Each lies in 0..kMaxPoolSize: far above any level, far below what
// would stall the start; a size outside it, or not a whole number, logs its file and field and the
// built-in size is used.
struct PoolSizes {
    static constexpr int kMaxPoolSize = 20000;

    int platformPoolSize = 1800;
    int brickPoolSize = 200;
    int coinPoolSize = 200;
    int enemyPoolSize = 12;

    // The file's sizes; a missing file logs "[Game Scene]: ..." and every size is built in.
    static PoolSizes Load(std::string_view relative = FlowSettings::kDefaultFile);
    static PoolSizes FromJson(const nlohmann::json& json, const std::string& file,
                              std::vector<std::string>& problems);
};
