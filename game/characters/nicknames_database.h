// The authored list of opponent names (content/nicknames.txt: names each followed by ';') and the
// draw of distinct random names for one level's opponents.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class NicknamesDatabase {
public:
    static constexpr const char* kDefaultFile = "nicknames.txt";

    std::vector<std::string> nicknames;

    // `nicksAmount` distinct names in random order; the whole list in stored order when it holds no
    // more than asked (logged when it holds fewer); empty for 0 or less.
    std::vector<std::string> GetRandomUniqueNicks(int nicksAmount) const;
    // The same draw into `out`, reusing its entries' room (a level load draws every time).
    void GetRandomUniqueNicks(int nicksAmount, std::vector<std::string>& out) const;
    // One uniformly random name ("" for an empty list).
    std::string GetRandomNick() const;
    struct ParseCounts {
        int added = 0;
        int skipped = 0;
    };
    // Problems logged for one list at most; the rest are counted.
    static constexpr std::size_t kLoggedProblems = 10;

    // Appends every name of `text` not yet in the list: each name ends at a ';', line breaks are
    // skipped, nothing else is trimmed, text after the last ';' is dropped. A name NicknameRule refuses, or
    // one already in the list, is left out and appended to `problems` as "<file>: line L, name N "<name>":
    // <problem>".
    ParseCounts ReadNames(std::string_view text, std::string_view file, std::vector<std::string>& problems);
    // The same, logging the problems (the first kLoggedProblems of them) with `file` as the source,
    // and how many names were added and skipped when `logCounts`.
    void ParseNamesAndAddToDB(std::string_view text, bool logCounts = true,
                              std::string_view file = kDefaultFile);
    // A database filled from a content text file; logged and empty when the file cannot be read.
    static NicknamesDatabase Load(std::string_view relative = kDefaultFile, bool logCounts = true);
    // The shipped list, imported once per process and kept across game worlds. The import's counts
    // are logged only when the start-up turned the system logs on.
    static const NicknamesDatabase& Shipped();
};
