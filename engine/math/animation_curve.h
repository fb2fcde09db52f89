// An authored curve: keyframes with time, value and in/out tangents, evaluated with cubic Hermite
// interpolation between neighbouring keys and held flat outside the first and last key. The tween
// engine uses it for custom easing; designers author the keys in content JSON.
//
// Never throws: a bad file is reported through the content Fields reader ("<file>: field 'x': ...").
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

namespace content {
class Fields;
}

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

// Reads a list of keys {"time":..,"value":..,"inTangent":..,"outTangent":..} from field `name`
// of the reader's object. Tangents are optional (0); times must increase strictly. On a problem the
// reader records "<file>: field '<name>[i].time': ..." and `out` is left as it was.
bool ReadAnimationCurve(content::Fields& fields, std::string_view name, AnimationCurve& out,
                        bool required = true);
// Same for a file (or sub-document) that is the list itself; `file` names it in the error.
bool ReadAnimationCurve(const std::string& file, const nlohmann::json& keys, AnimationCurve& out,
                        std::string& error);

}  // namespace engine
