#include "game/characters/nicknames_database.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/content.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "framework/tween/tween.h"

namespace {
constexpr int kRejectionDrawLimit = 30;
}

std::vector<std::string> NicknamesDatabase::GetRandomUniqueNicks(int nicksAmount) const {
    const int count = static_cast<int>(nicknames.size());
    if (nicksAmount >= count) {
        if (count < nicksAmount)
            engine::Log::Error("[Nicknames DB] Amount of names in datatbase(" + std::to_string(count) +
                               ") is less than asked amount: " + std::to_string(nicksAmount));
        return nicknames;
    }
    std::vector<std::string> result;
    if (nicksAmount <= 0) return result;
    result.reserve(static_cast<std::size_t>(nicksAmount));
    if (nicksAmount <= kRejectionDrawLimit) {
        std::vector<bool> taken(static_cast<std::size_t>(count), false);
        while (static_cast<int>(result.size()) < nicksAmount) {
            const int index = engine::Random::Range(0, count);
            if (taken[static_cast<std::size_t>(index)]) continue;
            taken[static_cast<std::size_t>(index)] = true;
            result.push_back(nicknames[static_cast<std::size_t>(index)]);
        }
    } else {
        std::vector<int> pool(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) pool[static_cast<std::size_t>(i)] = i;
        for (int taken = 0; taken < nicksAmount; ++taken) {
            const int position = engine::Random::Range(0, static_cast<int>(pool.size()));
            result.push_back(nicknames[static_cast<std::size_t>(pool[static_cast<std::size_t>(position)])]);
            pool.erase(pool.begin() + position);
        }
    }
    return result;
}

std::string NicknamesDatabase::GetRandomNick() const {
    if (nicknames.empty()) return {};
    return nicknames[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(nicknames.size())))];
}

void NicknamesDatabase::ParseNamesAndAddToDB(std::string_view text, bool logCounts) {
    int added = 0;
    int skipped = 0;
    std::string name;
    // Names already in the list, for a duplicate check that stays linear in the list's length.
    std::unordered_set<std::string> known(nicknames.begin(), nicknames.end());
    for (const char c : text) {
        if (c != ';') {
            name.push_back(c);
            continue;
        }
        if (known.insert(name).second) {
            nicknames.push_back(name);
            ++added;
        } else {
            ++skipped;
        }
        name.clear();
    }
    if (logCounts)
        engine::Log::Info("Names added: " + std::to_string(added) +
                          ". Names skiped: " + std::to_string(skipped));
}

NicknamesDatabase NicknamesDatabase::Load(std::string_view relative, bool logCounts) {
    NicknamesDatabase database;
    std::string text;
    std::string error;
    if (!engine::content::ReadText(relative, text, error)) {
        engine::Log::Error("[Nicknames DB] " + error);
        return database;
    }
    database.ParseNamesAndAddToDB(text, logCounts);
    return database;
}

const NicknamesDatabase& NicknamesDatabase::Shipped() {
    static const NicknamesDatabase shipped = [] {
        const Korvane::Tween* tween = Korvane::Tween::Instance();
        return Load(kDefaultFile, tween != nullptr && tween->systemLogs());
    }();
    return shipped;
}
