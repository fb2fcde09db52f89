#include "app/automation/automation_port.h"

#include <cmath>
#include <istream>
#include <ostream>

#include "engine/input/input.h"
#include "engine/platform/platform.h"

namespace tt::automation {

namespace {
using nlohmann::json;

json Error(std::string message) {
    return json{{"ok", false}, {"error", std::move(message)}};
}

// Reads a finite number field; false with `error` set when it is missing or not a number.
bool Number(const json& cmd, const char* field, double& out, std::string& error) {
    auto it = cmd.find(field);
    if (it == cmd.end() || !it->is_number() || !std::isfinite(it->get<double>())) {
        error = std::string("field '") + field + "' must be a number";
        return false;
    }
    out = it->get<double>();
    return true;
}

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
};
}  // namespace

AutomationPort::AutomationPort(engine::Application& app, GameHooks hooks)
    : app_(app), hooks_(std::move(hooks)) {}

json AutomationPort::Ok() const {
    return json{{"ok", true}, {"frame", engine::World::Current().time().frameCount}};
}

void AutomationPort::PointerAt(int phase, double x, double y) {
    // The port speaks top-left pixels; the engine's screen origin is bottom-left.
    const engine::Vector2 pos(static_cast<float>(x), static_cast<float>(engine::Screen::height() - y));
    engine::Input::QueuePointer(static_cast<engine::PointerPhase>(phase), 0, pos);
}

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
        answer = Error(std::string("bad command: ") + e.what());
    }
    // Game texts are our own UTF-8; repair anything else rather than fail the answer.
    return answer.dump(-1, ' ', false, json::error_handler_t::replace);
}

json AutomationPort::Handle(const json& cmd) {
    if (!cmd.is_object()) return Error("a command must be a JSON object");
    auto it = cmd.find("cmd");
    if (it == cmd.end() || !it->is_string()) return Error("field 'cmd' must be a text");
    const std::string name = it->get<std::string>();
    std::string error;

    if (name == "step") {
        auto f = cmd.find("frames");
        if (f == cmd.end() || !f->is_number_integer() || f->get<long long>() < 0 ||
            f->get<long long>() > kMaxFramesPerCommand)
            return Error("field 'frames' must be a whole number from 0 to " +
                         std::to_string(kMaxFramesPerCommand));
        app_.StepFrames(static_cast<int>(f->get<long long>()));
        return Ok();
    }
    if (name == "wait") {
        double seconds = 0;
        if (!Number(cmd, "seconds", seconds, error)) return Error(error);
        if (seconds < 0 || seconds > kMaxSecondsPerCommand) return Error("field 'seconds' is out of range");
        app_.StepSeconds(seconds);
        return Ok();
    }
    if (name == "down" || name == "drag" || name == "up" || name == "tap") {
        double x = 0, y = 0;
        if (!Number(cmd, "x", x, error) || !Number(cmd, "y", y, error)) return Error(error);
        if (name == "down") {
            PointerAt(static_cast<int>(engine::PointerPhase::Down), x, y);
            pointerDown_ = true;
        } else if (name == "drag") {
            PointerAt(static_cast<int>(engine::PointerPhase::Move), x, y);
        } else if (name == "up") {
            PointerAt(static_cast<int>(engine::PointerPhase::Up), x, y);
            pointerDown_ = false;
        } else {
            PointerAt(static_cast<int>(engine::PointerPhase::Down), x, y);
            app_.StepFrame();
            PointerAt(static_cast<int>(engine::PointerPhase::Up), x, y);
            app_.StepFrame();
            pointerDown_ = false;
        }
        return Ok();
    }
    if (name == "key") {
        std::string key;
        if (!Text(cmd, "key", key, error)) return Error(error);
        for (const auto& k : kKeys) {
            if (key != k.name) continue;
            engine::Input::QueueKey(k.code, true);
            app_.StepFrame();
            engine::Input::QueueKey(k.code, false);
            return Ok();
        }
        return Error("unknown key '" + key + "'");
    }
    if (name == "stick") {
        double x = 0, y = 0;
        if (!Number(cmd, "x", x, error) || !Number(cmd, "y", y, error)) return Error(error);
        if (std::fabs(x) > 1.0 || std::fabs(y) > 1.0) return Error("stick deflection must be within -1..1");
        if (!hooks_.stick) return Error("stick: no touch stick in this build");
        hooks_.stick(static_cast<float>(x), static_cast<float>(y));
        return Ok();
    }
    if (name == "press") {
        std::string button;
        if (!Text(cmd, "button", button, error)) return Error(error);
        if (!hooks_.press) return Error("press: no pages in this build");
        if (std::string why = hooks_.press(button); !why.empty()) return Error(why);
        return Ok();
    }
    if (name == "nickname") {
        std::string text;
        if (!Text(cmd, "text", text, error)) return Error(error);
        if (!hooks_.nickname) return Error("nickname: no nickname field in this build");
        if (std::string why = hooks_.nickname(text); !why.empty()) return Error(why);
        return Ok();
    }
    if (name == "autoplay") {
        auto on = cmd.find("on");
        if (on == cmd.end() || !on->is_boolean()) return Error("field 'on' must be true or false");
        if (!hooks_.autoplay) return Error("autoplay: no bot in this build");
        hooks_.autoplay(on->get<bool>());
        return Ok();
    }
    if (name == "state") {
        json state = hooks_.state ? hooks_.state() : json::object();
        if (!state.is_object()) state = json::object();
        state["time"] = engine::World::Current().time().time;
        state["frame"] = engine::World::Current().time().frameCount;
        return json{{"ok", true}, {"state", std::move(state)}};
    }
    if (name == "screenshot") {
        std::string path;
        if (!Text(cmd, "path", path, error)) return Error(error);
        if (path.empty()) return Error("field 'path' must not be empty");
        if (!hooks_.screenshot)
            return Error("screenshot: this host draws nothing (start it with --offscreen)");
        if (std::string why = hooks_.screenshot(path); !why.empty()) return Error(why);
        return Ok();
    }
    if (name == "quit") {
        quit_ = true;
        return json{{"ok", true}};
    }
    return Error("unknown command '" + name + "'");
}

int AutomationPort::Serve(std::istream& in, std::ostream& out) {
    std::string line;
    while (!quit_ && std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        out << HandleLine(line) << '\n';
        out.flush();
    }
    return 0;
}

}  // namespace tt::automation
