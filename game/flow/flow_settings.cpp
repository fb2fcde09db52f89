/*
 * Reads the match values and the pool sizes out of the settings JSON and keeps a usable value for
 * whatever the JSON gets wrong. Load fetches the JSON and passes it to FromJson, which starts from
 * the built-in defaults and overwrites them field by field, collecting a text for each problem;
 * Load and the shorter FromJson log those texts. The match values reached through Current are
 * loaded once and shared until the static reset drops them, while pool sizes are read again on
 * each Load.
 */
#include "game/flow/flow_settings.h"

#include <fmt/format.h>

#include <optional>

#include "engine/core/content.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_controller.h"

namespace {
// Empty until the first Current(). The reference Current() hands out points into this, so it must
// not be kept across a static reset.
std::optional<FlowSettings> current;

const bool kResetRegistered = [] {
    engine::StaticReset::Register([] { current.reset(); });
    return true;
}();

void LogProblems(const std::vector<std::string>& problems) {
    for (const std::string& problem : problems) engine::Log::Error("[GameController]: " + problem);
}

// One field at a time, so that one bad value costs only that value.
void ReadChance(const std::string& file, const nlohmann::json& section, const char* name, float& out,
                std::vector<std::string>& problems) {
    engine::content::Fields fields(file, section, "flow");
    // A copy, so that a refused value never reaches `out`: 1.5 read over a default of 0.1 leaves
    // 0.1. Both ends, 0 and 1, are accepted.
    float value = out;
    if (fields.Float(name, value, false) && (value < 0.0f || value > 1.0f))
        fields.Fail(name, "must be in [0, 1]");
    if (fields.ok()) {
        out = value;
    } else {
        problems.push_back(fields.error());
    }
}

// The "flow" section, or null with the problem recorded.
const nlohmann::json* FlowSection(const nlohmann::json& json, const std::string& file,
                                  std::vector<std::string>& problems) {
    engine::content::Fields root(file, json);
    const nlohmann::json* section = json.is_object() ? root.Object("flow") : nullptr;
    // Object is not asked when the top level is no object, so the reader may hold no error; the
    // text is then made here.
    if (section == nullptr) problems.push_back(root.ok() ? file + ": field 'flow': missing" : root.error());
    return section;
}
}  // namespace

const FlowSettings& FlowSettings::Current() {
    (void)kResetRegistered;
    // A failed load is kept as well: Load returns the defaults, so the file is not tried again and
    // its error is not logged on every call.
    if (!current.has_value()) current = Load();
    return *current;
}

FlowSettings FlowSettings::Load(std::string_view relative) {
    nlohmann::json json;
    std::string error;
    if (!engine::content::ReadJson(relative, json, error)) {
        LogProblems({error + "; default flow values apply"});
        return {};
    }
    return FromJson(json, std::string(relative));
}

FlowSettings FlowSettings::FromJson(const nlohmann::json& json, const std::string& file) {
    std::vector<std::string> problems;
    FlowSettings settings = FromJson(json, file, problems);
    LogProblems(problems);
    return settings;
}

FlowSettings FlowSettings::FromJson(const nlohmann::json& json, const std::string& file,
                                    std::vector<std::string>& problems) {
    FlowSettings settings;
    const nlohmann::json* section = FlowSection(json, file, problems);
    if (section == nullptr) return settings;
    {
        engine::content::Fields fields(file, *section, "flow");
        bool value = settings.useNicknames;
        if (fields.Bool("useNicknames", value, false)) settings.useNicknames = value;
        if (!fields.ok()) problems.push_back(fields.error());
    }
    ReadChance(file, *section, "chanceOfSingleBrickSpawn", settings.chanceOfSingleBrickSpawn, problems);
    ReadChance(file, *section, "chanceOfMultyBrickSpawn", settings.chanceOfMultyBrickSpawn, problems);
    ReadChance(file, *section, "chanceOfCoinSpawn", settings.chanceOfCoinSpawn, problems);
    return settings;
}

PoolSizes PoolSizes::FromJson(const nlohmann::json& json, const std::string& file,
                              std::vector<std::string>& problems) {
    PoolSizes read;
    engine::content::Fields root(file, json);
    // A missing section is the flow's problem; the pools just keep their sizes.
    const nlohmann::json* flow = json.is_object() ? root.Object("flow", false) : nullptr;
    if (flow == nullptr) return read;
    // An untouched set to fall back on: Int writes straight into `read`, so by the time a size is
    // found out of range its default there is gone. A brickPoolSize of 25000 is stored, refused,
    // and put back to 200.
    const PoolSizes defaults;
    const struct {
        const char* name;
        int& out;
        int fallback;
    } sizes[] = {{"platformPoolSize", read.platformPoolSize, defaults.platformPoolSize},
                 {"brickPoolSize", read.brickPoolSize, defaults.brickPoolSize},
                 {"coinPoolSize", read.coinPoolSize, defaults.coinPoolSize},
                 {"enemyPoolSize", read.enemyPoolSize, defaults.enemyPoolSize}};
    for (const auto& size : sizes) {
        // A fresh reader each time round, so that a refused size does not make ok() false for the
        // sizes after it.
        engine::content::Fields field = root.Child(*flow, "flow");
        if (field.Int(size.name, size.out, false) && (size.out < 0 || size.out > kMaxPoolSize))
            field.Fail(size.name, fmt::format("{} is outside 0..{}", size.out, kMaxPoolSize));
        if (field.ok()) continue;
        problems.push_back(field.error() + "; the built-in size is used");
        size.out = size.fallback;
    }
    return read;
}

PoolSizes PoolSizes::Load(std::string_view relative) {
    nlohmann::json json;
    std::string error;
    if (!engine::content::ReadJson(relative, json, error)) {
        engine::Log::Error("[Game Scene]: " + error + "; using built-in pool sizes");
        return {};
    }
    std::vector<std::string> problems;
    PoolSizes sizes = FromJson(json, std::string(relative), problems);
    for (const std::string& problem : problems) engine::Log::Error("[Game Scene]: " + problem);
    return sizes;
}

// Both controllers already copy Current() in their constructors, so this is for settings obtained
// another way; it overwrites whatever the controllers hold by then.
void FlowSettings::ApplyTo(GameController& gameController, LevelController& levelController) const {
    gameController.useNicknames = useNicknames;
    levelController.chanceOfSingleBrickSpawn = chanceOfSingleBrickSpawn;
    levelController.chanceOfMultyBrickSpawn = chanceOfMultyBrickSpawn;
    levelController.chanceOfCoinSpawn = chanceOfCoinSpawn;
}
