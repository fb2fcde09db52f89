#include "game/store/store_controller.h"

#include "engine/core/world.h"

namespace {
StoreController::StoreCallBack& SelectedEvent() {
    static StoreController::StoreCallBack event;
    return event;
}

const bool kResetRegistered = [] {
    engine::StaticReset::Register([] { SelectedEvent().Clear(); });
    return true;
}();
}  // namespace

StoreProduct* StoreController::GetSelectedProduct(StoreProductType /*type*/) {
    return nullptr;
}

StoreProduct* StoreController::GetRandomProduct(StoreProductType /*type*/) {
    return nullptr;
}

StoreController::StoreCallBack& StoreController::OnProductSelected() {
    return SelectedEvent();
}
