// Saved settings: defaults on a first run, write-through, restarts, the type error, text forms in the
// store and stored text that does not read back.
#include "framework/prefs/prefs_settings.h"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <limits>
#include <locale>

#include "engine/platform/key_value_store.h"
#include "tests/support/headless_world.h"

namespace {

using Korvane::PrefsSettings;
using Korvane::SettingsContainer;
using Korvane::SettingsTypeError;
using Key = PrefsSettings::Key;
using FieldType = PrefsSettings::FieldType;
namespace store = engine::PlayerPrefs;

// The game's five keys, plus a container that declares the other types on them so that Long,
// Double and DateTime can be exercised through the store.
SettingsContainer OtherTypesContainer() {
    // Each type has its own list, so index 0 is right for all five entries. The first value of a
    // pair is the default: the date here is what GetDateTime returns when the stored entry cannot
    // be used.
    SettingsContainer c;
    c.settingInfos = {{Key::Vibration, FieldType::Bool, 0},
                      {Key::Volume, FieldType::Double, 0},
                      {Key::LevelId, FieldType::Long, 0},
                      {Key::Coins, FieldType::Int, 0},
                      {Key::Nickname, FieldType::DateTime, 0}};
    c.boolSettings = {{true, true}};
    c.doubleSettings = {{0.5, 0.5}};
    c.longSettings = {{-7, -7}};
    c.intSettings = {{3, 3}};
    c.dateTimeSettings = {{"2000-01-01 00:00:00", ""}};
    return c;
}

// The static API works on whichever asset is active, and a destroyed asset does not stay active.
// The fixture therefore holds the asset in a member for the whole test.
class PrefsSettingsTest : public tt::test::HeadlessWorld {
protected:
    // A fresh asset from the shipped content, made active.
    void InitShipped() {
        asset_ = PrefsSettings::LoadAsset();
        asset_->Init();
    }
    void InitWith(SettingsContainer container) {
        asset_ = std::make_shared<PrefsSettings>(std::move(container));
        asset_->Init();
    }
    std::shared_ptr<PrefsSettings> asset_;
};

TEST_F(PrefsSettingsTest, FirstRunTakesTheAssetDefaultsAndWritesNothing) {
    InitShipped();
    EXPECT_EQ(log.ErrorCount(), 0);
    EXPECT_EQ(PrefsSettings::prefsSettings(), asset_.get());
    EXPECT_TRUE(PrefsSettings::GetBool(Key::Vibration));
    EXPECT_EQ(PrefsSettings::GetFloat(Key::Volume), 1.0f);
    EXPECT_EQ(PrefsSettings::GetInt(Key::LevelId), 0);
    EXPECT_EQ(PrefsSettings::GetInt(Key::Coins), 0);
    EXPECT_EQ(PrefsSettings::GetString(Key::Nickname), "");
    // Frames are stepped so that a pending write would have reached the disk before the file is
    // looked for.
    StepFrames(2);
    EXPECT_EQ(engine::KeyValueStore::Instance().size(), 0u);
    EXPECT_FALSE(std::filesystem::exists(dataDir() / engine::KeyValueStore::kFileName));
}

TEST_F(PrefsSettingsTest, EverySetWritesThroughAndANewRunReadsIt) {
    InitShipped();
    // The store is checked straight after the setters, with no Save call or frame between, so each
    // setter must write by itself. Int and Float use the store's own types, while Bool is kept as
    // the text "False". The -1 fallbacks show that an entry really exists.
    PrefsSettings::SetInt(Key::Coins, 5);
    PrefsSettings::SetInt(Key::LevelId, 12);
    // The accented letter and the quotes have to survive being written out and read back across
    // the restart.
    PrefsSettings::SetString(Key::Nickname, "Zoë \"Z\"");
    PrefsSettings::SetFloat(Key::Volume, 0.3f);
    PrefsSettings::SetBool(Key::Vibration, false);
    EXPECT_EQ(store::GetInt("settings_Coins", -1), 5);
    EXPECT_EQ(store::GetInt("settings_LevelId", -1), 12);
    EXPECT_EQ(store::GetString("settings_Nickname"), "Zoë \"Z\"");
    EXPECT_EQ(store::GetFloat("settings_Volume"), 0.3f);
    EXPECT_EQ(store::GetString("settings_Vibration"), "False");

    Restart();
    // asset_ still owns the asset of the previous run at this point, so it is the restart, not
    // destruction, that clears the active pointer.
    EXPECT_EQ(PrefsSettings::prefsSettings(), nullptr) << "a new run starts without an active asset";
    InitShipped();
    EXPECT_EQ(PrefsSettings::GetInt(Key::Coins), 5);
    EXPECT_EQ(PrefsSettings::GetInt(Key::LevelId), 12);
    EXPECT_EQ(PrefsSettings::GetString(Key::Nickname), "Zoë \"Z\"");
    EXPECT_EQ(PrefsSettings::GetFloat(Key::Volume), 0.3f);
    EXPECT_FALSE(PrefsSettings::GetBool(Key::Vibration));
    // A warning here would mean that a form written by a setter was not accepted at load.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

TEST_F(PrefsSettingsTest, WrongTypeThrowsAndChangesNeitherValueNorStore) {
    InitShipped();
    PrefsSettings::SetString(Key::Nickname, "Kim");
    // The frame step leaves the store clean after the Nickname write. The dirty() check at the end
    // can then only be tripped by one of the failing calls.
    StepFrame();
    const std::size_t entries = engine::KeyValueStore::Instance().size();

    struct Case {
        const char* what;
        std::function<void()> call;
    };
    // Related types count as wrong too: there is no widening from Int to Long or from Float to
    // Double.
    const Case cases[] = {
        {"GetInt(Nickname)", [] { PrefsSettings::GetInt(Key::Nickname); }},
        {"SetString(LevelId)", [] { PrefsSettings::SetString(Key::LevelId, "3"); }},
        {"GetBool(Volume)", [] { PrefsSettings::GetBool(Key::Volume); }},
        {"SetFloat(Coins)", [] { PrefsSettings::SetFloat(Key::Coins, 2.0f); }},
        {"SetLong(Coins)", [] { PrefsSettings::SetLong(Key::Coins, 2); }},
        {"SetInt(Nickname)", [] { PrefsSettings::SetInt(Key::Nickname, 2); }},
        {"GetDouble(Volume)", [] { PrefsSettings::GetDouble(Key::Volume); }},
        {"SetDateTime(Vibration)", [] { PrefsSettings::SetDateTime(Key::Vibration, "2024-01-01"); }},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.what << " did not throw";
        } catch (const SettingsTypeError& e) {
            EXPECT_STREQ(e.what(), "Incorrect settings type") << c.what;
        }
    }
    EXPECT_EQ(PrefsSettings::GetString(Key::Nickname), "Kim");
    EXPECT_EQ(PrefsSettings::GetInt(Key::LevelId), 0);
    EXPECT_EQ(PrefsSettings::GetInt(Key::Coins), 0);
    EXPECT_TRUE(PrefsSettings::GetBool(Key::Vibration));
    // LevelId and Coins were never set successfully, so a setter that wrote before checking the
    // type would have left an entry here.
    EXPECT_FALSE(PrefsSettings::HasKey(Key::LevelId));
    EXPECT_FALSE(PrefsSettings::HasKey(Key::Coins));
    EXPECT_EQ(store::GetString("settings_Nickname"), "Kim");
    EXPECT_EQ(engine::KeyValueStore::Instance().size(), entries);
    EXPECT_FALSE(engine::KeyValueStore::Instance().dirty());
}

TEST_F(PrefsSettingsTest, RemoveKeyKeepsTheValueInMemoryUntilTheNextLoad) {
    InitShipped();
    PrefsSettings::SetInt(Key::Coins, 40);
    ASSERT_TRUE(PrefsSettings::HasKey(Key::Coins));
    // Only the store entry goes. The value in memory stays 40 until Load finds no entry and puts
    // the asset default of 0 back.
    PrefsSettings::RemoveKey(Key::Coins);
    EXPECT_FALSE(PrefsSettings::HasKey(Key::Coins));
    EXPECT_FALSE(store::HasKey("settings_Coins"));
    EXPECT_EQ(PrefsSettings::GetInt(Key::Coins), 40);
    PrefsSettings::Load();
    EXPECT_EQ(PrefsSettings::GetInt(Key::Coins), 0);
}

TEST_F(PrefsSettingsTest, SaveWritesEveryKeyInItsStoreForm) {
    InitShipped();
    // No key was set, yet Save writes all five, defaults included, unlike a first run that only
    // loads.
    PrefsSettings::Save();
    EXPECT_EQ(store::GetString("settings_Vibration"), "True");
    // The -1 fallbacks matter because the stored numbers could otherwise be mistaken for a
    // fallback of 0.
    EXPECT_EQ(store::GetFloat("settings_Volume", -1.0f), 1.0f);
    EXPECT_EQ(store::GetInt("settings_LevelId", -1), 0);
    EXPECT_EQ(store::GetInt("settings_Coins", -1), 0);
    // The nickname is empty, so reading it could not tell an empty entry from an absent one;
    // HasKey can.
    EXPECT_TRUE(store::HasKey("settings_Nickname"));
    EXPECT_EQ(engine::KeyValueStore::Instance().size(), 5u);
}

TEST(PrefsTextForms, ExactTextOfBoolLongAndDouble) {
    EXPECT_EQ(PrefsSettings::BoolToText(true), "True");
    EXPECT_EQ(PrefsSettings::BoolToText(false), "False");

    // The two limits show that the whole 64-bit range is converted, including the minimum, whose
    // magnitude does not fit a positive int64.
    const std::pair<std::int64_t, const char*> longs[] = {
        {0, "0"},
        {-42, "-42"},
        {1234567890123LL, "1234567890123"},
        {std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
    };
    for (const auto& [value, text] : longs) {
        EXPECT_EQ(PrefsSettings::LongToText(value), text);
        // Starts at a value that is not in the table, so a conversion that reports success without
        // writing the result fails.
        std::int64_t back = 1;
        ASSERT_TRUE(PrefsSettings::TextToLong(text, back)) << text;
        EXPECT_EQ(back, value);
    }

    // The text has as few digits as still read back to the same double: 0.1 stays "0.1", while 1/3
    // needs sixteen digits. The sign of negative zero is kept, and 5e-324 is the smallest
    // subnormal.
    const std::pair<double, const char*> doubles[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {1.0, "1"},
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {1.0 / 3.0, "0.3333333333333333"},
        {1e20, "1e+20"},
        {123456.789, "123456.789"},
        {5e-324, "5e-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
    };
    for (const auto& [value, text] : doubles) {
        EXPECT_EQ(PrefsSettings::DoubleToText(value), text);
        double back = 7.0;
        ASSERT_TRUE(PrefsSettings::TextToDouble(text, back)) << text;
        // Bits are compared because 0.0 == -0.0 is true, which would hide a lost sign.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(value)) << text;
    }
    EXPECT_EQ(PrefsSettings::DoubleToText(std::numeric_limits<double>::quiet_NaN()), "NaN");
    // NaN compares unequal to everything, itself included, so it stands outside the table and is
    // tested with isnan.
    double nan = 0.0;
    ASSERT_TRUE(PrefsSettings::TextToDouble("NaN", nan));
    EXPECT_TRUE(std::isnan(nan));
}

TEST(PrefsTextForms, DoublesRoundTripBitForBit) {
    // Xorshift generator with a fixed seed, so each run checks the same values. The seed must not
    // be zero, as the shifts would then yield zero forever. Using the state as raw bits reaches
    // very large, very small and subnormal doubles, which picking from a numeric range would
    // hardly do.
    std::uint64_t state = 0x9e3779b97f4a7c15ULL;
    for (int i = 0; i < 20000; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        const double value = std::bit_cast<double>(state);
        // NaN has many bit patterns but a single text, so its bits cannot be expected to come
        // back.
        if (std::isnan(value)) continue;
        double back = 0.0;
        ASSERT_TRUE(PrefsSettings::TextToDouble(PrefsSettings::DoubleToText(value), back));
        ASSERT_EQ(std::bit_cast<std::uint64_t>(back), state) << PrefsSettings::DoubleToText(value);
    }
}

TEST(PrefsTextForms, WhatReadsBackAndWhatDoesNot) {
    struct BoolCase {
        const char* text;
        bool ok;
        bool value;
    };
    // Case and surrounding whitespace are ignored, but only the two words count: "1" and "yes" are
    // refused.
    for (const BoolCase& c :
         {BoolCase{"True", true, true}, BoolCase{"false", true, false}, BoolCase{" TRUE\n", true, true},
          BoolCase{"yes", false, false}, BoolCase{"1", false, false}, BoolCase{"", false, false}}) {
        // Starts as the opposite of the expected value, so a successful read must really assign
        // it.
        bool out = !c.value;
        EXPECT_EQ(PrefsSettings::TextToBool(c.text, out), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(out, c.value) << c.text;
        }
    }
    std::int64_t l = 0;
    // The twenty-digit number exceeds the int64 maximum and must fail instead of being clamped.
    // "+-1" catches a reader that drops the plus sign and then accepts "-1". "12x" shows that a
    // valid start is not enough.
    for (const char* bad : {"", "12x", "x12", "1.5", "99999999999999999999", "--1", "+-1", "0x10"})
        EXPECT_FALSE(PrefsSettings::TextToLong(bad, l)) << bad;
    EXPECT_TRUE(PrefsSettings::TextToLong(" +17 ", l));
    EXPECT_EQ(l, 17);
    double d = 0.0;
    // "1e999" is beyond the range of a double and is refused, not turned into infinity, although
    // the text "Infinity" itself reads back. Hexadecimal and the decimal comma are refused as
    // well.
    for (const char* bad : {"", "1,5", "abc", "1.5.2", "1e999", "0x1p3"})
        EXPECT_FALSE(PrefsSettings::TextToDouble(bad, d)) << bad;
}

TEST(PrefsTextForms, DateTimeText) {
    using namespace std::chrono;
    const PrefsSettings::DateTimeValue t = sys_days{year{2024} / 3 / 9} + hours{13} + minutes{5} + seconds{7};
    EXPECT_EQ(PrefsSettings::DateTimeToText(t), "2024-03-09 13:05:07");
    // A value-initialised time is zero seconds since the epoch, which is also what GetDateTime
    // returns for text set by the caller that is no date.
    EXPECT_EQ(PrefsSettings::DateTimeToText(PrefsSettings::DateTimeValue{}), "1970-01-01 00:00:00");
    PrefsSettings::DateTimeValue back{};
    ASSERT_TRUE(PrefsSettings::TextToDateTime("2024-03-09 13:05:07", back));
    EXPECT_EQ(back, t);
    ASSERT_TRUE(PrefsSettings::TextToDateTime("2024-03-09T13:05:07Z", back));
    EXPECT_EQ(back, t);
    // A date alone reads as midnight of that day.
    ASSERT_TRUE(PrefsSettings::TextToDateTime("2024-03-09", back));
    EXPECT_EQ(back, sys_days{year{2024} / 3 / 9});
    // "2024-02-30" has the right shape but names no real day, even in a leap year, and hour 24 is
    // past the last valid hour. The trailing "x" shows that the whole text has to be consumed.
    for (const char* bad : {"", "2024-02-30", "2024-03-09 24:00", "09/03/2024", "2024-03-09 13:05:07 x"})
        EXPECT_FALSE(PrefsSettings::TextToDateTime(bad, back)) << bad;
}

TEST_F(PrefsSettingsTest, TextTypesGoThroughTheStoreAsText) {
    InitWith(OtherTypesContainer());
    EXPECT_EQ(PrefsSettings::GetLong(Key::LevelId), -7);
    EXPECT_EQ(PrefsSettings::GetDouble(Key::Volume), 0.5);
    // DateTime is kept as text too, but the declared type decides, so the String getter still
    // throws.
    EXPECT_THROW(PrefsSettings::GetString(Key::Nickname), Korvane::SettingsTypeError)
        << "DateTime is not String";

    // 2^53 + 1 would lose its last digit if the value passed through a double on its way to or
    // from the store.
    PrefsSettings::SetLong(Key::LevelId, 9007199254740993LL);
    PrefsSettings::SetDouble(Key::Volume, 0.1);
    using namespace std::chrono;
    PrefsSettings::SetDateTime(Key::Nickname,
                               sys_days{year{2031} / 12 / 31} + hours{23} + minutes{59} + seconds{58});
    EXPECT_EQ(store::GetString("settings_LevelId"), "9007199254740993");
    EXPECT_EQ(store::GetString("settings_Volume"), "0.1");
    EXPECT_EQ(store::GetString("settings_Nickname"), "2031-12-31 23:59:58");

    Restart();
    InitWith(OtherTypesContainer());
    EXPECT_EQ(PrefsSettings::GetLong(Key::LevelId), 9007199254740993LL);
    EXPECT_EQ(PrefsSettings::GetDouble(Key::Volume), 0.1);
    EXPECT_EQ(PrefsSettings::GetDateTime(Key::Nickname),
              sys_days{year{2031} / 12 / 31} + hours{23} + minutes{59} + seconds{58});

    // This overload takes text and does not validate it. The store keeps the words, while reading
    // them as a time gives the epoch, not the asset's default of 2000-01-01, and logs one warning.
    PrefsSettings::SetDateTime(Key::Nickname, "next Tuesday");
    EXPECT_EQ(store::GetString("settings_Nickname"), "next Tuesday") << "text is kept as given";
    EXPECT_EQ(PrefsSettings::GetDateTime(Key::Nickname), PrefsSettings::DateTimeValue{});
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Nickname"), 1);
}

// Entries this store did not write in its own form: a warning naming the key, the default, and the
// entry left as it was.
TEST_F(PrefsSettingsTest, UnreadableStoredValuesWarnAndFallBackToTheDefault) {
    // The entries must be in the store before InitWith, because Init loads the saved values.
    store::SetString("settings_Vibration", "yes");
    store::SetString("settings_LevelId", "12x");
    store::SetString("settings_Volume", "1,5");
    // "5" would parse as a number, but an Int key wants an integer entry, so Coins falls back to
    // its default of 3.
    store::SetString("settings_Coins", "5");  // an Int key holding text
    store::SetInt("settings_Nickname", 9);    // a DateTime key holding an integer
    InitWith(OtherTypesContainer());

    EXPECT_TRUE(PrefsSettings::GetBool(Key::Vibration));
    EXPECT_EQ(PrefsSettings::GetLong(Key::LevelId), -7);
    EXPECT_EQ(PrefsSettings::GetDouble(Key::Volume), 0.5);
    EXPECT_EQ(PrefsSettings::GetInt(Key::Coins), 3);
    EXPECT_EQ(PrefsSettings::GetDateTime(Key::Nickname),
              std::chrono::sys_days{std::chrono::year{2000} / 1 / 1});
    // Exactly one warning per key: a bad entry neither hides the problems of the later keys nor
    // gets reported twice.
    for (const char* name : {"Vibration", "LevelId", "Volume", "Coins", "Nickname"})
        EXPECT_EQ(
            log.Count(engine::LogLevel::Warning, std::string("[PrefsSettings]: the saved value of ") + name),
            1)
            << name;
    EXPECT_TRUE(log.Contains("\"12x\""));
    // The bad entries are still there after loading, so falling back to a default does not
    // overwrite what was stored.
    EXPECT_EQ(store::GetString("settings_Vibration"), "yes");
    EXPECT_EQ(store::GetString("settings_LevelId"), "12x");
    EXPECT_EQ(store::GetString("settings_Volume"), "1,5");
    EXPECT_EQ(store::GetString("settings_Coins"), "5");
    EXPECT_EQ(store::GetInt("settings_Nickname"), 9);
}

TEST_F(PrefsSettingsTest, StoredTextOfBoolKeysIsConvertedAtLoad) {
    // The shipped default is true, so reading false proves that the stored text won.
    store::SetString("settings_Vibration", "False");
    InitShipped();
    EXPECT_FALSE(PrefsSettings::GetBool(Key::Vibration));
    store::SetString("settings_Vibration", "True");
    // Load reads the store again for the asset that is already active; no second Init is needed.
    PrefsSettings::Load();
    EXPECT_TRUE(PrefsSettings::GetBool(Key::Vibration));
}

TEST_F(PrefsSettingsTest, MissingKeyEntryAndUseBeforeInit) {
    // With no active asset, a getter logs an error and returns the type's zero value, here false
    // although the default is true. A setter logs and writes nothing.
    EXPECT_FALSE(PrefsSettings::GetBool(Key::Vibration));
    PrefsSettings::SetInt(Key::Coins, 3);
    EXPECT_GE(log.Count(engine::LogLevel::Error, "before the settings were initialised"), 2);
    EXPECT_FALSE(store::HasKey("settings_Coins"));

    SettingsContainer shortList = PrefsSettings::DefaultContainer();
    // Removes the last entry, Nickname, so the four keys before it can still be looked up.
    shortList.settingInfos.pop_back();
    auto asset = std::make_shared<PrefsSettings>(shortList);
    // The exception comes out of Load when the asset is already active. That is why Coins can be
    // read afterwards, and why Nickname throws from the entry lookup instead of logging the error
    // for use before Init.
    EXPECT_THROW(asset->Init(), std::out_of_range) << "Load reaches the key without an entry";
    EXPECT_EQ(PrefsSettings::GetInt(Key::Coins), 0);
    EXPECT_THROW(PrefsSettings::GetString(Key::Nickname), std::out_of_range);
    EXPECT_THROW(PrefsSettings::GetSettingInfo(Key::Nickname), std::out_of_range);
    // A value outside the enum's five keys fails in the same way as a key without an entry.
    EXPECT_THROW(PrefsSettings::GetInt(static_cast<Key>(17)), std::out_of_range);
    // This was the only owner, so the destructor runs here and must clear the active pointer, or
    // the static getters would use a dangling one.
    asset.reset();
    EXPECT_EQ(PrefsSettings::prefsSettings(), nullptr) << "a destroyed asset is never left active";
}

// Restores the global locale however the test ends.
class GlobalLocaleGuard {
public:
    // A default-constructed std::locale is a copy of the current global one, so the guard has to
    // exist before the test switches locales.
    GlobalLocaleGuard() : saved_(std::locale()) {}
    ~GlobalLocaleGuard() {
        std::locale::global(saved_);
        // Setting an unnamed C++ locale need not change the C library's locale, so that one is put
        // back to "C" explicitly, after the C++ call that may also alter it.
        std::setlocale(LC_ALL, "C");
    }

private:
    std::locale saved_;
};

TEST_F(PrefsSettingsTest, CommaDecimalLocaleChangesNothing) {
    GlobalLocaleGuard guard;
    bool switched = false;
    // Locale names vary between systems, and the constructor throws runtime_error for one that is
    // not installed; the loop then tries the next name.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"}) {
        try {
            // Making a named locale global also switches the C library, so both stream and C
            // number formatting would now use a comma.
            std::locale::global(std::locale(name));
            switched = true;
            break;
        } catch (const std::runtime_error&) {
        }
    }
    // Without a comma locale the checks below would prove nothing, so the test is reported as
    // skipped, not passed.
    if (!switched) GTEST_SKIP() << "no comma-decimal locale installed";
    ASSERT_EQ(*std::localeconv()->decimal_point, ',');

    InitWith(OtherTypesContainer());
    // Formatting that followed the locale could give "1234,5" here, and digit grouping could turn
    // the long into "1.234.567".
    PrefsSettings::SetDouble(Key::Volume, 1234.5);
    PrefsSettings::SetLong(Key::LevelId, 1234567);
    EXPECT_EQ(store::GetString("settings_Volume"), "1234.5");
    EXPECT_EQ(store::GetString("settings_LevelId"), "1234567");
    // The restart happens with the comma locale still in force, so reading the values back is
    // covered as well as writing them.
    Restart();
    InitWith(OtherTypesContainer());
    EXPECT_EQ(PrefsSettings::GetDouble(Key::Volume), 1234.5);
    EXPECT_EQ(PrefsSettings::GetLong(Key::LevelId), 1234567);
    // A reader that expected a comma would reject "1234.5", warn and fall back to 0.5.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

}  // namespace
