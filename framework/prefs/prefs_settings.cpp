/*
 * Keeps the game's settings in typed in-memory records and mirrors them in the player preferences
 * store. A key selects an entry of the settings list, and that entry's type and index select the
 * record. The container comes from JSON that must pass every check, or else from built-in
 * defaults. Init makes one instance the active one and loads the saved values over the defaults;
 * the getters and setters then work on that instance, so they need Init first. Getters read memory
 * only, while setters change memory and the store together.
 */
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

// Indexed by the Key value, so the order must follow the enumeration. The names are also part of
// the store keys: renaming one leaves values already saved under the old name unread.
constexpr std::array<const char*, SettingsKeys::kKeyCount> kKeyNames = {"Vibration", "Volume", "LevelId",
                                                                        "Coins", "Nickname"};
// Indexed by the FieldType value; the same words are expected as "fieldType" in the JSON.
constexpr std::array<const char*, SettingsKeys::kFieldTypeCount> kFieldTypeNames = {
    "Bool", "Float", "Int", "Long", "String", "DateTime", "Double"};
// The type the game reads each key as.
constexpr std::array<FieldType, SettingsKeys::kKeyCount> kRequiredTypes = {
    FieldType::Bool, FieldType::Float, FieldType::Int, FieldType::Int, FieldType::String};

// Does not own the instance. Init sets it; the destructor and the static reset clear it.
PrefsSettings* g_active = nullptr;

// Guards array lookups against a Key cast from an arbitrary integer.
int KeyIndex(Key key) {
    const int k = static_cast<int>(key);
    if (k < 0 || k >= SettingsKeys::kKeyCount)
        throw std::out_of_range("PrefsSettings: no setting with key value " + std::to_string(k));
    return k;
}

// Returns null after logging, so a caller only has to leave or use its fallback; `operation` names
// the call in the log.
PrefsSettings* ActiveOrLog(const char* operation) {
    if (g_active == nullptr)
        engine::Log::Error(std::string(kTag) + operation + " called before the settings were initialised");
    return g_active;
}

// The entry's position is the key's value; the `key` stored inside the entry is not consulted. The
// bound is the list's real length, not kKeyCount, because a container handed to the constructor
// may have any length.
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
    // The type is compared before the index is used, because an index only means something within
    // its own type's array. With the built-in container, Coins is Int with index 1 and gives
    // intSettings[1]; asking for Coins as Float throws SettingsTypeError.
    const SettingInfo& info = InfoOf(container, key);
    if (info.fieldType != expected) throw SettingsTypeError();
    auto& records = container.*array;
    if (info.index < 0 || static_cast<std::size_t>(info.index) >= records.size())
        throw std::out_of_range("PrefsSettings: record " + std::to_string(info.index) + " of " +
                                PrefsSettings::FieldTypeName(expected) + " settings does not exist");
    return records[static_cast<std::size_t>(info.index)];
}

// What each field type keeps: its record array in the container and how its value is written to
// the store. Bool, Long, Double and DateTime go in as their fixed text forms.
template <FieldType Type>
struct Field;
// The primary template has no definition, so using a field type without a specialisation here does
// not compile.
template <>
struct Field<FieldType::Bool> {
    static constexpr auto records = &SettingsContainer::boolSettings;
    static void Store(const std::string& k, bool v) { prefs::SetString(k, PrefsSettings::BoolToText(v)); }
};
template <>
struct Field<FieldType::Float> {
    static constexpr auto records = &SettingsContainer::floatSettings;
    static void Store(const std::string& k, float v) { prefs::SetFloat(k, v); }
};
template <>
struct Field<FieldType::Int> {
    static constexpr auto records = &SettingsContainer::intSettings;
    static void Store(const std::string& k, std::int32_t v) { prefs::SetInt(k, v); }
};
template <>
struct Field<FieldType::Long> {
    static constexpr auto records = &SettingsContainer::longSettings;
    static void Store(const std::string& k, std::int64_t v) {
        prefs::SetString(k, PrefsSettings::LongToText(v));
    }
};
template <>
struct Field<FieldType::String> {
    static constexpr auto records = &SettingsContainer::stringSettings;
    static void Store(const std::string& k, std::string_view v) { prefs::SetString(k, v); }
};
template <>
struct Field<FieldType::DateTime> {
    static constexpr auto records = &SettingsContainer::dateTimeSettings;
    // The text goes in as given; it is parsed only when GetDateTime reads it.
    static void Store(const std::string& k, std::string_view v) { prefs::SetString(k, v); }
};
template <>
struct Field<FieldType::Double> {
    static constexpr auto records = &SettingsContainer::doubleSettings;
    static void Store(const std::string& k, double v) { prefs::SetString(k, PrefsSettings::DoubleToText(v)); }
};

