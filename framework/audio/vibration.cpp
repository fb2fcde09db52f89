/*
 * Forwards a vibration to the engine only on a mobile platform, and asks AudioController for the
 * switch only there.
 */
#include "framework/audio/vibration.h"

#include "engine/platform/platform.h"
#include "framework/audio/audio_controller.h"

namespace Korvane::Vibration {

void Vibrate(std::int64_t milliseconds) {
    if (!engine::Platform::isMobilePlatform()) return;
    if (!AudioController::IsVibrationEnabled()) return;
    engine::Vibrator::Vibrate(milliseconds);
}

}  // namespace Korvane::Vibration
