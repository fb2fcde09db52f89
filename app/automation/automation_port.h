// The automation port: soak runs, acceptance checks and the autoplay bot drive the game through it.
// It reads one JSON object per line and answers each with exactly one JSON line; logs go to
// standard error. The protocol is documented in docs/automation.md; keep it stable.
//
// The port knows the engine only. What it asks of the game (the state fields, pressing a page's
// button, the nickname field, the touch stick, the bot, screenshots) comes through GameHooks, which
// the game's assembly fills in; a hook left empty answers with an error naming the command.
#pragma once

#include <functional>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/platform/application.h"

namespace tt::automation {

struct GameHooks {
    // Game fields of the state answer (page, displayed, levelId, ...).
    std::function<nlohmann::json()> state;
    // Clicks the shown, interactable button whose click runs `handler`; empty text on success, else
    // the reason. The whole command comes along for buttons that need more than a name (a store
    // tab by its "type", a store cell by its "product").
    std::function<std::string(const std::string& handler, const nlohmann::json& command)> press;
    // Types the text into the nickname field and ends the edit; empty text on success.
    std::function<std::string(const std::string& text)> nickname;
    // Holds the touch stick at a deflection (each axis −1..1, y up); (0, 0) lets go.
    std::function<void(float x, float y)> stick;
    std::function<void(bool on)> autoplay;
    // Writes a PNG of the current frame; empty text on success.
    std::function<std::string(const std::string& path)> screenshot;
};

class AutomationPort {
public:
    // Upper bounds that keep one command from stalling a soak run forever.
    static constexpr long long kMaxFramesPerCommand = 10'000'000;
    static constexpr double kMaxSecondsPerCommand = 86'400.0;

    AutomationPort(engine::Application& app, GameHooks hooks);

    // Handles one line and returns its one-line answer (without the newline).
    std::string HandleLine(std::string_view line);
    bool quitRequested() const { return quit_; }
    // Sees every command that changed the game other than through the engine's input (stick,
    // press, nickname, autoplay), after it took effect: a replay recorder writes them down.
    void SetCommandObserver(std::function<void(const nlohmann::json&)> observer) {
        commandObserver_ = std::move(observer);
    }

    // Serves `in` until a quit command or the end of input, answering on `out`. Returns the exit
    // status (0); the caller saves and exits.
    int Serve(std::istream& in, std::ostream& out);

private:
    // One command of the protocol: its `cmd` name and what answers it.
    struct Command {
        std::string_view name;
        nlohmann::json (*run)(AutomationPort& port, const nlohmann::json& command);
    };
    static const Command kCommands[];

    nlohmann::json Handle(const nlohmann::json& command);
    nlohmann::json Ok() const;
    void PointerAt(int phase, double x, double y);

    engine::Application& app_;
    GameHooks hooks_;
    bool quit_ = false;
    bool pointerDown_ = false;
    std::function<void(const nlohmann::json&)> commandObserver_;
};

}  // namespace tt::automation
