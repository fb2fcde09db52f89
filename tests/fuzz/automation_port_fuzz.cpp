// Random command lines against a headless game: every line is answered with exactly one JSON line
// (an object saying ok or not), and the game stays up whatever comes. Each input is one session in
// a fresh world, so a finding replays alone. Long steps are left out to keep each session short.
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "app/automation/automation_port.h"
#include "app/headless/game_hooks.h"
#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "game/scenes/game_scenes.h"

namespace {

constexpr long long kMaxFramesPerLine = 120;
constexpr double kMaxSecondsPerLine = 2.0;

bool TooLong(std::string_view line) {
    const nlohmann::json cmd = nlohmann::json::parse(line, nullptr, false);
    if (!cmd.is_object()) return false;
    auto frames = cmd.find("frames");
    if (frames != cmd.end() && frames->is_number_integer() && frames->get<long long>() > kMaxFramesPerLine)
        return true;
    auto seconds = cmd.find("seconds");
    return seconds != cmd.end() && seconds->is_number() && seconds->get<double>() > kMaxSecondsPerLine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path dataDir = [] {
        engine::Log::SetConsoleLevel(engine::LogLevel::Error);
        return std::filesystem::temp_directory_path() / ("tt-fuzz-port-" + std::to_string(::getpid()));
    }();
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    engine::ApplicationOptions options;
    options.dataDir = dataDir;
    engine::Application app(options);
    tt::scenes::RegisterGameScenes();
    tt::scenes::StartGame();
    tt::automation::GameHooks hooks = tt::host::MakeGameHooks();
    hooks.screenshot = nullptr;  // never writes files where a random line says
    tt::automation::AutomationPort port(app, hooks);

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    while (start <= text.size() && !port.quitRequested()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty() || TooLong(line)) continue;
        const std::string answer = port.HandleLine(line);
        if (answer.find('\n') != std::string::npos) std::abort();  // one line per answer
        const nlohmann::json parsed = nlohmann::json::parse(answer, nullptr, false);
        if (!parsed.is_object() || !parsed.contains("ok") || !parsed["ok"].is_boolean()) std::abort();
    }
    return 0;
}
