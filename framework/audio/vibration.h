// The bridge to the phone's vibration motor. It acts only on a phone and only while the player
// keeps vibration switched on (AudioController's vibration switch).
#pragma once

#include <cstdint>

namespace Korvane {

namespace Vibration {
void Vibrate(std::int64_t milliseconds);
}  // namespace Vibration

}  // namespace Korvane
