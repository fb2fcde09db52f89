// Checks a content folder against what the game needs before it ships: every JSON file parses, the
// level list names readable levels that keep the map rules (see LevelLoader), the start layer has a
// tile for the player and every opponent and sits above every level, there is a colour preset, and
// the store catalogue reads, sells enough colours and hats on full pages and has one default of each.
// Every other file the game reads (the game scene's values, the saved settings' defaults, the
// start-up module list, sounds, the ads settings, the settings panel, the menu's curves and the
// nickname list) goes through the game's own reader, so a value the game would refuse is a problem
// here, named by file and field (or line) in the reader's own words.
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
    // The store's catalogue: products of each kind, and the 3x3 grid of a page.
    static constexpr int kStoreColoursWanted = 12;
    static constexpr int kStoreHatsWanted = 10;
    static constexpr int kStoreCellsPerPage = 9;

    // Every problem found, each as "<file>: <problem>" with the file relative to `root`.
    static std::vector<std::string> Run(const std::filesystem::path& root);
};

}  // namespace Korvane
