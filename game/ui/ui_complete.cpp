/*
 * Runs the level-complete page, from its timed entrance to its fade-out. Show chains delayed calls
 * and tweens: title, confetti, counting reward, then coin flights alongside a pulse, and last the
 * buttons. The steps are held in tween handles, so SkipRewardCount can kill the chain and set the
 * end state at once, while ShowImmediately goes straight to that state. The balance on the page
 * only displays coins already credited, and isPageDisplayed guards showing, skipping and hiding.
 */
#include "game/ui/ui_complete.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/audio/audio_controller.h"
#include "framework/tween/tween.h"
#include "framework/tween/tween_case.h"
#include "framework/tween/tween_extensions.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_controller.h"
#include "game/ui/ui_style.h"

using Korvane::Ease;
using Korvane::Tween;

namespace {
// The cast drops the fraction, so a running count of 49.9 shows as +49 and +50 appears only when
// the value reaches it.
std::string WholeCoins(float value) {
    return "+" + std::to_string(static_cast<long long>(value));
}
}  // namespace

// Only a running tween is killed, but the handle is cleared either way, so an empty or finished
// case may be passed too.
void UIComplete::Kill(std::shared_ptr<Korvane::TweenCase>& tweenCase) {
    if (tweenCase != nullptr && tweenCase->isActive) tweenCase->Kill();
    tweenCase.reset();
}

void UIComplete::Show() {
    if (isPageDisplayed) return;
    isPageDisplayed = true;
    SetCanvasEnabled(true);
    ShowPlacing();
    // A show after an interrupted one starts its entrance afresh.
    Kill(entranceCase_);
    Kill(pulseCase_);
    Kill(buttonsCase_);
    StopEffects();
    ResetBalance();
    if (skipArea != nullptr) skipArea->SetActive(true);

    rewardLabel.Hide(true, 1.1f);
    HideHomeButton(true);
    nextButtonRef.Hide(0.0f, true);

    backgroundFade.Show(0.3f, false);
    levelCompleteLabel.Show(false, 1.1f);
    engine::Ref<UIComplete> self(this);
    // Waits as long as the title takes to appear, so the confetti bursts from where the title has
    // landed. Each callback asks the Ref for the page again, because the page may be gone by then.
    entranceCase_ = Tween::DelayedCall(levelCompleteLabel.ShowHideDuration(), [self] {
        UIComplete* page = self.get();
        if (page == nullptr) return;
        if (page->levelCompleteLabel.Rect() != nullptr)
            page->confetti.Burst(page->levelCompleteLabel.Rect()->position());
        page->ShowRewardLabel(LevelController::LevelReward(), false, kCountSeconds, [self] {
            if (UIComplete* p = self.get()) p->PulseRewardThenShowButtons();
        });
    });
}

bool UIComplete::skipAreaActive() const {
    return skipArea->activeSelf();
}

// The current coins already include the reward, so the earlier balance is worked out backwards.
// With 120 coins and a reward of 50 the pill starts at 70; the min keeps it from going below zero,
// so 30 coins with a reward of 50 start at 0.
void UIComplete::ResetBalance() {
    balanceAfter_ = GameController::Coins();
    balanceBefore_ = balanceAfter_ - std::min<long long>(LevelController::LevelRewardCoins(), balanceAfter_);
    flyingCoins_ = CoinFlights::CoinsFor(balanceAfter_ - balanceBefore_);
    SetBalance(balanceBefore_);
}

void UIComplete::SetBalance(long long value) {
    if (balanceText != nullptr) balanceText->SetText(std::to_string(value));
}

void UIComplete::OnCoinLanded(int landed) {
    // Each coin brings its share; the last one brings the exact balance.
    const long long reward = balanceAfter_ - balanceBefore_;
    // With 70 before, a reward of 50 and 8 coins, the third landing shows 70 + 50 * 3 / 8 = 88 in
    // whole numbers, and the eighth shows exactly 120. Testing the count first also keeps a zero
    // flyingCoins_ out of the division.
    SetBalance(landed >= flyingCoins_ ? balanceAfter_ : balanceBefore_ + reward * landed / flyingCoins_);
    if (balanceLabel != nullptr && (balancePop_ == nullptr || !balancePop_->isActive))
        balancePop_ = Korvane::TweenExtensions::DOPushScale(*balanceLabel, 1.18f, 1.0f, 0.06f, 0.12f,
                                                            Ease::Type::QuadOut, Ease::Type::QuadIn);
    if (Korvane::AudioController::audioController() != nullptr)
        Korvane::AudioController::PlaySound(Korvane::AudioController::Sounds().coinSound, 0.6f,
                                            1.0f + 0.04f * static_cast<float>(landed));
}

