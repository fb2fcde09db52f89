#include "framework/audio/saved_audio_settings.h"

#include "engine/platform/key_value_store.h"

namespace Korvane::SavedAudioSettings {

// Interim: straight to the store under the saved settings' own keys and encoding, until the typed
// settings service is in the tree.
float Volume() { return engine::PlayerPrefs::GetFloat("settings_Volume", 1.0f); }
void SetVolume(float volume) { engine::PlayerPrefs::SetFloat("settings_Volume", volume); }
bool Vibration() { return engine::PlayerPrefs::GetString("settings_Vibration", "True") == "True"; }
void SetVibration(bool state) { engine::PlayerPrefs::SetString("settings_Vibration", state ? "True" : "False"); }

}  // namespace Korvane::SavedAudioSettings
