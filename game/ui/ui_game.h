// The in-game HUD: the coin balance top left, the number of characters still alive top right, and
// the shared level caption. Both labels follow their events while the page object is enabled,
// displayed or not.
#pragma once

#include <memory>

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

    static UIGame& Build(engine::Transform& rootCanvas);

    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<Korvane::TweenCase> hideCase_;
    engine::SubscriptionId coinsSubscription_ = 0;
    engine::SubscriptionId playersSubscription_ = 0;
};
