// Headless host: runs the game with null backends and a manual clock. Host options belong here,
// never to the game's configuration.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/application.h"
#include "engine/core/log.h"

namespace {
void Usage() {
    std::fprintf(stderr,
                 "usage: tumbletiles-headless [--data-dir DIR] [--seed N] [--frame-dt SECONDS] [--seconds S]\n");
}
}  // namespace

int main(int argc, char** argv) {
    engine::ApplicationOptions options;
    double seconds = 5.0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--data-dir" && hasValue) options.dataDir = argv[++i];
        else if (arg == "--seed" && hasValue) options.seed = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        else if (arg == "--frame-dt" && hasValue) options.frameDelta = std::strtod(argv[++i], nullptr);
        else if (arg == "--seconds" && hasValue) seconds = std::strtod(argv[++i], nullptr);
        else {
            Usage();
            return 2;
        }
    }
    if (!(options.frameDelta > 0.0) || options.frameDelta > 1.0) {
        std::fprintf(stderr, "tumbletiles-headless: --frame-dt must be in (0, 1]\n");
        return 2;
    }
    engine::Application app(options);
    engine::Log::Info("[Host]: headless run, seed " + std::to_string(options.seed));
    app.StepSeconds(seconds);
    app.Quit();
    engine::Log::Info("[Host]: ran " + std::to_string(engine::World::Current().time().frameCount) + " frames");
    return 0;
}
