#include "game/characters/character_settings.h"

#include <fmt/format.h>

#include <optional>

#include "engine/core/content.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace {

std::optional<CharacterSettings>& Cached() {
    static std::optional<CharacterSettings> settings;
    return settings;
}

const bool kResetRegistered = [] {
    engine::StaticReset::Register([] { Cached().reset(); });
    return true;
}();

// Each field is read with its own reader, so one bad value does not hide the others.
// A value outside its range is named with its file and field, and the default stays.
void ReadFloat(const std::string& file, const nlohmann::json& object, const std::string& path,
               std::string_view name, float& out, float minimum, float maximum) {
    engine::content::Fields fields(file, object, path);
    float value = out;
    if (!fields.Float(name, value, false)) {
        if (!fields.ok()) engine::Log::Error(fields.error());
        return;
    }
    if (!(value >= minimum && value <= maximum)) {
        fields.Fail(
            name, fmt::format("{} is outside {}..{}; the default {} is used", value, minimum, maximum, out));
        engine::Log::Error(fields.error());
        return;
    }
    out = value;
}

void ReadInt(const std::string& file, const nlohmann::json& object, const std::string& path,
             std::string_view name, int& out, int minimum, int maximum) {
    engine::content::Fields fields(file, object, path);
    int value = out;
    if (!fields.Int(name, value, false)) {
        if (!fields.ok()) engine::Log::Error(fields.error());
        return;
    }
    if (value < minimum || value > maximum) {
        fields.Fail(
            name, fmt::format("{} is outside {}..{}; the default {} is used", value, minimum, maximum, out));
        engine::Log::Error(fields.error());
        return;
    }
    out = value;
}

void ReadVector3(const std::string& file, const nlohmann::json& object, const std::string& path,
                 std::string_view name, engine::Vector3& out) {
    engine::content::Fields fields(file, object, path);
    const nlohmann::json* array = fields.Array(name, false);
    if (array == nullptr) {
        if (!fields.ok()) engine::Log::Error(fields.error());
        return;
    }
    if (array->size() != 3 || !(*array)[0].is_number() || !(*array)[1].is_number() ||
        !(*array)[2].is_number()) {
        fields.Fail(name, "expected three numbers");
        engine::Log::Error(fields.error());
        return;
    }
    out = {(*array)[0].get<float>(), (*array)[1].get<float>(), (*array)[2].get<float>()};
}

}  // namespace

CharacterSettings CharacterSettings::Load(std::string_view relative) {
    CharacterSettings s;
    nlohmann::json json;
    std::string error;
    if (!engine::content::ReadJson(relative, json, error)) {
        engine::Log::Error(error);
        return s;
    }
    const std::string file(relative);
    engine::content::Fields root(file, json);
    const nlohmann::json* section = root.Object("characters", false);
    if (section == nullptr) {
        if (!root.ok()) engine::Log::Error(root.error());
        return s;
    }
    const std::string path = "characters";
    ReadFloat(file, *section, path, "movementSpeed", s.movementSpeed, 0.1f, 100.0f);
    ReadVector3(file, *section, path, "jumpForce", s.jumpForce);
    ReadInt(file, *section, path, "minBricksAmountAfterRevive", s.minBricksAmountAfterRevive, 0, 1000);
    ReadInt(file, *section, path, "botsAmount", s.botsAmount, 0, 100);
    ReadVector3(file, *section, path, "cameraPositionOffset", s.cameraPositionOffset);
    ReadVector3(file, *section, path, "cameraRotation", s.cameraRotation);

    engine::content::Fields sectionFields(file, *section, path);
    if (const nlohmann::json* stick = sectionFields.Object("joystick", false)) {
        ReadFloat(file, *stick, path + ".joystick", "deadZone", s.joystickDeadZone, 0.0f, 0.9f);
        ReadFloat(file, *stick, path + ".joystick", "handleRange", s.joystickHandleRange, 0.1f, 10.0f);
    }
    if (const nlohmann::json* enemy = sectionFields.Object("enemy", false)) {
        const std::string enemyPath = path + ".enemy";
        ReadInt(file, *enemy, enemyPath, "senceDepth", s.enemy.senceDepth, 0, 50);
        ReadFloat(file, *enemy, enemyPath, "speed", s.enemy.speed, 0.1f, 100.0f);
        ReadFloat(file, *enemy, enemyPath, "thinkingDelay", s.enemy.thinkingDelay, 0.0f, 10.0f);
        ReadFloat(file, *enemy, enemyPath, "rotationSpeed", s.enemyRotationSpeed, 0.0f, 100000.0f);
    }
    if (!sectionFields.ok()) engine::Log::Error(sectionFields.error());
    return s;
}

const CharacterSettings& CharacterSettings::Current() {
    if (!Cached()) Cached() = Load();
    return *Cached();
}

void CharacterSettings::SetCurrent(const CharacterSettings& settings) {
    Cached() = settings;
}