// Picks the array from the type at compile time; the overload above still compares that type with
// the key's entry at run time.
template <FieldType Type>
auto& RecordOf(SettingsContainer& container, Key key) {
    return RecordOf(container, key, Type, Field<Type>::records);
}

// Comparing bits lets a NaN equal itself. With == a stored NaN would look like a missing entry in
// StoredFloat.
std::uint32_t FloatBits(float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// Typed store reads that tell "no entry of this kind" apart from a real value: a real entry reads
// the same whatever fallback is passed.
bool StoredText(const std::string& storeKey, std::string& out) {
    out = prefs::GetString(storeKey, "");
    // A stored empty text comes back empty for both fallbacks and counts as real. With no text
    // entry the second read gives "-", so the result is false.
    return !out.empty() || prefs::GetString(storeKey, "-").empty();
}
bool StoredInt(const std::string& storeKey, std::int32_t& out) {
    out = prefs::GetInt(storeKey, 0);
    // A stored 1 reads 1 and 1, which is true; a missing entry reads 0 and 1, which is false. The
    // two fallbacks must differ for this to work.
    return out == prefs::GetInt(storeKey, 1);
}
bool StoredFloat(const std::string& storeKey, float& out) {
    out = prefs::GetFloat(storeKey, 0.0f);
    return FloatBits(out) == FloatBits(prefs::GetFloat(storeKey, 1.0f));
}

// `text` is null when the store held no value of the expected kind, so there is nothing to quote.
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
    // The default goes in first, so each early return below leaves the record at its default
    // instead of a value from an earlier load.
    record.value = record.defaultValue;
    // A key that was never saved is normal, as on a first run, so it gives no warning.
    if (!prefs::HasKey(storeKey)) return;
    std::string text;
    // The key exists but holds no text, which means it was saved as another kind.
    if (!StoredText(storeKey, text)) {
        WarnUnreadable(key, type, nullptr);
        return;
    }
    // Converted into a local, so a conversion that fails halfway cannot leave a partial value in
    // the record.
    T converted{};
    if (!convert(text, converted)) {
        WarnUnreadable(key, type, &text);
        return;
    }
    record.value = std::move(converted);
}

// The counterpart of LoadFromText for values that need no conversion. `read` returns false when
// the entry is of another kind. String and DateTime come this way too, since their records hold
// the text itself.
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

// The match is exact, including case; `out` is untouched when nothing matches.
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

// Gives ReadSettingInfos the size of each array, which becomes the upper bound for an entry's
// index.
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
    // Reached only by a value outside the enumeration.
    return 0;
}

