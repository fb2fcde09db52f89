// Brings up the sound service on the start-up object and, if asked, starts a random music track
// that keeps looping for the whole process. Reads saved settings while it comes up, so the saved
// settings module must come first in the module list.
#pragma once

#include <memory>

#include "engine/core/content.h"
#include "framework/audio/audio_settings.h"
#include "framework/startup/init_module.h"

namespace Korvane {

class AudioControllerInitModule : public InitModule {
public:
    static constexpr RegisterModuleAttribute kRegisterModule{"Core/Audio Controller"};

    AudioControllerInitModule() { moduleName_ = "Audio Controller"; }

    // Fields: audioSettings (a content file, default settings/audio_settings.json; null for none),
    // playRandomMusic (bool, default true).
    static std::unique_ptr<InitModule> Read(engine::content::Fields& fields, const nlohmann::json& entry);

    const std::shared_ptr<AudioSettings>& audioSettings() const { return audioSettings_; }
    void SetAudioSettings(std::shared_ptr<AudioSettings> settings) { audioSettings_ = std::move(settings); }
    bool playRandomMusic() const { return playRandomMusic_; }
    void SetPlayRandomMusic(bool value) { playRandomMusic_ = value; }

    void CreateComponent(Initialiser& initialiser) override;

private:
    std::shared_ptr<AudioSettings> audioSettings_;
    bool playRandomMusic_ = true;
};

}  // namespace Korvane
