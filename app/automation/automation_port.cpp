/*
 * Turns one line of JSON text into one line of JSON answer. The text is parsed, its "cmd" name is
 * looked up in a table, and the entry's function checks its fields before it touches the engine or
 * a game hook. Pointer and key commands only queue events, so they need a command that steps
 * frames to take effect. Failures travel as plain error texts until they are wrapped in an answer
 * with "ok" false. The serving loop repeats this until the quit flag is set or the input ends.
 */
#include "app/automation/automation_port.h"

#include <cmath>
#include <istream>
#include <limits>
#include <ostream>

#include "engine/input/input.h"
#include "engine/platform/key_value_store.h"
#include "engine/platform/platform.h"

namespace tt::automation {

namespace {
using nlohmann::json;

// The shape of every refusal. Handle reads "ok" to decide whether the observer hears of a command,
// and the replay player reads it to see whether a recorded command was accepted.
json Error(std::string message) {
    return json{{"ok", false}, {"error", std::move(message)}};
}

// Reads a finite number field that a float can hold (the engine takes every number as a float);
// false with `error` set when it is missing, not a number or beyond that range.
bool Number(const json& cmd, const char* field, double& out, std::string& error) {
    // Whole numbers pass too, read as double. `out` is written only on success, so callers keep
    // their initial value after a failure.
    auto it = cmd.find(field);
    if (it == cmd.end() || !it->is_number() || !std::isfinite(it->get<double>())) {
        error = std::string("field '") + field + "' must be a number";
        return false;
    }
    // A double can be finite and still not fit: 1e39 passes the check above, but the largest float
    // is about 3.4e38, and narrowing such a value later would be undefined.
    if (std::fabs(it->get<double>()) > double(std::numeric_limits<float>::max())) {
        error = std::string("field '") + field + "' is beyond the range of a float";
        return false;
    }
    out = it->get<double>();
    return true;
}

// An empty string counts as a text here; a command that needs more, such as "screenshot", checks
// that itself.
bool Text(const json& cmd, const char* field, std::string& out, std::string& error) {
    auto it = cmd.find(field);
    if (it == cmd.end() || !it->is_string()) {
        error = std::string("field '") + field + "' must be a text";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

struct KeyName {
    const char* name;
    engine::KeyCode code;
};
// Names are matched exactly, so "Space" is unknown. Two names may share a code, as "return" and
// "enter" do.
constexpr KeyName kKeys[] = {
    {"space", engine::KeyCode::Space},
    {"return", engine::KeyCode::Return},
    {"enter", engine::KeyCode::Return},
    {"escape", engine::KeyCode::Escape},
    {"backspace", engine::KeyCode::Backspace},
    {"delete", engine::KeyCode::Delete},
    {"left", engine::KeyCode::LeftArrow},
    {"right", engine::KeyCode::RightArrow},
    {"up", engine::KeyCode::UpArrow},
    {"down", engine::KeyCode::DownArrow},
    {"home", engine::KeyCode::Home},
    {"end", engine::KeyCode::End},
    {"tab", engine::KeyCode::Tab},
    {"w", engine::KeyCode::W},
    {"a", engine::KeyCode::A},
    {"s", engine::KeyCode::S},
    {"d", engine::KeyCode::D},
    {"f11", engine::KeyCode::F11},
    {"pad_a", engine::KeyCode::GamepadSouth},
    {"pad_b", engine::KeyCode::GamepadEast},
    {"pad_start", engine::KeyCode::GamepadStart},
};
}  // namespace

// The application is held by reference and must outlive the port.
AutomationPort::AutomationPort(engine::Application& app, GameHooks hooks)
    : app_(app), hooks_(std::move(hooks)) {}

// The frame count is read when the answer is built, so after a stepping command it is the count
// reached by that command.
json AutomationPort::Ok() const {
    return json{{"ok", true}, {"frame", engine::World::Current().time().frameCount}};
}

// Uses pointer id 0 throughout, so the port drives a single pointer. The event is only queued; no
// frame runs here.
void AutomationPort::PointerAt(int phase, double x, double y) {
    // The port speaks top-left pixels; the engine's screen origin is bottom-left.
    const engine::Vector2 pos(static_cast<float>(x), static_cast<float>(engine::Screen::height() - y));
    // With a screen 1920 high, y = 100 from the top arrives as 1820 from the bottom.
    engine::Input::QueuePointer(static_cast<engine::PointerPhase>(phase), 0, pos);
}

// Parsing and running have separate handlers: a line that does not parse is answered at once,
// without running or saving anything.
std::string AutomationPort::HandleLine(std::string_view line) {
    json command;
    try {
        command = json::parse(line);
    } catch (const json::exception&) {
        return Error("not a JSON line").dump();
    }
    json answer;
    try {
        answer = Handle(command);
    } catch (const json::exception& e) {
        // Catches JSON errors only; another kind of exception thrown by a hook passes through to
        // the caller.
        answer = Error(std::string("bad command: ") + e.what());
    }
    // A command handled between frames (a nickname typed) reaches the disk before its answer, as it
    // would at the end of the frame: what the port has answered survives a kill.
    engine::PlayerPrefs::Save();
    // Game texts are our own UTF-8; repair anything else rather than fail the answer.
    return answer.dump(-1, ' ', false, json::error_handler_t::replace);
}

namespace {
// Runs a hook that takes one text field and answers an empty text on success; answers the error.
template <typename Hook>
std::string TextHook(const json& cmd, const char* field, const Hook& hook, const char* missing) {
    // The field is checked before the hook, so a malformed command gets the field's error even
    // where the hook is empty.
    std::string text, error;
    if (!Text(cmd, field, text, error)) return error;
    if (!hook) return missing;
    return hook(text);
}

// Stops at the first bad field: when both are wrong, the error names x.
bool Point(const json& cmd, double& x, double& y, std::string& error) {
    return Number(cmd, "x", x, error) && Number(cmd, "y", y, error);
}

// The key a command names in its "key" field; the error text, empty when found.
std::string KeyOf(const json& cmd, engine::KeyCode& code) {
    // `code` is set only on a match, so callers must look at the returned text before they queue
    // the key.
    std::string key, error;
    if (!Text(cmd, "key", key, error)) return error;
    for (const auto& k : kKeys) {
        if (key == k.name) {
            code = k.code;
            return {};
        }
    }
    return "unknown key '" + key + "'";
}
}  // namespace

// Every command the port answers, by its `cmd` name. Adding a command is adding an entry here.
const AutomationPort::Command AutomationPort::kCommands[] = {
    {"step",
     [](AutomationPort& port, const json& cmd) {
         // The type test comes first, so 2.0 is refused as not whole. A huge unsigned value such
         // as 18446744073709551615 converts to -1 and falls to the lower bound. Zero is accepted.
         auto f = cmd.find("frames");
         if (f == cmd.end() || !f->is_number_integer() || f->get<long long>() < 0 ||
             f->get<long long>() > kMaxFramesPerCommand)
             return Error("field 'frames' must be a whole number from 0 to " +
                          std::to_string(kMaxFramesPerCommand));
         // The upper bound of 10,000,000 fits an int, so the cast loses nothing.
         port.app_.StepFrames(static_cast<int>(f->get<long long>()));
         return port.Ok();
     }},
    {"wait",
     [](AutomationPort& port, const json& cmd) {
         double seconds = 0;
         std::string error;
         if (!Number(cmd, "seconds", seconds, error)) return Error(error);
         // Both ends are allowed: 0 and 86,400 seconds pass.
         if (seconds < 0 || seconds > kMaxSecondsPerCommand) return Error("field 'seconds' is out of range");
         port.app_.StepSeconds(seconds);
         return port.Ok();
     }},
    {"down",
     [](AutomationPort& port, const json& cmd) {
         double x = 0, y = 0;
         std::string error;
         if (!Point(cmd, x, y, error)) return Error(error);
         // No release is queued, so the pointer stays down through later steps until an "up" or
         // "tap".
         port.PointerAt(static_cast<int>(engine::PointerPhase::Down), x, y);
         port.pointerDown_ = true;
         return port.Ok();
     }},
    {"drag",
     [](AutomationPort& port, const json& cmd) {
         double x = 0, y = 0;
         std::string error;
         if (!Point(cmd, x, y, error)) return Error(error);
         port.PointerAt(static_cast<int>(engine::PointerPhase::Move), x, y);
         return port.Ok();
     }},
    {"up",
     [](AutomationPort& port, const json& cmd) {
         double x = 0, y = 0;
         std::string error;
         if (!Point(cmd, x, y, error)) return Error(error);
         port.PointerAt(static_cast<int>(engine::PointerPhase::Up), x, y);
         port.pointerDown_ = false;
         return port.Ok();
     }},
    {"tap",
     [](AutomationPort& port, const json& cmd) {
         double x = 0, y = 0;
         std::string error;
         if (!Point(cmd, x, y, error)) return Error(error);
         // Press and release are put in separate frames so that the game sees the pointer held for
         // one whole frame. The command therefore advances the game by two frames.
         port.PointerAt(static_cast<int>(engine::PointerPhase::Down), x, y);
         port.app_.StepFrame();
         port.PointerAt(static_cast<int>(engine::PointerPhase::Up), x, y);
         port.app_.StepFrame();
         port.pointerDown_ = false;
         return port.Ok();
     }},
    {"key",
     [](AutomationPort& port, const json& cmd) {
         engine::KeyCode code = engine::KeyCode::None;
         const std::string error = KeyOf(cmd, code);
         if (!error.empty()) return Error(error);
         engine::Input::QueueKey(code, true);
         port.app_.StepFrame();
         // The release is queued after the only step, so unlike "tap" it waits for the next frame
         // that a later command runs.
         engine::Input::QueueKey(code, false);
         return port.Ok();
     }},
    // A key held across frames (until its keyup), as a player steering with WASD or the arrows.
    {"keydown",
     [](AutomationPort& port, const json& cmd) {
         engine::KeyCode code = engine::KeyCode::None;
         const std::string error = KeyOf(cmd, code);
         if (!error.empty()) return Error(error);
         engine::Input::QueueKey(code, true);
         return port.Ok();
     }},
    {"keyup",
     [](AutomationPort& port, const json& cmd) {
         engine::KeyCode code = engine::KeyCode::None;
         const std::string error = KeyOf(cmd, code);
         if (!error.empty()) return Error(error);
         engine::Input::QueueKey(code, false);
         return port.Ok();
     }},
    {"stick",
     [](AutomationPort& port, const json& cmd) {
         double x = 0, y = 0;
         std::string error;
         if (!Point(cmd, x, y, error)) return Error(error);
         // Each axis is checked alone, so (1, 1) passes although its length is about 1.41.
         if (std::fabs(x) > 1.0 || std::fabs(y) > 1.0) return Error("stick deflection must be within -1..1");
         if (!port.hooks_.stick) return Error("stick: no touch stick in this build");
         port.hooks_.stick(static_cast<float>(x), static_cast<float>(y));
         return port.Ok();
     }},
    {"press",
     [](AutomationPort& port, const json& cmd) {
         std::string button, error;
         if (!Text(cmd, "button", button, error)) return Error(error);
         // Buttons that share a handler are told apart by its argument: "index" (a whole number,
         // the settings column's link buttons) or "state" (true or false, the consent choice).
         if (auto index = cmd.find("index"); index != cmd.end()) {
             if (!index->is_number_integer()) return Error("field 'index' must be a whole number");
             // The handler name takes the form of a call: button "Open" with index 2 becomes
             // "Open(2)". When a command has both "index" and "state", the index wins and the
             // state is not read.
             button += "(" + std::to_string(index->get<long long>()) + ")";
         } else if (auto state = cmd.find("state"); state != cmd.end()) {
             if (!state->is_boolean()) return Error("field 'state' must be true or false");
             button += state->get<bool>() ? "(true)" : "(false)";
         }
         if (!port.hooks_.press) return Error("press: no pages in this build");
         // `error` now carries the hook's reason, and empty means the press worked.
         error = port.hooks_.press(button, cmd);
         return error.empty() ? port.Ok() : Error(error);
     }},
    {"nickname",
     [](AutomationPort& port, const json& cmd) {
         const std::string error =
             TextHook(cmd, "text", port.hooks_.nickname, "nickname: no nickname field in this build");
         return error.empty() ? port.Ok() : Error(error);
     }},
    {"autoplay",
     [](AutomationPort& port, const json& cmd) {
         auto on = cmd.find("on");
         // Only a JSON boolean will do; 1 or "true" is refused.
         if (on == cmd.end() || !on->is_boolean()) return Error("field 'on' must be true or false");
         if (!port.hooks_.autoplay) return Error("autoplay: no bot in this build");
         port.hooks_.autoplay(on->get<bool>());
         return port.Ok();
     }},
    {"state",
     [](AutomationPort& port, const json&) {
         json state = port.hooks_.state ? port.hooks_.state() : json::object();
         // Writing a named field into an array or a text would throw, so anything but an object is
         // replaced by an empty one.
         if (!state.is_object()) state = json::object();
         // Written after the hook has run, so the engine's time and frame replace game fields of
         // the same names.
         state["time"] = engine::World::Current().time().time;
         state["frame"] = engine::World::Current().time().frameCount;
         return json{{"ok", true}, {"state", std::move(state)}};
     }},
    {"screenshot",
     [](AutomationPort& port, const json& cmd) {
         std::string path, error;
         if (!Text(cmd, "path", path, error)) return Error(error);
         if (path.empty()) return Error("field 'path' must not be empty");
         // A JSON string can carry a NUL as an escape, and file functions that take C strings
         // would end the path there and write to another name.
         if (path.find('\0') != std::string::npos) return Error("field 'path' must not contain a NUL byte");
         if (!port.hooks_.screenshot)
             return Error("screenshot: this host draws nothing (start it with --offscreen)");
         if (std::string why = port.hooks_.screenshot(path); !why.empty()) return Error(why);
         return port.Ok();
     }},
    {"quit",
     [](AutomationPort& port, const json&) {
         // Only raises the flag. Serve tests it after this answer has been written, so "quit" is
         // answered like the rest.
         port.quit_ = true;
         return json{{"ok", true}};
     }},
};

json AutomationPort::Handle(const json& cmd) {
    if (!cmd.is_object()) return Error("a command must be a JSON object");
    auto it = cmd.find("cmd");
    if (it == cmd.end() || !it->is_string()) return Error("field 'cmd' must be a text");
    // Refers into `cmd`, which outlives the loop; the name is needed again after the command has
    // run.
    const std::string& name = it->get_ref<const std::string&>();
    for (const Command& command : kCommands) {
        if (command.name != name) continue;
        json answer = command.run(*this, cmd);
        // Commands that reach the game without going through the engine's input (which a recorder
        // sees by itself) are told to the observer once they took effect.
        const bool reachesGame =
            name == "stick" || name == "press" || name == "nickname" || name == "autoplay";
        // Refused commands are not reported. A recording that held one would fail when played,
        // since the player stops at a recorded command that is refused.
        if (reachesGame && commandObserver_ && answer.value("ok", false)) commandObserver_(cmd);
        return answer;
    }
    return Error("unknown command '" + name + "'");
}

int AutomationPort::Serve(std::istream& in, std::ostream& out) {
    std::string line;
    // The flag is tested before reading, so after a quit the loop does not block waiting for
    // another line.
    while (!quit_ && std::getline(in, line)) {
        // getline leaves the carriage return of a CRLF line ending in place.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A blank line gets no answer, so a client must not wait for one.
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        out << HandleLine(line) << '\n';
        // A client on a pipe may wait for this answer before it sends its next command; left in
        // the buffer, it would stall both.
        out.flush();
    }
    return 0;
}

}  // namespace tt::automation