// These words appear in error messages and should match the member names read in ReadRecordArrays,
// so that the asset's author can find the array.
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
    // Without an array `out` stays empty, and ReadSettingInfo then refuses any index into that
    // type.
    if (array == nullptr) return;
    std::size_t i = 0;
    for (const nlohmann::json& element : *array) {
        // The label carries the position, for instance "intSettings[1]", so an error points at the
        // exact element.
        engine::content::Fields record =
            fields.Child(element, std::string(name) + "[" + std::to_string(i) + "]");
        GenericSetting<T> setting;
        if (record.ok()) readDefault(record, element, setting.defaultValue);
        // The current value starts as the default, so the container can be read even before Load
        // has run.
        setting.value = setting.defaultValue;
        // The element's result is merged before the test, so the first bad element ends the read
        // and is not added.
        fields.Merge(record);
        if (!fields.ok()) return;
        out.push_back(std::move(setting));
        ++i;
    }
}

}  // namespace

SettingsTypeError::SettingsTypeError() : std::logic_error(PrefsSettings::INCORRECT_TYPE_ERROR_MESSAGE) {}

PrefsSettings::PrefsSettings() : settings_(DefaultContainer()) {}
// Takes the container as it is; InfoOf and RecordOf check the bounds on each access.
PrefsSettings::PrefsSettings(SettingsContainer settings) : settings_(std::move(settings)) {}

PrefsSettings::~PrefsSettings() {
    // The comparison matters when another instance was initialised later: destroying the older one
    // must not unset the newer.
    if (g_active == this) g_active = nullptr;
}

// ---------------------------------------------------------------------------------------------
// The asset

SettingsContainer PrefsSettings::DefaultContainer() {
    SettingsContainer c;
    // Entries must stand in Key order because InfoOf uses the key as the position. LevelId and
    // Coins are both Int, with indexes 0 and 1, so intSettings needs two records below.
    c.settingInfos = {{Key::Vibration, FieldType::Bool, 0},
                      {Key::Volume, FieldType::Float, 0},
                      {Key::LevelId, FieldType::Int, 0},
                      {Key::Coins, FieldType::Int, 1},
                      {Key::Nickname, FieldType::String, 0}};
    // Value and default are equal in each record, the same state ReadRecords produces.
    c.boolSettings = {{true, true}};
    c.floatSettings = {{1.0f, 1.0f}};
    c.intSettings = {{0, 0}, {0, 0}};
    c.stringSettings = {{"", ""}};
    return c;
}

namespace {

using engine::content::Fields;

// The typed record arrays with their defaults.
void ReadRecordArrays(Fields& fields, SettingsContainer& c) {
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
            // A value such as 5.0 is a floating-point number to the JSON library and is refused,
            // even though it is whole.
            if (!d.is_number_integer()) return f.Fail("defaultValue", "expected an integer");
            // The library keeps non-negative integers as unsigned. 9223372036854775808 is one
            // above the signed maximum and would turn negative in the conversion, so it is refused
            // first.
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
                    // Whole numbers are accepted as well: 3 becomes 3.0.
                    if (!d.is_number()) return f.Fail("defaultValue", "expected a number");
                    v = d.get<double>();
                });
}

