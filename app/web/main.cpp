// The browser build: Tumble Tiles in a page's canvas, played with a thumb (touch anywhere and drag
// for the stick) or the mouse. The saved files are loaded from the browser's storage before the game
// reads a setting. The automation port answers from JavaScript (window.tumbletiles.command in
// index.html calls tt_web_command): frame-advancing commands (step, wait) answer once their frames
// have run in the page's own loop; screenshot answers with a PNG data URL.
//
// Page address options: `?automation` makes the game advance only on the port's commands, by a fixed
// frame delta (like the window build's --automation), running as many frames per animation frame as
// fit in a short budget and drawing the last; `seed=N` seeds the run. Without `automation` the game
// runs on the browser's clock and the port's frame commands count the page's own frames.
#include <emscripten.h>

#include <cmath>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/automation/automation_port.h"
#include "app/headless/game_hooks.h"
#include "engine/audio/openal/openal_audio_backend.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/ads/mobile_ads.h"
#include "engine/platform/application.h"
#include "engine/platform/background_writer.h"
#include "engine/platform/web/web_host.h"
#include "engine/render/gles3/gles3_renderer.h"
#include "game/scenes/game_scenes.h"

// clang-format off
EM_JS(int, tt_page_flag, (const char* name), {
    return new URLSearchParams(location.search).has(UTF8ToString(name)) ? 1 : 0;
});
EM_JS(double, tt_page_number, (const char* name, double fallback), {
    const value = new URLSearchParams(location.search).get(UTF8ToString(name));
    const number = value === null ? NaN : Number(value);
    return Number.isFinite(number) ? number : fallback;
});
EM_JS(void, tt_page_resolve, (int request, const char* answer), {
    if (Module["ttResolve"]) Module["ttResolve"](request, UTF8ToString(answer));
});
EM_JS(void, tt_page_ready, (int storageKept), {
    if (Module["ttReady"]) Module["ttReady"](storageKept !== 0);
});
EM_JS(void, tt_page_failed, (const char* why), {
    if (Module["ttFailed"]) Module["ttFailed"](UTF8ToString(why));
});
// clang-format on

