/*
 * Runs the menu page: its animated entrance and exit, the coin and nickname displays, and the
 * hand-over to the match or the store. Show and Hide start the animations of the separate elements
 * together, and delayed calls kept in members finish a hide. Saved preferences are the source for
 * both displays: edits are written there first and the widgets are then refilled from them. Build
 * creates the widgets, and most methods that use one accept that its pointer is still null.
 */
#include "game/ui/ui_main_menu.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/glyph_atlas.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/prefs/prefs_settings.h"
#include "framework/tween/tween.h"
#include "framework/tween/tween_case.h"
#include "framework/tween/tween_extensions.h"
#include "game/characters/player_behaviour.h"
#include "game/flow/game_controller.h"
#include "game/ui/nickname_field_look.h"
#include "game/ui/settings_panel.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_level_number_text.h"
#include "game/ui/ui_store.h"
#include "game/ui/ui_style.h"

using Korvane::Ease;
using Korvane::PrefsSettings;
using Korvane::Tween;
using Korvane::TweenExtensions::DOPingPongScale;
using Korvane::TweenExtensions::DOPushScale;

std::string UIMainMenu::PressRefusal() const {
    // The base page's reason wins; an empty result means there is no objection to the press.
    if (std::string why = UIPage::PressRefusal(); !why.empty()) return why;
    // Another page coming in (the store after a tap on STORE) owns the screen; one on its way out
    // (a result page fading) does not.
    if (UIController::instance == nullptr) return {};
    // The list may hold empty slots, and this page is in no conflict with itself. The first other
    // page that is displayed and not leaving is named as the reason.
    for (const UIPage* page : UIController::instance->pages)
        if (page != nullptr && page != this && page->IsPageDisplayed() && !page->IsPageLeaving())
            return "the page " + page->ClassName() + " is coming in";
    return {};
}

void UIMainMenu::Kill(std::shared_ptr<Korvane::TweenCase>& tweenCase) {
    if (tweenCase != nullptr && tweenCase->isActive) tweenCase->Kill();
    tweenCase.reset();
}

void UIMainMenu::Init() {
    UIPage::Init();
    UpdateCashLabel();
    // The button's left edge lies 155 + 115 = 270 units inside the safe area's right edge, so the
    // default offset of 300 is larger than the distance it has to clear.
    storeButtonRect.Init(STORE_AD_RIGHT_OFFSET_X);
    UpdateNicknameInput();
}

void UIMainMenu::OnEnable() {
    // The callback holds a bare this, so OnDisable has to remove it before the component goes
    // away.
    coinsSubscription_ = GameController::OnCoinsChangedEvent.Add([this] { UpdateCashLabel(); });
}

void UIMainMenu::OnDisable() {
    GameController::OnCoinsChangedEvent.Remove(coinsSubscription_);
    coinsSubscription_ = 0;
}

void UIMainMenu::UpdateCashLabel() {
    if (coinsAmountsText == nullptr) return;
    coinsAmountsText->SetText(std::to_string(PrefsSettings::GetInt(PrefsSettings::Key::Coins)));
}

// Reads the name back from the preferences instead of taking it as a parameter, so a new name must
// be saved before this is called. The player's label is refreshed only when nicknames are in use.
void UIMainMenu::UpdateNicknameInput() {
    if (nicknameInput == nullptr) return;
    if (!GameController::UseNicknames()) {
        nicknameInput->gameObject().SetActive(false);
        return;
    }
    nicknameInput->gameObject().SetActive(true);
    nicknameInput->SetText(PrefsSettings::GetString(PrefsSettings::Key::Nickname));
    PlayerBehaviour::InitNickname();
}

