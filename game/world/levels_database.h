// The levels in play order, read from "levels/database.json" ({"levels": ["level_01.json", ...]},
// names relative to the levels folder). A level file that does not read or breaks a map rule is
// logged with its name and first problem and left out; the game plays the others. When the list
// itself is unusable, every "level_*.json" of the folder is played in name order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/world/level.h"

class LevelsDatabase {
public:
    std::vector<Korvane::Level> levels;   // play order
    std::vector<std::string> levelFiles;  // the file each entry of `levels` came from

    // Reads the list and its levels from the content folder ("levels" under it by default).
    static LevelsDatabase Load(std::string_view folder = "levels");
};
