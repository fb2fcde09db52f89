// Headless host: the game with null backends and a manual clock, driven through the automation port
// on standard input and output. Host options belong here, never to the game's configuration.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "app/automation/automation_port.h"
#include "engine/core/log.h"

namespace {
void Usage() {
    std::fprintf(stderr, "usage: tumbletiles-headless [--data-dir DIR] [--seed N] [--frame-dt SECONDS] [--window WxH]\n"
                         "Reads one JSON command per line on standard input (see docs/automation.md).\n");
}

bool ParseSize(std::string_view text, int& w, int& h) {
    return std::sscanf(std::string(text).c_str(), "%dx%d", &w, &h) == 2 && w > 0 && h > 0 && w <= 16384 &&
           h <= 16384;
}
}  // namespace

int main(int argc, char** argv) {
    engine::ApplicationOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--data-dir" && hasValue) {
            options.dataDir = argv[++i];
        } else if (arg == "--seed" && hasValue) {
            options.seed = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--frame-dt" && hasValue) {
            options.frameDelta = std::strtod(argv[++i], nullptr);
        } else if (arg == "--window" && hasValue) {
            if (!ParseSize(argv[++i], options.screenWidth, options.screenHeight)) {
                std::fprintf(stderr, "tumbletiles-headless: --window takes WIDTHxHEIGHT\n");
                return 2;
            }
        } else {
            Usage();
            return 2;
        }
    }
    if (!(options.frameDelta > 0.0) || options.frameDelta > 1.0) {
        std::fprintf(stderr, "tumbletiles-headless: --frame-dt must be in (0, 1]\n");
        return 2;
    }
    engine::Application app(options);
    engine::Log::Info("[Host]: headless run, seed " + std::to_string(options.seed) + "; reading commands");
    tt::automation::AutomationPort port(app, {});
    const int status = port.Serve(std::cin, std::cout);
    app.Quit();
    return status;
}
