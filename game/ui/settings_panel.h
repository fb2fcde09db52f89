// The main menu's gear: the settings panel pops in and out with the menu. This holds the panel's
// shown state and its settings button; the column of sound, vibration, consent and link buttons it
// opens is added with the settings screen.
#pragma once

#include "engine/core/component.h"
#include "game/ui/ui_scalable_object.h"

namespace engine {
class Transform;
}

class SettingsPanel : public engine::Behaviour {
public:
    static SettingsPanel* instance;
    // Whether the panel is shown with the main menu.
    static bool IsPanelActive;

    UIScalableObject mainRect;

    bool IsActiveSettingsButton() const { return isActiveSettingsButton; }
    static UIScalableObject* MainRect() { return instance != nullptr ? &instance->mainRect : nullptr; }

    static void ShowPanel(bool immediately);
    static void HidePanel(bool immediately);
    // The gear's press: opens or closes the column; ignored while it animates.
    void SettingsButton();
    void Show();
    void Hide(bool immediately);

    // The gear button at the top right of `parent` (the menu's safe area); starts hidden.
    static SettingsPanel& Build(engine::Transform& parent);

    void Awake() override;
    void OnDestroy() override;

private:
    bool isActiveSettingsButton = false;
    bool isAnimationActive = false;
};
