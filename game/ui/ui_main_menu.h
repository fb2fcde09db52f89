// The main menu, shown while the level waits behind it: coin balance, nickname field, level caption,
// a pulsing tap-to-play prompt, the store button sliding in from the right, and the settings panel.
// Tapping anywhere outside the other controls starts the match through the flow.
//
// Hiding clears the displayed flag at once but keeps the canvas on for HIDDEN_PAGE_DELAY, the time
// the flow waits before it shows the HUD. A show inside that window cancels the pending switch-off
// (and the store button's pending slide-out), so the menu it brings back stays on screen.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/event.h"
#include "game/characters/nickname_rule.h"
#include "game/ui/ui_main_menu_button.h"
#include "game/ui/ui_page.h"
#include "game/ui/ui_scalable_object.h"

namespace engine {
class InputField;
class RectTransform;
class Text;
class Transform;
}  // namespace engine
namespace Korvane {
class TweenCase;
}

class UIMainMenu : public UIPage {
public:
    float HIDDEN_PAGE_DELAY = 0.55f;
    float HideDelay() const override { return HIDDEN_PAGE_DELAY; }
    float STORE_AD_RIGHT_OFFSET_X = 300.0f;

    engine::RectTransform* tapToPlayRect = nullptr;
    engine::InputField* nicknameInput = nullptr;
    UIScalableObject nicknameScalable;
    UIScalableObject coinsLabel;
    engine::Text* coinsAmountsText = nullptr;
    UIMainMenuButton storeButtonRect;
    std::shared_ptr<Korvane::TweenCase> tapToPlayPingPong;
    std::shared_ptr<Korvane::TweenCase> showHideStoreAdButtonDelayTweenCase;

    void Init() override;
    void Show() override;
    void Hide() override;
    void ShowImmediately() override;
    void HideImmediately() override;
    // Also refuses while another page is coming in.
    std::string PressRefusal() const override;

    // The saved coin balance as a plain integer.
    void UpdateCashLabel();
    // Shows the saved nickname (and refreshes the player's name label), or switches the field off
    // when the game runs without nicknames.
    void UpdateNicknameInput();
    void ShowTapToPlay(bool immediately);
    void HideTapToPlayText(bool immediately);

    // Button handlers.
    void TapToPlayButton();
    void StoreButton();
    // The nickname field's end of editing: saves the text cleaned (CleanNickname), or a new guest
    // name when nothing is left of it.
    void OnNicknameUpdated(const std::string& newName);

    static constexpr int kNicknameMaxLength = NicknameRule::kMaxLength;
    // Only characters the font draws, no spaces at the ends, at most kNicknameMaxLength characters.
    static std::string CleanNickname(const std::string& typed);

    // The shipped layout under the scene's root canvas: returns the page on its own canvas.
    static UIMainMenu& Build(engine::Transform& rootCanvas);

    void OnEnable() override;
    void OnDisable() override;

private:
    static void Kill(std::shared_ptr<Korvane::TweenCase>& tweenCase);
    void StartTapToPlayPulse();

    std::shared_ptr<Korvane::TweenCase> tapToPlayScaleCase_;
    std::shared_ptr<Korvane::TweenCase> hideCanvasCase_;
    engine::SubscriptionId coinsSubscription_ = 0;
};
