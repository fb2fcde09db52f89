#include "game/ui/ui_game.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/prefs/prefs_settings.h"
#include "framework/tween/tween.h"
#include "framework/tween/tween_case.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_controller.h"
#include "game/ui/ui_level_number_text.h"
#include "game/ui/ui_style.h"

void UIGame::Init() {
    UIPage::Init();
    UpdateCashLabel();
}

void UIGame::OnEnable() {
    coinsSubscription_ = GameController::OnCoinsChangedEvent.Add([this] { UpdateCashLabel(); });
    playersSubscription_ =
        LevelController::OnPlayerAmountChangedEvent.Add([this] { UpdatePlayerAmountsText(); });
}

void UIGame::OnDisable() {
    GameController::OnCoinsChangedEvent.Remove(coinsSubscription_);
    LevelController::OnPlayerAmountChangedEvent.Remove(playersSubscription_);
    coinsSubscription_ = playersSubscription_ = 0;
}

void UIGame::UpdateCashLabel() {
    if (cashAmountsText == nullptr) return;
    cashAmountsText->SetText(
        std::to_string(Korvane::PrefsSettings::GetInt(Korvane::PrefsSettings::Key::Coins)));
}

void UIGame::UpdatePlayerAmountsText() {
    if (playerAmountsText == nullptr) return;
    playerAmountsText->SetText(std::to_string(LevelController::PlayersAmount()));
}

void UIGame::Show() {
    if (isPageDisplayed) return;
    isPageDisplayed = true;
    SetCanvasEnabled(true);
    UpdatePlayerAmountsText();
    coinsLabel.Show(false, 1.05f);
    playerAmountsLabel.Show(false, 1.05f);
    UILevelNumberText::Show(false);
}

void UIGame::ShowImmediately() {
    if (isPageDisplayed) return;
    isPageDisplayed = true;
    SetCanvasEnabled(true);
    UpdatePlayerAmountsText();
    coinsLabel.Show(true, 1.1f);
    playerAmountsLabel.Show(true, 1.1f);
}

void UIGame::Hide() {
    if (!isPageDisplayed) return;
    coinsLabel.Hide(false, 1.05f);
    playerAmountsLabel.Hide(false, 1.05f);
    UILevelNumberText::Hide(false);
    HiddenPageDelay = coinsLabel.ShowHideDuration();
    if (hideCase_ != nullptr && hideCase_->isActive) hideCase_->Kill();
    engine::Ref<UIGame> self(this);
    hideCase_ = Korvane::Tween::DelayedCall(HiddenPageDelay, [self] {
        if (UIGame* page = self.get()) {
            page->SetCanvasEnabled(false);
            page->isPageDisplayed = false;
        }
    });
}

void UIGame::HideImmediately() {
    if (!isPageDisplayed) return;
    SetCanvasEnabled(false);
    isPageDisplayed = false;
}

UIGame& UIGame::Build(engine::Transform& rootCanvas) {
    using namespace ui_style;
    engine::RectTransform& pageRect = PageCanvas("Game", rootCanvas);
    auto& page = pageRect.gameObject().AddComponent<UIGame>();
    engine::RectTransform& safe = SafeArea(pageRect);

    PillParts coins = MakeCoinPill("CoinsLabel", safe);
    Place(*coins.rect, {0.0f, 1.0f}, {0.5f, 0.5f}, {40.0f + 150.0f, -40.0f - 55.0f}, {300.0f, 110.0f});
    coins.rect->SetLocalScale(engine::Vector3(0.0f));
    page.coinsLabel = UIScalableObject(coins.rect);
    page.cashAmountsText = coins.amount;

    PillParts players = MakePlayersPill("PlayerAmountsLabel", safe);
    // Left of the corner where the menu's settings gear sits, so the two never cover each other
    // while the menu hands over to the HUD.
    Place(*players.rect, {1.0f, 1.0f}, {0.5f, 0.5f}, {-40.0f - 120.0f - 30.0f - 150.0f, -40.0f - 55.0f},
          {300.0f, 110.0f});
    players.rect->SetLocalScale(engine::Vector3(0.0f));
    page.playerAmountsLabel = UIScalableObject(players.rect);
    page.playerAmountsText = players.amount;
    return page;
}
