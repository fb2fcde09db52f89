/*
 * Keeps one shared level caption in step with the saved level and scales it in and out. Awake
 * publishes the component and its text through static members, which the static Show and Hide use,
 * so callers need no reference to the caption. The text is refreshed once in Start and again on
 * each level change while the component is enabled.
 */
#include "game/ui/ui_level_number_text.h"

#include <fmt/format.h>

#include <cstdint>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/prefs/prefs_settings.h"
#include "game/flow/game_controller.h"
#include "game/ui/ui_style.h"

UILevelNumberText* UILevelNumberText::instance = nullptr;
engine::Text* UILevelNumberText::levelNumberText = nullptr;
bool UILevelNumberText::IsDisplayed = false;

namespace {
// The constant exists for its initialiser, which registers the reset during static initialisation.
// Without the reset these statics could keep pointing at objects of a world that is gone.
const bool kResetRegistered = [] {
    engine::StaticReset::Register([] {
        UILevelNumberText::instance = nullptr;
        UILevelNumberText::levelNumberText = nullptr;
        UILevelNumberText::IsDisplayed = false;
    });
    return true;
}();
}  // namespace

::UIScalableObject* UILevelNumberText::UIScalableObject() {
    return instance != nullptr ? &instance->uIScalableObject : nullptr;
}

void UILevelNumberText::Awake() {
    instance = this;
    levelNumberText = GetComponent<engine::Text>();
    if (levelNumberText == nullptr)
        engine::Log::Error("[UILevelNumberText]: the caption has no text element");
}

void UILevelNumberText::Start() {
    UpdateLevelNumber();
}

void UILevelNumberText::OnEnable() {
    // The callback captures a bare this, so the subscription must not outlive the component;
    // OnDisable removes it by the stored id.
    levelChangedSubscription_ = GameController::OnLevelChangedEvent.Add([this] { UpdateLevelNumber(); });
}

void UILevelNumberText::OnDisable() {
    GameController::OnLevelChangedEvent.Remove(levelChangedSubscription_);
    levelChangedSubscription_ = 0;
}

void UILevelNumberText::OnDestroy() {
    // A newer caption may already have taken over in Awake. Then the old one must leave the
    // statics alone, or it would wipe its successor's.
    if (instance != this) return;
    instance = nullptr;
    levelNumberText = nullptr;
    IsDisplayed = false;
}

void UILevelNumberText::UpdateLevelNumber() {
    if (levelNumberText == nullptr) return;
    // The saved id counts from zero, so 2 gives "LEVEL 3". Widening before the addition keeps the
    // largest 32-bit value from overflowing: 2147483647 becomes 2147483648.
    const std::int64_t level =
        std::int64_t{Korvane::PrefsSettings::GetInt(Korvane::PrefsSettings::Key::LevelId)} + 1;
    levelNumberText->SetText(fmt::format(LEVEL_LABEL, level));
}

void UILevelNumberText::Show(bool immediately) {
    if (IsDisplayed || instance == nullptr) return;
    IsDisplayed = true;
    if (levelNumberText != nullptr) levelNumberText->SetEnabled(true);
    instance->uIScalableObject.Show(immediately, 1.05f);
}

void UILevelNumberText::Hide(bool immediately) {
    if (!IsDisplayed || instance == nullptr) return;
    // An immediate hide clears the flag up front, while an animated one keeps it set until the
    // callback below.
    if (immediately) IsDisplayed = false;
    instance->uIScalableObject.Hide(immediately, 1.05f, [] {
        IsDisplayed = false;
        // Checked again, since the caption may have been destroyed while it was shrinking. Show
        // switches the text back on before scaling it up.
        if (levelNumberText != nullptr) levelNumberText->SetEnabled(false);
    });
}

UILevelNumberText& UILevelNumberText::Build(engine::Transform& parent) {
    using namespace ui_style;
    engine::RectTransform& rect = engine::CreateUIObject("LevelNumberText", &parent);
    PlaceTop(rect, {0.0f, -175.0f}, {900.0f, 130.0f});
    engine::Text& text = AddText(rect, "LEVEL 1", 100, engine::TextAnchor::MiddleCenter, kWhite);
    AddTextShadow(text);
    rect.SetLocalScale(engine::Vector3(0.0f));
    // Added after the text element, so that Awake finds it. "LEVEL 1" is only a filler until Start
    // writes the real number.
    auto& caption = rect.gameObject().AddComponent<UILevelNumberText>();
    // The leading :: is required: inside this class the plain name means the static method, not
    // the type.
    caption.uIScalableObject = ::UIScalableObject(&rect);
    return caption;
}
