// One page of the store grid: up to nine cells from the "StoreItem" pool, laid out 3x3 by its grid
// layout once when the page is filled (the layout then stays off, so cells keep their places).
#pragma once

#include <vector>

#include "engine/core/component.h"

namespace engine {
class GridLayoutGroup;
}
namespace Korvane {
class Pool;
}
class StoreItemUI;
class StoreProduct;

class StorePage : public engine::Behaviour {
public:
    engine::GridLayoutGroup* gridLayourGroup = nullptr;
    Korvane::Pool* storeItemPool = nullptr;

    const std::vector<StoreItemUI*>& StoreItemsList() const { return storeItemsList; }

    // Cells for `products`, in order, each marked when it is the selected product of the store's type.
    void Init(const std::vector<StoreProduct*>& products);
    void UpdatePage();

private:
    std::vector<StoreItemUI*> storeItemsList;
};