// One settingInfos entry: the key in key order, the type the game reads it as, and a record of that
// type that no other key uses yet (`users` holds which key took each record).
void ReadSettingInfo(Fields& entry, std::size_t i,
                     std::array<std::vector<int>, SettingsKeys::kFieldTypeCount>& users, SettingInfo& out) {
    std::string keyName;
    std::string typeName;
    int index = 0;
    entry.String("key", keyName);
    entry.String("fieldType", typeName);
    entry.Int("index", index);
    Key key{};
    FieldType type{};
    const auto expectedKey = kKeyNames[i];
    // Each check runs only while the entry is still good. The later ones rely on the key and type
    // parsed by the earlier ones, and the first problem is the one reported.
    if (entry.ok() && !ParseKeyName(keyName, key)) entry.Fail("key", "unknown key \"" + keyName + "\"");
    // If entry 2 says "Coins", its key value is 3, not 2, and the message asks for "LevelId".
    if (entry.ok() && static_cast<std::size_t>(key) != i)
        entry.Fail("key", "is \"" + keyName + "\"; entry " + std::to_string(i) + " must be \"" + expectedKey +
                              "\" (entries are in key order)");
    if (entry.ok() && !ParseFieldTypeName(typeName, type))
        entry.Fail("fieldType", "unknown type \"" + typeName + "\"");
    // Holding the asset to these types keeps the game's typed getters from throwing
    // SettingsTypeError later.
    if (entry.ok() && type != kRequiredTypes[i])
        entry.Fail("fieldType", "is \"" + typeName + "\"; the game reads " + expectedKey + " as " +
                                    kFieldTypeNames[static_cast<std::size_t>(kRequiredTypes[i])]);
    if (!entry.ok()) return;
    // One slot per record of this type: -1 while free, otherwise the number of the key that took
    // it. After LevelId takes Int record 0 the slot holds 2, so Coins with index 0 is refused and
    // the message names LevelId.
    auto& used = users[static_cast<std::size_t>(type)];
    if (index < 0 || static_cast<std::size_t>(index) >= used.size())
        entry.Fail("index", "is " + std::to_string(index) + "; " + ArrayName(type) + " has " +
                                std::to_string(used.size()) + " records");
    else if (used[static_cast<std::size_t>(index)] >= 0)
        entry.Fail("index", std::string("record ") + std::to_string(index) + " of " + ArrayName(type) +
                                " is already used by " +
                                kKeyNames[static_cast<std::size_t>(used[static_cast<std::size_t>(index)])]);
    else
        used[static_cast<std::size_t>(index)] = static_cast<int>(i);
    // Also reached after a bad index; the caller drops the result because the entry has failed.
    out = {key, type, index};
}

// The settingInfos array: one entry per key, in key order.
void ReadSettingInfos(Fields& fields, SettingsContainer& c) {
    const nlohmann::json* infos = fields.Array("settingInfos");
    // ok() is tested first because `infos` can be null after a failed lookup. The exact count,
    // together with the order check per entry, ensures that each key appears once.
    if (fields.ok() && infos->size() != static_cast<std::size_t>(SettingsKeys::kKeyCount))
        fields.Fail("settingInfos", "lists " + std::to_string(infos->size()) + " keys; expected " +
                                        std::to_string(SettingsKeys::kKeyCount) +
                                        ", one per key in key order");
    // Which key already uses each record, so two keys never share one.
    std::array<std::vector<int>, SettingsKeys::kFieldTypeCount> users;
    // The slots are sized from the records already read, so the record arrays must be filled
    // before this function runs.
    for (int t = 0; t < SettingsKeys::kFieldTypeCount; ++t)
        users[static_cast<std::size_t>(t)].assign(RecordCount(c, static_cast<FieldType>(t)), -1);
    // Testing ok() first also keeps a null `infos` from being dereferenced.
    for (std::size_t i = 0; fields.ok() && i < infos->size(); ++i) {
        Fields entry = fields.Child((*infos)[i], "settingInfos[" + std::to_string(i) + "]");
        SettingInfo info;
        ReadSettingInfo(entry, i, users, info);
        fields.Merge(entry);
        if (fields.ok()) c.settingInfos.push_back(info);
    }
}

}  // namespace

bool PrefsSettings::ReadContainer(const nlohmann::json& json, const std::string& file, SettingsContainer& out,
                                  std::string& error) {
    Fields root(file, json);
    const nlohmann::json* settingsJson = root.Object("settings");
    if (!root.ok()) {
        error = root.error();
        return false;
    }
    Fields fields = root.Child(*settingsJson, "settings");
    // Filled as a local and moved to `out` only after all checks pass, so a failed read leaves the
    // caller's container unchanged.
    SettingsContainer c;
    // Records come before the key entries, whose indexes are checked against the record counts.
    ReadRecordArrays(fields, c);
    ReadSettingInfos(fields, c);
    if (!fields.ok()) {
        error = fields.error();
        return false;
    }
    out = std::move(c);
    return true;
}

