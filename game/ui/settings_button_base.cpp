/*
 * Holds the click and state logic of the settings buttons, which act directly on the audio
 * controller, the consent window or the platform's URL opener. Toggles read their state from the
 * audio controller in Init and write it back on each click.
 */
#include "game/ui/settings_button_base.h"

#include "engine/core/game_object.h"
#include "engine/platform/platform.h"
#include "framework/audio/audio_controller.h"
#include "framework/tween/tween_case.h"
#include "game/ui/ui_page.h"
#include "monetization/ads_manager.h"
#include "monetization/gdpr_panel.h"

void SettingsButtonBase::StopAnimation() {
    if (animationCase != nullptr && animationCase->isActive) animationCase->Kill();
    // Dropping the pointer also releases a tween that had already finished.
    animationCase.reset();
}

void SettingsToggleButtonBase::ShowState() {
    if (activeSprite != nullptr) activeSprite->SetActive(isActive);
    if (disableSprite != nullptr) disableSprite->SetActive(!isActive);
}

void SettingsSoundToggleButton::Init(int buttonIndex, SettingsPanel& panel) {
    SettingsButtonBase::Init(buttonIndex, panel);
    // Any volume other than 0 counts as on. From 0.3, one click gives 0 and the next gives 1, not
    // 0.3 again.
    isActive = Korvane::AudioController::GetVolume() != 0.0f;
    ShowState();
}

void SettingsSoundToggleButton::OnClick() {
    isActive = !isActive;
    ShowState();
    // Set before the button sound, so the click that turns sound on is heard.
    Korvane::AudioController::SetVolume(isActive ? 1.0f : 0.0f);
    PlayButtonSound();
}

void SettingsVibrationToggleButton::Init(int buttonIndex, SettingsPanel& panel) {
    SettingsButtonBase::Init(buttonIndex, panel);
    isActive = Korvane::AudioController::IsVibrationEnabled();
    ShowState();
}

void SettingsVibrationToggleButton::OnClick() {
    isActive = !isActive;
    ShowState();
    Korvane::AudioController::SetVibrationState(isActive);
    PlayButtonSound();
}

bool SettingsGDPRButton::IsActive() {
    const auto& settings = Korvane::AdsManager::Settings();
    // Without ads settings the button counts as inactive.
    return settings != nullptr && settings->isGDPREnabled;
}

void SettingsGDPRButton::OnClick() {
    Korvane::GDPRPanel::OpenWindow();
    PlayButtonSound();
}

void SettingsLinkButton::OnClick() {
    if (!url.empty()) engine::Platform::OpenURL(url);
    PlayButtonSound();
}
