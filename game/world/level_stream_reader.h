// A fast path for reading level files: builds the level straight from the parser's events, without
// the intermediate JSON tree (which costs more than the parse itself on a large level). It reads
// only files of the exact expected shape and gives up on anything else, unknown fields aside; the
// caller then reads the file the ordinary way, which names the problem. So it never decides what
// is an error, and a level it reads equals the one the ordinary way reads.
#pragma once

#include <string_view>

#include "game/world/level.h"

namespace Korvane {

class LevelStreamReader {
public:
    // True with `out` filled when `text` is a well-formed level of the expected shape.
    static bool Read(std::string_view text, Level& out);
};

}  // namespace Korvane