void UIComplete::StopEffects() {
    coinFlights.Stop();
    confetti.Stop();
    Kill(balancePop_);
    // Killing the pop can leave the pill between sizes, so its scale is put back here.
    if (balanceLabel != nullptr) balanceLabel->SetLocalScale(engine::Vector3(1.0f));
}

// Flights and pulse start together, but only the pulse leads on to the buttons, which don't wait
// for the last coin.
void UIComplete::PulseRewardThenShowButtons() {
    if (rewardLabel.Rect() == nullptr) return;
    if (flyingCoins_ > 0 && rewardCoinIcon != nullptr && balanceCoinIcon != nullptr) {
        engine::Ref<UIComplete> self(this);
        coinFlights.Start(rewardCoinIcon->position(), balanceCoinIcon->position(), flyingCoins_,
                          [self](int landed) {
                              if (UIComplete* p = self.get()) p->OnCoinLanded(landed);
                          });
    } else {
        // With no coins to fly or no icons to fly between, no landing would update the pill, so
        // the final balance is set here.
        SetBalance(balanceAfter_);
    }
    engine::Ref<UIComplete> self(this);
    pulseCase_ = Korvane::TweenExtensions::DOPushScale(*rewardLabel.Rect(), 1.1f, 1.0f, 0.2f, 0.2f,
                                                       Ease::Type::Linear, Ease::Type::Linear);
    pulseCase_->OnComplete([self] {
        UIComplete* page = self.get();
        if (page == nullptr) return;
        // This pause has its own handle, so a skip that comes during it can still cancel it.
        page->buttonsCase_ = Tween::DelayedCall(0.2f, [self] {
            if (UIComplete* p = self.get()) p->ShowButtons(false);
        });
    });
}

void UIComplete::ShowButtons(bool immediately) {
    // The catcher lies over the page's controls, so it must go before the buttons can take taps.
    if (skipArea != nullptr) skipArea->SetActive(false);
    nextButtonRef.Show(0.4f, immediately);
    ShowHomeButton(immediately);
}

// Brings each part to the state the full entrance would have reached. The handles are killed
// first, so no pending step can start the count again or show the buttons a second time.
void UIComplete::SkipRewardCount() {
    if (!isPageDisplayed || !IsEntranceRunning()) return;
    Kill(entranceCase_);
    Kill(countCase_);
    Kill(pulseCase_);
    Kill(buttonsCase_);
    backgroundFade.Show(0.0f, true);
    levelCompleteLabel.Show(true, 1.1f);
    rewardLabel.Show(true, 1.1f);
    if (rewardLabel.Rect() != nullptr) rewardLabel.Rect()->SetLocalScale(engine::Vector3(1.0f));
    if (rewardAmountsText != nullptr) rewardAmountsText->SetText(WholeCoins(LevelController::LevelReward()));
    coinFlights.Finish();
    // Set after the flights finish, so the exact balance stands even when no flight had begun.
    SetBalance(balanceAfter_);
    // A skip before the title had landed still gets its celebration.
    if (!confetti.Running() && levelCompleteLabel.Rect() != nullptr)
        confetti.Burst(levelCompleteLabel.Rect()->position());
    ShowButtons(true);
}

