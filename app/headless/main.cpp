// Headless host: the game with null backends and a manual clock, driven through the automation port
// on standard input and output. With --offscreen it draws every frame through EGL without any
// display, so screenshots work on a machine with no X server.
#include <cstdio>
#include <iostream>
#include <string>

#include "app/automation/automation_port.h"
#include "app/headless/game_hooks.h"
#include "app/headless/host_options.h"
#include "app/headless/replay.h"
#include "engine/core/content.h"
#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/render/gles3/gles3_renderer.h"
#include "game/scenes/game_scenes.h"

namespace {
// Written to standard error, because standard output carries the JSON answers.
void Usage() {
    std::fprintf(
        stderr,
        "usage: tumbletiles-headless [--data-dir DIR] [--open-url-log FILE] [--ads-sdk "
        "fill=F,latency=S,showfail=F,length=S] [--seed N] [--frame-dt "
        "SECONDS] [--window "
        "WxH] [--log-level error|warning|info] "
        "[--offscreen] [--content DIR] [--record FILE] [--replay FILE [--verify]]\n"
        "Reads one JSON command per line on standard input and answers each with one JSON line\n"
        "(see docs/automation.md). --offscreen draws through EGL so that 'screenshot' works.\n"
        "--record FILE writes a replay of the run; --replay FILE plays one back as fast as it runs (in a\n"
        "fresh temporary data folder), --verify checks its digests and exits 1 at the first divergence.\n");
}
}  // namespace

// Exit status 2 means the run was refused before it began: bad options, no content folder or a
// replay that does not load. Status 1 means that preparing or playing it failed, and 0 is success.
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
    const std::filesystem::path content = tt::host::ContentRoot(host, argv[0]);
    // ContentRoot returns a --content path unchecked, so a mistyped folder is caught here.
    if (!std::filesystem::is_directory(content)) {
        std::fprintf(stderr, "tumbletiles-headless: no content folder at %s\n", content.c_str());
        return 2;
    }
    // Must precede Recorder::Start, which takes its checksum over this root.
    engine::content::SetRoot(content);

    // A replay plays in a fresh folder holding the save files it started from, never over the
    // player's own progress.
    tt::replay::Replay replay;
    if (!host.replay.empty()) {
        // Loaded before the temporary folder is made, so a refused replay leaves no folder behind.
        if (!tt::replay::Load(host.replay, content, replay, error)) {
            std::fprintf(stderr, "tumbletiles-headless: %s\n", error.c_str());
            return 2;
        }
        // Replaces any --data-dir. It has to happen before StartRunLog, which points the platform
        // at this folder and opens the log in it.
        host.dataDir = tt::host::MakeTempFolder("tumbletiles-replay");
        if (host.dataDir.empty() || !tt::replay::WriteSavedFiles(replay.header, host.dataDir, error)) {
            std::fprintf(stderr, "tumbletiles-headless: cannot prepare a data folder for the replay %s\n",
                         error.c_str());
            return 1;
        }
    }
    tt::host::StartRunLog(host);
    engine::Log::Info("[Host]: content from " + content.string());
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
    if (!host.replay.empty()) {
        // The header's values replace the ones set above, so --seed, --frame-dt and --window have
        // no effect on a replay.
        options.seed = replay.header.seed;
        options.frameDelta = replay.header.frameDelta;
        options.screenWidth = replay.header.screenWidth;
        options.screenHeight = replay.header.screenHeight;
    }
    engine::Application app(options);
    if (host.offscreen) {
        // Uses the final size, after a replay header may have changed it. The renderer is
        // installed before any scene is registered or started.
        auto renderer = engine::Gles3Renderer::CreateOffscreen(options.screenWidth, options.screenHeight);
        if (renderer == nullptr) {
            std::fprintf(stderr, "tumbletiles-headless: --offscreen needs EGL (Mesa); none usable here\n");
            return 1;
        }
        app.world().SetSubsystem<engine::Renderer>(std::unique_ptr<engine::Renderer>(std::move(renderer)));
    }
    // A borrowed pointer: Recorder::Start hands the object to the app's world, which owns it from
    // then on.
    tt::replay::Recorder* recorder = nullptr;
    if (!host.record.empty()) {
        // Starts ahead of StartGame so that the save files copied into the header are those the
        // run begins with, before the game can change them.
        recorder = tt::replay::Recorder::Start(app, host.record, error);
        if (recorder == nullptr) {
            std::fprintf(stderr, "tumbletiles-headless: %s\n", error.c_str());
            return 1;
        }
    }
    tt::scenes::RegisterGameScenes();
    tt::scenes::StartGame();
    // Declared after `app`, so it is destroyed first and its reference stays valid. The observer
    // set below captures the borrowed recorder pointer.
    tt::automation::AutomationPort port(app, tt::host::MakeGameHooks());
    if (recorder != nullptr)
        port.SetCommandObserver([recorder](const nlohmann::json& cmd) { recorder->Command(cmd); });

    int status = 0;
    if (!host.replay.empty()) {
        engine::Log::Info("[Host]: playing the replay " + host.replay.string() + " in " +
                          host.dataDir.string());
        tt::replay::Player player(replay, app, port, host.verify);
        // Step returns false both at the end and on a failure; only the error text tells them
        // apart.
        while (player.Step()) {
        }
        if (!player.error().empty()) {
            std::fprintf(stderr, "tumbletiles-headless: replay %s: %s\n", host.replay.c_str(),
                         player.error().c_str());
            status = 1;
        } else {
            // The text built for the digest count is a temporary that lives until the fprintf call
            // is complete, so its c_str() is still valid when printed.
            std::fprintf(
                stderr, "tumbletiles-headless: replay %s: %d frames%s\n", host.replay.c_str(), player.frame(),
                host.verify ? (", " + std::to_string(player.digestsChecked()) + " digests match").c_str()
                            : "");
        }
    } else {
        engine::Log::Info("[Host]: headless run, seed " + std::to_string(options.seed) +
                          "; reading commands");
        // Blocks on standard input until a quit command or the end of input. A replay never reads
        // standard input.
        status = port.Serve(std::cin, std::cout);
    }
    // Reached after a replay that failed as well as after a good one, so both shut down the same
    // way.
    app.Quit();
    return status;
}
