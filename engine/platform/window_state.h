// Where the desktop window was and how big, kept in the data folder between runs so the game opens
// where the player left it. A missing file is a first run; a bad one is ignored with a warning (the
// window then opens at its default size), never a reason not to start.
#pragma once

#include <filesystem>
#include <optional>

namespace engine {

struct WindowState {
    int x = 0;
    int y = 0;
    int width = 540;
    int height = 960;
    bool fullscreen = false;
};

// Sizes outside this range are not a window anyone left behind.
inline constexpr int kWindowStateMinSize = 120;
inline constexpr int kWindowStateMaxSize = 16384;

// Nothing for a missing file; nothing and one warning naming the file for a bad one.
std::optional<WindowState> LoadWindowState(const std::filesystem::path& file);
// Writes the state through a temporary file renamed over the old one; false (logged) on failure.
bool SaveWindowState(const std::filesystem::path& file, const WindowState& state);

}  // namespace engine
