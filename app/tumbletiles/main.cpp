// The window build: Tumble Tiles in a portrait desktop window, where the mouse is one finger (press
// and drag anywhere for the stick) and space jumps. With --automation it reads the JSON-lines port on
// standard input while the window shows every frame it runs; the game then advances only on the
// port's commands, with a fixed frame delta, so a scripted run is the same run every time.
#include <GLFW/glfw3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "app/automation/automation_port.h"
#include "app/headless/game_hooks.h"
#include "app/headless/host_options.h"
#include "app/headless/replay.h"
#include "engine/audio/openal/openal_audio_backend.h"
#include "engine/core/content.h"
#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/glfw/window_host.h"
#include "engine/platform/platform.h"
#include "engine/render/gles3/gles3_renderer.h"
#include "game/scenes/desktop_controls.h"
#include "game/scenes/game_scenes.h"

namespace {

void Usage() {
    std::fprintf(
        stderr,
        "usage: tumbletiles [--data-dir DIR] [--open-url-log FILE] [--ads-sdk "
        "fill=F,latency=S,showfail=F,length=S] [--seed N] [--frame-dt SECONDS] [--window "
        "WxH] "
        "[--log-level error|warning|info] "
        "[--automation] [--content DIR] [--record FILE] [--replay FILE]\n"
        "Mouse: press and drag anywhere to run, release to stop; or WASD / arrow keys, or a gamepad's left\n"
        "stick. Space (pad A) jumps; Enter presses the page's main button; Escape (pad B) backs out\n"
        "or pauses a match; F11 toggles fullscreen. The run's log is tumbletiles.log in the data folder.\n"
        "Each run is recorded to last_replay.jsonl in the data folder (--record FILE elsewhere); --replay "
        "FILE\n"
        "shows a recorded run in real time.\n"
        "--automation reads one JSON command per line on standard input (docs/automation.md) and\n"
        "advances the game only on its commands, by --frame-dt per frame (default 1/60 s); without\n"
        "it the game runs on the real clock.\n");
}

// Lines of standard input, read on their own thread so the window keeps answering meanwhile. The
// thread may still sit in a read when the run ends, so what it shares lives as long as it does.
class LineReader {
public:
    LineReader() : shared_(std::make_shared<Shared>()) {
        std::thread([shared = shared_] { Read(*shared); }).detach();
    }

    // The next line, if one has come; `ended` once input is over and every line was taken.
    bool Next(std::string& line, bool& ended) {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        ended = false;
        if (!shared_->lines.empty()) {
            line = std::move(shared_->lines.front());
            shared_->lines.pop_front();
            return true;
        }
        ended = shared_->eof;
        return false;
    }

private:
    struct Shared {
        std::mutex mutex;
        std::deque<std::string> lines;
        bool eof = false;
    };

    static void Read(Shared& shared) {
        std::string line;
        while (std::getline(std::cin, line)) {
            std::lock_guard<std::mutex> lock(shared.mutex);
            shared.lines.push_back(std::move(line));
        }
        std::lock_guard<std::mutex> lock(shared.mutex);
        shared.eof = true;
    }

    std::shared_ptr<Shared> shared_;
};

// Plays a replay in the window at the speed it was recorded; the player's own input is ignored.
int ShowReplay(engine::WindowHost& window, engine::Application& app, const tt::replay::Replay& replay) {
    tt::automation::AutomationPort port(app, tt::host::MakeGameHooks());
    tt::replay::Player player(replay, app, port, /*verify=*/false);
    auto next = std::chrono::steady_clock::now();
    while (!window.closing()) {
        glfwPollEvents();
        if (!player.Step()) break;
        next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(app.world().time().rawDelta));
        std::this_thread::sleep_until(next);
    }
    if (!player.error().empty()) {
        std::fprintf(stderr, "tumbletiles: replay: %s\n", player.error().c_str());
        return 1;
    }
    return 0;
}

