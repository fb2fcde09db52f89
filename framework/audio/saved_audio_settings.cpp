/*
 * Stands between the audio code and PrefsSettings, so every read and write first checks that the
 * saved settings exist. Without them, reads fall back to defaults silently, while writes are
 * dropped with an error.
 */
#include "framework/audio/saved_audio_settings.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "framework/prefs/prefs_settings.h"

namespace Korvane::SavedAudioSettings {

namespace {
using Key = PrefsSettings::Key;
// What the player hears before any settings exist: sound on, vibration on.
constexpr float kUnsavedVolume = 1.0f;
constexpr bool kUnsavedVibration = true;

// A null what marks a read, which must not log.
bool Loaded(const char* what) {
    if (PrefsSettings::prefsSettings() != nullptr) return true;
    if (what != nullptr)
        engine::Log::Error(std::string("[AudioController]: ") + what +
                           " is not saved: the Prefs Settings module must come before Audio Controller");
    return false;
}
}  // namespace

float Volume() {
    if (!Loaded(nullptr)) return kUnsavedVolume;
    const float volume = PrefsSettings::GetFloat(Key::Volume);
    // NaN fails both comparisons, so it also reaches the repair below, where it becomes 1; a saved
    // 1.7 becomes 1 and -0.2 becomes 0.
    if (volume >= 0.0f && volume <= 1.0f) return volume;
    // An edited or damaged save: logged once, brought back into range and kept so.
    const float kept = std::isnan(volume) ? kUnsavedVolume : std::clamp(volume, 0.0f, 1.0f);
    engine::Log::Warning(
        fmt::format("[AudioController]: the saved volume ({}) is outside 0..1; {} is used", volume, kept));
    PrefsSettings::SetFloat(Key::Volume, kept);
    return kept;
}
void SetVolume(float volume) {
    // Stored as given; Volume checks the range when it reads.
    if (Loaded("The volume")) PrefsSettings::SetFloat(Key::Volume, volume);
}
bool Vibration() {
    return Loaded(nullptr) ? PrefsSettings::GetBool(Key::Vibration) : kUnsavedVibration;
}
void SetVibration(bool state) {
    if (Loaded("The vibration switch")) PrefsSettings::SetBool(Key::Vibration, state);
}

}  // namespace Korvane::SavedAudioSettings
