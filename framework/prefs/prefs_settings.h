// The game's saved settings: a fixed set of keys, each with one declared type and an authored default,
// kept in memory and written through to the key-value store on every change. The one place that keeps
// state across runs (level counter, coins, nickname, volume, vibration).
//
// Store entries are named "settings_" + the key's name. Bool, Long, Double and DateTime values are
// stored as text in one fixed, locale-independent form ("True"/"False", decimal digits, the shortest
// text that reads back to the same double, "yyyy-MM-dd HH:mm:ss"), so a change of the phone's language
// never breaks a saved value. Float, Int and String use the store's own typed entries.
//
// Asking for a key with the wrong type throws SettingsTypeError ("Incorrect settings type") and
// changes nothing: that is a programming error, and the only exception the game uses. A container
// without an entry for a key throws std::out_of_range. Authored assets are validated when read, so a
// bad asset never reaches either path: it logs the file and field and the built-in defaults apply.
// Main thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "framework/prefs/settings_container.h"

namespace Korvane {

// Thrown by a get or set operation whose type differs from the key's declared type.
class SettingsTypeError : public std::logic_error {
public:
    SettingsTypeError();
};

// Names a class's need for a setting, for the authoring tools; nothing reads it at run time.
struct RequireSettingAttribute {
    const char* name;
    SettingsKeys::FieldType fieldType;
};

class PrefsSettings : public SettingsKeys {
public:
    // A date and time to the second, as kept by DateTime settings.
    using DateTimeValue = std::chrono::sys_seconds;

    static constexpr const char* PREFS_PREFIX = "settings_";
    static constexpr const char* INCORRECT_TYPE_ERROR_MESSAGE = "Incorrect settings type";
    static constexpr const char* kDefaultFile = "settings/prefs_settings.json";

    PrefsSettings();
    explicit PrefsSettings(SettingsContainer settings);
    ~PrefsSettings();
    PrefsSettings(const PrefsSettings&) = delete;
    PrefsSettings& operator=(const PrefsSettings&) = delete;

    // The authored asset (relative to content/). A missing or invalid file logs an error naming the
    // file and field, and the built-in defaults are used instead.
    static std::shared_ptr<PrefsSettings> LoadAsset(std::string_view relativePath = kDefaultFile);
    // Same from parsed JSON; `file` names the source in error messages.
    static std::shared_ptr<PrefsSettings> FromJson(const nlohmann::json& json, const std::string& file);
    // Parses and validates without falling back: false with the "<file>: field '<path>': problem" text.
    static bool ReadContainer(const nlohmann::json& json, const std::string& file, SettingsContainer& out,
                              std::string& error);
    // The game's keys with their required types and defaults: Vibration true, Volume 1, LevelId 0,
    // Coins 0, Nickname "".
    static SettingsContainer DefaultContainer();

    const SettingsContainer& settings() const { return settings_; }
    void SetSettings(SettingsContainer settings) { settings_ = std::move(settings); }

    // Makes this asset the active instance, then loads every value from the store.
    void Init();

    // The active instance; null before Init and in every new world until Init runs again.
    static PrefsSettings* prefsSettings();

    // Fills every value from the store, or from its default where the store has no entry. An entry
    // that cannot be read as the key's type logs a warning and the default is used; the entry stays.
    static void Load();
    // Writes every key's current value, in key order.
    static void Save();

    static SettingInfo GetSettingInfo(Key key);

    static bool GetBool(Key key);
    static float GetFloat(Key key);
    static std::int32_t GetInt(Key key);
    static std::int64_t GetLong(Key key);
    static std::string GetString(Key key);
    static double GetDouble(Key key);
    // Parses the stored text; text that is not a date logs a warning and gives the Unix epoch.
    static DateTimeValue GetDateTime(Key key);

    static void SetBool(Key key, bool value);
    static void SetFloat(Key key, float value);
    static void SetInt(Key key, std::int32_t value);
    static void SetLong(Key key, std::int64_t value);
    static void SetString(Key key, std::string_view value);
    static void SetDouble(Key key, double value);
    // Keeps the text as given.
    static void SetDateTime(Key key, std::string_view value);
    static void SetDateTime(Key key, DateTimeValue value);

    // Whether the store holds the key's entry.
    static bool HasKey(Key key);
    // Deletes the key's store entry; the value in memory stays until the next Load.
    static void RemoveKey(Key key);

    // "settings_" + the key's name.
    static const std::string& StoreKey(Key key);
    static const char* KeyName(Key key);
    static const char* FieldTypeName(FieldType type);

    // The fixed text forms used in the store.
    static std::string BoolToText(bool value);
    static bool TextToBool(std::string_view text, bool& out);
    static std::string LongToText(std::int64_t value);
    static bool TextToLong(std::string_view text, std::int64_t& out);
    static std::string DoubleToText(double value);
    static bool TextToDouble(std::string_view text, double& out);
    static std::string DateTimeToText(DateTimeValue value);
    static bool TextToDateTime(std::string_view text, DateTimeValue& out);

private:
    // The active instance's value of `key` after the type check, or `fallback` (logged) before Init.
    template <FieldType Type, typename V>
    static V Get(Key key, const char* operation, V fallback);
    // Sets the active instance's value after the type check and writes it through to the store.
    template <FieldType Type, typename V>
    static void Set(Key key, const char* operation, V value);

    SettingsContainer settings_;
};

}  // namespace Korvane
