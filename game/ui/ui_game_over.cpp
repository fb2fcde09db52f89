/*
 * Builds the page shown after a lost match and times its entrance, its exit and the presses on its
 * two buttons. Show puts the content back to hidden, then a chain of delayed calls brings in the
 * title, the Continue button with its pulse and the decline link. Handles to the entrance, pulse
 * and hide steps are kept in members, so that a later call can stop them. Build creates the
 * widgets and stores the pointers that the other methods work on.
 */
#include "game/ui/ui_game_over.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/tween/tween.h"
#include "framework/tween/tween_case.h"
#include "framework/tween/tween_extensions.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_controller.h"
#include "game/ui/ui_style.h"

using Korvane::Ease;
using Korvane::Tween;

// Takes the handle by reference: a running tween is stopped and the caller's member ends up null
// either way, so a handle that was never set, or was killed before, needs no check by the caller.
void UIGameOver::Kill(std::shared_ptr<Korvane::TweenCase>& tweenCase) {
    if (tweenCase != nullptr && tweenCase->isActive) tweenCase->Kill();
    tweenCase.reset();
}

// The tappable area and its caption are sibling objects, so neither follows the other's active
// state. Switching only one would leave an invisible button or a caption that ignores taps.
void UIGameOver::SetNoThanksActive(bool active) {
    if (noThanksButton != nullptr) noThanksButton->gameObject().SetActive(active);
    if (noThanksText != nullptr) noThanksText->SetActive(active);
}

void UIGameOver::ShowNoThanksButton(float delayToShow, bool immediately) {
    if (immediately) {
        SetNoThanksActive(true);
        return;
    }
    engine::Ref<UIGameOver> self(this);
    // The delay can outlast the page, so the callback reaches it through a Ref and does nothing
    // when that yields null.
    Tween::DelayedCall(delayToShow, [self] {
        if (UIGameOver* page = self.get()) page->SetNoThanksActive(true);
    });
}

void UIGameOver::HideNoThanksButton() {
    SetNoThanksActive(false);
}

void UIGameOver::StartContinuePulse() {
    Kill(continuePingPongCase);
    if (continueButton.Rect() == nullptr) return;
    continuePingPongCase = Korvane::TweenExtensions::DOPingPongScale(
        *continueButton.Rect(), 1.0f, 1.05f, 0.9f, Ease::Type::QuadIn, Ease::Type::QuadOut, true);
}

void UIGameOver::StopContinuePulse() {
    Kill(continuePingPongCase);
}

void UIGameOver::Show() {
    if (isPageDisplayed) return;
    isPageDisplayed = true;
    SetCanvasEnabled(true);
    ShowPlacing();
    // Whatever an earlier, interrupted show left running starts afresh.
    Kill(entranceCase_);
    Kill(pulseStartCase_);
    StopContinuePulse();

    // Title, button and link are hidden without animation, so the entrance starts from the same
    // state on every show. Only the background begins to appear at once.
    levelFailed.Hide(true, 1.1f);
    continueButton.Hide(true, 1.1f);
    HideNoThanksButton();
    backgroundFade.Show(0.3f, false);

    engine::Ref<UIGameOver> self(this);
    // With the default noThanksDelay, the title and Continue button start at 0.24 s and the link
    // is switched on at 0.24 + 2.0 = 2.24 s.
    entranceCase_ = Tween::DelayedCall(0.24f, [self] {
        UIGameOver* page = self.get();
        if (page == nullptr) return;
        page->levelFailed.Show(false, 1.1f);
        page->ShowNoThanksButton(page->noThanksDelay, false);
        page->continueButton.Show(false, 1.05f);
        // The pulse waits for the pop-in to end because both drive the same button's scale. This
        // step is created inside the first callback, so killing entranceCase_ before 0.24 s also
        // keeps this one from being scheduled.
        page->pulseStartCase_ = Tween::DelayedCall(page->continueButton.ShowHideDuration(), [self] {
            if (UIGameOver* p = self.get()) p->StartContinuePulse();
        });
    });
}

void UIGameOver::ShowImmediately() {
    if (isPageDisplayed) return;
    isPageDisplayed = true;
    SetCanvasEnabled(true);
    ShowPlacing();
    Kill(entranceCase_);
    Kill(pulseStartCase_);
    backgroundFade.Show(0.0f, true);
    levelFailed.Show(true, 1.1f);
    // The link is delayed on this path too, but for half the time: 0.5 * 2.0 = 1.0 s by default.
    ShowNoThanksButton(0.5f * noThanksDelay, false);
    StartContinuePulse();
    continueButton.Show(true, 1.1f);
}

void UIGameOver::ShowPlacing() {
    if (placingText == nullptr) return;
    // At least 1, because std::clamp needs its upper bound to be no lower than its lower one. With
    // 11 initial players and PlayersAmount() at 4 the placing is 5 of 11; at 11 the sum of 12 is
    // clamped to 11.
    const int players = std::max(1, LevelController::initialPlayersAmount);
    placingText->SetText(
        ui_style::PlacingCaption(std::clamp(LevelController::PlayersAmount() + 1, 1, players), players));
}

void UIGameOver::Hide() {
    if (!isPageDisplayed) return;
    // HideDelay() returns this value, so it must stay equal to the fade time and to the timer
    // below.
    HiddenPageDelay = 0.3f;
    backgroundFade.Hide(0.3f, false);
    // The displayed flag stays set until the timer fires, so a second Hide during the fade gets
    // past the guard. Replacing the timer leaves one pending switch-off, counted from the latest
    // call.
    Kill(hideCase_);
    engine::Ref<UIGameOver> self(this);
    hideCase_ = Tween::DelayedCall(0.3f, [self] {
        if (UIGameOver* page = self.get()) {
            page->SetCanvasEnabled(false);
            page->isPageDisplayed = false;
            page->StopContinuePulse();
        }
    });
}

