/*
 * Holds what the engine knows about its device in one function-local state object, which the
 * Platform, Screen and Vibrator functions read and write. A host fills it through the setters and
 * the game reads it through the getters; until then the defaults of a desktop portrait screen
 * apply. The data folder is created lazily on the first read, and links pass through several gates
 * before a program starts. Nothing here locks, so calls must not overlap across threads.
 */
#include "engine/platform/platform.h"

#include <spawn.h>
#include <sys/wait.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// A new tab that cannot reach back into the game's page.
EM_JS(void, tt_open_tab, (const char* url),
      { window.open(UTF8ToString(url), "_blank", "noopener,noreferrer"); });
#endif

#include <cstdlib>
#include <fstream>
#include <system_error>

#include "engine/core/log.h"

extern char** environ;

namespace engine {

namespace {
// Reset() assigns a fresh object, so a new field goes back to its default there unless Reset()
// carries it over by hand.
struct PlatformState {
    RuntimePlatform platform = RuntimePlatform::Desktop;
    int targetFrameRate = -1;
    std::filesystem::path dataPath;
    // Means that creation was tried for the current dataPath, not that it succeeded.
    bool dataPathReady = false;
    std::vector<std::string> openedUrls;
    bool openUrlEnabled = false;
    std::filesystem::path openUrlLog;
    int width = 1080, height = 1920;
    float dpi = 160.0f;
    Rect safeArea{0, 0, 1080, 1920};
    bool safeAreaSet = false;
    int refreshRate = 60;
    int sleepTimeout = -2;
    bool recordingVibrations = false;
    std::vector<std::int64_t> vibrations;
    std::function<void()> dataSaved;
};
PlatformState& S() {
    static PlatformState state;
    return state;
}

// A relative XDG_DATA_HOME is ignored: with "data" there and HOME=/home/u the result is
// /home/u/.local/share/tumbletiles. The temporary folder is the last resort when HOME is unset or
// empty.
std::filesystem::path DefaultDataPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/')
        return std::filesystem::path(xdg) / "tumbletiles";
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
        return std::filesystem::path(home) / ".local" / "share" / "tumbletiles";
    return std::filesystem::temp_directory_path() / "tumbletiles";
}
}  // namespace

namespace Platform {
RuntimePlatform platform() {
    return S().platform;
}
void SetPlatform(RuntimePlatform platform) {
    S().platform = platform;
}
bool isMobilePlatform() {
    return S().platform == RuntimePlatform::Android || S().platform == RuntimePlatform::IPhonePlayer;
}
int targetFrameRate() {
    return S().targetFrameRate;
}
void SetTargetFrameRate(int fps) {
    S().targetFrameRate = fps;
}

// The reference points into the shared state, so a later SetDataPath() changes what it shows; copy
// the path to keep it.
const std::filesystem::path& dataPath() {
    PlatformState& s = S();
    if (s.dataPath.empty()) s.dataPath = DefaultDataPath();
    if (!s.dataPathReady) {
        std::error_code ec;
        std::filesystem::create_directories(s.dataPath, ec);
        if (ec)
            Log::Error("[Platform]: cannot create the data folder " + s.dataPath.string() + ": " +
                       ec.message());
        // Set even after a failure, so the error is logged once per path and not on every call.
        s.dataPathReady = true;
    }
    return s.dataPath;
}

// Creates nothing yet; the next dataPath() does. An empty path brings the default folder back.
void SetDataPath(std::filesystem::path path) {
    S().dataPath = std::move(path);
    S().dataPathReady = false;
}

bool OpenURL(std::string_view url) {
    // A string_view need not end in a zero byte, and the openers below take a C string.
    const std::string link(url);
    const bool allowed =
        link.rfind("https://", 0) == 0 || link.rfind("http://", 0) == 0 || link.rfind("mailto:", 0) == 0;
    if (!allowed) {
        Log::Warning("[Platform]: refused to open a link that is not http, https or mailto");
        return false;
    }
    // Recorded ahead of the remaining gates, so a link counts here even when opening is switched
    // off or fails.
    S().openedUrls.push_back(link);
    if (!S().openUrlLog.empty()) {
        std::ofstream log(S().openUrlLog, std::ios::app);
        log << link << '\n';
        if (!log) {
            Log::Warning("[Platform]: could not write the opened link to " + S().openUrlLog.string());
            return false;
        }
        return true;
    }
    if (!S().openUrlEnabled) return true;
#ifdef __EMSCRIPTEN__
    tt_open_tab(link.c_str());
    return true;
#else
    // The opener gets the link as one argument; no shell ever sees it.
    const char* argv[] = {"xdg-open", link.c_str(), nullptr};
    pid_t pid = 0;
    // Searches PATH and returns an error number directly, without setting errno. The call does not
    // wait for the opener, so success means only that it started.
    const int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ);
    if (rc != 0) {
        Log::Warning("[Platform]: could not start xdg-open to open a link");
        return false;
    }
    return true;
#endif
}

