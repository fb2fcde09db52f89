// The main menu's gear and the column of small buttons it opens: sound on/off, vibration on/off, the
// consent panel (only while consent is in use) and the privacy and terms links. The gear pops in and
// out with the main menu; the column opens and closes only through the gear, animated by the kind
// chosen in content/settings/settings_panel.json, and closes whenever the menu hides. Presses of the
// gear while the column animates are dropped.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/math/math.h"
#include "framework/tween/ease.h"
#include "game/ui/settings_animation.h"
#include "game/ui/ui_scalable_object.h"

namespace engine {
class Transform;
}

class SettingsButtonBase;

class SettingsPanel : public engine::Behaviour {
public:
    static constexpr const char* kSettingsPath = "settings/settings_panel.json";

    // What the settings file sets: the animation kind and its timings, the column's place and
    // spacing, and the link addresses. Times lie in 0..kMaxSeconds, places and spacing within
    // kMaxDistance canvas units of the gear (the canvas is 1080 wide).
    struct Content {
        static constexpr float kMaxSeconds = 10.0f;
        static constexpr float kMaxDistance = 5000.0f;

        std::string animation = "SettingsScaleAnimation";
        float initialDelay = 0.0f;
        float elementDelay = 0.05f;
        float elementDuration = 0.25f;
        float offsetPosition = 300.0f;
        int showEasing = static_cast<int>(Korvane::Ease::Type::BackOut);
        int hideEasing = static_cast<int>(Korvane::Ease::Type::BackIn);
        float xPanelPosition = 0.0f;
        float yPanelPosition = -150.0f;
        float elementSpace = 140.0f;
        std::vector<std::string> links;
    };
    // Reads the file over `out`; false with "<file>: field '<name>': <problem>" in `error`, leaving
    // `out` as it was (the panel then uses its built-in values).
    static bool ReadContent(const nlohmann::json& json, const std::string& file, Content& out,
                            std::string& error);

    static SettingsPanel* instance;
    // Whether the panel is shown with the main menu.
    static bool IsPanelActive;

    std::unique_ptr<SettingsAnimation> settingsAnimation;
    UIScalableObject mainRect;
    float xPanelPosition = 0.0f;
    float yPanelPosition = 0.0f;
    float elementSpace = 140.0f;
    // In column order; a null entry is a missing button (logged when the column is laid out).
    std::vector<SettingsButtonBase*> settingsButtonsInfo;

    const std::vector<SettingsButtonBase*>& SettingsButtonsInfo() const { return settingsButtonsInfo; }
    bool IsActiveSettingsButton() const { return isActiveSettingsButton; }
    bool IsAnimationActive() const { return isAnimationActive; }
    const std::vector<engine::Vector2>& ButtonPositions() const { return buttonPositions; }
    static UIScalableObject* MainRect() { return instance != nullptr ? &instance->mainRect : nullptr; }

    static void ShowPanel(bool immediately);
    static void HidePanel(bool immediately);
    // The gear's press: opens or closes the column; ignored while it animates.
    void SettingsButton();
    void Show();
    void Hide(bool immediately);

    // The gear at the top right of `parent` (the menu's safe area) and the shipped column under it,
    // laid out and animated as content says; starts hidden.
    static SettingsPanel& Build(engine::Transform& parent);

    void Awake() override;
    void OnDestroy() override;

private:
    void StopAnimationRoutine();

    bool isActiveSettingsButton = false;
    bool isAnimationActive = false;
    std::vector<engine::Vector2> buttonPositions;
    engine::Coroutine animationRoutine_;
};