// Counts the label from +0 up to the reward over duration seconds, then calls onComplted. With
// immediately set, the text is written and the callback runs before this returns, and duration
// goes unused.
void UIComplete::ShowRewardLabel(float rewardAmounts, bool immediately, float duration,
                                 std::function<void()> onComplted) {
    rewardLabel.Show(immediately, 1.1f);
    // An earlier count would go on writing to the same text, so it is stopped first.
    Kill(countCase_);
    if (immediately) {
        if (rewardAmountsText != nullptr) rewardAmountsText->SetText("+" + fmt::format("{}", rewardAmounts));
        if (onComplted) onComplted();
        return;
    }
    if (rewardAmountsText != nullptr) rewardAmountsText->SetText(WholeCoins(0.0f));
    engine::Ref<engine::Text> text(rewardAmountsText);
    countCase_ = Tween::DoFloat(0.0f, rewardAmounts, duration, [text](float value) {
        if (engine::Text* t = text.get()) t->SetText(WholeCoins(value));
    });
    // Quick at first, slowing into the final number.
    countCase_->SetEasing(Ease::Type::QuadOut);
    if (onComplted) countCase_->OnComplete(std::move(onComplted));
}

void UIComplete::ShowHomeButton(bool immediately) {
    if (homeButton != nullptr) homeButton->SetInteractable(true);
    homeLabel.Show(0.4f, immediately);
}

void UIComplete::HideHomeButton(bool immediately) {
    if (homeButton != nullptr) homeButton->SetInteractable(false);
    homeLabel.Hide(0.4f, immediately);
}

void UIComplete::ShowImmediately() {
    if (isPageDisplayed) return;
    isPageDisplayed = true;
    SetCanvasEnabled(true);
    ShowPlacing();
    Kill(entranceCase_);
    Kill(pulseCase_);
    Kill(buttonsCase_);
    StopEffects();
    ResetBalance();
    // ResetBalance leaves the pill at the balance before the reward, and no coins fly here to
    // raise it.
    SetBalance(balanceAfter_);
    backgroundFade.Show(0.0f, true);
    ShowRewardLabel(LevelController::LevelReward(), true, 0.3f, nullptr);
    ShowButtons(true);
    levelCompleteLabel.Show(true, 1.1f);
}

void UIComplete::ShowPlacing() {
    if (placingText == nullptr) return;
    const int players = std::max(1, LevelController::initialPlayersAmount);
    placingText->SetText(ui_style::PlacingCaption(std::clamp(1, 1, players), players));
}

// The page still counts as displayed during the 0.25 second fade: the canvas goes off and the flag
// clears only when the delayed call runs. A second Hide in that time kills the pending call and
// starts the wait again.
void UIComplete::Hide() {
    if (!isPageDisplayed) return;
    HiddedPageDelay = 0.25f;
    // Coins still in the air land with the fade; the balance was paid long before.
    coinFlights.Finish();
    if (skipArea != nullptr) skipArea->SetActive(false);
    backgroundFade.Hide(0.25f, false);
    Kill(hideCase_);
    engine::Ref<UIComplete> self(this);
    hideCase_ = Tween::DelayedCall(0.25f, [self] {
        if (UIComplete* page = self.get()) {
            page->SetCanvasEnabled(false);
            page->isPageDisplayed = false;
        }
    });
}

void UIComplete::HideImmediately() {
    if (!isPageDisplayed) return;
    StopEffects();
    SetCanvasEnabled(false);
    isPageDisplayed = false;
}

void UIComplete::NextButton() {
    if (!TakePress()) return;
    GameController::NextLevel();
    PlayButtonSound();
}

void UIComplete::HomeButton() {
    if (!TakePress()) return;
    GameController::OnHomeButtonPressed();
    PlayButtonSound();
}

