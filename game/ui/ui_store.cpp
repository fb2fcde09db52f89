#include "game/ui/ui_store.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/tween/tween.h"
#include "framework/tween/tween_case.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_main_menu.h"
#include "game/ui/ui_style.h"

namespace {
constexpr float kFadeTime = 0.3f;
}

void UIStore::Show() {
    if (isPageDisplayed) return;
    isPageDisplayed = true;
    SetCanvasEnabled(true);
    backgroundFade.Show(kFadeTime, false);
    closeButton.Show(false, 1.1f);
}

void UIStore::ShowImmediately() {
    if (isPageDisplayed) return;
    isPageDisplayed = true;
    SetCanvasEnabled(true);
    backgroundFade.Show(0.0f, true);
    closeButton.Show(true, 1.1f);
}

void UIStore::Hide() {
    if (!isPageDisplayed) return;
    backgroundFade.Hide(kFadeTime, false);
    closeButton.Hide(false, 1.1f);
    if (hideCase_ != nullptr && hideCase_->isActive) hideCase_->Kill();
    engine::Ref<UIStore> self(this);
    hideCase_ = Korvane::Tween::DelayedCall(kFadeTime, [self] {
        if (UIStore* store = self.get()) {
            store->SetCanvasEnabled(false);
            store->isPageDisplayed = false;
        }
    });
}

void UIStore::HideImmediately() {
    if (!isPageDisplayed) return;
    SetCanvasEnabled(false);
    isPageDisplayed = false;
}

void UIStore::CloseStoreButton() {
    Hide();
    PlayButtonSound();
    Korvane::Tween::DelayedCall(HIDDED_PAGE_DELAY, [] { UIController::ShowPage<UIMainMenu>(false); });
}

UIStore& UIStore::Build(engine::Transform& rootCanvas) {
    using namespace ui_style;
    engine::RectTransform& pageRect = PageCanvas("Store", rootCanvas);
    auto& store = pageRect.gameObject().AddComponent<UIStore>();

    engine::RectTransform& content = Child("Content", pageRect);
    Stretch(content);
    store.backgroundFade = UIFade(&content.gameObject().AddComponent<engine::CanvasGroup>());
    engine::RectTransform& background = Child("Background", content);
    Stretch(background);
    background.gameObject().AddComponent<engine::Image>().SetColor({0.36f, 0.42f, 0.95f, 1.0f});

    engine::RectTransform& safe = SafeArea(content);
    engine::RectTransform& title = Child("Title", safe);
    PlaceTop(title, {0.0f, -60.0f}, {800.0f, 130.0f});
    AddTextShadow(AddText(title, "STORE", 110));

    engine::RectTransform& panel = Child("Panel", safe);
    Stretch(panel, {50.0f, 260.0f}, {-50.0f, -240.0f});
    AddRounded(panel, {1.0f, 1.0f, 1.0f, 0.16f}, 60.0f).SetRaycastTarget(false);

    ButtonParts close = MakeButton("CloseStoreButton", safe, "X", kRed, {120.0f, 120.0f}, 64);
    Place(*close.rect, {1.0f, 1.0f}, {0.5f, 0.5f}, {-100.0f, -125.0f}, {120.0f, 120.0f});
    close.face->SetCornerRadius(60.0f);
    close.button->AddListener("CloseStoreButton", [&store] { store.CloseStoreButton(); });
    store.closeButton = UIScalableObject(close.rect, 0.4f);
    close.rect->SetLocalScale(engine::Vector3(0.0f));
    return store;
}
