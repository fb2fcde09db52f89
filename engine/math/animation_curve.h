// An authored curve: keyframes with time, value and in/out tangents, evaluated with cubic Hermite
// interpolation between neighbouring keys and held flat outside the first and last key. The tween
// engine uses it for custom easing; designers author the keys in content JSON, which
// engine/core/animation_curve_content.h reads.
#pragma once

#include <vector>

namespace engine {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;   // slope arriving at the key
    float outTangent = 0.0f;  // slope leaving the key
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys are put in time order; a key whose time equals an earlier one is dropped.
    explicit AnimationCurve(const std::vector<Keyframe>& keys);

    // Straight line from (timeStart, valueStart) to (timeEnd, valueEnd).
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);

    // Index of the new key in time order, or -1 when a key already sits at that time.
    int AddKey(const Keyframe& key);
    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }

    // Value at `time`; 0 without keys, the end values outside the keyed range.
    float Evaluate(float time) const;

private:
    std::vector<Keyframe> keys_;
};

}  // namespace engine
