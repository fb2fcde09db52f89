// Replays: a run written down as JSON lines so that a player's bug report or a failed soak can be
// played again frame for frame on another machine. The first line is the header (format, game
// version, seed, frame delta, screen size, a checksum of the content and the saved files the run
// started from); then, in order, each frame's input as the engine latched it (pointer events with
// ids, keys, typed text, the gamepad), each frame delta that differs from the header's (the window
// build's real clock), the port commands that reached the game another way (stick, press,
// nickname, autoplay), focus changes, and every 60 frames a digest of the match. Playing it back
// with the same build repeats the run bit for bit; --verify compares the digests as it goes and
// stops at the first frame that differs, naming what differs.
//
// Line forms ("f": the frame whose input phase latched it; "a": after that many frames):
//   {"f":F,"dt":D,"p":[[phase,id,x,y],...],"k":[[key,down],...],"t":TEXT,"pad":[on,x,y],"screen":[w,h]}
//   {"a":F,"cmd":{...}}   {"a":F,"focus":B}   {"f":F,"digest":{...}}   {"a":F,"end":true}
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"

namespace tt::automation {
class AutomationPort;
}

namespace tt::replay {

inline constexpr int kFormatVersion = 1;
inline constexpr int kDigestEveryFrames = 60;
// The save files a run starts from, copied into the header so a replay starts from the same
// progress on any machine.
inline constexpr const char* kSavedFiles[] = {"prefs.json", "StoreData.dat"};

const char* GameVersion();
// FNV-1a over every file under `root` (relative paths and bytes, in name order), as hex.
std::string ContentChecksum(const std::filesystem::path& root);

struct Header {
    std::uint32_t seed = 1;
    double frameDelta = 1.0 / 60.0;
    int screenWidth = 1080;
    int screenHeight = 1920;
    std::map<std::string, std::string> saved;  // file name -> bytes
};

// Writes the run of `app` to `file` from now on. Installed as a subsystem of the app's world; the
// port (if any) reports its commands through Command().
class Recorder final : public engine::Subsystem {
public:
    // Nullptr and the reason when the file cannot be written. Call right after the app is made and
    // before its first frame; `dataDir` holds the save files the run starts from.
    static Recorder* Start(engine::Application& app, const std::filesystem::path& file, std::string& error);

    void Command(const nlohmann::json& command);
    void LatchedInput(const engine::InputState& input);
    void EndFrame() override;
    void OnFocus(bool hasFocus) override;
    void OnQuit() override;

private:
    void Write(const nlohmann::json& line);

    std::ofstream out_;
    double frameDelta_ = 0.0;
    int screenWidth_ = 0;
    int screenHeight_ = 0;
    bool padConnected_ = false;
    engine::Vector2 padStick_{0.0f};
    bool ended_ = false;
};

// A replay file read whole and checked against this build.
struct Replay {
    Header header;
    std::vector<nlohmann::json> lines;  // after the header, with their line numbers
    std::vector<int> lineNumbers;
};
// False with the reason: the file's line number for a malformed line, the field for a header that
// does not match this build (format, game version, content checksum).
bool Load(const std::filesystem::path& file, const std::filesystem::path& contentRoot, Replay& replay,
          std::string& error);
// Writes the header's save files into `dataDir` (which should be empty).
bool WriteSavedFiles(const Header& header, const std::filesystem::path& dataDir, std::string& error);

// Steps an app built from the replay's header through the recorded run.
class Player {
public:
    Player(const Replay& replay, engine::Application& app, automation::AutomationPort& port, bool verify);
    // Runs what comes before the next frame, then the frame itself. False once the run ended
    // (the end line, or no more lines), or at a divergence when verifying (see error()).
    bool Step();
    int frame() const { return frame_; }
    const std::string& error() const { return error_; }
    int digestsChecked() const { return digestsChecked_; }

private:
    const Replay& replay_;
    engine::Application& app_;
    automation::AutomationPort& port_;
    bool verify_;
    std::size_t next_ = 0;
    int frame_ = 0;
    int digestsChecked_ = 0;
    std::string error_;
    bool ended_ = false;
};

}  // namespace tt::replay
