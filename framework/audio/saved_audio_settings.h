// The audio service's two saved settings ("Volume" and "Vibration"), read and written through the
// game's typed saved settings. Kept in one place so the controller never spells keys itself.
#pragma once

namespace Korvane::SavedAudioSettings {

float Volume();
void SetVolume(float volume);
bool Vibration();
void SetVibration(bool state);

}  // namespace Korvane::SavedAudioSettings