UIComplete& UIComplete::Build(engine::Transform& rootCanvas) {
    using namespace ui_style;
    engine::RectTransform& pageRect = PageCanvas("Complete", rootCanvas);
    auto& page = pageRect.gameObject().AddComponent<UIComplete>();
    page.MarkOncePerShowing("NextButton");
    page.MarkOncePerShowing("HomeButton");

    // The whole page fades with its background, so hiding it fades everything.
    const ResultFrame frame = MakeResultFrame(pageRect, "LevelCompleteLabel", "COMPLETE!", kGold);
    page.backgroundFade = UIFade(frame.fade);
    engine::RectTransform& safe = *frame.safe;
    page.levelCompleteLabel = UIScalableObject(frame.title);
    page.placingText = frame.placing;

    engine::RectTransform& reward = Child("RewardLabel", safe);
    PlaceCentre(reward, {0.0f, 80.0f}, {560.0f, 170.0f});
    // Nearly opaque: the player's model stands right behind it.
    AddRounded(reward, {kPill.r, kPill.g, kPill.b, 0.92f}, 85.0f).SetRaycastTarget(false);
    engine::RectTransform& coin = MakeCoinIcon(reward, 120.0f);
    // The icon spans 35 to 155 from the label's left edge (95 plus or minus 60), and the amount's
    // area starts at 170, which leaves a gap of 15 units.
    Place(coin, {0.0f, 0.5f}, {0.5f, 0.5f}, {95.0f, 0.0f}, {120.0f, 120.0f});
    page.rewardCoinIcon = &coin;
    engine::RectTransform& amount = Child("Amount", reward);
    Stretch(amount, {170.0f, 0.0f}, {-30.0f, 0.0f});
    page.rewardAmountsText = &AddText(amount, "+0", 100, engine::TextAnchor::MiddleCenter, kGold);
    AddTextShadow(*page.rewardAmountsText, 6.0f);
    reward.SetLocalScale(engine::Vector3(0.0f));
    page.rewardLabel = UIScalableObject(&reward);

    ButtonParts next = MakeButton("NextButton", safe, "NEXT", kGreen, {640.0f, 190.0f}, 88);
    PlaceCentre(*next.rect, {0.0f, -300.0f}, {640.0f, 190.0f});
    page.nextButtonRef = UIFade(&next.rect->gameObject().AddComponent<engine::CanvasGroup>());
    next.button->AddListener("NextButton", [&page] { page.NextButton(); });

    engine::RectTransform& home = Child("HomeButton", safe);
    PlaceCentre(home, {0.0f, -520.0f}, {420.0f, 120.0f});
    auto& homeImage = AddRounded(home, {1.0f, 1.0f, 1.0f, 0.16f}, 60.0f);
    auto& homeButton = home.gameObject().AddComponent<engine::Button>();
    homeButton.SetTargetGraphic(&homeImage);
    engine::RectTransform& homeCaption = Child("Caption", home);
    Stretch(homeCaption);
    AddTextShadow(AddText(homeCaption, "HOME", 64), 4.0f);
    page.homeLabel = UIFade(&home.gameObject().AddComponent<engine::CanvasGroup>());
    page.homeButton = &homeButton;
    homeButton.AddListener("HomeButton", [&page] { page.HomeButton(); });

    // The balance where the HUD and the menu keep it, so the coins fly to a place the player knows.
    PillParts balance = MakeCoinPill("CoinsLabel", safe);
    // The offset leads to the pill's centre: a margin of 40 plus half of its 300 by 110 size, so
    // its edges sit 40 units from the top and left of the safe area.
    Place(*balance.rect, {0.0f, 1.0f}, {0.5f, 0.5f}, {40.0f + 150.0f, -40.0f - 55.0f}, {300.0f, 110.0f});
    page.balanceLabel = balance.rect;
    page.balanceText = balance.amount;
    page.balanceCoinIcon = engine::RectTransform::Of(balance.rect->Find("CoinIcon"));

    // Over the page's controls: the effects, then the catcher that takes a tap during the entrance.
    engine::Transform& content = frame.fade->transform();
    engine::RectTransform& effects = Child("Effects", content);
    Stretch(effects);
    page.confetti.Build(effects);
    page.coinFlights.Build(effects);
    engine::RectTransform& skip = Child("SkipRewardCount", content);
    Stretch(skip);
    auto& catcher = AddRounded(skip, {0.0f, 0.0f, 0.0f, 0.0f}, 0.0f);
    auto& skipButton = skip.gameObject().AddComponent<engine::Button>();
    skipButton.SetTargetGraphic(&catcher);
    skipButton.SetTransition(engine::Button::Transition::None);
    skipButton.AddListener("SkipRewardCount", [&page] { page.SkipRewardCount(); });
    // Off until Show turns it on, so it takes no taps on a page shown by ShowImmediately.
    skip.gameObject().SetActive(false);
    page.skipArea = &skip.gameObject();
    return page;
}
