// Random JSON as the start-up module list: bad entries are logged and left out, never a crash, and
// the list either can start the game or says why not.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/core/log.h"
#include "framework/startup/project_init_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Log::SetConsoleLevel(engine::LogLevel::Error);
        return true;
    }();
    (void)quiet;
    const nlohmann::json json =
        nlohmann::json::parse(std::string_view(reinterpret_cast<const char*>(data), size), nullptr, false);
    if (json.is_discarded()) return 0;
    const auto settings = Korvane::ProjectInitSettings::FromJson(json, "settings/init_modules.json");
    if (settings) (void)settings->StartUpProblem();
    return 0;
}
