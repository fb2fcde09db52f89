// Checks a content folder against what the game needs before it ships: every JSON file parses, the
// level list names readable levels that keep the map rules (see LevelLoader), the start layer has a
// tile for the player and every opponent and sits above every level, and there is a colour preset.
// The game's own loaders are lenient (they log and fall back); this check is strict, for CI.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Korvane {

class ContentCheck {
public:
    // The player plus ten opponents.
    static constexpr int kSpawnTilesWanted = 11;

    // Every problem found, each as "<file>: <problem>" with the file relative to `root`.
    static std::vector<std::string> Run(const std::filesystem::path& root);
};

}  // namespace Korvane
