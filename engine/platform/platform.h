// What the game asks of the phone or desktop it runs on: which platform it is, the screen, the
// frame rate, the sleep timeout, the data folder, opening links and the vibrator. Hosts fill these
// in; headless runs keep the defaults (a 1080x1920 portrait desktop screen).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/math.h"

namespace engine {

enum class RuntimePlatform { Desktop, Android, IPhonePlayer, WebGL };

namespace Platform {
RuntimePlatform platform();
void SetPlatform(RuntimePlatform platform);
bool isMobilePlatform();

int targetFrameRate();  // -1: platform default
void SetTargetFrameRate(int fps);

// The application's own data folder, created on first use: $XDG_DATA_HOME/tumbletiles, else
// ~/.local/share/tumbletiles. Hosts (and tests) point it elsewhere with SetDataPath.
const std::filesystem::path& dataPath();
void SetDataPath(std::filesystem::path path);

// Writers of files in the data folder call DataSaved() once a file was replaced. Hosts whose data
// folder is only a copy (the browser keeps it in memory and copies it to lasting storage) listen, and
// write the copy through; elsewhere nothing listens. Platform::Reset keeps the listener.
void SetDataSavedListener(std::function<void()> listener);
void DataSaved();

// Opens a link with the desktop's opener (in the browser: a new tab), the URL passed as a single argument
// (never through a shell). Only http, https and mailto links are opened. Returns false when nothing was
// started.
bool OpenURL(std::string_view url);
// Links opened so far (tests read this; the headless host never starts a program).
const std::vector<std::string>& openedUrls();
void SetOpenUrlEnabled(bool enabled);
// Host option for tests: every link is appended to `file` (one per line) instead of being opened.
// An empty path switches this off.
void SetOpenUrlLog(std::filesystem::path file);

void Reset();
}  // namespace Platform

namespace Screen {
int width();
int height();
float dpi();
Rect safeArea();
int refreshRate();  // of the current monitor, Hz
// sleepTimeout: -1 never sleep, -2 system setting, else seconds.
int sleepTimeout();
void SetSleepTimeout(int value);
// Host side.
void SetSize(int width, int height);
void SetDpi(float dpi);
void SetSafeArea(Rect area);
void SetRefreshRate(int hz);
}  // namespace Screen

// The phone's vibrator: acts only on a phone platform. While recording (tests), every vibration
// that would reach the phone is kept.
namespace Vibrator {
void Vibrate(std::int64_t milliseconds);
void SetRecording(bool recording);
const std::vector<std::int64_t>& recorded();
}  // namespace Vibrator

}  // namespace engine
