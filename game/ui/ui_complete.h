// The level-complete page: the title pops in with a burst of confetti, the coin reward counts up from
// zero over kCountSeconds and pulses while a handful of coins fly from it into the balance counter
// (which ticks up as each lands), then the Next button and the Home link fade in. It only reports
// presses to the flow, which hides it and shows the next page after 0.7 of HiddedPageDelay.
//
// The reward is paid by the flow before the page shows; the count and the flights only animate the
// numbers on the page, so leaving it at any moment loses nothing and pays nothing twice. A tap
// anywhere while the entrance runs (the full-screen SkipRewardCount catcher) finishes it at once:
// the final numbers, the coins landed, the buttons shown. That tap presses nothing else, so NEXT
// still acts once per showing and never before the player has seen it.
#pragma once

#include <functional>
#include <memory>

#include "game/ui/reward_effects.h"
#include "game/ui/ui_fade.h"
#include "game/ui/ui_page.h"
#include "game/ui/ui_scalable_object.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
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

    // How long the reward counts up on the page's entrance.
    static constexpr float kCountSeconds = 1.2f;
    // The balance counter, top left: the balance before the reward until the coins land.
    engine::RectTransform* balanceLabel = nullptr;
    engine::Text* balanceText = nullptr;
    // Where the flying coins start and land.
    engine::RectTransform* rewardCoinIcon = nullptr;
    engine::RectTransform* balanceCoinIcon = nullptr;
    // The full-screen catcher that finishes the entrance; active only while it runs.
    engine::GameObject* skipArea = nullptr;
    CoinFlights coinFlights;
    Confetti confetti;

    // Whether the entrance (title, count, pulse) is still on its way to the buttons.
    bool IsEntranceRunning() const { return skipArea != nullptr && skipAreaActive(); }
    // The catcher's handler: everything at its end state at once.
    void SkipRewardCount();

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
    bool skipAreaActive() const;
    void ShowPlacing();
    void ResetBalance();
    void SetBalance(long long value);
    void OnCoinLanded(int landed);
    void ShowButtons(bool immediately);
    void StopEffects();
    static void Kill(std::shared_ptr<Korvane::TweenCase>& tweenCase);
    void PulseRewardThenShowButtons();

    std::shared_ptr<Korvane::TweenCase> entranceCase_;
    std::shared_ptr<Korvane::TweenCase> countCase_;
    std::shared_ptr<Korvane::TweenCase> pulseCase_;
    std::shared_ptr<Korvane::TweenCase> buttonsCase_;
    std::shared_ptr<Korvane::TweenCase> hideCase_;
    std::shared_ptr<Korvane::TweenCase> balancePop_;
    // The balance before and after the reward, and the coins flying between them.
    long long balanceBefore_ = 0;
    long long balanceAfter_ = 0;
    int flyingCoins_ = 0;
};
