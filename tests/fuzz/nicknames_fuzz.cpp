// Random text as the nickname list: parsing never crashes, names are unique and showable, and a
// draw of unique names never repeats one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "game/characters/nickname_rule.h"
#include "game/characters/nicknames_database.h"

// Uses the first input byte as the number of names to draw and the rest as the list text, then
// looks for repeats by comparing each list's size with that of a set built from it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Log::SetConsoleLevel(engine::LogLevel::Error);
        return true;
    }();
    (void)quiet;
    if (size == 0) return 0;
    // Stays within 0 to 15 and may exceed the number of names read: byte 18 asks for 2, byte 31
    // for 15.
    const int asked = data[0] % 16;
    NicknamesDatabase database;
    std::vector<std::string> problems;
    database.ReadNames(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1), "nicknames.txt",
                       problems);
    const std::set<std::string> unique(database.nicknames.begin(), database.nicknames.end());
    if (unique.size() != database.nicknames.size()) std::abort();
    for (const std::string& name : database.nicknames)
        if (!NicknameRule::Problem(name).empty()) std::abort();
    // Only repeats are checked; a draw shorter than asked for passes.
    const auto drawn = database.GetRandomUniqueNicks(asked);
    const std::set<std::string> drawnUnique(drawn.begin(), drawn.end());
    if (drawnUnique.size() != drawn.size()) std::abort();
    (void)database.GetRandomNick();
    return 0;
}
