/*
 * Reads the character values from parsed JSON, checks each number against its range and keeps one
 * cached copy. Load reads the file and logs what FromJson collects; FromJson walks the
 * "characters" object and its "joystick" and "enemy" children through Section, which reports into
 * one shared problem list. Current fills the cache on first use, SetCurrent replaces its content,
 * and the registered reset empties it so that the next Current loads again.
 */
#include "game/characters/character_settings.h"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/core/content.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace {

// The function-local static is built on first call, so it is ready whichever source file's static
// initialisers run first.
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
// One section's reader: the file, the object, its path and where problems go.
struct Section {
    // The references are borrowed: a Section must not outlive the file name, JSON object or
    // problem list it was built from.
    const std::string& file;
    const nlohmann::json& object;
    std::string path;
    std::vector<std::string>& problems;

    engine::content::Fields Reader() const { return {file, object, path}; }
    void Keep(const engine::content::Fields& fields) const {
        if (!fields.ok()) problems.push_back(fields.error());
    }

    void Float(std::string_view name, float& out, float minimum, float maximum) const {
        engine::content::Fields fields = Reader();
        float value = out;
        // Written as a negated "inside" test so that a NaN, which fails every comparison, is
        // refused too. With movementSpeed at 250 the range 0.1..100 fails, the problem is recorded
        // and out stays 5.
        if (fields.Float(name, value, false) && !(value >= minimum && value <= maximum))
            fields.Fail(name, fmt::format("{} is outside {}..{}; the default {} is used", value, minimum,
                                          maximum, out));
        // value is a working copy, so a refused number never reaches out.
        if (fields.ok()) out = value;
        Keep(fields);
    }

    void Int(std::string_view name, int& out, int minimum, int maximum) const {
        engine::content::Fields fields = Reader();
        int value = out;
        if (fields.Int(name, value, false) && (value < minimum || value > maximum))
            fields.Fail(name, fmt::format("{} is outside {}..{}; the default {} is used", value, minimum,
                                          maximum, out));
        if (fields.ok()) out = value;
        Keep(fields);
    }

    void Vector3(std::string_view name, engine::Vector3& out) const {
        engine::content::Fields fields = Reader();
        const nlohmann::json* array = fields.Array(name, false);
        if (array != nullptr) {
            std::array<float, 3> read{};
            for (std::size_t i = 0; i < read.size() && fields.ok(); ++i) {
                // The size test comes first and short-circuits, so a two-element array fails at i
                // = 0 and is never indexed past its end.
                if (array->size() != read.size() || !(*array)[i].is_number()) {
                    // A failure also ends the loop through fields.ok(), so one bad vector gives
                    // one problem and leaves all three components of out unchanged.
                    fields.Fail(name, "expected three numbers");
                } else if (std::fabs((*array)[i].get<double>()) > double(std::numeric_limits<float>::max())) {
                    fields.Fail(name, (*array)[i].dump() + " is beyond the range of a float");
                } else {
                    read[i] = (*array)[i].get<float>();
                }
            }
            if (fields.ok()) out = {read[0], read[1], read[2]};
        }
        Keep(fields);
    }

    // The sub-section `name`, or none (a wrong type is a problem).
    const nlohmann::json* Child(std::string_view name) const {
        engine::content::Fields fields = Reader();
        const nlohmann::json* child = fields.Object(name, false);
        Keep(fields);
        return child;
    }
};

}  // namespace

CharacterSettings CharacterSettings::FromJson(const nlohmann::json& json, const std::string& file,
                                              std::vector<std::string>& problems) {
    CharacterSettings s;
    engine::content::Fields root(file, json);
    const nlohmann::json* section = root.Object("characters", false);
    // Without the section all the defaults are returned; a problem is added only if the reader
    // itself reports one.
    if (section == nullptr) {
        if (!root.ok()) problems.push_back(root.error());
        return s;
    }
    const Section characters{file, *section, "characters", problems};
    characters.Float("movementSpeed", s.movementSpeed, 0.1f, 100.0f);
    characters.Vector3("jumpForce", s.jumpForce);
    characters.Int("minBricksAmountAfterRevive", s.minBricksAmountAfterRevive, 0, 1000);
    characters.Int("botsAmount", s.botsAmount, 0, 100);
    characters.Vector3("cameraPositionOffset", s.cameraPositionOffset);
    characters.Vector3("cameraRotation", s.cameraRotation);
    if (const nlohmann::json* stick = characters.Child("joystick")) {
        const Section joystick{file, *stick, "characters.joystick", problems};
        joystick.Float("deadZone", s.joystickDeadZone, 0.0f, 0.9f);
        joystick.Float("handleRange", s.joystickHandleRange, 0.1f, 10.0f);
    }
    if (const nlohmann::json* enemyJson = characters.Child("enemy")) {
        const Section enemy{file, *enemyJson, "characters.enemy", problems};
        enemy.Int("senceDepth", s.enemy.senceDepth, 0, 50);
        enemy.Float("speed", s.enemy.speed, 0.1f, 100.0f);
        enemy.Float("thinkingDelay", s.enemy.thinkingDelay, 0.0f, 10.0f);
        // The turn speed is stored beside the AI settings, not inside them, so BuildEnemy has to
        // copy it separately from s.enemy.
        enemy.Float("rotationSpeed", s.enemyRotationSpeed, 0.0f, 100000.0f);
    }
    return s;
}

CharacterSettings CharacterSettings::Load(std::string_view relative) {
    nlohmann::json json;
    std::string error;
    if (!engine::content::ReadJson(relative, json, error)) {
        engine::Log::Error(error);
        // An unreadable file still yields usable defaults. Current caches these like loaded
        // values, so the read is not retried until the cache is reset.
        return {};
    }
    std::vector<std::string> problems;
    CharacterSettings s = FromJson(json, std::string(relative), problems);
    for (const std::string& problem : problems) engine::Log::Error(problem);
    return s;
}

const CharacterSettings& CharacterSettings::Current() {
    if (!Cached()) Cached() = Load();
    // The reference points into the cache and becomes invalid when the reset empties it, so do not
    // hold it across worlds.
    return *Cached();
}

void CharacterSettings::SetCurrent(const CharacterSettings& settings) {
    // If a value is already cached it is assigned in place, so references obtained earlier from
    // Current see the new numbers. Characters already built keep theirs, because the builders copy
    // the values.
    Cached() = settings;
}
