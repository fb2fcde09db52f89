#include "framework/prefs/prefs_settings.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/content.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/key_value_store.h"

namespace Korvane {

namespace {

using Key = PrefsSettings::Key;
using FieldType = PrefsSettings::FieldType;
namespace prefs = engine::PlayerPrefs;

constexpr const char* kTag = "[PrefsSettings]: ";

constexpr std::array<const char*, SettingsKeys::kKeyCount> kKeyNames = {"Vibration", "Volume", "LevelId",
                                                                        "Coins", "Nickname"};
constexpr std::array<const char*, SettingsKeys::kFieldTypeCount> kFieldTypeNames = {
    "Bool", "Float", "Int", "Long", "String", "DateTime", "Double"};
// The type the game reads each key as.
constexpr std::array<FieldType, SettingsKeys::kKeyCount> kRequiredTypes = {
    FieldType::Bool, FieldType::Float, FieldType::Int, FieldType::Int, FieldType::String};

PrefsSettings* g_active = nullptr;

int KeyIndex(Key key) {
    const int k = static_cast<int>(key);
    if (k < 0 || k >= SettingsKeys::kKeyCount)
        throw std::out_of_range("PrefsSettings: no setting with key value " + std::to_string(k));
    return k;
}

PrefsSettings* ActiveOrLog(const char* operation) {
    if (g_active == nullptr)
        engine::Log::Error(std::string(kTag) + operation + " called before the settings were initialised");
    return g_active;
}

const SettingInfo& InfoOf(const SettingsContainer& container, Key key) {
    const auto k = static_cast<std::size_t>(static_cast<std::int32_t>(key));
    if (static_cast<std::int32_t>(key) < 0 || k >= container.settingInfos.size())
        throw std::out_of_range("PrefsSettings: the settings list has no entry for key value " +
                                std::to_string(static_cast<std::int32_t>(key)));
    return container.settingInfos[k];
}

// The key's record in `array`, after the type check.
template <typename T>
GenericSetting<T>& RecordOf(SettingsContainer& container, Key key, FieldType expected,
                            std::vector<GenericSetting<T>> SettingsContainer::*array) {
    const SettingInfo& info = InfoOf(container, key);
    if (info.fieldType != expected) throw SettingsTypeError();
    auto& records = container.*array;
    if (info.index < 0 || static_cast<std::size_t>(info.index) >= records.size())
        throw std::out_of_range("PrefsSettings: record " + std::to_string(info.index) + " of " +
                                PrefsSettings::FieldTypeName(expected) + " settings does not exist");
    return records[static_cast<std::size_t>(info.index)];
}

std::string_view Trim(std::string_view text) {
    const auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char x = (a[i] >= 'A' && a[i] <= 'Z') ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        const char y = (b[i] >= 'A' && b[i] <= 'Z') ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
        if (x != y) return false;
    }
    return true;
}

std::uint32_t FloatBits(float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// Typed store reads that tell "no entry of this kind" apart from a real value: a real entry reads
// the same whatever fallback is passed.
bool StoredText(const std::string& storeKey, std::string& out) {
    out = prefs::GetString(storeKey, "");
    return !out.empty() || prefs::GetString(storeKey, "-").empty();
}
bool StoredInt(const std::string& storeKey, std::int32_t& out) {
    out = prefs::GetInt(storeKey, 0);
    return out == prefs::GetInt(storeKey, 1);
}
bool StoredFloat(const std::string& storeKey, float& out) {
    out = prefs::GetFloat(storeKey, 0.0f);
    return FloatBits(out) == FloatBits(prefs::GetFloat(storeKey, 1.0f));
}

void WarnUnreadable(Key key, FieldType type, const std::string* text) {
    std::string line = std::string(kTag) + "the saved value of " + PrefsSettings::KeyName(key);
    if (text != nullptr) line += " (\"" + *text + "\")";
    line += std::string(" is not a valid ") + PrefsSettings::FieldTypeName(type) + "; the default is used";
    engine::Log::Warning(line);
}

// Loads one text-encoded record: the converted stored text, or the default.
template <typename T, typename Convert>
void LoadFromText(GenericSetting<T>& record, Key key, FieldType type, Convert convert) {
    const std::string& storeKey = PrefsSettings::StoreKey(key);
    record.value = record.defaultValue;
    if (!prefs::HasKey(storeKey)) return;
    std::string text;
    if (!StoredText(storeKey, text)) {
        WarnUnreadable(key, type, nullptr);
        return;
    }
    T converted{};
    if (!convert(text, converted)) {
        WarnUnreadable(key, type, &text);
        return;
    }
    record.value = std::move(converted);
}

template <typename T, typename Read>
void LoadTyped(GenericSetting<T>& record, Key key, FieldType type, Read read) {
    const std::string& storeKey = PrefsSettings::StoreKey(key);
    record.value = record.defaultValue;
    if (!prefs::HasKey(storeKey)) return;
    T stored{};
    if (!read(storeKey, stored)) {
        WarnUnreadable(key, type, nullptr);
        return;
    }
    record.value = std::move(stored);
}

bool ParseKeyName(std::string_view name, Key& out) {
    for (int k = 0; k < SettingsKeys::kKeyCount; ++k)
        if (name == kKeyNames[static_cast<std::size_t>(k)]) {
            out = static_cast<Key>(k);
            return true;
        }
    return false;
}

bool ParseFieldTypeName(std::string_view name, FieldType& out) {
    for (int t = 0; t < SettingsKeys::kFieldTypeCount; ++t)
        if (name == kFieldTypeNames[static_cast<std::size_t>(t)]) {
            out = static_cast<FieldType>(t);
            return true;
        }
    return false;
}

std::size_t RecordCount(const SettingsContainer& c, FieldType type) {
    switch (type) {
        case FieldType::Bool:
            return c.boolSettings.size();
        case FieldType::Float:
            return c.floatSettings.size();
        case FieldType::Int:
            return c.intSettings.size();
        case FieldType::Long:
            return c.longSettings.size();
        case FieldType::String:
            return c.stringSettings.size();
        case FieldType::DateTime:
            return c.dateTimeSettings.size();
        case FieldType::Double:
            return c.doubleSettings.size();
    }
    return 0;
}

const char* ArrayName(FieldType type) {
    switch (type) {
        case FieldType::Bool:
            return "boolSettings";
        case FieldType::Float:
            return "floatSettings";
        case FieldType::Int:
            return "intSettings";
        case FieldType::Long:
            return "longSettings";
        case FieldType::String:
            return "stringSettings";
        case FieldType::DateTime:
            return "dateTimeSettings";
        case FieldType::Double:
            return "doubleSettings";
    }
    return "?";
}

// Reads one typed array of records; `readDefault` reads "defaultValue" of one element.
template <typename T, typename ReadDefault>
void ReadRecords(engine::content::Fields& fields, const char* name, std::vector<GenericSetting<T>>& out,
                 ReadDefault readDefault) {
    const nlohmann::json* array = fields.Array(name, false);
    if (array == nullptr) return;
    std::size_t i = 0;
    for (const nlohmann::json& element : *array) {
        engine::content::Fields record =
            fields.Child(element, std::string(name) + "[" + std::to_string(i) + "]");
        GenericSetting<T> setting;
        if (record.ok()) readDefault(record, element, setting.defaultValue);
        setting.value = setting.defaultValue;
        fields.Merge(record);
        if (!fields.ok()) return;
        out.push_back(std::move(setting));
        ++i;
    }
}

}  // namespace

SettingsTypeError::SettingsTypeError() : std::logic_error(PrefsSettings::INCORRECT_TYPE_ERROR_MESSAGE) {}

PrefsSettings::PrefsSettings() : settings_(DefaultContainer()) {}
PrefsSettings::PrefsSettings(SettingsContainer settings) : settings_(std::move(settings)) {}

PrefsSettings::~PrefsSettings() {
    if (g_active == this) g_active = nullptr;
}

// ---------------------------------------------------------------------------------------------
// The asset

SettingsContainer PrefsSettings::DefaultContainer() {
    SettingsContainer c;
    c.settingInfos = {{Key::Vibration, FieldType::Bool, 0},
                      {Key::Volume, FieldType::Float, 0},
                      {Key::LevelId, FieldType::Int, 0},
                      {Key::Coins, FieldType::Int, 1},
                      {Key::Nickname, FieldType::String, 0}};
    c.boolSettings = {{true, true}};
    c.floatSettings = {{1.0f, 1.0f}};
    c.intSettings = {{0, 0}, {0, 0}};
    c.stringSettings = {{"", ""}};
    return c;
}

bool PrefsSettings::ReadContainer(const nlohmann::json& json, const std::string& file, SettingsContainer& out,
                                  std::string& error) {
    using engine::content::Fields;
    Fields root(file, json);
    const nlohmann::json* settingsJson = root.Object("settings");
    if (!root.ok()) {
        error = root.error();
        return false;
    }
    Fields fields = root.Child(*settingsJson, "settings");
    SettingsContainer c;

    ReadRecords(fields, "boolSettings", c.boolSettings,
                [](Fields& f, const nlohmann::json&, bool& v) { f.Bool("defaultValue", v); });
    ReadRecords(fields, "floatSettings", c.floatSettings,
                [](Fields& f, const nlohmann::json&, float& v) { f.Float("defaultValue", v); });
    ReadRecords(fields, "intSettings", c.intSettings,
                [](Fields& f, const nlohmann::json&, std::int32_t& v) { f.Int("defaultValue", v); });
    ReadRecords(
        fields, "longSettings", c.longSettings, [](Fields& f, const nlohmann::json& e, std::int64_t& v) {
            if (!f.Has("defaultValue")) return f.Fail("defaultValue", "missing (expected an integer)");
            const auto& d = e["defaultValue"];
            if (!d.is_number_integer()) return f.Fail("defaultValue", "expected an integer");
            if (d.is_number_unsigned() &&
                d.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                return f.Fail("defaultValue", "integer out of range");
            v = d.get<std::int64_t>();
        });
    ReadRecords(fields, "stringSettings", c.stringSettings,
                [](Fields& f, const nlohmann::json&, std::string& v) { f.String("defaultValue", v); });
    ReadRecords(fields, "dateTimeSettings", c.dateTimeSettings,
                [](Fields& f, const nlohmann::json&, std::string& v) { f.String("defaultValue", v); });
    ReadRecords(fields, "doubleSettings", c.doubleSettings,
                [](Fields& f, const nlohmann::json& e, double& v) {
                    if (!f.Has("defaultValue")) return f.Fail("defaultValue", "missing (expected a number)");
                    const auto& d = e["defaultValue"];
                    if (!d.is_number()) return f.Fail("defaultValue", "expected a number");
                    v = d.get<double>();
                });

    const nlohmann::json* infos = fields.Array("settingInfos");
    if (fields.ok() && infos->size() != static_cast<std::size_t>(kKeyCount))
        fields.Fail("settingInfos", "lists " + std::to_string(infos->size()) + " keys; expected " +
                                        std::to_string(kKeyCount) + ", one per key in key order");
    // Which key already uses each record, so two keys never share one.
    std::array<std::vector<int>, kFieldTypeCount> users;
    for (int t = 0; t < kFieldTypeCount; ++t)
        users[static_cast<std::size_t>(t)].assign(RecordCount(c, static_cast<FieldType>(t)), -1);
    for (std::size_t i = 0; fields.ok() && i < infos->size(); ++i) {
        Fields entry = fields.Child((*infos)[i], "settingInfos[" + std::to_string(i) + "]");
        std::string keyName;
        std::string typeName;
        int index = 0;
        entry.String("key", keyName);
        entry.String("fieldType", typeName);
        entry.Int("index", index);
        Key key{};
        FieldType type{};
        const auto expectedKey = kKeyNames[i];
        if (entry.ok() && !ParseKeyName(keyName, key)) entry.Fail("key", "unknown key \"" + keyName + "\"");
        if (entry.ok() && static_cast<std::size_t>(key) != i)
            entry.Fail("key", "is \"" + keyName + "\"; entry " + std::to_string(i) + " must be \"" +
                                  expectedKey + "\" (entries are in key order)");
        if (entry.ok() && !ParseFieldTypeName(typeName, type))
            entry.Fail("fieldType", "unknown type \"" + typeName + "\"");
        if (entry.ok() && type != kRequiredTypes[i])
            entry.Fail("fieldType", "is \"" + typeName + "\"; the game reads " + expectedKey + " as " +
                                        kFieldTypeNames[static_cast<std::size_t>(kRequiredTypes[i])]);
        if (entry.ok()) {
            auto& used = users[static_cast<std::size_t>(type)];
            if (index < 0 || static_cast<std::size_t>(index) >= used.size())
                entry.Fail("index", "is " + std::to_string(index) + "; " + ArrayName(type) + " has " +
                                        std::to_string(used.size()) + " records");
            else if (used[static_cast<std::size_t>(index)] >= 0)
                entry.Fail("index",
                           std::string("record ") + std::to_string(index) + " of " + ArrayName(type) +
                               " is already used by " +
                               kKeyNames[static_cast<std::size_t>(used[static_cast<std::size_t>(index)])]);
            else
                used[static_cast<std::size_t>(index)] = static_cast<int>(i);
        }
        fields.Merge(entry);
        if (fields.ok()) c.settingInfos.push_back({key, type, index});
    }
    if (!fields.ok()) {
        error = fields.error();
        return false;
    }
    out = std::move(c);
    return true;
}

std::shared_ptr<PrefsSettings> PrefsSettings::FromJson(const nlohmann::json& json, const std::string& file) {
    SettingsContainer container;
    std::string error;
    if (!ReadContainer(json, file, container, error)) {
        engine::Log::Error(std::string(kTag) + error + "; using the built-in defaults");
        return std::make_shared<PrefsSettings>();
    }
    return std::make_shared<PrefsSettings>(std::move(container));
}

std::shared_ptr<PrefsSettings> PrefsSettings::LoadAsset(std::string_view relativePath) {
    nlohmann::json json;
    std::string error;
    if (!engine::content::ReadJson(relativePath, json, error)) {
        engine::Log::Error(std::string(kTag) + error + "; using the built-in defaults");
        return std::make_shared<PrefsSettings>();
    }
    return FromJson(json, std::string(relativePath));
}

void PrefsSettings::Init() {
    static const bool resetRegistered = [] {
        engine::StaticReset::Register([] { g_active = nullptr; });
        return true;
    }();
    (void)resetRegistered;
    g_active = this;
    Load();
}

PrefsSettings* PrefsSettings::prefsSettings() {
    return g_active;
}

// ---------------------------------------------------------------------------------------------
// Load and save

void PrefsSettings::Load() {
    PrefsSettings* active = ActiveOrLog("Load");
    if (active == nullptr) return;
    SettingsContainer& c = active->settings_;
    for (int k = 0; k < kKeyCount; ++k) {
        const Key key = static_cast<Key>(k);
        const SettingInfo& info = InfoOf(c, key);
        switch (info.fieldType) {
            case FieldType::Bool:
                LoadFromText(RecordOf(c, key, FieldType::Bool, &SettingsContainer::boolSettings), key,
                             info.fieldType, [](const std::string& t, bool& v) { return TextToBool(t, v); });
                break;
            case FieldType::Float:
                LoadTyped(RecordOf(c, key, FieldType::Float, &SettingsContainer::floatSettings), key,
                          info.fieldType, StoredFloat);
                break;
            case FieldType::Int:
                LoadTyped(RecordOf(c, key, FieldType::Int, &SettingsContainer::intSettings), key,
                          info.fieldType, StoredInt);
                break;
            case FieldType::Long:
                LoadFromText(RecordOf(c, key, FieldType::Long, &SettingsContainer::longSettings), key,
                             info.fieldType,
                             [](const std::string& t, std::int64_t& v) { return TextToLong(t, v); });
                break;
            case FieldType::String:
                LoadTyped(RecordOf(c, key, FieldType::String, &SettingsContainer::stringSettings), key,
                          info.fieldType, StoredText);
                break;
            case FieldType::DateTime:
                LoadTyped(RecordOf(c, key, FieldType::DateTime, &SettingsContainer::dateTimeSettings), key,
                          info.fieldType, StoredText);
                break;
            case FieldType::Double:
                LoadFromText(RecordOf(c, key, FieldType::Double, &SettingsContainer::doubleSettings), key,
                             info.fieldType,
                             [](const std::string& t, double& v) { return TextToDouble(t, v); });
                break;
        }
    }
}

void PrefsSettings::Save() {
    PrefsSettings* active = ActiveOrLog("Save");
    if (active == nullptr) return;
    for (int k = 0; k < kKeyCount; ++k) {
        const Key key = static_cast<Key>(k);
        switch (InfoOf(active->settings_, key).fieldType) {
            case FieldType::Bool:
                SetBool(key, GetBool(key));
                break;
            case FieldType::Float:
                SetFloat(key, GetFloat(key));
                break;
            case FieldType::Int:
                SetInt(key, GetInt(key));
                break;
            case FieldType::Long:
                SetLong(key, GetLong(key));
                break;
            case FieldType::String:
                SetString(key, GetString(key));
                break;
            case FieldType::DateTime:
                SetDateTime(key, std::string_view(RecordOf(active->settings_, key, FieldType::DateTime,
                                                           &SettingsContainer::dateTimeSettings)
                                                      .value));
                break;
            case FieldType::Double:
                SetDouble(key, GetDouble(key));
                break;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Typed access

SettingInfo PrefsSettings::GetSettingInfo(Key key) {
    PrefsSettings* active = ActiveOrLog("GetSettingInfo");
    if (active == nullptr) return {key, FieldType::Bool, -1};
    return InfoOf(active->settings_, key);
}

bool PrefsSettings::GetBool(Key key) {
    PrefsSettings* a = ActiveOrLog("GetBool");
    return a == nullptr
               ? false
               : RecordOf(a->settings_, key, FieldType::Bool, &SettingsContainer::boolSettings).value;
}

float PrefsSettings::GetFloat(Key key) {
    PrefsSettings* a = ActiveOrLog("GetFloat");
    return a == nullptr
               ? 0.0f
               : RecordOf(a->settings_, key, FieldType::Float, &SettingsContainer::floatSettings).value;
}

std::int32_t PrefsSettings::GetInt(Key key) {
    PrefsSettings* a = ActiveOrLog("GetInt");
    return a == nullptr ? 0
                        : RecordOf(a->settings_, key, FieldType::Int, &SettingsContainer::intSettings).value;
}

std::int64_t PrefsSettings::GetLong(Key key) {
    PrefsSettings* a = ActiveOrLog("GetLong");
    return a == nullptr
               ? 0
               : RecordOf(a->settings_, key, FieldType::Long, &SettingsContainer::longSettings).value;
}

std::string PrefsSettings::GetString(Key key) {
    PrefsSettings* a = ActiveOrLog("GetString");
    return a == nullptr
               ? std::string()
               : RecordOf(a->settings_, key, FieldType::String, &SettingsContainer::stringSettings).value;
}

double PrefsSettings::GetDouble(Key key) {
    PrefsSettings* a = ActiveOrLog("GetDouble");
    return a == nullptr
               ? 0.0
               : RecordOf(a->settings_, key, FieldType::Double, &SettingsContainer::doubleSettings).value;
}

PrefsSettings::DateTimeValue PrefsSettings::GetDateTime(Key key) {
    PrefsSettings* a = ActiveOrLog("GetDateTime");
    if (a == nullptr) return DateTimeValue{};
    const std::string& text =
        RecordOf(a->settings_, key, FieldType::DateTime, &SettingsContainer::dateTimeSettings).value;
    DateTimeValue parsed{};
    if (!TextToDateTime(text, parsed)) {
        engine::Log::Warning(std::string(kTag) + "the value of " + KeyName(key) + " (\"" + text +
                             "\") is not a date and time; the Unix epoch is used");
        return DateTimeValue{};
    }
    return parsed;
}

void PrefsSettings::SetBool(Key key, bool value) {
    PrefsSettings* a = ActiveOrLog("SetBool");
    if (a == nullptr) return;
    RecordOf(a->settings_, key, FieldType::Bool, &SettingsContainer::boolSettings).value = value;
    prefs::SetString(StoreKey(key), BoolToText(value));
}

void PrefsSettings::SetFloat(Key key, float value) {
    PrefsSettings* a = ActiveOrLog("SetFloat");
    if (a == nullptr) return;
    RecordOf(a->settings_, key, FieldType::Float, &SettingsContainer::floatSettings).value = value;
    prefs::SetFloat(StoreKey(key), value);
}

void PrefsSettings::SetInt(Key key, std::int32_t value) {
    PrefsSettings* a = ActiveOrLog("SetInt");
    if (a == nullptr) return;
    RecordOf(a->settings_, key, FieldType::Int, &SettingsContainer::intSettings).value = value;
    prefs::SetInt(StoreKey(key), value);
}

void PrefsSettings::SetLong(Key key, std::int64_t value) {
    PrefsSettings* a = ActiveOrLog("SetLong");
    if (a == nullptr) return;
    RecordOf(a->settings_, key, FieldType::Long, &SettingsContainer::longSettings).value = value;
    prefs::SetString(StoreKey(key), LongToText(value));
}

void PrefsSettings::SetString(Key key, std::string_view value) {
    PrefsSettings* a = ActiveOrLog("SetString");
    if (a == nullptr) return;
    RecordOf(a->settings_, key, FieldType::String, &SettingsContainer::stringSettings).value =
        std::string(value);
    prefs::SetString(StoreKey(key), value);
}

void PrefsSettings::SetDouble(Key key, double value) {
    PrefsSettings* a = ActiveOrLog("SetDouble");
    if (a == nullptr) return;
    RecordOf(a->settings_, key, FieldType::Double, &SettingsContainer::doubleSettings).value = value;
    prefs::SetString(StoreKey(key), DoubleToText(value));
}

void PrefsSettings::SetDateTime(Key key, std::string_view value) {
    PrefsSettings* a = ActiveOrLog("SetDateTime");
    if (a == nullptr) return;
    RecordOf(a->settings_, key, FieldType::DateTime, &SettingsContainer::dateTimeSettings).value =
        std::string(value);
    prefs::SetString(StoreKey(key), value);
}

void PrefsSettings::SetDateTime(Key key, DateTimeValue value) {
    SetDateTime(key, std::string_view(DateTimeToText(value)));
}

bool PrefsSettings::HasKey(Key key) {
    return prefs::HasKey(StoreKey(key));
}

void PrefsSettings::RemoveKey(Key key) {
    prefs::DeleteKey(StoreKey(key));
}

const std::string& PrefsSettings::StoreKey(Key key) {
    static const std::array<std::string, kKeyCount> keys = [] {
        std::array<std::string, kKeyCount> out;
        for (int k = 0; k < kKeyCount; ++k)
            out[static_cast<std::size_t>(k)] =
                std::string(PREFS_PREFIX) + kKeyNames[static_cast<std::size_t>(k)];
        return out;
    }();
    return keys[static_cast<std::size_t>(KeyIndex(key))];
}

const char* PrefsSettings::KeyName(Key key) {
    const int k = static_cast<int>(key);
    return k >= 0 && k < kKeyCount ? kKeyNames[static_cast<std::size_t>(k)] : "?";
}

const char* PrefsSettings::FieldTypeName(FieldType type) {
    const int t = static_cast<int>(type);
    return t >= 0 && t < kFieldTypeCount ? kFieldTypeNames[static_cast<std::size_t>(t)] : "?";
}

// ---------------------------------------------------------------------------------------------
// Text forms: std::to_chars / from_chars never look at the locale.

std::string PrefsSettings::BoolToText(bool value) {
    return value ? "True" : "False";
}

bool PrefsSettings::TextToBool(std::string_view text, bool& out) {
    text = Trim(text);
    if (EqualsNoCase(text, "true")) {
        out = true;
        return true;
    }
    if (EqualsNoCase(text, "false")) {
        out = false;
        return true;
    }
    return false;
}

std::string PrefsSettings::LongToText(std::int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

bool PrefsSettings::TextToLong(std::string_view text, std::int64_t& out) {
    text = Trim(text);
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    if (text.empty()) return false;
    std::int64_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
    out = value;
    return true;
}

std::string PrefsSettings::DoubleToText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

bool PrefsSettings::TextToDouble(std::string_view text, double& out) {
    text = Trim(text);
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    if (text.empty()) return false;
    double value = 0.0;
    const auto result =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
    out = value;
    return true;
}

std::string PrefsSettings::DateTimeToText(DateTimeValue value) {
    using namespace std::chrono;
    const sys_days day = floor<days>(value);
    const year_month_day ymd{day};
    const hh_mm_ss<seconds> time{value - day};
    const auto put = [](std::string& s, long long v, int width) {
        char buffer[24];
        const bool negative = v < 0;
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, negative ? -v : v);
        if (negative) s += '-';
        for (int pad = width - static_cast<int>(result.ptr - buffer); pad > 0; --pad) s += '0';
        s.append(buffer, result.ptr);
    };
    std::string s;
    put(s, static_cast<int>(ymd.year()), 4);
    s += '-';
    put(s, static_cast<unsigned>(ymd.month()), 2);
    s += '-';
    put(s, static_cast<unsigned>(ymd.day()), 2);
    s += ' ';
    put(s, time.hours().count(), 2);
    s += ':';
    put(s, time.minutes().count(), 2);
    s += ':';
    put(s, time.seconds().count(), 2);
    return s;
}

bool PrefsSettings::TextToDateTime(std::string_view text, DateTimeValue& out) {
    using namespace std::chrono;
    text = Trim(text);
    std::size_t pos = 0;
    // Reads exactly `digits` digits (or at least one, up to `digits`, when !exact).
    const auto number = [&](int digits, bool exact, int& value) {
        std::size_t start = pos;
        value = 0;
        while (pos < text.size() && pos - start < static_cast<std::size_t>(digits) && text[pos] >= '0' &&
               text[pos] <= '9')
            value = value * 10 + (text[pos++] - '0');
        const std::size_t n = pos - start;
        return exact ? n == static_cast<std::size_t>(digits) : n > 0;
    };
    const auto expect = [&](char c) {
        if (pos < text.size() && text[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    };
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!number(4, true, y) || !expect('-') || !number(2, false, mo) || !expect('-') || !number(2, false, d))
        return false;
    if (pos < text.size()) {
        if (!expect('T') && !expect(' ')) return false;
        if (!number(2, false, h) || !expect(':') || !number(2, false, mi)) return false;
        if (expect(':') && !number(2, false, s)) return false;
        expect('Z');
    }
    if (pos != text.size()) return false;
    const year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    if (!ymd.ok() || h > 23 || mi > 59 || s > 59) return false;
    out = sys_days{ymd} + hours{h} + minutes{mi} + seconds{s};
    return true;
}

}  // namespace Korvane
