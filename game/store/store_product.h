// A cosmetic the store sells: a skin colour or a hat. Only what characters need to wear one is here
// for now; the catalogue, prices and unlocks come with the store itself.
#pragma once

#include <cstdint>

enum class StoreProductType : std::int32_t { CharacterHatProduct = 0, CharacterColorProduct = 1 };

class StoreProduct {
public:
    virtual ~StoreProduct() = default;

    std::int32_t ID() const { return id; }
    StoreProductType Type() const { return type; }
    void SetType(StoreProductType value) { type = value; }

    std::int32_t id = 0;
    StoreProductType type = StoreProductType::CharacterColorProduct;
};
