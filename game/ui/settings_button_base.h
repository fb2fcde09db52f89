// One button of the settings column. The panel gives it its place (index) when the column is laid
// out; a button whose IsActive() is false takes no place and never shows.
#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine
namespace Korvane {
class TweenCase;
}

class SettingsPanel;

class SettingsButtonBase : public engine::Behaviour {
public:
    int index = 0;
    SettingsPanel* settingsPanel = nullptr;
    engine::RectTransform* rectTransform = nullptr;

    engine::RectTransform* RectTransform() const { return rectTransform; }

    virtual void Init(int buttonIndex, SettingsPanel& panel) {
        index = buttonIndex;
        settingsPanel = &panel;
    }
    // Whether the button takes a place in the column.
    virtual bool IsActive() = 0;
    virtual void OnClick() = 0;

    // The show or hide tween running on this button, so a new one stops the old.
    std::shared_ptr<Korvane::TweenCase> animationCase;
    void StopAnimation();
};

// An on/off button: the icon of its state shows and the other hides.
class SettingsToggleButtonBase : public SettingsButtonBase {
public:
    engine::GameObject* imageRef = nullptr;
    engine::GameObject* activeSprite = nullptr;
    engine::GameObject* disableSprite = nullptr;
    bool isActive = true;

    bool IsActive() override { return true; }

protected:
    void ShowState();
};

class SettingsSoundToggleButton : public SettingsToggleButtonBase {
public:
    // On when the saved volume is not 0.
    void Init(int buttonIndex, SettingsPanel& panel) override;
    // Volume 1 or 0 at once for music and effects, then the button sound (silent when just muted).
    void OnClick() override;
};

class SettingsVibrationToggleButton : public SettingsToggleButtonBase {
public:
    void Init(int buttonIndex, SettingsPanel& panel) override;
    void OnClick() override;
};

class SettingsGDPRButton : public SettingsButtonBase {
public:
    // Only while the ads settings use the consent panel.
    bool IsActive() override;
    void OnClick() override;
};

class SettingsLinkButton : public SettingsButtonBase {
public:
    bool isActive = true;
    std::string url;

    bool IsActive() override { return isActive; }
    // Opens `url` with the platform's opener.
    void OnClick() override;
};
