#include "game/scenes/automation_bridge.h"

#include "engine/core/game_object.h"
#include "engine/render/renderer.h"
#include "engine/ui/input_field.h"
#include "framework/prefs/prefs_settings.h"
#include "game/characters/ai_controller.h"
#include "game/characters/backpack_behavior.h"
#include "game/characters/floating_joystick.h"
#include "game/characters/player_behaviour.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_controller.h"
#include "game/scenes/autoplay_bot.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_main_menu.h"
#include "game/world/hex.h"
#include "game/world/hex_map.h"

namespace tt::scenes {

namespace {
using nlohmann::json;

json PlayerState() {
    PlayerBehaviour* player = PlayerBehaviour::instance;
    if (player == nullptr) return nullptr;
    const engine::Vector3 position = player->transform().position();
    Korvane::MapLayer* layer = Korvane::HexMap::GetLayer(position);
    Korvane::Hex* cell = layer != nullptr ? Korvane::HexMap::WorldPosToHex(layer, position) : nullptr;
    json state;
    state["position"] = {position.x, position.y, position.z};
    state["layer"] = Korvane::HexMap::IndexOf(layer);
    if (cell != nullptr) {
        state["cell"] = {cell->GridHexCoords().x, cell->GridHexCoords().y};
    } else {
        state["cell"] = nullptr;
    }
    state["bricks"] = player->Backpack() != nullptr ? player->Backpack()->GetBricksAmount() : 0;
    state["dead"] = player->IsDied();
    return state;
}
}  // namespace

json AutomationState() {
    json state = json::object();
    const bool inGame = GameController::instance != nullptr;
    state["page"] = UIController::instance != nullptr ? UIController::LastShownPageName() : std::string();
    state["displayed"] =
        UIController::instance != nullptr ? UIController::DisplayedPageNames() : std::vector<std::string>{};
    state["levelId"] = inGame ? GameController::LevelNumber() : 0;
    state["level"] = inGame ? GameController::LevelNumber() + 1 : 0;
    state["coins"] = inGame ? GameController::Coins() : 0;
    state["nickname"] =
        inGame ? Korvane::PrefsSettings::GetString(Korvane::PrefsSettings::Key::Nickname) : std::string();
    state["playersLeft"] = LevelController::PlayersAmount();
    state["opponentsAlive"] = AIController::AliveEnemiesAmount();
    state["gameplayActive"] = LevelController::IsGameplayActive();
    state["survivedSeconds"] = LevelController::survivedSeconds;
    state["player"] = PlayerState();
    return state;
}

std::string PressButton(const std::string& handler) {
    if (UIController::instance == nullptr) return "press: the game's screens are not loaded yet";
    std::string whyNot;
    if (UIController::PressButton(handler, whyNot)) return {};
    return whyNot.empty() ? "press: no shown, interactable button runs '" + handler + "'" : whyNot;
}

std::string TypeNickname(const std::string& text) {
    UIMainMenu* menu = UIController::instance != nullptr ? UIController::GetPage<UIMainMenu>() : nullptr;
    if (menu == nullptr) return "nickname: the main menu is not loaded yet";
    engine::InputField* field = menu->nicknameInput;
    if (field == nullptr || !field->gameObject().activeInHierarchy())
        return "nickname: the nickname field is not shown";
    if (!menu->IsPageDisplayed()) return "nickname: the main menu is not displayed";
    if (!field->IsInteractable()) return "nickname: the nickname field is not interactable";
    field->ActivateInputField();
    field->SetText(text);
    field->DeactivateInputField();
    return {};
}

bool HoldStick(float x, float y) {
    PlayerBehaviour* player = PlayerBehaviour::instance;
    if (player == nullptr || player->floatingJoystick == nullptr) return false;
    if (x == 0.0f && y == 0.0f) {
        player->floatingJoystick->ClearSimulatedInput();
    } else {
        player->floatingJoystick->SetSimulatedInput({x, y});
    }
    return true;
}

bool SetAutoplay(bool on) {
    if (AutoplayBot::instance == nullptr) return false;
    AutoplayBot::instance->SetOn(on);
    return true;
}

std::string Screenshot(const std::string& path) {
    engine::Renderer* renderer = engine::Renderer::Current();
    if (renderer == nullptr || !renderer->drawsFrames())
        return "screenshot: this host draws nothing (start it with --offscreen)";
    if (!renderer->Screenshot(path))
        return "screenshot: could not write '" + path + "' (no frame drawn yet?)";
    return {};
}

}  // namespace tt::scenes
