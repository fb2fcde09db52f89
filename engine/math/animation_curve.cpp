/*
 * Keeps keys sorted by time and evaluates or parses curves on that basis. Keys enter a curve
 * through AddKey, which the constructor calls for each one, so Evaluate can find its segment by
 * binary search and divide by the gap between two different times. Both JSON readers end in
 * ReadKeys, which assigns the output only once the whole list has passed, so a failed read leaves
 * the caller's curve as it was.
 */
#include "engine/math/animation_curve.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/content.h"

namespace engine {

AnimationCurve::AnimationCurve(const std::vector<Keyframe>& keys) {
    keys_.reserve(keys.size());
    for (const Keyframe& key : keys) AddKey(key);
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    const float span = timeEnd - timeStart;
    // With equal times the slope falls back to 0 and AddKey drops the second key, leaving a
    // constant valueStart.
    const float slope = span != 0.0f ? (valueEnd - valueStart) / span : 0.0f;
    return AnimationCurve({{timeStart, valueStart, slope, slope}, {timeEnd, valueEnd, slope, slope}});
}

int AnimationCurve::AddKey(const Keyframe& key) {
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    // The search stops at the first key not earlier than the new one, so a duplicate can only sit
    // here. With keys at 0, 1 and 2, adding 1 gives -1 and adding 1.5 gives index 2.
    if (it != keys_.end() && it->time == key.time) return -1;
    it = keys_.insert(it, key);
    return static_cast<int>(it - keys_.begin());
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    // These two returns also cover a single key; a time strictly between the end keys has a
    // neighbour on each side.
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // First key strictly after `time`; the segment is [next - 1, next].
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    const float span = b.time - a.time;
    const float s = (time - a.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // Tangents are slopes per unit of time while s runs from 0 to 1, hence the factor span. From
    // (0, 0) to (2, 4) with tangents 2, time 1 gives 0.5 + 2 - 0.5 = 2.
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

namespace {

bool ReadKeys(content::Fields& owner, const nlohmann::json& list, const std::string& listPath,
              AnimationCurve& out) {
    std::vector<Keyframe> keys;
    keys.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string keyPath = listPath + "[" + std::to_string(i) + "]";
        content::Fields key = owner.Child(list[i], keyPath);
        Keyframe k;
        key.Float("time", k.time);
        key.Float("value", k.value);
        key.Float("inTangent", k.inTangent, false);
        key.Float("outTangent", k.outTangent, false);
        if (key.ok() && !(std::isfinite(k.time) && std::isfinite(k.value) && std::isfinite(k.inTangent) &&
                          std::isfinite(k.outTangent)))
            key.Fail("time", "key values must be finite numbers");
        // Stricter than AddKey, which would silently drop or reorder such keys: times 0, 1, 1 fail
        // here.
        if (key.ok() && !keys.empty() && !(k.time > keys.back().time))
            key.Fail("time", "key times must increase from key to key");
        owner.Merge(key);
        if (!owner.ok()) return false;
        keys.push_back(k);
    }
    // An empty list gets here too and gives a curve that evaluates to 0.
    out = AnimationCurve(keys);
    return true;
}

}  // namespace

bool ReadAnimationCurve(content::Fields& fields, std::string_view name, AnimationCurve& out, bool required) {
    const nlohmann::json* list = fields.Array(name, required);
    if (list == nullptr) return false;
    return ReadKeys(fields, *list, std::string(name), out);
}

bool ReadAnimationCurve(const std::string& file, const nlohmann::json& keys, AnimationCurve& out,
                        std::string& error) {
    // A reader over an empty object only serves to name the file and the fields in messages.
    static const nlohmann::json kHolder = nlohmann::json::object();
    content::Fields fields(file, kHolder);
    if (!keys.is_array()) {
        error = file + ": the curve must be a list of keys";
        return false;
    }
    // With an empty list path, keys are named by index alone, such as "[0]".
    if (!ReadKeys(fields, keys, "", out)) {
        error = fields.error();
        return false;
    }
    return true;
}

}  // namespace engine
