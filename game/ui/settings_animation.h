// How the settings column comes and goes: one of three interchangeable kinds, chosen in content
// (content/settings/settings_panel.json). Each runs as a routine on the panel, button after button
// `elementDelay` apart, and calls back when the last button's tween is done.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/routine.h"
#include "engine/math/math.h"
#include "framework/tween/ease.h"

class SettingsPanel;
class SettingsButtonBase;

namespace Korvane {
class TweenCase;
}

class SettingsAnimation {
public:
    using AnimationCallback = std::function<void()>;

    virtual ~SettingsAnimation() = default;

    float initialDelay = 0.0f;
    float elementDelay = 0.05f;
    Korvane::Ease::Type showEasing = Korvane::Ease::Type::BackOut;
    Korvane::Ease::Type hideEasing = Korvane::Ease::Type::BackIn;

    void Init(SettingsPanel& panel);
    virtual void AddExtraComponents() {}
    engine::Routine Show(AnimationCallback callback);
    engine::Routine Hide(AnimationCallback callback);

protected:
    // The button's tween in; the button is switched on and placed at `position` first.
    virtual std::shared_ptr<Korvane::TweenCase> ShowButton(SettingsButtonBase& button,
                                                           engine::Vector2 position) = 0;
    // The button's tween out; it switches the button off when it completes.
    virtual std::shared_ptr<Korvane::TweenCase> HideButton(SettingsButtonBase& button,
                                                           engine::Vector2 position) = 0;

    SettingsPanel* settingsPanel = nullptr;
    std::vector<SettingsButtonBase*> settingsButtonsInfo;
};

class SettingsScaleAnimation : public SettingsAnimation {
public:
    float elementMovementDuration = 0.25f;

protected:
    std::shared_ptr<Korvane::TweenCase> ShowButton(SettingsButtonBase& button,
                                                   engine::Vector2 position) override;
    std::shared_ptr<Korvane::TweenCase> HideButton(SettingsButtonBase& button,
                                                   engine::Vector2 position) override;
};

class SettingsPositionAnimation : public SettingsAnimation {
public:
    float elementMovementDuration = 0.25f;
    // How far right of its place a button starts and ends.
    float offsetPosition = 300.0f;

protected:
    std::shared_ptr<Korvane::TweenCase> ShowButton(SettingsButtonBase& button,
                                                   engine::Vector2 position) override;
    std::shared_ptr<Korvane::TweenCase> HideButton(SettingsButtonBase& button,
                                                   engine::Vector2 position) override;
};

class SettingsFadeAnimation : public SettingsAnimation {
public:
    float elementFadeDuration = 0.25f;

    // Every button gets a canvas group (an existing one is reused), at alpha 0.
    void AddExtraComponents() override;

protected:
    std::shared_ptr<Korvane::TweenCase> ShowButton(SettingsButtonBase& button,
                                                   engine::Vector2 position) override;
    std::shared_ptr<Korvane::TweenCase> HideButton(SettingsButtonBase& button,
                                                   engine::Vector2 position) override;
};
