// The game scene's authored values for the flow, from the "flow" section of
// "settings/game.json": whether characters show nicknames, the brick and coin chances, and how many
// opponents a match wants (handed to the opponent director by the scene). A missing file, section
// or field, or a value out of range, logs "<file>: field 'flow.<name>': <problem>" and that value
// keeps its default.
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
    int botsAmount = 5;

    static FlowSettings Load(std::string_view relative = kDefaultFile);
    // Reads the values present in `json` (the whole file) over the defaults; every problem is logged.
    static FlowSettings FromJson(const nlohmann::json& json, const std::string& file);

    void ApplyTo(GameController& gameController, LevelController& levelController) const;
};
