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

    void ApplyTo(GameController& gameController, LevelController& levelController) const;
};
