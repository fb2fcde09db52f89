// The fixed, locale-independent text forms of the saved settings: std::to_chars / from_chars never
// look at the locale.
#include <charconv>
#include <chrono>
#include <cmath>
#include <string>
#include <string_view>

#include "framework/prefs/prefs_settings.h"

namespace Korvane {

namespace {

// Returns a view into the caller's characters, so the result is valid only as long as they are.
// Text of blanks alone comes back empty.
std::string_view Trim(std::string_view text) {
    // A fixed character list is used because std::isspace follows the C locale.
    const auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Folds only ASCII A to Z; all other bytes must match exactly.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char x = (a[i] >= 'A' && a[i] <= 'Z') ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        const char y = (b[i] >= 'A' && b[i] <= 'Z') ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
        if (x != y) return false;
    }
    return true;
}

}  // namespace

std::string PrefsSettings::BoolToText(bool value) {
    return value ? "True" : "False";
}

// Letter case and outer blanks are ignored, so " TRUE " reads as true, but "1" is refused. On
// failure out keeps its old value.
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
    // The longest value, "-9223372036854775808", takes 20 characters, so to_chars cannot run out
    // of room. It writes no terminator, hence the string is built from the pointer range.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

bool PrefsSettings::TextToLong(std::string_view text, std::int64_t& out) {
    text = Trim(text);
    // from_chars accepts a minus but no plus, so "+5" is cut to "5" first. "+-5" keeps its plus
    // and is therefore refused instead of being read as -5.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    if (text.empty()) return false;
    std::int64_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The error code catches missing digits and overflow; the end pointer catches leftovers, as in
    // "12x", where parsing stops after 12.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
    out = value;
    return true;
}

std::string PrefsSettings::DoubleToText(double value) {
    // These spellings read back through TextToDouble, since from_chars accepts them in any letter
    // case.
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
    // A number beyond the range of double, such as "1e999", is refused here too.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
    out = value;
    return true;
}

std::string PrefsSettings::DateTimeToText(DateTimeValue value) {
    using namespace std::chrono;
    // Rounding down matters before 1970: one second before the epoch gives 1969-12-31 and
    // 23:59:59. Truncation would give 1970-01-01 with a negative time of day.
    const sys_days day = floor<days>(value);
    const year_month_day ymd{day};
    const hh_mm_ss<seconds> time{value - day};
    // Pads with zeros after any sign and never cuts: 7 at width 2 becomes "07", and year -5 at
    // width 4 becomes "-0005".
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

// Walks the text once with pos, shared by both lambdas. The time part is optional and seconds
// default to 0, so "2024-3-5T7:05" gives 2024-03-05 07:05:00. out is written only on success.
bool PrefsSettings::TextToDateTime(std::string_view text, DateTimeValue& out) {
    using namespace std::chrono;
    text = Trim(text);
    std::size_t pos = 0;
    // Reads exactly `digits` digits (or at least one, up to `digits`, when !exact).
    const auto number = [&](int digits, bool exact, int& value) {
        std::size_t start = pos;
        value = 0;
        // The digit limit keeps value at 9999 or less, so it cannot overflow.
        while (pos < text.size() && pos - start < static_cast<std::size_t>(digits) && text[pos] >= '0' &&
               text[pos] <= '9')
            value = value * 10 + (text[pos++] - '0');
        const std::size_t n = pos - start;
        return exact ? n == static_cast<std::size_t>(digits) : n > 0;
    };
    // Moves on only when the character matches, so a failed try for an optional character costs
    // nothing.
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
        // Seconds may be left out, but a second colon must be followed by a digit.
        if (expect(':') && !number(2, false, s)) return false;
        // The result is ignored because the Z is optional. No zone shift is applied, and an offset
        // such as "+02:00" fails the end check below.
        expect('Z');
    }
    if (pos != text.size()) return false;
    const year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    // ok() refuses days the calendar lacks, such as 2023-02-29.
    if (!ymd.ok() || h > 23 || mi > 59 || s > 59) return false;
    out = sys_days{ymd} + hours{h} + minutes{mi} + seconds{s};
    return true;
}

}  // namespace Korvane
