// Which engine loop advances a tween case.
#pragma once

namespace Korvane {

enum class TweenType {
    PerFrame = 0,     // once per rendered frame, frame delta time
    PhysicsStep = 1,  // once per physics step, fixed step time
    LateFrame = 2,    // once per frame after every per-frame update, frame delta time
};

inline constexpr int kTweenTypeCount = 3;

inline bool IsValidTweenType(TweenType type) {
    const int value = static_cast<int>(type);
    return value >= 0 && value < kTweenTypeCount;
}

}  // namespace Korvane
