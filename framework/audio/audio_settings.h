// The game's sounds, music tracks and vibration lengths, read once from an authored file
// (content/settings/audio_settings.json). Every clip is a recipe of the engine's synthesiser
// (engine/audio/synth.h) turned into PCM when the file is read; there are no binary sound files.
//
//   { "musicAudioClips": [ music recipe, ... ],
//     "sounds": { "buttonSound": sound recipe, "winSound": ..., "loseSound": ..., "coinSound": ...,
//                 "brickSound": ..., "tileDropSound": ... },
//     "vibrations": { "shortVibration": 25, "longVibration": 400 } }
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio.h"

namespace Korvane {

using AudioClipPtr = std::shared_ptr<engine::AudioClip>;

// The named sound effects the game plays.
struct Sounds {
    AudioClipPtr buttonSound;
    AudioClipPtr winSound;
    AudioClipPtr loseSound;
    AudioClipPtr coinSound;
    AudioClipPtr brickSound;
    AudioClipPtr tileDropSound;
};

// Vibration lengths in milliseconds.
struct Vibrations {
    std::int32_t shortVibration = 0;
    std::int32_t longVibration = 0;
};

enum class AudioType { Music = 0, Sound = 1 };

class AudioSettings {
public:
    static constexpr const char* kDefaultFile = "settings/audio_settings.json";

    // A missing file or a bad field logs "[AudioController]: <file>: field '<name>': <problem>".
    // A bad clip is left unset (it then logs each time it is played); everything readable is kept.
    static std::shared_ptr<AudioSettings> Load(std::string_view relativePath = kDefaultFile);
    static std::shared_ptr<AudioSettings> FromJson(const nlohmann::json& json, const std::string& file);
    // The same with each problem appended to `problems` instead of logged.
    static std::shared_ptr<AudioSettings> FromJson(const nlohmann::json& json, const std::string& file,
                                                   std::vector<std::string>& problems);

    std::vector<AudioClipPtr> musicAudioClips;
    Korvane::Sounds sounds;
    Korvane::Vibrations vibrations;
};

}  // namespace Korvane
