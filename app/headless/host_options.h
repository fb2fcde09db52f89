// Command-line options of the two hosts. They belong to the host (where the run keeps its data, its
// seed, its frame delta and screen size), never to the game's configuration.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/core/content.h"
#include "engine/core/log.h"
#include "engine/platform/ads/mobile_ads.h"
#include "engine/platform/platform.h"

namespace tt::host {

struct HostOptions {
    std::filesystem::path dataDir;  // empty: the platform's data folder
    std::filesystem::path openUrlLog;
    // --ads-sdk "fill=0.7,latency=1.5,showfail=0.1,length=5": the ads SDK stand-in's behaviour for
    // play-testing, over its content settings.
    bool adsSdkGiven = false;
    engine::ads::SdkSettings adsSdk = {};  // set: links go to this file instead of the desktop's opener
    std::uint32_t seed = 1;
    double frameDelta = 1.0 / 60.0;
    bool frameDeltaGiven = false;
    int width = 0;  // 0: the host's default
    int height = 0;
    bool offscreen = false;
    bool automation = false;
    bool help = false;
    std::optional<engine::LogLevel> logLevel;  // what the console shows; the log file keeps every line
    std::filesystem::path content;             // empty: found beside the executable (see ContentRoot)
    std::filesystem::path record;              // write a replay of this run here
    std::filesystem::path replay;              // play this replay instead of reading commands
    bool verify = false;                       // with replay: compare the recorded digests
};

inline bool ParseSize(std::string_view text, int& w, int& h) {
    char tail = 0;
    return std::sscanf(std::string(text).c_str(), "%dx%d%c", &w, &h, &tail) == 2 && w > 0 && h > 0 &&
           w <= 16384 && h <= 16384;
}

// Fills `out` from argv; false with the reason in `error` for an unknown option or a bad value.
// `extra` names the one flag only this host takes ("--offscreen" or "--automation").
inline bool ParseHostOptions(int argc, char** argv, std::string_view extra, HostOptions& out,
                             std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            out.help = true;
        } else if (arg == "--data-dir" && hasValue) {
            // An empty folder name would silently mean the player's real save folder.
            if (*argv[++i] == '\0') {
                error = "--data-dir takes a folder name, not an empty text";
                return false;
            }
            out.dataDir = argv[i];
        } else if ((arg == "--content" || arg == "--record" || arg == "--replay") && hasValue) {
            if (*argv[++i] == '\0') {
                error = std::string(arg) + " takes a path, not an empty text";
                return false;
            }
            (arg == "--content" ? out.content : arg == "--record" ? out.record : out.replay) = argv[i];
        } else if (arg == "--verify") {
            out.verify = true;
        } else if (arg == "--log-level" && hasValue) {
            out.logLevel = engine::Log::ParseLevel(argv[++i]);
            if (!out.logLevel) {
                error = "--log-level takes error, warning or info";
                return false;
            }
        } else if (arg == "--open-url-log" && hasValue) {
            out.openUrlLog = argv[++i];
        } else if (arg == "--ads-sdk" && hasValue) {
            out.adsSdk = engine::ads::SdkSettings::Load();
            std::string why;
            if (!engine::ads::SdkSettings::Parse(argv[++i], out.adsSdk, why)) {
                error = "--ads-sdk: " + why;
                return false;
            }
            out.adsSdkGiven = true;
        } else if (arg == "--seed" && hasValue) {
            char* end = nullptr;
            const unsigned long value = std::strtoul(argv[++i], &end, 10);
            if (end == argv[i] || *end != '\0') {
                error = "--seed takes a whole number";
                return false;
            }
            out.seed = static_cast<std::uint32_t>(value);
        } else if (arg == "--frame-dt" && hasValue) {
            char* end = nullptr;
            out.frameDelta = std::strtod(argv[++i], &end);
            if (end == argv[i] || *end != '\0' || !(out.frameDelta > 0.0) || out.frameDelta > 1.0) {
                error = "--frame-dt must be a number of seconds in (0, 1]";
                return false;
            }
            out.frameDeltaGiven = true;
        } else if (arg == "--window" && hasValue) {
            if (!ParseSize(argv[++i], out.width, out.height)) {
                error = "--window takes WIDTHxHEIGHT";
                return false;
            }
        } else if (arg == extra && arg == "--offscreen") {
            out.offscreen = true;
        } else if (arg == extra && arg == "--automation") {
            out.automation = true;
        } else {
            error = "unknown option '" + std::string(arg) + "'";
            return false;
        }
    }
    return true;
}

// Where the content is: --content, else share/tumbletiles/content beside the executable's bin/
// folder (an installed or unpacked package), else the source tree's content/ the build was made from.
inline std::filesystem::path ContentRoot(const HostOptions& options, const char* argv0) {
    if (!options.content.empty()) return options.content;
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) exe = std::filesystem::absolute(argv0, ec);
    std::filesystem::path installed = exe.parent_path().parent_path() / "share" / "tumbletiles" / "content";
    if (std::filesystem::is_directory(installed, ec)) return installed;
    return engine::content::Root();
}

// A new empty folder under the system's temporary folder; empty on failure.
inline std::filesystem::path MakeTempFolder(const char* prefix) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

// Points the run at its data folder and starts its log file there (tumbletiles.log, the last three
// runs kept), before anything else logs, so the file holds the whole run.
inline void StartRunLog(const HostOptions& options) {
    if (!options.dataDir.empty()) engine::Platform::SetDataPath(options.dataDir);
    if (options.verify && options.replay.empty())
        engine::Log::Warning("[Host]: --verify checks a --replay; none given");
    if (options.logLevel) engine::Log::SetConsoleLevel(*options.logLevel);
    engine::Log::OpenFile(engine::Platform::dataPath() / "tumbletiles.log");
}

}  // namespace tt::host