int ServeAutomation(engine::WindowHost& window, engine::Application& app, tt::replay::Recorder* recorder) {
    tt::automation::AutomationPort port(app, tt::host::MakeGameHooks());
    if (recorder != nullptr)
        port.SetCommandObserver([recorder](const nlohmann::json& cmd) { recorder->Command(cmd); });
    LineReader reader;
    // One frame first, so a screenshot asked for straight away has something to show.
    app.StepFrame();
    while (!window.closing()) {
        glfwPollEvents();
        std::string line;
        bool ended = false;
        if (reader.Next(line, ended)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.find_first_not_of(" \t") == std::string::npos) continue;
            std::cout << port.HandleLine(line) << '\n';
            std::cout.flush();
            if (port.quitRequested()) break;
            continue;
        }
        if (ended) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    tt::host::HostOptions host;
    std::string error;
    if (!tt::host::ParseHostOptions(argc, argv, "--automation", host, error)) {
        std::fprintf(stderr, "tumbletiles: %s\n", error.c_str());
        Usage();
        return 2;
    }
    if (host.help) {
        Usage();
        return 0;
    }
    const std::filesystem::path content = tt::host::ContentRoot(host, argv[0]);
    if (!std::filesystem::is_directory(content)) {
        std::fprintf(stderr, "tumbletiles: no content folder at %s\n", content.c_str());
        return 2;
    }
    engine::content::SetRoot(content);
    // A replay shows in a fresh folder holding the save files it started from.
    tt::replay::Replay replay;
    if (!host.replay.empty()) {
        if (!tt::replay::Load(host.replay, content, replay, error)) {
            std::fprintf(stderr, "tumbletiles: %s\n", error.c_str());
            return 2;
        }
        host.dataDir = tt::host::MakeTempFolder("tumbletiles-replay");
        if (host.dataDir.empty() || !tt::replay::WriteSavedFiles(replay.header, host.dataDir, error)) {
            std::fprintf(stderr, "tumbletiles: cannot prepare a data folder for the replay %s\n",
                         error.c_str());
            return 1;
        }
    }
    tt::host::StartRunLog(host);

    // The same advice as scripts/run-game (which relays this line): a window under a virtual display
    // is only of use when the port drives it, so the xvfb-run line carries --automation.
    const auto noDisplay = [&] {
        std::string dir = std::filesystem::path(argv[0]).parent_path().string();
        if (dir.empty()) dir = ".";
        std::fprintf(
            stderr,
            "tumbletiles: no display here; try 'xvfb-run -a %s/tumbletiles --automation' or the headless "
            "host %s/tumbletiles-headless (JSON commands on stdin, see docs/automation.md).\n",
            dir.c_str(), dir.c_str());
        return 1;
    };
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((x11 == nullptr || *x11 == '\0') && (wayland == nullptr || *wayland == '\0')) return noDisplay();

    engine::WindowOptions windowOptions;
    windowOptions.installRenderer = &engine::Gles3Renderer::InstallOn;
    if (host.width > 0) {
        windowOptions.width = host.width;
        windowOptions.height = host.height;
    } else if (!host.automation) {
        // A player's window opens where it was left; scripted runs always open the same way.
        windowOptions.stateFile = engine::Platform::dataPath() / "window_state.json";
    }
    std::unique_ptr<engine::WindowHost> window = engine::WindowHost::Open(windowOptions);
    if (window == nullptr) return noDisplay();

    engine::ApplicationOptions options;
    options.seed = host.seed;
    options.frameDelta = host.frameDelta;
    options.dataDir = host.dataDir;
    // Links the game opens go to the file instead (tests read it).
    if (!host.openUrlLog.empty()) engine::Platform::SetOpenUrlLog(host.openUrlLog);
    if (host.adsSdkGiven) engine::ads::MobileAds::SetSettingsOverride(host.adsSdk);
    options.realClock = !host.automation && host.replay.empty();
    options.screenWidth = windowOptions.width;
    options.screenHeight = windowOptions.height;
    if (!host.replay.empty()) {
        options.seed = replay.header.seed;
        options.frameDelta = replay.header.frameDelta;
    }
    engine::Application app(options);
    window->Attach(app);
    app.world().SetSubsystem<engine::AudioBackend>(engine::OpenAlAudioBackend::Create());
    if (!host.replay.empty()) engine::Screen::SetSize(replay.header.screenWidth, replay.header.screenHeight);

    // A player's run is written down as it goes (the last run's replay stays in the data folder
    // for a bug report); scripted runs record only when asked.
    std::filesystem::path record = host.record;
    if (record.empty() && !host.automation && host.replay.empty())
        record = engine::Platform::dataPath() / "last_replay.jsonl";
    tt::replay::Recorder* recorder = nullptr;
    if (!record.empty()) {
        recorder = tt::replay::Recorder::Start(app, record, error);
        if (recorder == nullptr) engine::Log::Warning("[Host]: " + error + "; this run is not recorded");
    }

    tt::scenes::RegisterGameScenes();
    // A player who switches to another window finds the match paused; a scripted run never pauses.
    DesktopControls::SetPauseOnFocusLoss(!host.automation);
    tt::scenes::StartGame();

    int status = 0;
    if (!host.replay.empty()) {
        status = ShowReplay(*window, app, replay);
        app.Quit();
    } else if (host.automation) {
        engine::Log::Info("[Host]: window run under automation, seed " + std::to_string(options.seed));
        status = ServeAutomation(*window, app, recorder);
        app.Quit();
    } else {
        window->Run(app);
    }
    return status;
}
