// The level-complete page: the title pops in, the coin reward counts up from zero and pulses, then
// the Next button and the Home link fade in. It only reports presses to the flow, which hides it and
// shows the next page after 0.7 of HiddedPageDelay.
#pragma once

#include <functional>
#include <memory>

#include "game/ui/ui_fade.h"
#include "game/ui/ui_page.h"
#include "game/ui/ui_scalable_object.h"

namespace engine {
class Button;
class Text;
class Transform;
}  // namespace engine
namespace Korvane {
class TweenCase;
}

class UIComplete : public UIPage {
public:
    UIFade backgroundFade;
    UIScalableObject levelCompleteLabel;
    UIScalableObject rewardLabel;
    engine::Text* rewardAmountsText = nullptr;
    UIFade homeLabel;
    engine::Button* homeButton = nullptr;
    UIFade nextButtonRef;
    // Written by Hide.
    float HiddedPageDelay = 0.0f;
    float HideDelay() const override { return HiddedPageDelay; }

    // The player's placing under the title ("#1 of 11"); set on every show.
    engine::Text* placingText = nullptr;

    void Show() override;
    void Hide() override;
    void ShowImmediately() override;
    void HideImmediately() override;

    // "+" and the amount: at once (as a real number), or counted up from 0 over `duration` seconds of
    // game time showing whole coins (truncated). onComplted may be empty.
    void ShowRewardLabel(float rewardAmounts, bool immediately, float duration,
                         std::function<void()> onComplted);
    void ShowHomeButton(bool immediately);
    void HideHomeButton(bool immediately);

    // Button handlers.
    void NextButton();
    void HomeButton();

    static UIComplete& Build(engine::Transform& rootCanvas);

private:
    void ShowPlacing();
    static void Kill(std::shared_ptr<Korvane::TweenCase>& tweenCase);
    void PulseRewardThenShowButtons();

    std::shared_ptr<Korvane::TweenCase> entranceCase_;
    std::shared_ptr<Korvane::TweenCase> countCase_;
    std::shared_ptr<Korvane::TweenCase> pulseCase_;
    std::shared_ptr<Korvane::TweenCase> buttonsCase_;
    std::shared_ptr<Korvane::TweenCase> hideCase_;
};
