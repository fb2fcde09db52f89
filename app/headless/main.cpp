// Headless host: the game with null backends and a manual clock, driven through the automation port
// on standard input and output. With --offscreen it draws every frame through EGL without any
// display, so screenshots work on a machine with no X server.
#include <cstdio>
#include <iostream>
#include <string>

#include "app/automation/automation_port.h"
#include "app/headless/game_hooks.h"
#include "app/headless/host_options.h"
#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/render/gles3/gles3_renderer.h"
#include "game/scenes/game_scenes.h"

namespace {
void Usage() {
    std::fprintf(stderr,
                 "usage: tumbletiles-headless [--data-dir DIR] [--open-url-log FILE] [--ads-sdk "
                 "fill=F,latency=S,showfail=F,length=S] [--seed N] [--frame-dt "
                 "SECONDS] [--window "
                 "WxH] [--log-level error|warning|info] "
                 "[--offscreen]\n"
                 "Reads one JSON command per line on standard input and answers each with one JSON line\n"
                 "(see docs/automation.md). --offscreen draws through EGL so that 'screenshot' works.\n");
}
}  // namespace

int main(int argc, char** argv) {
    tt::host::HostOptions host;
    std::string error;
    if (!tt::host::ParseHostOptions(argc, argv, "--offscreen", host, error)) {
        std::fprintf(stderr, "tumbletiles-headless: %s\n", error.c_str());
        Usage();
        return 2;
    }
    if (host.help) {
        Usage();
        return 0;
    }
    tt::host::StartRunLog(host);
    engine::ApplicationOptions options;
    options.seed = host.seed;
    options.frameDelta = host.frameDelta;
    options.dataDir = host.dataDir;
    // Links the game opens go to the file instead (tests read it).
    if (!host.openUrlLog.empty()) engine::Platform::SetOpenUrlLog(host.openUrlLog);
    if (host.adsSdkGiven) engine::ads::MobileAds::SetSettingsOverride(host.adsSdk);
    // Drawing a full phone screen in software costs; offscreen runs default to half of it.
    options.screenWidth = host.width > 0 ? host.width : (host.offscreen ? 540 : 1080);
    options.screenHeight = host.height > 0 ? host.height : (host.offscreen ? 960 : 1920);
    engine::Application app(options);
    if (host.offscreen) {
        auto renderer = engine::Gles3Renderer::CreateOffscreen(options.screenWidth, options.screenHeight);
        if (renderer == nullptr) {
            std::fprintf(stderr, "tumbletiles-headless: --offscreen needs EGL (Mesa); none usable here\n");
            return 1;
        }
        app.world().SetSubsystem<engine::Renderer>(std::unique_ptr<engine::Renderer>(std::move(renderer)));
    }
    tt::scenes::RegisterGameScenes();
    tt::scenes::StartGame();
    engine::Log::Info("[Host]: headless run, seed " + std::to_string(options.seed) + "; reading commands");
    tt::automation::AutomationPort port(app, tt::host::MakeGameHooks());
    const int status = port.Serve(std::cin, std::cout);
    app.Quit();
    return status;
}