void SetDataSavedListener(std::function<void()> listener) {
    S().dataSaved = std::move(listener);
}

void DataSaved() {
    if (S().dataSaved) S().dataSaved();
}

const std::vector<std::string>& openedUrls() {
    return S().openedUrls;
}
void SetOpenUrlEnabled(bool enabled) {
    S().openUrlEnabled = enabled;
}
void SetOpenUrlLog(std::filesystem::path file) {
    S().openUrlLog = std::move(file);
}

// The folder, both link settings and the listener survive; opened links, screen values and
// vibrations do not. dataPathReady falls back to false, so the next dataPath() creates the folder
// again if it was deleted meanwhile.
void Reset() {
    const std::filesystem::path keepPath = S().dataPath;
    const bool keepOpen = S().openUrlEnabled;
    std::filesystem::path keepLog = S().openUrlLog;
    std::function<void()> keepListener = std::move(S().dataSaved);
    S() = PlatformState{};
    S().dataPath = keepPath;
    S().openUrlEnabled = keepOpen;
    S().openUrlLog = std::move(keepLog);
    S().dataSaved = std::move(keepListener);
}
}  // namespace Platform

namespace Screen {
int width() {
    return S().width;
}
int height() {
    return S().height;
}
float dpi() {
    return S().dpi;
}
Rect safeArea() {
    // Without an area from the host the whole screen counts as safe, and follows each SetSize().
    if (!S().safeAreaSet) return Rect{0, 0, static_cast<float>(S().width), static_cast<float>(S().height)};
    return S().safeArea;
}
int refreshRate() {
    return S().refreshRate;
}
int sleepTimeout() {
    return S().sleepTimeout;
}
void SetSleepTimeout(int value) {
    S().sleepTimeout = value;
}
void SetSize(int width, int height) {
    S().width = width > 0 ? width : 1;
    S().height = height > 0 ? height : 1;
}
void SetDpi(float dpi) {
    S().dpi = dpi;
}
// From here on the area no longer follows SetSize(), so a host that resizes must set it again.
void SetSafeArea(Rect area) {
    S().safeArea = area;
    S().safeAreaSet = true;
}
void SetRefreshRate(int hz) {
    S().refreshRate = hz;
}
}  // namespace Screen

namespace Vibrator {
void Vibrate(std::int64_t milliseconds) {
    if (!Platform::isMobilePlatform()) return;  // desktops and browsers have no vibrator
    if (S().recordingVibrations) S().vibrations.push_back(milliseconds);
}
// Clears on stopping as well as on starting, so read recorded() before switching off.
void SetRecording(bool recording) {
    S().recordingVibrations = recording;
    S().vibrations.clear();
}
const std::vector<std::int64_t>& recorded() {
    return S().vibrations;
}
}  // namespace Vibrator

}  // namespace engine
