/*
 * Keeps the HUD's two counters and its event line in step with the game. Enabling the page
 * subscribes it to the coin and player-count events; each handler rewrites its text only when the
 * number changed, then pops the label, and a changed player count also looks for newly fallen
 * opponents. The isPageDisplayed flag gates the pops and announcements but not the text updates,
 * so the numbers are current when the page appears. Show and Hide are animated, and the canvas
 * goes off only after the labels have had time to leave.
 */
#include "game/ui/ui_game.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "engine/core/game_object.h"
#include "engine/render/text_label_3d.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/prefs/prefs_settings.h"
#include "framework/tween/tween.h"
#include "framework/tween/tween_case.h"
#include "framework/tween/tween_extensions.h"
#include "game/characters/ai_controller.h"
#include "game/characters/enemy_behaviour.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_controller.h"
#include "game/ui/ui_level_number_text.h"
#include "game/ui/ui_style.h"

void UIGame::Init() {
    UIPage::Init();
    // Fills in the saved balance, since the label otherwise changes only on a coin event.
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

void UIGame::Pop(UIScalableObject& label, std::shared_ptr<Korvane::TweenCase>& popCase) {
    engine::RectTransform* rect = label.Rect();
    // A label still growing from scale 0 is left alone, as a second tween on the same scale would
    // fight its entrance. The negated comparison also turns away NaN.
    if (!isPageDisplayed || rect == nullptr || !(rect->localScale().x >= 0.999f)) return;
    // Quick successive changes do not restart the pop; the new number is already in the text.
    if (popCase != nullptr && popCase->isActive) return;
    popCase = Korvane::TweenExtensions::DOPushScale(
        *rect, 1.25f, 1.0f, 0.1f, 0.15f, Korvane::Ease::Type::QuadOut, Korvane::Ease::Type::QuadIn);
}

void UIGame::UpdateCashLabel() {
    if (cashAmountsText == nullptr) return;
    const std::string text =
        std::to_string(Korvane::PrefsSettings::GetInt(Korvane::PrefsSettings::Key::Coins));
    // An event that leaves the number as it was causes neither a text rebuild nor a pop.
    if (text == cashAmountsText->text()) return;
    cashAmountsText->SetText(text);
    Pop(coinsLabel, coinsPop_);
}

void UIGame::UpdatePlayerAmountsText() {
    if (playerAmountsText == nullptr) return;
    const std::string text = std::to_string(LevelController::PlayersAmount());
    if (text == playerAmountsText->text()) return;
    playerAmountsText->SetText(text);
    Pop(playerAmountsLabel, playersPop_);
    AnnounceFallen();
}

void UIGame::FellMessage(std::string& out, std::string_view name, int left) {
    // Room enough for an int, which takes at most 11 characters. to_chars writes no terminating
    // zero, so the returned end pointer sets the length.
    char digits[16];
    out.assign(name);
    out += " fell! ";
    out.append(digits, std::to_chars(digits, digits + sizeof digits, left).ptr);
    out += " left";
}

// The event does not say who fell, so the whole list is searched for dead opponents not yet in
// announced_. If two fell since the last change, both are marked but the line ends up naming the
// later one in the list.
void UIGame::AnnounceFallen() {
    if (!isPageDisplayed || eventText == nullptr) return;
    for (const EnemyBehaviour* enemy : AIController::EnemiesList()) {
        if (enemy == nullptr || !enemy->IsDied()) continue;
        if (std::find(announced_.begin(), announced_.end(), enemy) != announced_.end()) continue;
        announced_.push_back(enemy);
        const std::string_view name = enemy->nicknameText != nullptr
                                          ? std::string_view(enemy->nicknameText->text())
                                          : std::string_view();
        FellMessage(message_, name.empty() ? "An opponent" : name, LevelController::PlayersAmount());
        eventText->SetText(message_);
        eventText->gameObject().SetActive(true);
        // Without this the earlier timer would cut the new line short: with falls at 0 and 1.0
        // seconds, the line would vanish at 1.6 instead of 2.6.
        if (eventCase_ != nullptr && eventCase_->isActive) eventCase_->Kill();
        // The text may be destroyed before the delay ends, so the callback holds a Ref and checks
        // it instead of keeping a raw pointer.
        engine::Ref<engine::Text> text(eventText);
        eventCase_ = Korvane::Tween::DelayedCall(kEventSeconds, [text] {
            if (engine::Text* t = text.get()) t->gameObject().SetActive(false);
        });
    }
}

void UIGame::Show() {
    if (isPageDisplayed) return;
    isPageDisplayed = true;
    // Those who fell before this showing (a revive shows the HUD again) are old news.
    announced_.clear();
    // Each opponent is announced once at most: room for all of them now, none taken mid-match.
    announced_.reserve(AIController::EnemiesList().size());
    // Has to be done before UpdatePlayerAmountsText below, which may call AnnounceFallen with the
    // page already marked as displayed.
    for (const EnemyBehaviour* enemy : AIController::EnemiesList())
        if (enemy != nullptr && enemy->IsDied()) announced_.push_back(enemy);
    if (eventText != nullptr) eventText->gameObject().SetActive(false);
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
    // Stays 0 until the first Hide, so the delay is to be read after the hide has started.
    HiddenPageDelay = coinsLabel.ShowHideDuration();
    if (hideCase_ != nullptr && hideCase_->isActive) hideCase_->Kill();
    engine::Ref<UIGame> self(this);
    // The canvas must keep drawing while the labels shrink. Until this runs the page still counts
    // as displayed, and a Show in that time returns at once.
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
    // The pivot is the centre, so the pill scales about its middle. The offsets are a margin of 40
    // plus half the size: 40 + 150 = 190 across and 40 + 55 = 95 down.
    Place(*coins.rect, {0.0f, 1.0f}, {0.5f, 0.5f}, {40.0f + 150.0f, -40.0f - 55.0f}, {300.0f, 110.0f});
    coins.rect->SetLocalScale(engine::Vector3(0.0f));
    page.coinsLabel = UIScalableObject(coins.rect);
    page.cashAmountsText = coins.amount;

    // Its centre lies 340 left of the safe area's right edge, so at full size the 300-wide pill
    // spans from 490 to 190 units off that edge.
    PillParts players = MakePlayersPill("PlayerAmountsLabel", safe);
    // Left of the corner where the menu's settings gear sits, so the two never cover each other
    // while the menu hands over to the HUD.
    Place(*players.rect, {1.0f, 1.0f}, {0.5f, 0.5f}, {-40.0f - 120.0f - 30.0f - 150.0f, -40.0f - 55.0f},
          {300.0f, 110.0f});
    // Starts at scale 0, so nothing is seen of the pill until a show scales it up.
    players.rect->SetLocalScale(engine::Vector3(0.0f));
    page.playerAmountsLabel = UIScalableObject(players.rect);
    page.playerAmountsText = players.amount;

    engine::RectTransform& event = Child("EventLine", safe);
    PlaceTop(event, {0.0f, -300.0f}, {900.0f, 80.0f});
    page.eventText = &AddText(event, "", 54, engine::TextAnchor::MiddleCenter, kWhite);
    AddTextShadow(*page.eventText, 4.0f);
    event.gameObject().SetActive(false);

    page.KeepLabelsOff(coins.rect->gameObject().GetComponent<engine::Graphic>());
    page.KeepLabelsOff(players.rect->gameObject().GetComponent<engine::Graphic>());
    page.KeepLabelsOff(page.eventText);
    return page;
}
