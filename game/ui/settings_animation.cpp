/*
 * Runs the settings column's entrance and exit as coroutines that start one tween per button,
 * pause between buttons, then wait for the last tween and call back. Init must run first, because
 * the loops walk the button list it copies from the panel. Show and Hide own the order and timing,
 * while the subclasses decide what a button's tween moves: scale, anchored position or canvas
 * group alpha. Each tween is stored in the button's animationCase, so a later run can stop it
 * before starting its own.
 */
#include "game/ui/settings_animation.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "framework/tween/tween_case.h"
#include "framework/tween/tween_extensions.h"
#include "game/ui/settings_button_base.h"
#include "game/ui/settings_panel.h"

using Korvane::TweenCase;
namespace tx = Korvane::TweenExtensions;

namespace {
// The completion handler keeps an engine::Ref instead of the reference and tests it when it runs,
// since the button may be gone by the time the tween ends.
void SwitchOffWhenDone(const std::shared_ptr<TweenCase>& tweenCase, SettingsButtonBase& button) {
    engine::Ref<SettingsButtonBase> ref(&button);
    tweenCase->OnComplete([ref] {
        if (SettingsButtonBase* b = ref.get()) b->gameObject().SetActive(false);
    });
}

// Falls back to the origin without a panel or for an index past the end. A negative index becomes
// a huge size_t in the cast, so the same bounds check turns it away.
engine::Vector2 PositionOf(const SettingsPanel* panel, const SettingsButtonBase& button) {
    if (panel == nullptr) return {0.0f, 0.0f};
    const auto& positions = panel->ButtonPositions();
    const auto i = static_cast<std::size_t>(button.index);
    return i < positions.size() ? positions[i] : engine::Vector2(0.0f, 0.0f);
}
}  // namespace

void SettingsAnimation::Init(SettingsPanel& panel) {
    settingsPanel = &panel;
    // This copies the pointers: buttons added to the panel later are not animated unless Init runs
    // again.
    settingsButtonsInfo = panel.SettingsButtonsInfo();
}

// The callback is taken by value so that it lives in the coroutine's frame across the waits. The
// loop also keeps its place in settingsButtonsInfo while suspended, so neither this object nor the
// list may change or go away during a run. With no button to show, `last` stays null and the
// callback follows the initial delay.
engine::Routine SettingsAnimation::Show(AnimationCallback callback) {
    co_await engine::WaitForSeconds{initialDelay};
    std::shared_ptr<TweenCase> last;
    for (SettingsButtonBase* button : settingsButtonsInfo) {
        if (button == nullptr || button->rectTransform == nullptr || !button->IsActive()) continue;
        button->StopAnimation();
        last = ShowButton(*button, PositionOf(settingsPanel, *button));
        button->animationCase = last;
        // The pause also follows the last button. With five buttons, 0.05 s steps and 0.25 s
        // tweens, the last starts at about 0.20 s, the loop ends at 0.25 s and the callback comes
        // near 0.45 s.
        co_await engine::WaitForSeconds{elementDelay};
    }
    while (last != nullptr && last->isActive) co_await engine::NextFrame{};
    if (callback) callback();
}

engine::Routine SettingsAnimation::Hide(AnimationCallback callback) {
    co_await engine::WaitForSeconds{initialDelay};
    std::shared_ptr<TweenCase> last;
    // Walks backwards, so the button shown last leaves first.
    for (auto it = settingsButtonsInfo.rbegin(); it != settingsButtonsInfo.rend(); ++it) {
        SettingsButtonBase* button = *it;
        if (button == nullptr || button->rectTransform == nullptr || !button->IsActive()) continue;
        button->StopAnimation();
        // A button that is already off has nothing to animate and costs no delay, for example one
        // that an interrupted Show had not reached.
        if (!button->gameObject().activeSelf()) continue;
        last = HideButton(*button, PositionOf(settingsPanel, *button));
        SwitchOffWhenDone(last, *button);
        button->animationCase = last;
        co_await engine::WaitForSeconds{elementDelay};
    }
    while (last != nullptr && last->isActive) co_await engine::NextFrame{};
    if (callback) callback();
}

std::shared_ptr<TweenCase> SettingsScaleAnimation::ShowButton(SettingsButtonBase& button,
                                                              engine::Vector2 position) {
    button.gameObject().SetActive(true);
    button.rectTransform->SetAnchoredPosition(position);
    button.rectTransform->SetLocalScale(engine::Vector3(0.0f));
    return tx::DOScale(*button.rectTransform, 1.0f, elementMovementDuration)->SetEasing(showEasing);
}

std::shared_ptr<TweenCase> SettingsScaleAnimation::HideButton(SettingsButtonBase& button,
                                                              engine::Vector2 /*position*/) {
    return tx::DOScale(*button.rectTransform, 0.0f, elementMovementDuration)->SetEasing(hideEasing);
}

std::shared_ptr<TweenCase> SettingsPositionAnimation::ShowButton(SettingsButtonBase& button,
                                                                 engine::Vector2 position) {
    button.rectTransform->SetLocalScale(engine::Vector3(1.0f));
    // Starts to the side and slides to its place: with position.x 0 and an offset of 300, x runs
    // from 300 to 0. HideButton makes the same trip in reverse.
    button.rectTransform->SetAnchoredPosition({position.x + offsetPosition, position.y});
    button.gameObject().SetActive(true);
    return tx::DOAnchoredPosition(*button.rectTransform, {position.x, position.y, 0.0f},
                                  elementMovementDuration)
        ->SetEasing(showEasing);
}

std::shared_ptr<TweenCase> SettingsPositionAnimation::HideButton(SettingsButtonBase& button,
                                                                 engine::Vector2 position) {
    return tx::DOAnchoredPosition(*button.rectTransform, {position.x + offsetPosition, position.y, 0.0f},
                                  elementMovementDuration)
        ->SetEasing(hideEasing);
}

// Needs the list from Init, and must run before the first Show or Hide: ShowButton and HideButton
// dereference the canvas group without a null test.
void SettingsFadeAnimation::AddExtraComponents() {
    for (SettingsButtonBase* button : settingsButtonsInfo) {
        if (button == nullptr) continue;
        auto* group = button->gameObject().GetComponent<engine::CanvasGroup>();
        if (group == nullptr) group = &button->gameObject().AddComponent<engine::CanvasGroup>();
        group->SetAlpha(0.0f);
    }
}

std::shared_ptr<TweenCase> SettingsFadeAnimation::ShowButton(SettingsButtonBase& button,
                                                             engine::Vector2 position) {
    button.rectTransform->SetLocalScale(engine::Vector3(1.0f));
    button.rectTransform->SetAnchoredPosition(position);
    button.gameObject().SetActive(true);
    auto* group = button.gameObject().GetComponent<engine::CanvasGroup>();
    group->SetAlpha(0.0f);
    return tx::DOFade(*group, 1.0f, elementFadeDuration)->SetEasing(showEasing);
}

std::shared_ptr<TweenCase> SettingsFadeAnimation::HideButton(SettingsButtonBase& button,
                                                             engine::Vector2 /*position*/) {
    return tx::DOFade(*button.gameObject().GetComponent<engine::CanvasGroup>(), 0.0f, elementFadeDuration)
        ->SetEasing(hideEasing);
}
