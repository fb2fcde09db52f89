// How a character wears a colour and a hat: the skin renderers and the hat holder of its model.
// Until the store's catalogue exists no product is ever handed out, so applying one changes nothing
// and every character keeps the default look of its template.
#pragma once

#include <vector>

class StoreProduct;

namespace engine {
class MeshRenderer;
class Transform;
}  // namespace engine

class ProductSetting {
public:
    // Does nothing for a missing product.
    void ApplyProduct(StoreProduct* product);

    engine::Transform* HatHolder() const { return hatHolder; }

    std::vector<engine::MeshRenderer*> skin;
    engine::Transform* hatHolder = nullptr;
};
