#include "framework/audio/saved_audio_settings.h"

#include "engine/core/log.h"
#include "framework/prefs/prefs_settings.h"

namespace Korvane::SavedAudioSettings {

namespace {
using Key = PrefsSettings::Key;
// What the player hears before any settings exist: sound on, vibration on.
constexpr float kUnsavedVolume = 1.0f;
constexpr bool kUnsavedVibration = true;

bool Loaded(const char* what) {
    if (PrefsSettings::prefsSettings() != nullptr) return true;
    if (what != nullptr)
        engine::Log::Error(std::string("[AudioController]: ") + what +
                           " is not saved: the Prefs Settings module must come before Audio Controller");
    return false;
}
}  // namespace

float Volume() {
    return Loaded(nullptr) ? PrefsSettings::GetFloat(Key::Volume) : kUnsavedVolume;
}
void SetVolume(float volume) {
    if (Loaded("The volume")) PrefsSettings::SetFloat(Key::Volume, volume);
}
bool Vibration() {
    return Loaded(nullptr) ? PrefsSettings::GetBool(Key::Vibration) : kUnsavedVibration;
}
void SetVibration(bool state) {
    if (Loaded("The vibration switch")) PrefsSettings::SetBool(Key::Vibration, state);
}

}  // namespace Korvane::SavedAudioSettings
