/*
 * Builds a list of nicknames from text in which a semicolon closes each name, and draws random
 * names from it, singly or as a set without repeats. Load reads a content file and sends its text
 * through ParseNamesAndAddToDB to ReadNames, which checks each name with NicknameRule, adds the
 * new ones and gathers the complaints for the log. Shipped does this once and hands out the same
 * database afterwards.
 */
#include "game/characters/nicknames_database.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "engine/core/content.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "framework/tween/tween.h"
#include "game/characters/nickname_rule.h"

namespace {
constexpr int kRejectionDrawLimit = 30;
}

std::vector<std::string> NicknamesDatabase::GetRandomUniqueNicks(int nicksAmount) const {
    std::vector<std::string> result;
    GetRandomUniqueNicks(nicksAmount, result);
    return result;
}

void NicknamesDatabase::GetRandomUniqueNicks(int nicksAmount, std::vector<std::string>& out) const {
    const int count = static_cast<int>(nicknames.size());
    // Asking for the whole list or more gives it in its own order, with no drawing. An error is
    // logged only when the list is too short, and out then holds fewer names than asked.
    if (nicksAmount >= count) {
        if (count < nicksAmount)
            engine::Log::Error("[Nicknames DB] Amount of names in datatbase(" + std::to_string(count) +
                               ") is less than asked amount: " + std::to_string(nicksAmount));
        out.assign(nicknames.begin(), nicknames.end());
        return;
    }
    // Must come before the resize, where a negative amount would turn into a huge size.
    if (nicksAmount <= 0) {
        out.clear();
        return;
    }
    // Assigned over the entries already there, so that a buffer kept by the caller keeps its room.
    out.resize(static_cast<std::size_t>(nicksAmount));
    // Here nicksAmount is below count, so an index not yet taken remains and the redraws can end.
    // In the tightest case, 30 of 31 names, the last draw needs about 31 tries on average.
    if (nicksAmount <= kRejectionDrawLimit) {
        // A draw already taken is drawn again; the few taken ones are looked through.
        std::array<int, kRejectionDrawLimit> taken{};
        int drawn = 0;
        while (drawn < nicksAmount) {
            const int index = engine::Random::Range(0, count);
            // Only the filled part is searched: the array starts as zeros, and looking through the
            // rest would take index 0 for drawn.
            if (std::find(taken.begin(), taken.begin() + drawn, index) != taken.begin() + drawn) continue;
            taken[static_cast<std::size_t>(drawn)] = index;
            out[static_cast<std::size_t>(drawn++)] = nicknames[static_cast<std::size_t>(index)];
        }
    } else {
        std::vector<int> pool(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) pool[static_cast<std::size_t>(i)] = i;
        for (int taken = 0; taken < nicksAmount; ++taken) {
            const int position = engine::Random::Range(0, static_cast<int>(pool.size()));
            out[static_cast<std::size_t>(taken)] =
                nicknames[static_cast<std::size_t>(pool[static_cast<std::size_t>(position)])];
            // Removing the index rules out a repeat: from {0, 1, 2, 3}, position 1 gives 1 and
            // leaves {0, 2, 3}, where position 1 then gives 2.
            pool.erase(pool.begin() + position);
        }
    }
}

std::string NicknamesDatabase::GetRandomNick() const {
    if (nicknames.empty()) return {};
    return nicknames[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(nicknames.size())))];
}

NicknamesDatabase::ParseCounts NicknamesDatabase::ReadNames(std::string_view text, std::string_view file,
                                                            std::vector<std::string>& problems) {
    ParseCounts counts;
    std::string name;
    int line = 1;
    int nameLine = 1;
    int index = 0;
    // Names already in the list, for a duplicate check that stays linear in the list's length.
    std::unordered_set<std::string> known(nicknames.begin(), nicknames.end());
    const auto report = [&](const std::string& problem) {
        // The name as JSON text: quoted, control characters escaped, bad UTF-8 replaced.
        const std::string shown =
            nlohmann::json(name).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        problems.push_back(
            fmt::format("{}: line {}, name {} {}: {}", file, nameLine, index + 1, shown, problem));
    };
    for (const char c : text) {
        // Line breaks are never part of a name (no label shows one): a list may put each name on
        // its own line.
        if (c == '\n') ++line;
        if (c == '\n' || c == '\r') continue;
        if (c != ';') {
            if (name.empty()) nameLine = line;
            name.push_back(c);
            continue;
        }
        if (name.empty()) nameLine = line;
        // The rule comes before the duplicate check: a bad name never enters known, so its second
        // appearance is reported as bad again, not as a duplicate.
        if (const std::string problem = NicknameRule::Problem(name); !problem.empty()) {
            report(problem + "; the name is left out");
            ++counts.skipped;
        } else if (known.insert(name).second) {
            nicknames.push_back(name);
            ++counts.added;
        } else {
            report("appears more than once");
            ++counts.skipped;
        }
        // Counts left-out names too, so the reported number is the name's place in the text.
        ++index;
        name.clear();
    }
    return counts;
}

void NicknamesDatabase::ParseNamesAndAddToDB(std::string_view text, bool logCounts, std::string_view file) {
    std::vector<std::string> problems;
    const ParseCounts counts = ReadNames(text, file, problems);
    // A list of thousands of bad names must not drown the log.
    const std::size_t shown = std::min(problems.size(), kLoggedProblems);
    for (std::size_t i = 0; i < shown; ++i) engine::Log::Error("[Nicknames DB] " + problems[i]);
    if (problems.size() > shown)
        engine::Log::Error("[Nicknames DB] " + std::string(file) + ": " +
                           std::to_string(problems.size() - shown) + " more problems");
    if (logCounts)
        engine::Log::Info("Names added: " + std::to_string(counts.added) +
                          ". Names skiped: " + std::to_string(counts.skipped));
}

NicknamesDatabase NicknamesDatabase::Load(std::string_view relative, bool logCounts) {
    NicknamesDatabase database;
    std::string text;
    std::string error;
    if (!engine::content::ReadText(relative, text, error)) {
        engine::Log::Error("[Nicknames DB] " + error);
        // An unreadable file yields an empty list, from which GetRandomNick returns an empty
        // string.
        return database;
    }
    database.ParseNamesAndAddToDB(text, logCounts, relative);
    return database;
}

const NicknamesDatabase& NicknamesDatabase::Shipped() {
    // The static is set up on the first call alone, so the tween at that moment decides whether
    // the counts are logged; with no tween they are not.
    static const NicknamesDatabase shipped = [] {
        const Korvane::Tween* tween = Korvane::Tween::Instance();
        return Load(kDefaultFile, tween != nullptr && tween->systemLogs());
    }();
    return shipped;
}
