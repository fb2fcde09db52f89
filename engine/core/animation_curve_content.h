// Authored curves in content JSON: a list of keys {"time":..,"value":..,"inTangent":..,"outTangent":..}.
// Never throws: a bad file is reported through the content Fields reader ("<file>: field 'x': ...").
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "engine/math/animation_curve.h"

namespace engine {

namespace content {
class Fields;
}

// Reads a list of keys {"time":..,"value":..,"inTangent":..,"outTangent":..} from field `name`
// of the reader's object. Tangents are optional (0); times must increase strictly. On a problem the
// reader records "<file>: field '<name>[i].time': ..." and `out` is left as it was.
bool ReadAnimationCurve(content::Fields& fields, std::string_view name, AnimationCurve& out,
                        bool required = true);
// Same for a file (or sub-document) that is the list itself; `file` names it in the error.
bool ReadAnimationCurve(const std::string& file, const nlohmann::json& keys, AnimationCurve& out,
                        std::string& error);

}  // namespace engine
