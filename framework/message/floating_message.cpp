/*
 * Shows one message at a time in a pop-up window that is reused. ShowMessage finds the popup that
 * Init made active, and Show starts a chain of tween steps (pop, settle, hold, fade) in which each
 * completion starts the next and the last one hides the window. animationTweenCase_ holds the
 * current step: Show and OnPanelClick kill it before starting another, and LateUpdate watches it
 * for a chain that broke off. Init must run before messages can appear.
 */
#include "framework/message/floating_message.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/template.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/tween/ease.h"
#include "framework/tween/tween.h"
#include "framework/tween/tween_case.h"
#include "framework/tween/tween_extensions.h"

namespace Korvane {

namespace {
constexpr float kPopScale = 1.1f;
constexpr float kPopTime = 0.2f;
constexpr float kSettleTime = 0.05f;
constexpr float kHoldTime = 0.4f;
constexpr float kFadeTime = 0.5f;
constexpr float kTapFadeTime = 0.3f;
// Ties the public reading time to the steps before the fade, 0.2 + 0.05 + 0.4 = 0.65 s; changing
// one side without the other stops the build.
static_assert(FloatingMessage::kReadSeconds == kPopTime + kSettleTime + kHoldTime);
// Above the game's pages, below the scene loader's fade.
constexpr int kSortingOrder = 900;

// Returns a reference so that callers can also replace the pointer. The first call registers one
// reset handler, which clears the pointer when the engine resets its statics.
FloatingMessage*& Active() {
    static FloatingMessage* active = nullptr;
    static const bool registered = [] {
        engine::StaticReset::Register([] { active = nullptr; });
        return true;
    }();
    (void)registered;
    return active;
}

engine::RectTransform& Rect(engine::GameObject& go) {
    return static_cast<engine::RectTransform&>(go.transform());
}
}  // namespace

FloatingMessage* FloatingMessage::floatingMessage() {
    return Active();
}

void FloatingMessage::Init() {
    // Set before the text check, so a popup without text still becomes active; Show then logs
    // instead of displaying.
    Active() = this;
    if (floatingText_ == nullptr) {
        engine::Log::Error("[Floating Message]: The message text is not set; taps cannot dismiss the window");
        return;
    }
    engine::GameObject& textObject = floatingText_->gameObject();
    engine::EventTrigger* trigger = textObject.GetComponent<engine::EventTrigger>();
    if (trigger == nullptr) trigger = &textObject.AddComponent<engine::EventTrigger>();
    // Every call adds another listener, so Init should run once per popup.
    trigger->pointerClick().Add([this](engine::PointerEventData&) { OnPanelClick(); });
}

void FloatingMessage::OnDestroy() {
    KillAnimation();
    // A newer popup may already be active, and destroying this one must not clear it.
    if (Active() == this) Active() = nullptr;
}

void FloatingMessage::ShowMessage(const std::string& message, float timeMultiplier) {
    FloatingMessage* popup = Active();
    if (popup == nullptr) {
        engine::Log::Info("[Floating Message]: " + message);
        engine::Log::Error(
            "[Floating Message]: ShowMessage() method has called, but module isn't initialized! Add Floating "
            "Message module to Project Init Settings.");
        return;
    }
    popup->Show(message, timeMultiplier);
}

void FloatingMessage::LateUpdate() {
    // While the window shows, one step of its animation is always running: each step starts the next
    // inside its own completion. A step that ended without completing was removed from outside (a
    // scene load removes every case), and the message would stay up for good: it goes away instead.
    if (windowRectTransform_ == nullptr || !windowRectTransform_->gameObject().activeSelf()) return;
    if (animationTweenCase_ != nullptr && !animationTweenCase_->isActive && !animationTweenCase_->isCompleted)
        Hide();
}

void FloatingMessage::KillAnimation() {
    // LateUpdate hides the window if the stored step is inactive and not completed, so callers
    // that keep the window up store a new step right after this.
    if (animationTweenCase_ != nullptr && !animationTweenCase_->isCompleted) animationTweenCase_->Kill();
}

void FloatingMessage::Show(const std::string& message, float m) {
    // panelImage_ is not required here: without it FitPanel does nothing and the text shows
    // without a fitted panel.
    if (windowRectTransform_ == nullptr || windowCanvasGroup_ == nullptr || floatingText_ == nullptr) {
        engine::Log::Error("[Floating Message]: The window is not set up; message not shown: " + message);
        return;
    }
    KillAnimation();
    floatingText_->SetText(message);
    // The text's size follows its content only after a layout pass.
    Tween::NextFrame([this] { FitPanel(); }, 1, false, TweenType::PerFrame);

    windowRectTransform_->gameObject().SetActive(true);
    // Scale and alpha are reset because the previous message may have been stopped partway through
    // its pop or its fade.
    windowRectTransform_->SetLocalScale(engine::Vector3(0.0f));
    windowCanvasGroup_->SetAlpha(1.0f);

    // window refers to the transform itself, so the completion can use it after Show has returned.
    engine::Transform& window = *windowRectTransform_;
    // With m = 2 the four steps take 0.4, 0.1, 0.8 and 1 s.
    animationTweenCase_ = TweenExtensions::DOScale(window, kPopScale, kPopTime * m, true)
                              ->SetEasing(Ease::Type::CircOut)
                              ->OnComplete([this, &window, m] {
                                  animationTweenCase_ =
                                      TweenExtensions::DOScale(window, 1.0f, kSettleTime * m, true)
                                          ->SetEasing(Ease::Type::Linear)
                                          ->OnComplete([this, m] { Hold(m); });
                              });
}

void FloatingMessage::Hold(float m) {
    // The fade stores its own step. When it runs inside DelayedCall, that step must survive, hence
    // the test of the returned case below.
    auto fadeOut = [this, m] {
        animationTweenCase_ = TweenExtensions::DOFade(*windowCanvasGroup_, 0.0f, kFadeTime * m, true)
                                  ->SetEasing(Ease::Type::CircOut)
                                  ->OnComplete([this] { Hide(); });
    };
    // A zero hold runs the fade inside DelayedCall, which then returns no case.
    if (auto hold = Tween::DelayedCall(kHoldTime * m, fadeOut, true)) animationTweenCase_ = std::move(hold);
}

void FloatingMessage::FitPanel() {
    if (floatingText_ == nullptr || panelImage_ == nullptr) return;
    auto& textRect = floatingText_->rectTransform();
    // sizeDelta is read below, so the text must be laid out first; a 400 by 50 text with padding
    // 60 by 40 gives a 460 by 90 panel.
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(textRect);
    auto& panelRect = panelImage_->rectTransform();
    panelRect.SetAnchoredPosition(textRect.anchoredPosition());
    panelRect.SetSizeDelta(textRect.sizeDelta() + panelPadding_);
}

void FloatingMessage::OnPanelClick() {
    if (windowCanvasGroup_ == nullptr) return;
    // The running step is killed first so that the normal chain cannot go on beside this fade,
    // whose length ignores the time multiplier.
    KillAnimation();
    animationTweenCase_ = TweenExtensions::DOFade(*windowCanvasGroup_, 0.0f, kTapFadeTime, true)
                              ->SetEasing(Ease::Type::CircOut)
                              ->OnComplete([this] { Hide(); });
}

void FloatingMessage::Hide() {
    // Only the window is switched off; in the shipped template this component sits on the parent
    // canvas object and stays ready for the next message.
    if (windowRectTransform_ != nullptr) windowRectTransform_->gameObject().SetActive(false);
}

engine::Template FloatingMessage::MakeTemplate() {
    return engine::Template(kTemplateName, [](engine::Transform* parent) -> engine::GameObject& {
        engine::GameObject& root =
            engine::GameObject::CreateWith<engine::RectTransform>(kTemplateName, parent);
        auto& canvas = root.AddComponent<engine::Canvas>();
        canvas.SetSortingOrder(kSortingOrder);
        root.AddComponent<engine::CanvasScaler>().SetMatchWidthOrHeight(0.5f);

        engine::GameObject& window =
            engine::GameObject::CreateWith<engine::RectTransform>("Window", &root.transform());
        auto& group = window.AddComponent<engine::CanvasGroup>();

        engine::GameObject& panel =
            engine::GameObject::CreateWith<engine::RectTransform>("Panel", &window.transform());
        auto& image = panel.AddComponent<engine::Image>();
        image.SetShape(engine::ImageShape::RoundedRectangle);
        image.SetCornerRadius(28.0f);
        image.SetColor({0.08f, 0.09f, 0.12f, 0.88f});
        // Only the text listens for taps, so the panel must not catch them.
        image.SetRaycastTarget(false);

        engine::GameObject& textObject =
            engine::GameObject::CreateWith<engine::RectTransform>("FloatingText", &window.transform());
        auto& text = textObject.AddComponent<engine::Text>();
        text.SetFontSize(46);
        text.SetAlignment(engine::TextAnchor::MiddleCenter);
        text.SetHorizontalOverflow(engine::HorizontalWrapMode::Overflow);
        text.SetVerticalOverflow(engine::VerticalWrapMode::Overflow);
        text.SetColor(engine::Color::white());
        // The fitter sizes the text rect to its content, which FitPanel relies on.
        auto& fitter = textObject.AddComponent<engine::ContentSizeFitter>();
        fitter.SetHorizontalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
        fitter.SetVerticalFit(engine::ContentSizeFitter::FitMode::PreferredSize);

        auto& message = root.AddComponent<FloatingMessage>();
        message.SetWindowRectTransform(&Rect(window));
        message.SetWindowCanvasGroup(&group);
        message.SetFloatingText(&text);
        message.SetPanelImage(&image);
        message.SetPanelPadding({60.0f, 40.0f});
        // Starts hidden; Show switches it on.
        window.SetActive(false);
        return root;
    });
}

void FloatingMessage::RegisterTemplate() {
    engine::Templates::Register(MakeTemplate());
}

}  // namespace Korvane
