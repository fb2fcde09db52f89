// content-check [content folder]: checks the game's authored content (default: the source tree's
// content/). Prints every problem as "<file>: <problem>" and exits 1 if there is any, 2 on bad usage.
#include <cstdio>
#include <filesystem>
#include <string>

#include "game/content/content_check.h"

int main(int argc, char** argv) {
    if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help"))) {
        std::fprintf(stderr, "usage: content-check [content folder]\n");
        return 2;
    }
    const std::filesystem::path root =
        argc == 2 ? std::filesystem::path(argv[1]) : std::filesystem::path(TT_CONTENT_DIR);
    const auto problems = Korvane::ContentCheck::Run(root);
    for (const std::string& problem : problems) std::printf("%s\n", problem.c_str());
    if (!problems.empty()) {
        std::fprintf(stderr, "content-check: %zu problem(s) in %s\n", problems.size(), root.string().c_str());
        return 1;
    }
    std::fprintf(stderr, "content-check: %s is fine\n", root.string().c_str());
    return 0;
}
