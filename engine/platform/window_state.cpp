/*
 * Stores the desktop window's placement as a small JSON object and reads it back. Loading hands
 * out a state only when all four integers are present and in range, so a caller never sees a
 * half-read one. Saving writes a sibling temporary file and then renames it. Failures come back as
 * an empty optional or false, after a log line.
 */
#include "engine/platform/window_state.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "engine/core/log.h"

namespace engine {

namespace {
using json = nlohmann::json;

// Leaves `out` untouched on failure. The range test runs on the long long, before narrowing, so
// 5000000000 is refused instead of wrapping into a plausible int. A value such as 540.0 is refused
// too, because it is not stored as an integer.
bool ReadInt(const json& doc, const char* field, int& out, int low, int high) {
    const auto it = doc.find(field);
    if (it == doc.end() || !it->is_number_integer()) return false;
    const auto value = it->get<long long>();
    if (value < low || value > high) return false;
    out = static_cast<int>(value);
    return true;
}
}  // namespace

std::optional<WindowState> LoadWindowState(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        if (std::filesystem::exists(file, ec))
            Log::Warning("[Window]: " + file.string() + " is not a file; using the default window size");
        return std::nullopt;
    }
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions off, text that does not parse gives a discarded value, which is not an
    // object, so it ends in the warning below.
    const json doc = json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
    WindowState state;
    constexpr int kFar = 1 << 20;
    const bool ok = doc.is_object() && ReadInt(doc, "x", state.x, -kFar, kFar) &&
                    ReadInt(doc, "y", state.y, -kFar, kFar) &&
                    ReadInt(doc, "width", state.width, kWindowStateMinSize, kWindowStateMaxSize) &&
                    ReadInt(doc, "height", state.height, kWindowStateMinSize, kWindowStateMaxSize);
    if (!ok) {
        Log::Warning("[Window]: " + file.string() + " is not a window state; using the default window size");
        return std::nullopt;
    }
    // Optional, unlike the integers: when missing or not a boolean, the default stands and the
    // rest is still used.
    if (const auto it = doc.find("fullscreen"); it != doc.end() && it->is_boolean()) state.fullscreen = *it;
    return state;
}

bool SaveWindowState(const std::filesystem::path& file, const WindowState& state) {
    const json doc = {{"x", state.x},
                      {"y", state.y},
                      {"width", state.width},
                      {"height", state.height},
                      {"fullscreen", state.fullscreen}};
    std::error_code ec;
    // The error code is not checked here; if the folder could not be made, opening the temporary
    // file fails and is logged below.
    if (!file.parent_path().empty()) std::filesystem::create_directories(file.parent_path(), ec);
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << doc.dump(1) << "\n";
        // Flushed before the test so that errors in buffered output show in the stream's state;
        // the block then closes the file before the rename.
        out.flush();
        if (!out) {
            Log::Warning("[Window]: cannot write " + tmp.string());
            return false;
        }
    }
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        Log::Warning("[Window]: cannot replace " + file.string() + ": " + ec.message());
        return false;
    }
    return true;
}

}  // namespace engine
