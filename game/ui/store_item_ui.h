// One cell of the store grid: the product's swatch (a colour) or icon (a hat) inside an outline
// that shows the selection, and a lock over a product not unlocked yet. Tapping an unlocked cell
// selects its product; a locked cell does nothing (buying goes through the random unlock).
#pragma once

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {
class Image;
}
class StoreProduct;

class StoreItemUI : public engine::Behaviour {
public:
    engine::Color outlineColorNeutral{1.0f, 1.0f, 1.0f, 0.35f};
    engine::Color outlineColorSelected{1.0f, 0.78f, 0.16f, 1.0f};
    engine::Image* productImage = nullptr;
    engine::Image* outlineImage = nullptr;
    engine::Image* lockedImage = nullptr;

    StoreProduct* ProductRef() const { return productRef_; }
    void SetProductRef(StoreProduct* product) { productRef_ = product; }

    // Outline, swatch or icon, and the lock; logs when no product is set.
    void UpdateItem(bool selected);
    // Only the outline.
    void SetHighlightState(bool active);
    // Button handler "StoreItemUI".
    void OnClick();

private:
    StoreProduct* productRef_ = nullptr;
};
