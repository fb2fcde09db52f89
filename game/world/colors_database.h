// Colour presets that tint the storeys of a level: one preset per level (wrapping round the list),
// one colour pair per storey (wrapping round the preset). Read from "colors.json":
// {"colorPresets": [{"layerColors": [{"layerColor": "#RRGGBB", "borderColor": "#RRGGBB"}, ...]}, ...]}
// (a colour may also be [r, g, b] or [r, g, b, a] in 0..1). Lookups never fail: an empty list gives
// the default colours, so a bad file only makes the level plain.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/math.h"
#include "framework/startup/data_assets.h"
#include "framework/startup/i_initialized.h"

class LayerColors {
public:
    engine::Color layerColor{1.0f, 1.0f, 1.0f, 1.0f};      // Ground and Hidden tiles
    engine::Color borderColor{0.62f, 0.62f, 0.62f, 1.0f};  // Border tiles

    const engine::Color& LayerColor() const { return layerColor; }
    const engine::Color& BorderColor() const { return borderColor; }
};

class ColorsPreset {
public:
    std::vector<LayerColors> layerColors;

    // Entry `layerIndex` mod the count; default colours when the preset is empty.
    LayerColors GetColorsForLayer(int layerIndex) const;
    // The entry a level of `storeys` storeys (the start storey first) gives storey `storey`: the
    // start storey wears the bottom storey's colours, the others their own index.
    static int LayerIndexForStorey(int storey, int storeys) { return storey == 0 ? storeys - 1 : storey; }
    // Neighbouring storeys closer than this (RGB distance, 0..1 a channel) read as one colour.
    static constexpr float kMinNeighbourDistance = 0.3f;
    static float Distance(const engine::Color& a, const engine::Color& b);
};

// A data asset: registered under kAssetName, the data-asset start-up step calls Init().
class ColorsDatabase : public Korvane::DataAsset, public Korvane::IInitialized {
public:
    static constexpr const char* kAssetName = "ColorsDatabase";

    std::vector<ColorsPreset> colorPresets;

    static ColorsDatabase* instance;

    ColorsDatabase() : Korvane::DataAsset(kAssetName) {}
    ~ColorsDatabase() override;
    ColorsDatabase(const ColorsDatabase&) = delete;
    ColorsDatabase& operator=(const ColorsDatabase&) = delete;

    // Makes this the database the game reads (the data-asset start-up step calls it).
    void Init() override;
    // Preset `levelNumber` mod the count of the current database; an empty preset (default
    // colours) when there is no database or it holds none.
    static const ColorsPreset& GetPresetForLevel(int levelNumber);

    // Reads the presets; a preset that does not read is logged and left out, and a file with no
    // usable preset gives one preset of default colours.
    static std::unique_ptr<ColorsDatabase> Load(std::string_view relative = "colors.json");
    // The presets of a parsed file that read without problems; each problem is appended as
    // "<file>: field '<path>': <problem>".
    static void ReadPresets(const nlohmann::json& json, const std::string& file,
                            std::vector<ColorsPreset>& out, std::vector<std::string>& problems);
};
