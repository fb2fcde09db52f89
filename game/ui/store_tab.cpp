/*
 * Paints a store tab for its selected or neutral state and passes a tap to the store page with the
 * tab's product type; OnClick sets no colours itself.
 */
#include "game/ui/store_tab.h"

#include "engine/ui/image.h"
#include "engine/ui/shadow.h"
#include "engine/ui/text.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_store.h"

void StoreTab::Start() {
    if (tabText != nullptr) tabText->SetText(tabName);
}

void StoreTab::SetActiveState(bool active) {
    if (frontPanelImage != nullptr)
        frontPanelImage->SetColor(active ? frontSelectedColor : frontNeutralColor);
    if (shadow != nullptr) shadow->SetEffectColor(active ? backSelectedColor : backNeutralColor);
}

void StoreTab::OnClick() {
    if (UIStore* store = UIController::GetPage<UIStore>()) store->OnTabPressed(type);
}
