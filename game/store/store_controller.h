// The store's face toward the characters: the selected and random products and the selection
// event. A stand-in until the store is built: there is no catalogue yet, so every lookup gives no
// product (characters keep their default look) and the event is never raised.
#pragma once

#include "engine/core/event.h"
#include "game/store/store_product.h"

class StoreController {
public:
    using StoreCallBack = engine::Event<StoreProduct*>;

    static StoreProduct* GetSelectedProduct(StoreProductType type);
    static StoreProduct* GetRandomProduct(StoreProductType type);
    // Raised with each newly selected product.
    static StoreCallBack& OnProductSelected();
};
