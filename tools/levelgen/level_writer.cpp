/*
 * Turns levels, single storeys, colour presets and the level list into JSON text by appending to a
 * string. LevelJson and LayerJson share AppendLayer, so a storey has the same form alone or inside
 * a level. Coordinates and heights pass through Num and cells keep their stored order, so equal
 * input gives equal text. The functions only return strings; saving them is left to the caller.
 */
#include "tools/levelgen/level_writer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "game/world/hex_grid.h"

namespace levelgen {

namespace {

// Four decimals hide float noise: 0.1f widens to about 0.1000000015 and comes out as 0.1. Since
// -0.0 == 0.0 holds, the assignment clears the sign.
std::string Num(double value) {
    double rounded = std::round(value * 10000.0) / 10000.0;
    if (rounded == 0.0) rounded = 0.0;  // no "-0"
    return fmt::format("{}", rounded);
}

// Positions are written from the grid in double precision (1.02 x column, not the float product),
// so the text holds the intended decimals.
std::string Position(const Korvane::ActiveHex& hex, float offsetY) {
    const engine::Vector2Int c = hex.gridPosition;
    using Korvane::HexGrid;
    // Column 3 of an odd row gives 1.02 * 3 + 0.51 = 3.57. The hex's own position is not read, so
    // gridPosition alone decides x and z.
    const double x =
        HexGrid::COLUMN_PITCH * c.x + (HexGrid::IsOddRow(c.y) ? HexGrid::COLUMN_PITCH * 0.5 : 0.0);
    const double z = HexGrid::ROW_PITCH * c.y;
    return fmt::format("[{}, {}, {}]", Num(x), Num(offsetY), Num(z));
}

void AppendLayer(std::string& out, const Korvane::Layer& layer, const std::string& indent) {
    out += indent + "{\n";
    out += indent + "  \"offsetY\": " + Num(layer.offsetY) + ",\n";
    out += indent + "  \"island\": {\"activeHexes\": [\n";
    const auto& cells = layer.island.activeHexes;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const auto& hex = cells[i];
        // The type is written as its number, so renumbering HexType changes what existing files
        // mean.
        out += fmt::format("{}    {{\"position\": {}, \"gridPosition\": [{}, {}], \"type\": {}}}{}\n", indent,
                           Position(hex, layer.offsetY), hex.gridPosition.x, hex.gridPosition.y,
                           static_cast<int>(hex.type), i + 1 < cells.size() ? "," : "");
    }
    out += indent + "  ]}\n";
    // No newline here, because LevelJson may have to put a comma straight after the brace.
    out += indent + "}";
}

std::string Color(const engine::Color& c) {
    // Clamping first keeps each channel to two hex digits: 0.5 gives 127.5, rounded to 128 and
    // written as 80.
    auto channel = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return fmt::format("\"#{:02X}{:02X}{:02X}\"", channel(c.r), channel(c.g), channel(c.b));
}

}  // namespace

std::string LayerJson(const Korvane::Layer& layer) {
    std::string out;
    AppendLayer(out, layer, "");
    return out + "\n";
}

std::string LevelJson(const Korvane::Level& level) {
    std::string out = "{\n";
    out += fmt::format("  \"fieldSize\": [{}, {}],\n", level.fieldSize.x, level.fieldSize.y);
    out += "  \"enemyPositions\": [";
    for (std::size_t i = 0; i < level.enemyPositions.size(); ++i)
        out += fmt::format("{}[{}, {}]", i ? ", " : "", level.enemyPositions[i].x, level.enemyPositions[i].y);
    out += "],\n";
    out += "  \"layers\": [\n";
    for (std::size_t i = 0; i < level.layers.size(); ++i) {
        AppendLayer(out, level.layers[i], "    ");
        out += i + 1 < level.layers.size() ? ",\n" : "\n";
    }
    out += "  ]\n}\n";
    return out;
}

std::string ColorsJson(const std::vector<ColorsPreset>& presets) {
    std::string out = "{\n  \"colorPresets\": [\n";
    for (std::size_t p = 0; p < presets.size(); ++p) {
        out += "    {\"layerColors\": [\n";
        const auto& colors = presets[p].layerColors;
        for (std::size_t i = 0; i < colors.size(); ++i)
            out += fmt::format("      {{\"layerColor\": {}, \"borderColor\": {}}}{}\n",
                               Color(colors[i].layerColor), Color(colors[i].borderColor),
                               i + 1 < colors.size() ? "," : "");
        out += p + 1 < presets.size() ? "    ]},\n" : "    ]}\n";
    }
    out += "  ]\n}\n";
    return out;
}

std::string DatabaseJson(const std::vector<std::string>& levelFiles) {
    std::string out = "{\n  \"levels\": [\n";
    // JSON allows no comma after the last entry. Names go in unescaped, so they must hold no quote
    // or backslash.
    for (std::size_t i = 0; i < levelFiles.size(); ++i)
        out += fmt::format("    \"{}\"{}\n", levelFiles[i], i + 1 < levelFiles.size() ? "," : "");
    out += "  ]\n}\n";
    return out;
}

}  // namespace levelgen
