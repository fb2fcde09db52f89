// The records behind the saved settings: which type each key has, where its value record lives and
// what its default is. Filled from the authored settings asset; PrefsSettings reads and writes them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Korvane {

// The key and type enumerations, seen by users as PrefsSettings::Key and PrefsSettings::FieldType.
// They live in this base so the records below can name them before PrefsSettings is complete.
class SettingsKeys {
public:
    enum class Key : std::int32_t { Vibration = 0, Volume = 1, LevelId = 2, Coins = 3, Nickname = 4 };
    static constexpr int kKeyCount = 5;

    enum class FieldType : std::int32_t {
        Bool = 0,
        Float = 1,
        Int = 2,
        Long = 3,
        String = 4,
        DateTime = 5,
        Double = 6
    };
    static constexpr int kFieldTypeCount = 7;
};

// Describes one key: its declared type and the position of its record in that type's array.
struct SettingInfo {
    SettingsKeys::Key key = SettingsKeys::Key::Vibration;
    SettingsKeys::FieldType fieldType = SettingsKeys::FieldType::Bool;
    std::int32_t index = 0;
};

// One value record: the default used when the store has no entry, and the current value.
template <typename T>
struct GenericSetting {
    T defaultValue{};
    T value{};
};

using BoolSetting = GenericSetting<bool>;
using FloatSetting = GenericSetting<float>;
using IntSetting = GenericSetting<std::int32_t>;
using LongSetting = GenericSetting<std::int64_t>;
using StringSetting = GenericSetting<std::string>;
// A date and time held as its text form.
using DateTimeSetting = GenericSetting<std::string>;
using DoubleSetting = GenericSetting<double>;

struct SettingsContainer {
    // Entry k describes the key whose value is k.
    std::vector<SettingInfo> settingInfos;
    std::vector<BoolSetting> boolSettings;
    std::vector<FloatSetting> floatSettings;
    std::vector<IntSetting> intSettings;
    std::vector<LongSetting> longSettings;
    std::vector<StringSetting> stringSettings;
    std::vector<DateTimeSetting> dateTimeSettings;
    std::vector<DoubleSetting> doubleSettings;
};

}  // namespace Korvane
