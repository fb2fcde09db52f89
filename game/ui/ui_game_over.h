// The game-over page: the title and a pulsing Continue button (a revive for a rewarded video, run by
// the flow) pop in, and a "No, thanks" link appears after noThanksDelay. It only reports presses to
// the flow; no button locks itself, so every press reaches the flow.
//
// The delayed switch-on of the no-thanks link is not cancelled by a hide: a page hidden early still
// gets the link switched on when the delay ends, and the next show switches it off again.
#pragma once

#include <memory>

#include "game/ui/ui_fade.h"
#include "game/ui/ui_page.h"
#include "game/ui/ui_scalable_object.h"

namespace engine {
class Button;
class GameObject;
class Text;
class Transform;
}  // namespace engine
namespace Korvane {
class TweenCase;
}

class UIGameOver : public UIPage {
public:
    // Seconds after the content starts to show until the no-thanks link is switched on.
    float noThanksDelay = 2.0f;
    UIScalableObject levelFailed;
    UIFade backgroundFade;
    UIScalableObject continueButton;
    engine::Button* noThanksButton = nullptr;
    engine::GameObject* noThanksText = nullptr;
    std::shared_ptr<Korvane::TweenCase> continuePingPongCase;
    // Written by Hide.
    float HiddenPageDelay = 0.0f;
    float HideDelay() const override { return HiddenPageDelay; }

    // The player's placing under the title ("#1 of 11"); set on every show.
    engine::Text* placingText = nullptr;

    void Show() override;
    void Hide() override;
    void ShowImmediately() override;
    void HideImmediately() override;

    void ShowNoThanksButton(float delayToShow, bool immediately);
    void HideNoThanksButton();

    // Button handlers.
    void ContinueButton();
    void NoThanksButton();

    static UIGameOver& Build(engine::Transform& rootCanvas);

private:
    void ShowPlacing();
    static void Kill(std::shared_ptr<Korvane::TweenCase>& tweenCase);
    void SetNoThanksActive(bool active);
    // Stops any pulse already running first, so two never fight over the button's scale.
    void StartContinuePulse();
    void StopContinuePulse();

    std::shared_ptr<Korvane::TweenCase> entranceCase_;
    std::shared_ptr<Korvane::TweenCase> pulseStartCase_;
    std::shared_ptr<Korvane::TweenCase> hideCase_;
};
