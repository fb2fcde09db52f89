/*
 * Turns the authored JSON into an AudioSettings object whose clips are already rendered. Load
 * reads the file and passes it to the logging FromJson, which wraps the overload that collects
 * problems and does the parsing. That overload goes through music, sounds and vibrations in turn,
 * gives each section its own reader and keeps going after a bad entry, so one mistake costs only
 * the values it affects.
 */
#include "framework/audio/audio_settings.h"

#include "engine/audio/synth.h"
#include "engine/core/content.h"
#include "engine/core/log.h"

namespace Korvane {

namespace {
// The one place clips are made: the engine's synthesiser renders the recipe (a sound, or a tune
// when it has notes or voices). A bad recipe is a problem and gives no clip.
AudioClipPtr MakeClip(const std::string& file, const nlohmann::json& recipe, const std::string& path,
                      std::string name, std::vector<std::string>& problems) {
    std::string error;
    AudioClipPtr clip = engine::Synth::ReadRecipe(file, recipe, path, std::move(name), error);
    if (clip == nullptr) problems.push_back(error);
    return clip;
}
}  // namespace

std::shared_ptr<AudioSettings> AudioSettings::Load(std::string_view relativePath) {
    nlohmann::json json;
    std::string error;
    // Null is returned only here, when the file cannot be read as JSON; errors in the content
    // still give an object.
    if (!engine::content::ReadJson(relativePath, json, error)) {
        engine::Log::Error("[AudioController]: " + error);
        return nullptr;
    }
    return FromJson(json, std::string(relativePath));
}

std::shared_ptr<AudioSettings> AudioSettings::FromJson(const nlohmann::json& json, const std::string& file) {
    std::vector<std::string> problems;
    std::shared_ptr<AudioSettings> settings = FromJson(json, file, problems);
    for (const std::string& problem : problems) engine::Log::Error("[AudioController]: " + problem);
    return settings;
}

std::shared_ptr<AudioSettings> AudioSettings::FromJson(const nlohmann::json& json, const std::string& file,
                                                       std::vector<std::string>& problems) {
    const auto keepProblem = [&problems](const engine::content::Fields& fields) {
        if (!fields.ok()) problems.push_back(fields.error());
    };
    auto settings = std::make_shared<AudioSettings>();
    engine::content::Fields root(file, json);
    // With an unusable root the caller gets empty settings rather than null: no music, null sound
    // clips and vibration lengths of 0.
    if (!root.ok()) {
        keepProblem(root);
        return settings;
    }
    if (const nlohmann::json* music = root.Array("musicAudioClips", false)) {
        for (std::size_t i = 0; i < music->size(); ++i) {
            AudioClipPtr clip = MakeClip(file, (*music)[i], "musicAudioClips[" + std::to_string(i) + "]",
                                         "music_" + std::to_string(i), problems);
            // Failed recipes are dropped, so positions can differ from the file: if entry 1 of
            // three fails, the list holds music_0 and music_2 at positions 0 and 1.
            if (clip != nullptr) settings->musicAudioClips.push_back(std::move(clip));
        }
    }
    keepProblem(root);

    engine::content::Fields soundsRoot(file, json);
    if (const nlohmann::json* sounds = soundsRoot.Object("sounds")) {
        // The slots hold references into settings, so assigning slot.clip fills the matching
        // member of sounds directly.
        struct Slot {
            const char* name;
            AudioClipPtr& clip;
        } slots[] = {
            {"buttonSound", settings->sounds.buttonSound}, {"winSound", settings->sounds.winSound},
            {"loseSound", settings->sounds.loseSound},     {"coinSound", settings->sounds.coinSound},
            {"brickSound", settings->sounds.brickSound},   {"tileDropSound", settings->sounds.tileDropSound}};
        for (auto& slot : slots) {
            // A new reader for each sound keeps an error in one from stopping the others.
            engine::content::Fields reader = soundsRoot.Child(*sounds, "sounds");
            if (const nlohmann::json* recipe = reader.Object(slot.name))
                slot.clip = MakeClip(file, *recipe, std::string("sounds.") + slot.name, slot.name, problems);
            keepProblem(reader);
        }
    }
    keepProblem(soundsRoot);

    engine::content::Fields vibrationsRoot(file, json);
    if (const nlohmann::json* vibrations = vibrationsRoot.Object("vibrations")) {
        struct Slot {
            const char* name;
            std::int32_t& value;
        } slots[] = {{"shortVibration", settings->vibrations.shortVibration},
                     {"longVibration", settings->vibrations.longVibration}};
        for (auto& slot : slots) {
            engine::content::Fields reader = vibrationsRoot.Child(*vibrations, "vibrations");
            int ms = 0;
            // The length goes through a local so that a rejected value, such as -5, leaves the
            // default 0 in place.
            if (reader.Int(slot.name, ms)) {
                if (ms < 0) {
                    reader.Fail(slot.name, "expected 0 or more milliseconds");
                } else {
                    slot.value = ms;
                }
            }
            keepProblem(reader);
        }
    }
    keepProblem(vibrationsRoot);
    return settings;
}

}  // namespace Korvane
