// The in-game HUD: the coin balance top left, the number of characters still alive top right, and
// the shared level caption. Both labels follow their events while the page object is enabled,
// displayed or not; while the HUD is on screen a change pops its label, and an opponent falling
// out shows a short line under the caption ("Juno fell! 7 left").
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "game/ui/ui_page.h"
#include "game/ui/ui_scalable_object.h"

namespace engine {
class Text;
class Transform;
}  // namespace engine
namespace Korvane {
class TweenCase;
}

class UIGame : public UIPage {
public:
    UIScalableObject coinsLabel;
    engine::Text* cashAmountsText = nullptr;
    UIScalableObject playerAmountsLabel;
    engine::Text* playerAmountsText = nullptr;
    // Written by Hide: the coins label's show-hide duration.
    float HiddenPageDelay = 0.0f;
    float HideDelay() const override { return HiddenPageDelay; }

    void Init() override;
    void Show() override;
    void Hide() override;
    void ShowImmediately() override;
    void HideImmediately() override;

    void UpdateCashLabel();
    void UpdatePlayerAmountsText();

    // The line under the caption, and how long it stays.
    engine::Text* eventText = nullptr;
    static constexpr float kEventSeconds = 1.6f;
    // "<name> fell! <left> left", written over `out` (its room kept).
    static void FellMessage(std::string& out, std::string_view name, int left);

    static UIGame& Build(engine::Transform& rootCanvas);

    void OnEnable() override;
    void OnDisable() override;

private:
    // Pops the label when its page is on screen and the label has finished popping in.
    void Pop(UIScalableObject& label, std::shared_ptr<Korvane::TweenCase>& popCase);
    void AnnounceFallen();

    std::shared_ptr<Korvane::TweenCase> hideCase_;
    std::shared_ptr<Korvane::TweenCase> coinsPop_;
    std::shared_ptr<Korvane::TweenCase> playersPop_;
    std::shared_ptr<Korvane::TweenCase> eventCase_;
    // Opponents already announced as fallen in this match.
    std::vector<const void*> announced_;
    std::string message_;  // the event line's text is written here, its room kept
    engine::SubscriptionId coinsSubscription_ = 0;
    engine::SubscriptionId playersSubscription_ = 0;
};