// Works on code points, not bytes, so that a multi-byte character is never split and the length
// limit counts characters. Undrawable characters are dropped before trimming, so a space that
// stood behind one at the start is trimmed too.
std::string UIMainMenu::CleanNickname(const std::string& typed) {
    std::vector<std::uint32_t> kept;
    for (size_t i = 0; i < typed.size();) {
        // NextCodepoint moves i forward itself, which is why the loop header has no increment.
        const std::uint32_t c = engine::GlyphAtlas::NextCodepoint(typed, i);
        if (NicknameRule::FontDraws(c)) kept.push_back(c);
    }
    size_t first = 0, last = kept.size();
    while (first < last && kept[first] == ' ') ++first;
    while (last > first && kept[last - 1] == ' ') --last;
    // The limit is counted from the first kept character, so leading spaces don't use up any of
    // it. If nothing is left, first equals last and the result is empty.
    last = std::min(last, first + static_cast<size_t>(kNicknameMaxLength));
    std::string name;
    for (size_t i = first; i < last; ++i) {
        const std::uint32_t c = kept[i];
        if (c < 0x80) {
            name += static_cast<char>(c);
        } else {
            // Two-byte UTF-8, which covers code points up to 0x7FF, so the font rule must not
            // admit higher ones without a longer form here. For example 0xE9 gives 0xC0 | 3 = 0xC3
            // and then 0x80 | 0x29 = 0xA9.
            name += static_cast<char>(0xC0 | (c >> 6));
            name += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return name;
}

void UIMainMenu::OnNicknameUpdated(const std::string& newName) {
    // The name shows over the player's head: it is kept to what fits and what the font draws, and a
    // player who clears the field gets a guest name back instead of no name at all.
    std::string name = CleanNickname(newName);
    if (name.empty()) name = GameController::NewGuestNickname();
    // Saved before the refresh, because UpdateNicknameInput reads the preference. The field then
    // shows the cleaned or generated name in place of what was typed.
    PrefsSettings::SetString(PrefsSettings::Key::Nickname, name);
    UpdateNicknameInput();
}

void UIMainMenu::Show() {
    if (isPageDisplayed) return;
    Kill(showHideStoreAdButtonDelayTweenCase);
    // Say a hide starts at 0 s and this show comes at 0.3 s: the old timer would still switch the
    // canvas off at 0.55 s, under a menu that counts as displayed.
    Kill(hideCanvasCase_);
    isPageDisplayed = true;
    SetCanvasEnabled(true);
    ShowTapToPlay(false);
    coinsLabel.Show(false, 1.1f);
    nicknameScalable.Show(false, 1.1f);
    storeButtonRect.Show(false);
    UILevelNumberText::Show(false);
    SettingsPanel::ShowPanel(false);
}

void UIMainMenu::ShowImmediately() {
    if (isPageDisplayed) return;
    Kill(showHideStoreAdButtonDelayTweenCase);
    Kill(hideCanvasCase_);
    isPageDisplayed = true;
    SetCanvasEnabled(true);
    ShowTapToPlay(true);
    coinsLabel.Show(true, 1.1f);
    nicknameScalable.Show(true, 1.1f);
    storeButtonRect.Show(true);
    SettingsPanel::ShowPanel(true);
    UILevelNumberText::Show(true);
}

void UIMainMenu::Hide() {
    // The level caption is left alone here because it is shared with the HUD; a caller that wants
    // it gone, such as StoreButton, hides it separately.
    if (!isPageDisplayed) return;
    Kill(showHideStoreAdButtonDelayTweenCase);
    isPageDisplayed = false;
    HideTapToPlayText(false);
    coinsLabel.Hide(false, 1.1f);
    nicknameScalable.Hide(false, 1.1f);
    engine::Ref<UIMainMenu> self(this);
    // The store button leaves 0.1 s after the rest. The handle is kept so that a show within that
    // time can cancel the slide-out.
    showHideStoreAdButtonDelayTweenCase = Tween::DelayedCall(0.1f, [self] {
        if (UIMainMenu* menu = self.get()) menu->storeButtonRect.Hide(false);
    });
    SettingsPanel::HidePanel(false);
    Kill(hideCanvasCase_);
    // The canvas must stay on while the elements animate out, so it is switched off last.
    hideCanvasCase_ = Tween::DelayedCall(HIDDEN_PAGE_DELAY, [self] {
        if (UIMainMenu* menu = self.get()) menu->SetCanvasEnabled(false);
    });
}

void UIMainMenu::HideImmediately() {
    if (!isPageDisplayed) return;
    SetCanvasEnabled(false);
    isPageDisplayed = false;
    SettingsPanel::HidePanel(true);
}

void UIMainMenu::StartTapToPlayPulse() {
    if (tapToPlayRect == nullptr) return;
    // Only one pulse may drive the scale, so any earlier one is stopped before a new one starts.
    Kill(tapToPlayPingPong);
    // Real time: the prompt keeps breathing while the game is paused.
    tapToPlayPingPong =
        DOPingPongScale(*tapToPlayRect, 1.0f, 1.05f, 0.9f, Ease::Type::QuadIn, Ease::Type::QuadOut, true);
}

void UIMainMenu::ShowTapToPlay(bool immediately) {
    if (tapToPlayRect == nullptr) return;
    // Both the pulse and the push animation write this rectangle's scale, so both are stopped
    // before it is set directly.
    Kill(tapToPlayPingPong);
    Kill(tapToPlayScaleCase_);
    if (immediately) {
        tapToPlayRect->SetLocalScale(engine::Vector3(1.0f));
        StartTapToPlayPulse();
        return;
    }
    tapToPlayRect->SetLocalScale(engine::Vector3(0.0f));
    engine::Ref<UIMainMenu> self(this);
    // Grows from 0 to 1.2 in 0.35 s and settles at 1.0 in another 0.2 s. The pulse starts from the
    // completion callback, 0.55 s after the call, when nothing else is changing the scale.
    tapToPlayScaleCase_ =
        DOPushScale(*tapToPlayRect, 1.2f, 1.0f, 0.35f, 0.2f, Ease::Type::CubicOut, Ease::Type::CubicIn);
    tapToPlayScaleCase_->OnComplete([self] {
        if (UIMainMenu* menu = self.get()) menu->StartTapToPlayPulse();
    });
}

void UIMainMenu::HideTapToPlayText(bool immediately) {
    if (tapToPlayRect == nullptr) return;
    Kill(tapToPlayPingPong);
    // A pop-in still running would start the pulse again when it ends.
    Kill(tapToPlayScaleCase_);
    if (immediately) {
        tapToPlayRect->SetLocalScale(engine::Vector3(0.0f));
        return;
    }
    // The reverse of the pop-in: up to 1.2 in 0.2 s, then down to 0 in 0.35 s. The total of 0.55 s
    // equals the default HIDDEN_PAGE_DELAY, so the canvas goes off as the prompt vanishes;
    // lengthening the animation alone would cut it short.
    tapToPlayScaleCase_ =
        DOPushScale(*tapToPlayRect, 1.2f, 0.0f, 0.2f, 0.35f, Ease::Type::CubicOut, Ease::Type::CubicIn);
}

void UIMainMenu::TapToPlayButton() {
    if (!TakePress()) return;
    GameController::OnGameStarted();
    PlayButtonSound();
}

void UIMainMenu::StoreButton() {
    if (!TakePress()) return;
    UIController::HidePage<UIMainMenu>(false);
    UILevelNumberText::Hide(false);
    // The store waits until the menu's exit is over. The callback captures nothing and goes
    // through UIController, so it doesn't depend on this menu still existing.
    Tween::DelayedCall(HIDDEN_PAGE_DELAY, [] { UIController::ShowPage<UIStore>(false); });
    PlayButtonSound();
}

UIMainMenu& UIMainMenu::Build(engine::Transform& rootCanvas) {
    using namespace ui_style;
    engine::RectTransform& pageRect = PageCanvas("MainMenu", rootCanvas);
    auto& menu = pageRect.gameObject().AddComponent<UIMainMenu>();
    menu.MarkOncePerShowing("TapToPlayButton");
    menu.MarkOncePerShowing("StoreButton");

    // The whole screen is the tap-to-play button; every other control lies above it.
    engine::RectTransform& tapArea = Child("TapToPlayButton", pageRect);
    Stretch(tapArea);
    // Invisible, but needed so that the button has something to hit. As the first child it lies
    // beneath the controls added later, which therefore get their own taps.
    tapArea.gameObject().AddComponent<engine::Image>().SetColor({1.0f, 1.0f, 1.0f, 0.0f});
    auto& tapButton = tapArea.gameObject().AddComponent<engine::Button>();
    tapButton.SetTransition(engine::Button::Transition::None);
    tapButton.AddListener("TapToPlayButton", [&menu] { menu.TapToPlayButton(); });

    engine::RectTransform& safe = SafeArea(pageRect);

    engine::RectTransform& prompt = Child("TapToPlay", safe);
    // Centred 420 units above the bottom and 240 high, so it covers heights 300 to 540. The store
    // button ends at 240, which leaves a gap of 60 units.
    Place(prompt, {0.5f, 0.0f}, {0.5f, 0.5f}, {0.0f, 420.0f}, {860.0f, 240.0f});
    engine::Image& promptPill = AddRounded(prompt, kPill, 70.0f);
    promptPill.SetRaycastTarget(false);
    menu.KeepLabelsOff(&promptPill);
    engine::RectTransform& promptLabel = Child("Label", prompt);
    Place(promptLabel, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -20.0f}, {860.0f, 140.0f});
    AddTextShadow(AddText(promptLabel, "TAP TO PLAY", 100), 7.0f);
    engine::RectTransform& hint = Child("Hint", prompt);
    Place(hint, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 22.0f}, {860.0f, 70.0f});
    AddText(hint, "Last one standing wins!", 46, engine::TextAnchor::MiddleCenter, {1.0f, 0.9f, 0.55f, 1.0f});
    // Scale 0 keeps the prompt unseen until ShowTapToPlay raises it; the coin pill and the
    // nickname field start the same way.
    prompt.SetLocalScale(engine::Vector3(0.0f));
    menu.tapToPlayRect = &prompt;

    PillParts coins = MakeCoinPill("CoinsLabel", safe);
    // Each offset is a 40-unit margin plus half the pill's size, because the pivot is in the
    // centre. That puts the centre at (190, -95) from the top left corner and lets the pill scale
    // around its middle.
    Place(*coins.rect, {0.0f, 1.0f}, {0.5f, 0.5f}, {40.0f + 150.0f, -40.0f - 55.0f}, {300.0f, 110.0f});
    coins.rect->SetLocalScale(engine::Vector3(0.0f));
    menu.coinsLabel = UIScalableObject(coins.rect);
    menu.coinsAmountsText = coins.amount;

    engine::RectTransform& nickname = Child("NicknameField", safe);
    PlaceTop(nickname, {0.0f, -340.0f}, {600.0f, 110.0f});
    menu.KeepLabelsOff(&AddRounded(nickname, {1.0f, 1.0f, 1.0f, 0.92f}, 55.0f));
    engine::RectTransform& nicknameTextRect = Child("Text", nickname);
    Stretch(nicknameTextRect, {40.0f, 0.0f}, {-40.0f, 0.0f});
    engine::Text& nicknameText = AddText(nicknameTextRect, "", 56, engine::TextAnchor::MiddleCenter, kInk);
    engine::RectTransform& placeholderRect = Child("Placeholder", nickname);
    Stretch(placeholderRect, {40.0f, 0.0f}, {-40.0f, 0.0f});
    engine::Text& placeholder = AddText(placeholderRect, "Your name", 56, engine::TextAnchor::MiddleCenter,
                                        {0.12f, 0.14f, 0.24f, 0.4f});
    auto& field = nickname.gameObject().AddComponent<engine::InputField>();
    field.SetTextComponent(&nicknameText);
    field.SetPlaceholder(&placeholder);
    // The same limit and character rule as in CleanNickname, applied to the field itself. The
    // cleaning at the end of editing is still needed, as it also trims spaces and detects an empty
    // name.
    field.SetCharacterLimit(kNicknameMaxLength);
    field.SetCharacterFilter(&NicknameRule::FontDraws);
    field.SetCaretBlinkRate(1.6f);
    engine::RectTransform& frame = Child("FocusFrame", nickname);
    // Reaches 10 units beyond the field on every side. Its corner radius grows by the same 10,
    // from 55 to 65, so the ring keeps an even distance around the rounded ends.
    Stretch(frame, {-10.0f, -10.0f}, {10.0f, 10.0f});
    auto& frameImage = AddRounded(frame, kBlue, 65.0f);
    frameImage.SetOutlineOnly(true);
    frameImage.SetRingThickness(8.0f);
    frameImage.SetRaycastTarget(false);
    frame.gameObject().SetActive(false);
    engine::RectTransform& caret = Child("Caret", nicknameTextRect);
    Place(caret, {0.5f, 0.5f}, {0.5f, 0.0f}, {0.0f, 0.0f}, {6.0f, 66.0f});
    AddRounded(caret, kInk, 3.0f).SetRaycastTarget(false);
    caret.gameObject().SetActive(false);
    auto& look = nickname.gameObject().AddComponent<NicknameFieldLook>();
    look.field = &field;
    look.caret = &caret;
    look.focusFrame = &frame;
    field.onEndEdit().Add([&menu](const std::string& text) { menu.OnNicknameUpdated(text); });
    menu.nicknameInput = &field;
    nickname.SetLocalScale(engine::Vector3(0.0f));
    menu.nicknameScalable = UIScalableObject(&nickname);

    // In the bottom bar, right of the prompt's row and below it: the start ring in the middle of the
    // screen stays clear. It slides in from the right edge it is anchored to.
    ButtonParts store = MakeButton("StoreButton", safe, "STORE", kOrange, {230.0f, 200.0f}, 50);
    Place(*store.rect, {1.0f, 0.0f}, {0.5f, 0.5f}, {-40.0f - 115.0f, 40.0f + 100.0f}, {230.0f, 200.0f});
    Place(*store.captionRect, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 16.0f}, {230.0f, 66.0f});
    // A T-shirt: what the store sells (colours and hats), where a bag with a clasp read as a lock.
    engine::RectTransform& shirt = Child("Shirt", *store.rect);
    Place(shirt, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -26.0f}, {120.0f, 100.0f});
    engine::RectTransform& body = Child("Body", shirt);
    Place(body, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 0.0f}, {66.0f, 92.0f});
    AddRounded(body, kWhite, 8.0f).SetRaycastTarget(false);
    for (const float side : {-1.0f, 1.0f}) {
        engine::RectTransform& sleeve = Child("Sleeve", shirt);
        // One pass per sleeve, mirrored by the sign: the left one sits at x = -40 turned by +28
        // degrees, the right one at +40 turned by -28. Both outer ends therefore point downwards.
        Place(sleeve, {0.5f, 1.0f}, {0.5f, 0.5f}, {side * 40.0f, -24.0f}, {46.0f, 34.0f});
        sleeve.SetLocalEulerAngles({0.0f, 0.0f, side * -28.0f});
        AddRounded(sleeve, kWhite, 8.0f).SetRaycastTarget(false);
    }
    engine::RectTransform& collar = Child("Collar", shirt);
    // A disc in the button's own colour that reads as a neck opening. Its lower edge is 19 units
    // below the shirt's top and the body begins 8 below it, so it bites 11 units into the white.
    // It must be added after the body to cover it.
    Place(collar, {0.5f, 1.0f}, {0.5f, 0.5f}, {0.0f, -2.0f}, {34.0f, 34.0f});
    AddCircle(collar, kOrange).SetRaycastTarget(false);
    store.button->AddListener("StoreButton", [&menu] { menu.StoreButton(); });
    menu.storeButtonRect.rect = store.rect;
    menu.storeButtonRect.LoadCurves();
    menu.KeepLabelsOff(store.face);
    menu.KeepLabelsOff(coins.rect->gameObject().GetComponent<engine::Graphic>());

    // Built last, so the panel lies above the other controls in the safe area.
    SettingsPanel::Build(safe);
    return menu;
}
