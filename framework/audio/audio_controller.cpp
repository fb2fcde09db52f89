/*
 * Playback requests pass through static functions to the one registered controller, which takes an
 * idle source from its pool, resets it, applies clip, volume and pitch, and starts it. Volume,
 * vibration, the clip collections and the change events live in a function-local state outside the
 * controller, so they can be read and subscribed to before Init and after the controller is
 * destroyed. Init has to succeed before anything is audible. Setters update the shared state and
 * the saved settings before they notify listeners.
 */
#include "framework/audio/audio_controller.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "framework/audio/saved_audio_settings.h"

namespace Korvane {

namespace {
struct AudioState {
    AudioController* instance = nullptr;
    std::shared_ptr<AudioSettings> settings;
    std::vector<AudioClipPtr> musicAudioClips;
    Korvane::Sounds sounds;
    Korvane::Vibrations vibrations;
    float volume = 1.0f;
    bool vibrationState = false;
    engine::Event<float> onVolumeChanged;
    engine::Event<bool> onVibrationChanged;
};

// Built on first use, which avoids depending on the initialisation order of other globals. The
// second static registers the reset callback exactly once; the callback restores the member
// defaults and also drops all event subscribers.
AudioState& State() {
    static AudioState state;
    static const bool registered = [] {
        engine::StaticReset::Register([] {
            state.instance = nullptr;
            state.settings.reset();
            state.musicAudioClips.clear();
            state.sounds = {};
            state.vibrations = {};
            state.volume = 1.0f;
            state.vibrationState = false;
            state.onVolumeChanged.Clear();
            state.onVibrationChanged.Clear();
        });
        return true;
    }();
    (void)registered;
    return state;
}

// Sources are reused, so without this check a source would be listed again for each clip it plays.
void AddOnce(std::vector<engine::AudioSource*>& list, engine::AudioSource* source) {
    if (std::find(list.begin(), list.end(), source) == list.end()) list.push_back(source);
}
}  // namespace

// Registers this controller and fills the shared state. Both early returns happen before anything
// is changed, so a duplicate leaves the first controller in charge, and null settings leave no
// controller registered.
void AudioController::Init(std::shared_ptr<AudioSettings> settings, engine::GameObject& targetObject) {
    AudioState& state = State();
    if (state.instance != nullptr) {
        engine::Log::Warning("[Audio Controller]: Module already exists!");
        return;
    }
    if (settings == nullptr) {
        engine::Log::Error(
            "[AudioController]: Audio Settings is NULL! Please assign audio settings scriptable on Audio "
            "Controller script.");
        return;
    }
    state.instance = this;
    // Has to be set before the sources are created below, since CreateAudioSource reads it to
    // choose the object they go on.
    targetGameObject_ = engine::Ref<engine::GameObject>(targetObject);
    state.settings = std::move(settings);
    // These are copies, so later edits to the settings object's own lists do not show up here.
    state.musicAudioClips = state.settings->musicAudioClips;
    state.sounds = state.settings->sounds;
    state.vibrations = state.settings->vibrations;

    audioSources_.clear();
    for (int i = 0; i < AUDIO_SOURCES_AMOUNT; ++i) CreateAudioSource();

    // Loaded straight into the state without raising the change events, so listeners that
    // subscribed earlier are not told about the starting values.
    state.vibrationState = SavedAudioSettings::Vibration();
    state.volume = SavedAudioSettings::Volume();
}

AudioController* AudioController::audioController() {
    return State().instance;
}

// The comparison keeps a duplicate that Init turned away from unregistering the active controller
// when it is destroyed.
void AudioController::OnDestroy() {
    if (State().instance == this) State().instance = nullptr;
}

// Adds a source to the target object, or to the controller's own object if the target no longer
// exists, and puts it in the pool.
engine::AudioSource& AudioController::CreateAudioSource() {
    engine::GameObject* target = targetGameObject_.get();
    engine::AudioSource& source =
        (target != nullptr ? *target : gameObject()).AddComponent<engine::AudioSource>();
    SetSourceDefaults(source, AudioType::Sound);
    audioSources_.push_back(&source);
    return source;
}

// Returns the first source that is not playing, in creation order. With all four initial sources
// busy a fifth is made, and it stays in the pool for later calls.
engine::AudioSource& AudioController::GetAudioSource() {
    for (engine::AudioSource* source : audioSources_)
        if (!source->isPlaying()) return *source;
    return CreateAudioSource();
}

// Clears what the previous clip left behind, such as looping or a changed pitch. The volume comes
// from the saved settings, so an idle source picks up the current value when it is next used.
void AudioController::SetSourceDefaults(engine::AudioSource& source, AudioType type) {
    source.SetLoop(type == AudioType::Music);
    source.SetClip(nullptr);
    source.SetVolume(SavedAudioSettings::Volume());
    source.SetPitch(1.0f);
    source.SetSpatialBlend(0.0f);
    source.SetMute(false);
    source.SetPlayOnAwake(false);
}

// Expects a clip already checked for null by the callers. Music loops and keeps its source busy,
// and starting a new track does not stop one that is already running.
void AudioController::Play(const AudioClipPtr& clip, AudioType type, float volumePercentage, float pitch) {
    engine::AudioSource& source = GetAudioSource();
    SetSourceDefaults(source, type);
    source.SetClip(clip);
    // Relies on the reset above having put the saved volume on the source. A saved 0.8 with a
    // factor of 0.5 plays at 0.4.
    source.SetVolume(source.volume() * volumePercentage);
    source.SetPitch(pitch);
    source.Play();
    AddOnce(type == AudioType::Music ? activeMusic_ : activeSounds_, &source);
}

void AudioController::PlaySound(const AudioClipPtr& clip, float volumePercentage, float pitch) {
    if (clip == nullptr) {
        engine::Log::Error("[AudioController]: Audio clip is null");
        return;
    }
    if (AudioController* controller = State().instance)
        controller->Play(clip, AudioType::Sound, volumePercentage, pitch);
}

void AudioController::PlayMusic(const AudioClipPtr& clip, float volumePercentage) {
    if (clip == nullptr) {
        engine::Log::Error("[AudioController]: Audio clip is null");
        return;
    }
    if (AudioController* controller = State().instance)
        controller->Play(clip, AudioType::Music, volumePercentage, 1.0f);
}

void AudioController::PlayRandomMusic() {
    const auto& tracks = State().musicAudioClips;
    if (tracks.empty()) return;
    // The upper bound must be exclusive for the index to stay valid: three tracks give 0, 1 or 2.
    // The empty check above keeps the range from being empty.
    const int index = engine::Random::Range(0, static_cast<int>(tracks.size()));
    PlayMusic(tracks[static_cast<std::size_t>(index)], 1.0f);
}

// Sources that have not played yet are in neither list and take the saved value when Play resets
// them. The event fires last, so a listener calling GetVolume sees the new value, and it fires
// even when the value is unchanged.
void AudioController::SetVolume(float volume) {
    AudioState& state = State();
    state.volume = volume;
    SavedAudioSettings::SetVolume(volume);
    if (AudioController* controller = state.instance) {
        for (engine::AudioSource* source : controller->activeSounds_) source->SetVolume(volume);
        for (engine::AudioSource* source : controller->activeMusic_) source->SetVolume(volume);
    }
    state.onVolumeChanged.Invoke(volume);
}

float AudioController::GetVolume() {
    return State().volume;
}

void AudioController::SetVibrationState(bool value) {
    AudioState& state = State();
    state.vibrationState = value;
    SavedAudioSettings::SetVibration(value);
    state.onVibrationChanged.Invoke(value);
}

// Reads the copy in memory, which is false until Init loads the saved value or SetVibrationState
// is called.
bool AudioController::IsVibrationEnabled() {
    return State().vibrationState;
}
// Asks the saved settings directly, so the answer does not depend on Init having run. A volume of
// 0 counts as off, while 0.0001 is above the threshold and counts as on.
bool AudioController::IsAudioModuleEnabled() {
    return SavedAudioSettings::Volume() >= kMinimumAudibleVolume;
}
bool AudioController::IsVibrationModuleEnabled() {
    return SavedAudioSettings::Vibration();
}

// Returns a reference to the shared copy, which holds default values until Init fills it and again
// after a static reset.
const Korvane::Sounds& AudioController::Sounds() {
    return State().sounds;
}
const Korvane::Vibrations& AudioController::Vibrations() {
    return State().vibrations;
}
const std::vector<AudioClipPtr>& AudioController::MusicAudioClips() {
    return State().musicAudioClips;
}

// Subscriptions belong to the shared state, so they outlast the controller and end at the latest
// with a static reset.
engine::Event<float>& AudioController::OnVolumeChanged() {
    return State().onVolumeChanged;
}
engine::Event<bool>& AudioController::OnVibrationChanged() {
    return State().onVibrationChanged;
}

}  // namespace Korvane
