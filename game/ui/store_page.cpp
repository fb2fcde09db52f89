/*
 * Fills one page of the grid with pooled cells and later refreshes their selection marks. Init
 * binds products to cells and keeps the cells in order; UpdatePage walks that same list, so it has
 * an effect only after Init.
 */
#include "game/ui/store_page.h"

#include "engine/core/game_object.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/rect_transform.h"
#include "framework/pool/pool.h"
#include "framework/pool/pool_manager.h"
#include "framework/tween/tween.h"
#include "game/store/store_controller.h"
#include "game/ui/store_item_ui.h"
#include "game/ui/ui_store.h"

namespace {
// A cell without a product counts as not selected.
bool IsSelected(const StoreProduct* product) {
    return product != nullptr &&
           product->ID() == StoreController::GetSelectedProductSkinID(UIStore::CurrentProductType());
}
}  // namespace

void StorePage::Init(const std::vector<StoreProduct*>& products) {
    storeItemPool = Korvane::PoolManager::GetPoolByName(UIStore::STORE_ITEM_POOL_NAME);
    storeItemsList.clear();
    // An earlier Init ends by switching the layout off, so it goes back on before the new cells
    // arrive.
    if (gridLayourGroup != nullptr) gridLayourGroup->SetEnabled(true);
    for (StoreProduct* product : products) {
        if (storeItemPool == nullptr) break;
        engine::GameObject* cell = storeItemPool->GetPooledObject(true);
        if (cell == nullptr) continue;
        cell->transform().SetParent(&transform(), false);
        auto* item = cell->GetComponent<StoreItemUI>();
        if (item == nullptr) continue;
        storeItemsList.push_back(item);
        cell->transform().SetLocalScale(engine::Vector3(1.0f));
        item->SetProductRef(product);
        item->UpdateItem(IsSelected(product));
    }
    if (auto* rect = dynamic_cast<engine::RectTransform*>(&transform()))
        engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
    // The page may be destroyed within the 0.1 seconds, so the delayed call asks the Ref for it
    // again.
    engine::Ref<StorePage> self(this);
    Korvane::Tween::DelayedCall(0.1f, [self] {
        if (StorePage* page = self.get())
            if (page->gridLayourGroup != nullptr) page->gridLayourGroup->SetEnabled(false);
    });
}

void StorePage::UpdatePage() {
    for (StoreItemUI* item : storeItemsList) item->UpdateItem(IsSelected(item->ProductRef()));
}