void UIGameOver::HideImmediately() {
    if (!isPageDisplayed) return;
    SetCanvasEnabled(false);
    isPageDisplayed = false;
    StopContinuePulse();
}

// The flow is told first and the click sound follows. A press that TakePress refuses causes
// neither; NoThanksButton works the same way.
void UIGameOver::ContinueButton() {
    if (!TakePress()) return;
    GameController::OnContinueButtonPressed();
    PlayButtonSound();
}

void UIGameOver::NoThanksButton() {
    if (!TakePress()) return;
    GameController::OnNoThanksButtonPressed();
    PlayButtonSound();
}

UIGameOver& UIGameOver::Build(engine::Transform& rootCanvas) {
    using namespace ui_style;
    engine::RectTransform& pageRect = PageCanvas("GameOver", rootCanvas);
    auto& page = pageRect.gameObject().AddComponent<UIGameOver>();
    page.MarkOncePerShowing("ContinueButton");
    page.MarkOncePerShowing("NoThanksButton");

    // The whole page fades with its background, so hiding it fades everything.
    const ResultFrame frame = MakeResultFrame(pageRect, "LevelFailed", "FAILED", kRed);
    page.backgroundFade = UIFade(frame.fade);
    engine::RectTransform& safe = *frame.safe;
    page.levelFailed = UIScalableObject(frame.title);
    page.placingText = frame.placing;

    ButtonParts cont = MakeButton("ContinueButton", safe, "CONTINUE", kGreen, {700.0f, 210.0f}, 76);
    PlaceCentre(*cont.rect, {0.0f, -120.0f}, {700.0f, 210.0f});
    // Shifted 60 units right of centre to make room for the play sign at the button's left end.
    Place(*cont.captionRect, {0.5f, 0.5f}, {0.5f, 0.5f}, {60.0f, 22.0f}, {540.0f, 110.0f});
    engine::RectTransform& adNote = Child("AdNote", *cont.rect);
    Place(adNote, {0.5f, 0.0f}, {0.5f, 0.0f}, {60.0f, 24.0f}, {540.0f, 56.0f});
    AddText(adNote, "watch a video", 42, engine::TextAnchor::MiddleCenter, {1.0f, 1.0f, 1.0f, 0.9f});
    // A play sign: a white disc and a green triangle (a turned square with its left half covered).
    engine::RectTransform& play = Child("PlayIcon", *cont.rect);
    Place(play, {0.0f, 0.5f}, {0.5f, 0.5f}, {95.0f, 0.0f}, {110.0f, 110.0f});
    AddCircle(play, kWhite).SetRaycastTarget(false);
    engine::RectTransform& wedge = Child("Wedge", play);
    Place(wedge, {0.5f, 0.5f}, {0.5f, 0.5f}, {-6.0f, 0.0f}, {44.0f, 44.0f});
    wedge.SetLocalEulerAngles({0.0f, 0.0f, 45.0f});
    AddRounded(wedge, kGreen, 6.0f).SetRaycastTarget(false);
    engine::RectTransform& cut = Child("Cut", play);
    // The pivot is on the right edge, so this white cover spans x from -42 to -6. The turned
    // 44-unit square reaches about 31 units each way from x = -6, which leaves a triangle from -6
    // to about 25. The cover has to come after the wedge to be drawn over it, and its corners,
    // about 54.7 units from the centre, stay inside the disc's radius of 55.
    Place(cut, {0.5f, 0.5f}, {1.0f, 0.5f}, {-6.0f, 0.0f}, {36.0f, 70.0f});
    AddRounded(cut, kWhite, 0.0f).SetRaycastTarget(false);
    cont.button->AddListener("ContinueButton", [&page] { page.ContinueButton(); });
    cont.rect->SetLocalScale(engine::Vector3(0.0f));
    page.continueButton = UIScalableObject(cont.rect);

    engine::RectTransform& noThanks = Child("NoThanksButton", safe);
    PlaceCentre(noThanks, {0.0f, -420.0f}, {520.0f, 120.0f});
    auto& hitArea = noThanks.gameObject().AddComponent<engine::Image>();
    // Fully transparent: the image only gives the button an area to be hit, while the visible
    // words are a separate object placed over the same rectangle.
    hitArea.SetColor({1.0f, 1.0f, 1.0f, 0.0f});
    auto& noThanksButton = noThanks.gameObject().AddComponent<engine::Button>();
    noThanksButton.SetTransition(engine::Button::Transition::None);
    noThanksButton.AddListener("NoThanksButton", [&page] { page.NoThanksButton(); });
    page.noThanksButton = &noThanksButton;

    engine::RectTransform& noThanksCaption = Child("NoThanksText", safe);
    PlaceCentre(noThanksCaption, {0.0f, -420.0f}, {520.0f, 120.0f});
    AddText(noThanksCaption, "No, thanks", 60, engine::TextAnchor::MiddleCenter, {1.0f, 1.0f, 1.0f, 0.75f});
    page.noThanksText = &noThanksCaption.gameObject();

    noThanks.gameObject().SetActive(false);
    noThanksCaption.gameObject().SetActive(false);
    return page;
}