// Does not return null: a rejected asset is logged and replaced as a whole by the defaults, with
// no mixing of good and bad parts. The result is not active until Init is called on it.
std::shared_ptr<PrefsSettings> PrefsSettings::FromJson(const nlohmann::json& json, const std::string& file) {
    SettingsContainer container;
    std::string error;
    if (!ReadContainer(json, file, container, error)) {
        engine::Log::Error(std::string(kTag) + error + "; using the built-in defaults");
        return std::make_shared<PrefsSettings>();
    }
    return std::make_shared<PrefsSettings>(std::move(container));
}

// An unreadable file and rejected content end the same way, with a usable default instance.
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
    // The initialiser of a local static runs once, so repeated Init calls register the reset
    // callback a single time.
    static const bool resetRegistered = [] {
        engine::StaticReset::Register([] { g_active = nullptr; });
        return true;
    }();
    (void)resetRegistered;
    // Must come before Load, which works on the active instance and not on `this`.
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
        // The entry's type chooses both the record array and the reader. Bool, Long and Double are
        // saved as text and need a conversion; the other types are read directly.
        switch (info.fieldType) {
            case FieldType::Bool:
                LoadFromText(RecordOf<FieldType::Bool>(c, key), key, info.fieldType,
                             [](const std::string& t, bool& v) { return TextToBool(t, v); });
                break;
            case FieldType::Float:
                LoadTyped(RecordOf<FieldType::Float>(c, key), key, info.fieldType, StoredFloat);
                break;
            case FieldType::Int:
                LoadTyped(RecordOf<FieldType::Int>(c, key), key, info.fieldType, StoredInt);
                break;
            case FieldType::Long:
                LoadFromText(RecordOf<FieldType::Long>(c, key), key, info.fieldType,
                             [](const std::string& t, std::int64_t& v) { return TextToLong(t, v); });
                break;
            case FieldType::String:
                LoadTyped(RecordOf<FieldType::String>(c, key), key, info.fieldType, StoredText);
                break;
            case FieldType::DateTime:
                // Malformed date text is accepted here and stays in the record; GetDateTime warns
                // about it when it is read.
                LoadTyped(RecordOf<FieldType::DateTime>(c, key), key, info.fieldType, StoredText);
                break;
            case FieldType::Double:
                LoadFromText(RecordOf<FieldType::Double>(c, key), key, info.fieldType,
                             [](const std::string& t, double& v) { return TextToDouble(t, v); });
                break;
        }
    }
}

// Saving goes through the public setters, which write to the store. Settings still at their
// default are written too: an untouched Volume gets an entry of 1.0 with the built-in container,
// and a later change of that default no longer reaches this player.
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
                SetDateTime(key,
                            std::string_view(RecordOf<FieldType::DateTime>(active->settings_, key).value));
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
    // Index -1 marks the absence of an entry; the Bool beside it carries no meaning.
    if (active == nullptr) return {key, FieldType::Bool, -1};
    return InfoOf(active->settings_, key);
}

// The fallback covers only the case of no active instance. A wrong type or a bad key throws
// instead. The value is copied out, so a returned string does not depend on the record afterwards.
template <SettingsKeys::FieldType Type, typename V>
V PrefsSettings::Get(Key key, const char* operation, V fallback) {
    PrefsSettings* a = ActiveOrLog(operation);
    return a == nullptr ? fallback : V(RecordOf<Type>(a->settings_, key).value);
}

// With no active instance neither the record nor the store is touched. The key and type are
// checked before anything changes, so a call that throws there leaves both as they were.
template <SettingsKeys::FieldType Type, typename V>
void PrefsSettings::Set(Key key, const char* operation, V value) {
    PrefsSettings* a = ActiveOrLog(operation);
    if (a == nullptr) return;
    auto& record = RecordOf<Type>(a->settings_, key);
    record.value = std::remove_cvref_t<decltype(record.value)>(value);
    Field<Type>::Store(StoreKey(key), value);
}

