// A tab of the store (colours or hats): its face and shadow take the selected or neutral colours,
// and a tap switches the store to its type.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "game/store/store_types.h"

namespace engine {
class Image;
class Shadow;
class Text;
}  // namespace engine

class StoreTab : public engine::Behaviour {
public:
    StoreProductType type = StoreProductType::CharacterColorProduct;
    std::string tabName;
    engine::Color frontSelectedColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color frontNeutralColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color backSelectedColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color backNeutralColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Image* frontPanelImage = nullptr;
    engine::Shadow* shadow = nullptr;
    engine::Text* tabText = nullptr;

    StoreProductType Type() const { return type; }

    void Start() override;
    void SetActiveState(bool active);
    // Button handler "StoreTab".
    void OnClick();
};
