// Turns one authored sound recipe into PCM. The one place the audio settings make clips, so the
// recipe format can change without touching the loader.
//
//   { "sampleRate": 22050, "volume": 0.5,
//     "notes": [ { "wave": "square", "frequency": 880, "endFrequency": 1320, "duration": 0.08,
//                  "volume": 1, "attack": 0.005, "release": 0.03 }, ... ] }
// Notes play one after another; frequency 0 is a rest. Waves: sine, square, triangle, saw, noise.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/content.h"
#include "framework/audio/audio_settings.h"

namespace Korvane {

// `recipe` is the field `pathPart` of the object `parent` reads; nullptr, with the problem recorded
// on `parent`, when the recipe is not usable.
AudioClipPtr MakeClipFromRecipe(engine::content::Fields& parent, const nlohmann::json& recipe,
                                std::string_view pathPart, std::string clipName);

}  // namespace Korvane
