/*
 * Fills every hook of the automation port with a captureless lambda that forwards to a scene
 * function and hands back its result unchanged, so with these hooks the port never answers that
 * one is absent.
 */
#include "app/headless/game_hooks.h"

#include "game/scenes/automation_bridge.h"

namespace tt::host {

automation::GameHooks MakeGameHooks() {
    automation::GameHooks hooks;
    hooks.state = [] { return scenes::AutomationState(); };
    hooks.press = [](const std::string& handler, const nlohmann::json& command) {
        return scenes::PressButton(handler, command);
    };
    hooks.nickname = [](const std::string& text) { return scenes::TypeNickname(text); };
    hooks.stick = [](float x, float y) { scenes::HoldStick(x, y); };
    hooks.autoplay = [](bool on) { scenes::SetAutoplay(on); };
    hooks.screenshot = [](const std::string& path) { return scenes::Screenshot(path); };
    return hooks;
}

}  // namespace tt::host
