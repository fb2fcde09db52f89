/*
 * Reads the audio entry of the module list, then adds an AudioController to the start-up object.
 * The settings that Read loads are kept in the module until CreateComponent hands them over.
 */
#include "framework/audio/audio_controller_init_module.h"

#include "framework/audio/audio_controller.h"
#include "framework/startup/initialiser.h"

namespace Korvane {

std::unique_ptr<InitModule> AudioControllerInitModule::Read(engine::content::Fields& fields,
                                                            const nlohmann::json& entry) {
    auto module = std::make_unique<AudioControllerInitModule>();
    fields.Bool("playRandomMusic", module->playRandomMusic_, false);
    std::string file = AudioSettings::kDefaultFile;
    // An explicit null skips both the read and the load, so audioSettings_ stays null.
    const bool unset = fields.Has("audioSettings") && entry.at("audioSettings").is_null();
    if (!unset) fields.String("audioSettings", file, false);
    if (fields.ok() && !unset) module->audioSettings_ = AudioSettings::Load(file);
    return module;
}

void AudioControllerInitModule::CreateComponent(Initialiser& initialiser) {
    AudioController& controller = initialiser.gameObject().AddComponent<AudioController>();
    controller.Init(audioSettings_, initialiser.gameObject());
    // Init comes first so that the controller has its settings before music is requested.
    if (playRandomMusic_) AudioController::PlayRandomMusic();
}

}  // namespace Korvane
