// Random level files through both level readers: the streaming reader may give up on any file, but a
// level it does read must equal, field for field, the one the JSON tree reader builds from the same
// text. Neither may crash, hang or touch memory it does not own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "game/world/level_loader.h"
#include "game/world/level_stream_reader.h"

namespace {

bool SameFloat(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0 || a == b;
}

bool SameLevel(const Korvane::Level& a, const Korvane::Level& b) {
    if (a.layers.size() != b.layers.size() || a.fieldSize != b.fieldSize ||
        a.enemyPositions != b.enemyPositions) {
        return false;
    }
    for (std::size_t l = 0; l < a.layers.size(); ++l) {
        const auto& la = a.layers[l];
        const auto& lb = b.layers[l];
        if (!SameFloat(la.offsetY, lb.offsetY) ||
            la.island.activeHexes.size() != lb.island.activeHexes.size()) {
            return false;
        }
        for (std::size_t h = 0; h < la.island.activeHexes.size(); ++h) {
            const auto& ha = la.island.activeHexes[h];
            const auto& hb = lb.island.activeHexes[h];
            if (ha.type != hb.type || ha.gridPosition != hb.gridPosition ||
                !SameFloat(ha.position.x, hb.position.x) || !SameFloat(ha.position.y, hb.position.y) ||
                !SameFloat(ha.position.z, hb.position.z)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Log::SetConsoleLevel(engine::LogLevel::Error);
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Korvane::Level streamed;
    const bool streamOk = Korvane::LevelStreamReader::Read(text, streamed);

    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    Korvane::Level tree;
    std::string error;
    const bool treeOk = !json.is_discarded() && Korvane::LevelLoader::ReadLevel(json, "fuzz", tree, error);
    if (treeOk) {
        std::vector<std::string> problems;
        Korvane::LevelLoader::CollectLevelProblems(tree, problems);
    }
    // The fast path never takes a file the ordinary reader refuses, and never reads it differently.
    if (streamOk && (!treeOk || !SameLevel(streamed, tree))) std::abort();
    return 0;
}
