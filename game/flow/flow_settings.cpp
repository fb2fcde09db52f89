#include "game/flow/flow_settings.h"

#include <optional>

#include "engine/core/content.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_controller.h"

namespace {
std::optional<FlowSettings> current;

const bool kResetRegistered = [] {
    engine::StaticReset::Register([] { current.reset(); });
    return true;
}();

void LogProblem(const std::string& problem) {
    engine::Log::Error("[GameController]: " + problem);
}

// One field at a time, so that one bad value costs only that value.
void ReadChance(const std::string& file, const nlohmann::json& section, const char* name, float& out) {
    engine::content::Fields fields(file, section, "flow");
    float value = out;
    if (fields.Float(name, value, false) && (value < 0.0f || value > 1.0f))
        fields.Fail(name, "must be in [0, 1]");
    if (fields.ok()) {
        out = value;
    } else {
        LogProblem(fields.error());
    }
}
}  // namespace

const FlowSettings& FlowSettings::Current() {
    (void)kResetRegistered;
    if (!current.has_value()) current = Load();
    return *current;
}

FlowSettings FlowSettings::Load(std::string_view relative) {
    nlohmann::json json;
    std::string error;
    if (!engine::content::ReadJson(relative, json, error)) {
        LogProblem(error + "; default flow values apply");
        return {};
    }
    return FromJson(json, std::string(relative));
}

FlowSettings FlowSettings::FromJson(const nlohmann::json& json, const std::string& file) {
    FlowSettings settings;
    engine::content::Fields root(file, json);
    const nlohmann::json* section = json.is_object() ? root.Object("flow") : nullptr;
    if (section == nullptr) {
        LogProblem(root.ok() ? file + ": field 'flow': missing" : root.error());
        return settings;
    }

    {
        engine::content::Fields fields(file, *section, "flow");
        bool value = settings.useNicknames;
        if (fields.Bool("useNicknames", value, false)) settings.useNicknames = value;
        if (!fields.ok()) LogProblem(fields.error());
    }
    ReadChance(file, *section, "chanceOfSingleBrickSpawn", settings.chanceOfSingleBrickSpawn);
    ReadChance(file, *section, "chanceOfMultyBrickSpawn", settings.chanceOfMultyBrickSpawn);
    ReadChance(file, *section, "chanceOfCoinSpawn", settings.chanceOfCoinSpawn);
    return settings;
}

void FlowSettings::ApplyTo(GameController& gameController, LevelController& levelController) const {
    gameController.useNicknames = useNicknames;
    levelController.chanceOfSingleBrickSpawn = chanceOfSingleBrickSpawn;
    levelController.chanceOfMultyBrickSpawn = chanceOfMultyBrickSpawn;
    levelController.chanceOfCoinSpawn = chanceOfCoinSpawn;
}
