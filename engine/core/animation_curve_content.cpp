/*
 * Turns a JSON list of keyframes into an AnimationCurve. Both public readers end in ReadKeys,
 * which reads each element through a child reader, checks it and merges its first problem into the
 * caller's reader. The curve is assigned only after the last key has passed, so a failed read
 * leaves `out` untouched.
 */
#include "engine/core/animation_curve_content.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/content.h"

namespace engine {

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
        // Fields::Float lets a NaN through, because comparing it with the float limit is false;
        // this check stops it.
        if (key.ok() && !(std::isfinite(k.time) && std::isfinite(k.value) && std::isfinite(k.inTangent) &&
                          std::isfinite(k.outTangent)))
            key.Fail("time", "key values must be finite numbers");
        // Negated so that equal times fail too: times 0, 0.5, 0.5 are refused at index 2.
        if (key.ok() && !keys.empty() && !(k.time > keys.back().time))
            key.Fail("time", "key times must increase from key to key");
        owner.Merge(key);
        if (!owner.ok()) return false;
        keys.push_back(k);
    }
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
    // With an empty list path, a bad third key is reported as field '[2].time'.
    if (!ReadKeys(fields, keys, "", out)) {
        error = fields.error();
        return false;
    }
    return true;
}

}  // namespace engine