namespace {

using nlohmann::json;

constexpr const char* kDataFolder = "/data";
constexpr const char* kShotFile = "/tmp/tumbletiles-screenshot.png";
// Wall time that frames under automation may take per animation frame, in milliseconds.
constexpr double kAutomationBudgetMs = 24.0;

// A step or wait command waiting for its frames.
struct FrameRequest {
    int id = 0;
    long long framesLeft = 0;  // step
    double seconds = -1.0;     // wait: seconds of frame time from `startTime`
    double startTime = 0.0;
    bool started = false;
};

struct Game {
    std::unique_ptr<engine::WebHost> host;
    std::unique_ptr<engine::Application> app;
    std::unique_ptr<tt::automation::AutomationPort> port;
    std::deque<FrameRequest> requests;
    bool automation = false;
    bool storageKept = false;
    bool ready = false;
    bool quit = false;
    std::uint32_t seed = 1;
};

Game& G() {
    static Game game;
    return game;
}

std::string Base64(const std::string& bytes) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += kDigits[(v >> 18) & 63];
        out += kDigits[(v >> 12) & 63];
        out += kDigits[(v >> 6) & 63];
        out += kDigits[v & 63];
    }
    if (i < bytes.size()) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kDigits[(v >> 18) & 63];
        out += kDigits[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// The port's own answer for a command that has run its frames.
std::string FramesDone() {
    return G().port->HandleLine(R"({"cmd":"step","frames":0})");
}

// True for a well-formed step or wait, filled into `request`; anything else goes to the port as it
// is, which answers it (errors included) at once.
bool ParseFrameRequest(const json& command, FrameRequest& request) {
    if (!command.is_object() || !command.contains("cmd") || !command["cmd"].is_string()) return false;
    const std::string name = command["cmd"].get<std::string>();
    if (name == "step") {
        const auto f = command.find("frames");
        if (f == command.end() || !f->is_number_integer()) return false;
        const long long frames = f->get<long long>();
        if (frames <= 0 || frames > tt::automation::AutomationPort::kMaxFramesPerCommand) return false;
        request.framesLeft = frames;
        return true;
    }
    if (name == "wait") {
        const auto s = command.find("seconds");
        if (s == command.end() || !s->is_number()) return false;
        const double seconds = s->get<double>();
        if (!std::isfinite(seconds) || seconds <= 0.0 ||
            seconds > tt::automation::AutomationPort::kMaxSecondsPerCommand)
            return false;
        request.seconds = seconds;
        return true;
    }
    return false;
}

// A screenshot answers with the picture itself: the port writes it to the in-memory file system.
std::string Screenshot() {
    json command{{"cmd", "screenshot"}, {"path", kShotFile}};
    const std::string answer = G().port->HandleLine(command.dump());
    json parsed = json::parse(answer);
    if (!parsed.value("ok", false)) return answer;
    std::ifstream in(kShotFile, std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(kShotFile);
    parsed["dataUrl"] = "data:image/png;base64," + Base64(png);
    return parsed.dump();
}

// Counts the frame just run against the oldest request; true when that request is done.
bool CountFrame(FrameRequest& request) {
    const double now = engine::Time::unscaledTimeAsDouble();
    if (!request.started) {
        request.started = true;
        request.startTime = now - engine::Time::unscaledDeltaTime();
    }
    if (request.seconds >= 0.0) return now - request.startTime + 1e-9 >= request.seconds;
    return --request.framesLeft <= 0;
}

void FinishRequests(bool oldestDone) {
    Game& g = G();
    if (!oldestDone) return;
    const int id = g.requests.front().id;
    g.requests.pop_front();
    tt_page_resolve(id, FramesDone().c_str());
}

void RunFrameCaught();

// An exception that escapes a frame would end the page's loop with a bare number in the console:
// name it, and keep the page answering.
void RunFrame() {
    try {
        RunFrameCaught();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[Host]: a frame failed: ") + e.what());
    }
}

void RunFrameCaught() {
    Game& g = G();
    if (g.quit) return;
    if (!g.automation) {
        g.app->StepFrame();
        if (!g.requests.empty()) FinishRequests(CountFrame(g.requests.front()));
    } else {
        // Frames only for the port's requests, as many as fit in the budget; only the last is drawn.
        const double start = emscripten_get_now();
        while (!g.requests.empty()) {
            FrameRequest& request = g.requests.front();
            if (request.seconds >= 0.0) {
                // At the fixed frame delta a wait is a number of frames, counted as the port counts.
                const double dt = g.app->manualClock()->frameDelta();
                long long frames = 0;
                for (double elapsed = 0.0; elapsed + 1e-9 < request.seconds; elapsed += dt) ++frames;
                request.seconds = -1.0;
                request.framesLeft = frames;
            }
            const bool lastOfRequest = request.framesLeft <= 1;
            const bool outOfTime = emscripten_get_now() - start > kAutomationBudgetMs;
            g.host->SetDrawing(lastOfRequest || outOfTime);
            g.app->StepFrame();
            FinishRequests(CountFrame(request));
            if (g.host->drawing()) break;
        }
        g.host->SetDrawing(true);
    }
    if (!g.ready) {
        g.ready = true;
        tt_page_ready(g.storageKept ? 1 : 0);
    }
}

void StartGame(bool storageKept) {
    Game& g = G();
    g.storageKept = storageKept;
    // No threads in the page: the ads SDK stand-in's worker runs its passes on the animation frames.
    engine::ads::MobileAds::SetDefaultExecutor(
        [] { return std::make_unique<engine::ads::MainLoopExecutor>(); });
    // Nor for the saved settings' writer: it writes at the end of the frame that changed them.
    engine::BackgroundWriter::SetDefaultMode(engine::BackgroundWriter::Mode::MainLoop);
    engine::ApplicationOptions options;
    options.seed = g.seed;
    options.realClock = !g.automation;
    options.dataDir = kDataFolder;
    g.host->FitCanvas();
    options.screenWidth = g.host->framebufferSize().x;
    options.screenHeight = g.host->framebufferSize().y;
    g.app = std::make_unique<engine::Application>(options);
    g.host->Attach(*g.app);
    g.app->world().SetSubsystem<engine::AudioBackend>(engine::OpenAlAudioBackend::Create());
    tt::scenes::RegisterGameScenes();
    tt::scenes::StartGame();
    g.port = std::make_unique<tt::automation::AutomationPort>(*g.app, tt::host::MakeGameHooks());
    engine::Log::Info(std::string("[Host]: browser run") + (g.automation ? " under automation" : "") +
                      ", seed " + std::to_string(g.seed));
    g.host->RunOnAnimationFrames(&RunFrame);
}

}  // namespace

// One automation command line; the answer text, or an empty text when the answer comes later
// through Module.ttResolve(request, answer).
extern "C" EMSCRIPTEN_KEEPALIVE const char* tt_web_command(const char* line, int request) {
    static std::string answer;
    Game& g = G();
    if (g.port == nullptr) {
        answer = R"({"ok":false,"error":"the game is still loading"})";
        return answer.c_str();
    }
    if (g.quit) {
        answer = R"({"ok":false,"error":"the game has quit"})";
        return answer.c_str();
    }
    json command = json::parse(line, nullptr, false);
    FrameRequest frames;
    frames.id = request;
    if (!command.is_discarded() && ParseFrameRequest(command, frames)) {
        g.requests.push_back(frames);
        answer.clear();
        return answer.c_str();
    }
    if (!command.is_discarded() && command.is_object() && command.value("cmd", "") == "screenshot") {
        answer = Screenshot();
        return answer.c_str();
    }
    answer = g.port->HandleLine(line);
    if (g.port->quitRequested()) {
        g.quit = true;
        g.host->StopAnimationFrames();
        g.app->Quit();
        engine::WebHost::SyncStorage();
    }
    return answer.c_str();
}

int main() {
    Game& g = G();
    g.automation = tt_page_flag("automation") != 0;
    const double seed = tt_page_number("seed", 1.0);
    g.seed = seed >= 0.0 && seed <= 4294967295.0 ? static_cast<std::uint32_t>(seed) : 1u;
    engine::WebOptions options;
    options.installRenderer = [](engine::World& world, engine::GlSurface& surface) {
        engine::Gles3Renderer::InstallOn(world, surface);
    };
    g.host = engine::WebHost::Open(std::move(options));
    if (g.host == nullptr) {
        tt_page_failed("This browser cannot draw the game (no WebGL 2).");
        return 1;
    }
    engine::WebHost::MountStorage(kDataFolder, &StartGame);
    return 0;
}
