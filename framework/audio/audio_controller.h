// The game's one sound service, on the persistent start-up object. One-shot sounds and looping
// music share a small pool of audio sources that grows by one only when every source is busy.
// One global volume and one vibration switch live in the saved settings ("Volume", "Vibration"),
// so they survive restarts. Every operation is static; without a registered controller (no audio
// module, or missing settings) playing does nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "framework/audio/audio_settings.h"

namespace Korvane {

class AudioController : public engine::Behaviour {
public:
    // Sources made when the controller comes up.
    static constexpr int AUDIO_SOURCES_AMOUNT = 4;
    // Below this the sound counts as switched off.
    static constexpr float kMinimumAudibleVolume = 0.00005f;

    // Called once by the start-up module. A second call only logs.
    void Init(std::shared_ptr<AudioSettings> settings, engine::GameObject& targetObject);

    static AudioController* audioController();

    static void PlaySound(const AudioClipPtr& clip, float volumePercentage = 1.0f, float pitch = 1.0f);
    static void PlayMusic(const AudioClipPtr& clip, float volumePercentage = 1.0f);
    // One random track at full factor; nothing when there are no tracks.
    static void PlayRandomMusic();

    static void SetVolume(float volume);
    static float GetVolume();
    static void SetVibrationState(bool state);
    static bool IsVibrationEnabled();
    static bool IsAudioModuleEnabled();
    static bool IsVibrationModuleEnabled();

    static const Korvane::Sounds& Sounds();
    static const Korvane::Vibrations& Vibrations();
    static const std::vector<AudioClipPtr>& MusicAudioClips();
    // The static copies the game reads directly (AudioController::sounds().coinSound).
    static const Korvane::Sounds& sounds() { return Sounds(); }
    static const Korvane::Vibrations& vibrations() { return Vibrations(); }
    static const std::vector<AudioClipPtr>& musicAudioClips() { return MusicAudioClips(); }

    static engine::Event<float>& OnVolumeChanged();
    static engine::Event<bool>& OnVibrationChanged();

    // The pool and the sources that have played (tests and the settings panel read them).
    const std::vector<engine::AudioSource*>& audioSources() const { return audioSources_; }
    const std::vector<engine::AudioSource*>& activeSounds() const { return activeSounds_; }
    const std::vector<engine::AudioSource*>& activeMusic() const { return activeMusic_; }

    void OnDestroy() override;

private:
    engine::AudioSource& CreateAudioSource();
    engine::AudioSource& GetAudioSource();
    static void SetSourceDefaults(engine::AudioSource& source, AudioType type);
    void Play(const AudioClipPtr& clip, AudioType type, float volumePercentage, float pitch);

    engine::Ref<engine::GameObject> targetGameObject_;
    std::vector<engine::AudioSource*> audioSources_;
    std::vector<engine::AudioSource*> activeSounds_;
    std::vector<engine::AudioSource*> activeMusic_;
};

}  // namespace Korvane
