// A fresh headless run with what the screens stand on: the scene base (the shipped settings) and a
// game controller without levels (its start shows the main menu), plus the screens themselves.
#pragma once

#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/template.h"
#include "engine/platform/platform.h"
#include "engine/ui/ui.h"
#include "framework/prefs/prefs_settings.h"
#include "framework/tween/tween.h"
#include "framework/tween/tween_case.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_controller.h"
#include "game/ui/ui_complete.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_game.h"
#include "game/ui/ui_game_over.h"
#include "game/ui/ui_level_number_text.h"
#include "game/ui/ui_main_menu.h"
#include "game/ui/ui_store.h"
#include "tests/game/support/scene_base.h"
#include "tests/support/headless_world.h"

namespace tt::test {

class PagesWorld : public HeadlessWorld, public SceneBase {
protected:
    PagesWorld() : SceneBase({.perFrame = 300, .physicsStep = 30, .late = 30}, true) {}

    // The screens for the current screen size, and a game controller after them; `start` runs the
    // first frame (the controller's start shows the main menu).
    void BuildScreens(bool useNicknames = true, bool start = true) {
        {
            engine::BuildScope scope;
            controller = &UIController::Build();
            auto& game = engine::GameObject::Create("Game Controller").AddComponent<GameController>();
            game.useNicknames = useNicknames;
        }
        menu = UIController::GetPage<UIMainMenu>();
        hud = UIController::GetPage<UIGame>();
        complete = UIController::GetPage<UIComplete>();
        gameOver = UIController::GetPage<UIGameOver>();
        store = UIController::GetPage<UIStore>();
        if (start) StepFrame();
    }

    static bool CanvasOn(const UIPage* page) {
        return page->Canvas() != nullptr && page->Canvas()->enabled();
    }

    static engine::Text* TextUnder(const UIPage& page, const std::string& objectName) {
        for (engine::Text* t : page.gameObject().GetComponentsInChildren<engine::Text>(true))
            if (t->gameObject().name() == objectName ||
                t->transform().parent()->gameObject().name() == objectName)
                return t;
        return nullptr;
    }

    static engine::Button* ButtonNamed(const UIPage& page, const std::string& name) {
        for (engine::Button* b : page.gameObject().GetComponentsInChildren<engine::Button>(true))
            if (b->gameObject().name() == name) return b;
        return nullptr;
    }

    static float ScaleOf(const engine::RectTransform* rect) { return rect->localScale().x; }

    bool Press(const std::string& handler) {
        std::string whyNot;
        return UIController::PressButton(handler, whyNot);
    }

    UIController* controller = nullptr;
    UIMainMenu* menu = nullptr;
    UIGame* hud = nullptr;
    UIComplete* complete = nullptr;
    UIGameOver* gameOver = nullptr;
    UIStore* store = nullptr;
};

}  // namespace tt::test
