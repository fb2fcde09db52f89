// A small pop-up that shows one short text over everything and goes away by itself: the game's
// only way of telling the player about a failure ("Network error. Please try again later").
// It pops (0.2 s grow to 1.1, 0.05 s settle), holds 0.4 s and fades out in 0.5 s, every step
// scaled by the caller's time multiplier and run on unscaled time, so it plays while the game is
// paused. A new message restarts the whole sequence with the new text (the last one wins); a tap on
// the text fades it out in 0.3 s. When its animation is removed from outside (a scene load removes
// every running case) the message goes away rather than stay up.
#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {
class CanvasGroup;
class Image;
class RectTransform;
class Template;
class Text;
}  // namespace engine

namespace Korvane {

class TweenCase;

class FloatingMessage : public engine::Behaviour {
public:
    static constexpr const char* kTemplateName = "Floating Message Canvas";
    // Seconds from ShowMessage (time multiplier 1) until the window starts to fade: how long a
    // caller that wants its message read keeps the screen under it.
    static constexpr float kReadSeconds = 0.65f;

    // Makes this the active popup and listens for taps on the text. Called once by the start-up
    // module.
    void Init();

    // Before Init this only logs (the message itself, then an error).
    static void ShowMessage(const std::string& message, float timeMultiplier = 1.0f);
    void OnPanelClick();

    // The active popup, or nullptr.
    static FloatingMessage* floatingMessage();

    // Authored parts.
    engine::RectTransform* windowRectTransform() const { return windowRectTransform_; }
    void SetWindowRectTransform(engine::RectTransform* rect) { windowRectTransform_ = rect; }
    engine::CanvasGroup* windowCanvasGroup() const { return windowCanvasGroup_; }
    void SetWindowCanvasGroup(engine::CanvasGroup* group) { windowCanvasGroup_ = group; }
    engine::Text* floatingText() const { return floatingText_; }
    void SetFloatingText(engine::Text* text) { floatingText_ = text; }
    engine::Image* panelImage() const { return panelImage_; }
    void SetPanelImage(engine::Image* image) { panelImage_ = image; }
    const engine::Vector2& panelPadding() const { return panelPadding_; }
    void SetPanelPadding(const engine::Vector2& padding) { panelPadding_ = padding; }
    // The step of the show or dismiss animation that runs now.
    const std::shared_ptr<TweenCase>& animationTweenCase() const { return animationTweenCase_; }

    // The shipped look: its own overlay canvas, a dark rounded panel and white text.
    static engine::Template MakeTemplate();
    // Registers MakeTemplate() under kTemplateName in the running world.
    static void RegisterTemplate();

    void LateUpdate() override;
    void OnDestroy() override;

private:
    void KillAnimation();
    void Show(const std::string& message, float timeMultiplier);
    void Hold(float timeMultiplier);
    void FitPanel();
    void Hide();

    engine::RectTransform* windowRectTransform_ = nullptr;
    engine::CanvasGroup* windowCanvasGroup_ = nullptr;
    engine::Text* floatingText_ = nullptr;
    engine::Image* panelImage_ = nullptr;
    engine::Vector2 panelPadding_{60.0f, 40.0f};
    std::shared_ptr<TweenCase> animationTweenCase_;
};

}  // namespace Korvane
