/*
 * Reads the colour presets from JSON and answers which colours a level and its storeys get. Load
 * builds a database, has ReadPresets fill its list and logs the problems that come back;
 * GetPresetForLevel sees the result once Init has put the object into the shared instance pointer.
 * Both lookups wrap their index into the list, so a number past the end or below zero still finds
 * an entry.
 */
#include "game/world/colors_database.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/content.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

ColorsDatabase* ColorsDatabase::instance = nullptr;

namespace {

constexpr const char* kTag = "[Colors DB]: ";

// The initialiser is there for its side effect: it registers a callback that clears the pointer
// when the engine resets its statics.
const bool kResetRegistered = [] {
    engine::StaticReset::Register([] { ColorsDatabase::instance = nullptr; });
    return true;
}();

// Non-negative remainder, so any index wraps into the list.
std::size_t Wrap(int index, std::size_t count) {
    // C++ gives % the sign of the left operand, hence the second step: index -1 with 5 entries
    // goes -1, 4, 4. The count must not be zero; both callers return early on an empty list.
    const long long n = static_cast<long long>(count);
    return static_cast<std::size_t>(((static_cast<long long>(index) % n) + n) % n);
}

bool ReadColor(engine::content::Fields& f, std::string_view name, engine::Color& out) {
    if (!f.ok() || !f.Has(name)) return f.ok();
    std::string text;
    // The string form is tried on a copy, so that its failure on an array is not recorded in the
    // fields the caller checks.
    engine::content::Fields probe = f;
    if (probe.String(name, text)) {
        if (!engine::Color::FromHex(text.c_str(), out)) f.Fail(name, "expected \"#RRGGBB\" or \"#RRGGBBAA\"");
        return f.ok();
    }
    const nlohmann::json* v = f.Array(name);
    if (v == nullptr) return false;
    // The number test comes before the range test because get<float> throws on a string.
    if ((v->size() != 3 && v->size() != 4) || !std::all_of(v->begin(), v->end(), [](const auto& c) {
            return c.is_number() && c.template get<float>() >= 0.0f && c.template get<float>() <= 1.0f;
        })) {
        f.Fail(name, "expected \"#RRGGBB\" or three or four numbers from 0 to 1");
        return false;
    }
    out = {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>(),
           v->size() == 4 ? (*v)[3].get<float>() : 1.0f};
    return true;
}

}  // namespace

float ColorsPreset::Distance(const engine::Color& a, const engine::Color& b) {
    const float r = a.r - b.r, g = a.g - b.g, bl = a.b - b.b;
    return std::sqrt(r * r + g * g + bl * bl);
}

LayerColors ColorsPreset::GetColorsForLayer(int layerIndex) const {
    if (layerColors.empty()) return LayerColors{};
    return layerColors[Wrap(layerIndex, layerColors.size())];
}

// A database that Init has since replaced must not clear its successor's pointer.
ColorsDatabase::~ColorsDatabase() {
    if (instance == this) instance = nullptr;
}

void ColorsDatabase::Init() {
    (void)kResetRegistered;
    instance = this;
}

const ColorsPreset& ColorsDatabase::GetPresetForLevel(int levelNumber) {
    // Static because the function returns a reference, which has to outlive the call.
    static const ColorsPreset kPlain;
    if (instance == nullptr || instance->colorPresets.empty()) return kPlain;
    return instance->colorPresets[Wrap(levelNumber, instance->colorPresets.size())];
}

void ColorsDatabase::ReadPresets(const nlohmann::json& json, const std::string& file,
                                 std::vector<ColorsPreset>& out, std::vector<std::string>& problems) {
    engine::content::Fields f(file, json);
    const nlohmann::json* presets = f.Array("colorPresets");
    if (presets != nullptr) {
        if (presets->empty()) f.Fail("colorPresets", "at least one preset is needed");
        for (std::size_t i = 0; i < presets->size(); ++i) {
            engine::content::Fields preset = f.Child((*presets)[i], fmt::format("colorPresets[{}]", i));
            ColorsPreset record;
            if (const nlohmann::json* colors = preset.Array("layerColors")) {
                if (colors->empty()) preset.Fail("layerColors", "a preset needs at least one entry");
                for (std::size_t j = 0; j < colors->size() && preset.ok(); ++j) {
                    engine::content::Fields entry =
                        preset.Child((*colors)[j], fmt::format("layerColors[{}]", j));
                    LayerColors pair;
                    ReadColor(entry, "layerColor", pair.layerColor);
                    ReadColor(entry, "borderColor", pair.borderColor);
                    // Hands the entry's error up to the preset, which ends this loop and makes the
                    // check below drop the whole preset. Later presets are still read, since a
                    // preset's error goes to the problem list and not into f.
                    preset.Merge(entry);
                    record.layerColors.push_back(pair);
                }
            }
            if (preset.ok())
                out.push_back(std::move(record));
            else
                problems.push_back(preset.error());
        }
    }
    if (!f.ok()) problems.push_back(f.error());
}

std::unique_ptr<ColorsDatabase> ColorsDatabase::Load(std::string_view relative) {
    auto database = std::make_unique<ColorsDatabase>();
    const std::string file(relative);
    nlohmann::json json;
    std::string error;
    if (engine::content::ReadJson(file, json, error)) {
        std::vector<std::string> problems;
        ReadPresets(json, file, database->colorPresets, problems);
        for (const std::string& problem : problems) engine::Log::Error(kTag + problem);
    } else {
        engine::Log::Error(kTag + error);
    }
    if (database->colorPresets.empty()) {
        engine::Log::Error(std::string(kTag) + file +
                           ": no usable colour preset; levels use the default colours");
        // One preset with one default pair: every level number and storey then wraps to index 0.
        database->colorPresets.push_back(ColorsPreset{{LayerColors{}}});
    }
    return database;
}
