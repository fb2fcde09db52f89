// Writes level records as the JSON the game reads (see game/world/level_loader.h), one cell per
// line so that a changed level reads well in a diff. Numbers are rounded to 1/10000 so the files do
// not carry single-precision noise.
#pragma once

#include <string>
#include <vector>

#include "game/world/colors_database.h"
#include "game/world/level.h"

namespace levelgen {

std::string LevelJson(const Korvane::Level& level);
std::string LayerJson(const Korvane::Layer& layer);
std::string ColorsJson(const std::vector<ColorsPreset>& presets);
std::string DatabaseJson(const std::vector<std::string>& levelFiles);

}  // namespace levelgen