bool PrefsSettings::GetBool(Key key) {
    return Get<FieldType::Bool>(key, "GetBool", false);
}

float PrefsSettings::GetFloat(Key key) {
    return Get<FieldType::Float>(key, "GetFloat", 0.0f);
}

std::int32_t PrefsSettings::GetInt(Key key) {
    return Get<FieldType::Int>(key, "GetInt", std::int32_t{0});
}

std::int64_t PrefsSettings::GetLong(Key key) {
    return Get<FieldType::Long>(key, "GetLong", std::int64_t{0});
}

std::string PrefsSettings::GetString(Key key) {
    return Get<FieldType::String>(key, "GetString", std::string());
}

double PrefsSettings::GetDouble(Key key) {
    return Get<FieldType::Double>(key, "GetDouble", 0.0);
}

PrefsSettings::DateTimeValue PrefsSettings::GetDateTime(Key key) {
    const std::string text = Get<FieldType::DateTime>(key, "GetDateTime", std::string());
    // ActiveOrLog has already reported the missing instance; leaving here avoids a second,
    // misleading warning about an empty date.
    if (g_active == nullptr) return DateTimeValue{};
    DateTimeValue parsed{};
    if (!TextToDateTime(text, parsed)) {
        engine::Log::Warning(std::string(kTag) + "the value of " + KeyName(key) + " (\"" + text +
                             "\") is not a date and time; the Unix epoch is used");
        return DateTimeValue{};
    }
    return parsed;
}

void PrefsSettings::SetBool(Key key, bool value) {
    Set<FieldType::Bool>(key, "SetBool", value);
}

void PrefsSettings::SetFloat(Key key, float value) {
    Set<FieldType::Float>(key, "SetFloat", value);
}

void PrefsSettings::SetInt(Key key, std::int32_t value) {
    Set<FieldType::Int>(key, "SetInt", value);
}

void PrefsSettings::SetLong(Key key, std::int64_t value) {
    Set<FieldType::Long>(key, "SetLong", value);
}

void PrefsSettings::SetString(Key key, std::string_view value) {
    Set<FieldType::String>(key, "SetString", value);
}

void PrefsSettings::SetDouble(Key key, double value) {
    Set<FieldType::Double>(key, "SetDouble", value);
}

void PrefsSettings::SetDateTime(Key key, std::string_view value) {
    Set<FieldType::DateTime>(key, "SetDateTime", value);
}

void PrefsSettings::SetDateTime(Key key, DateTimeValue value) {
    // The explicit view selects the text overload. The temporary string lives until the end of
    // this statement, so the view stays valid throughout the call.
    SetDateTime(key, std::string_view(DateTimeToText(value)));
}

// Asks the store directly, so it works without an active instance and says nothing about the value
// in memory.
bool PrefsSettings::HasKey(Key key) {
    return prefs::HasKey(StoreKey(key));
}

// Removes only the stored entry. The record in memory keeps its value, so the getters still return
// it until the next Load brings back the default, and a Save before that writes the entry again.
void PrefsSettings::RemoveKey(Key key) {
    prefs::DeleteKey(StoreKey(key));
}

// The names are built once, on the first call, and the returned reference stays valid because the
// array is static. A key outside the range throws through KeyIndex.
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

// Returns "?" where StoreKey would throw, since it is used to build log messages and must not fail
// there.
const char* PrefsSettings::KeyName(Key key) {
    const int k = static_cast<int>(key);
    return k >= 0 && k < kKeyCount ? kKeyNames[static_cast<std::size_t>(k)] : "?";
}

// Also usable for a value outside the enumeration, as in the error text of RecordOf.
const char* PrefsSettings::FieldTypeName(FieldType type) {
    const int t = static_cast<int>(type);
    return t >= 0 && t < kFieldTypeCount ? kFieldTypeNames[static_cast<std::size_t>(t)] : "?";
}

}  // namespace Korvane
