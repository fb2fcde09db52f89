// The cosmetics the store sells. A product is an authored record of the catalogue (StoreDatabase):
// a skin colour or a hat, with an id unique in the catalogue, the grid page it shows on and whether
// the first launch grants it. The five virtual operations are the seam for other kinds of product;
// colours and hats unlock for the same coins-based rule.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/template.h"
#include "engine/math/math.h"
#include "game/store/store_types.h"

namespace engine {
class Material;
class Sprite;
}  // namespace engine
namespace Korvane {
class Pool;
}

class StoreProduct {
public:
    virtual ~StoreProduct() = default;

    virtual void Init() {}
    virtual bool IsAvailable() const { return true; }
    virtual bool IsUnlocked() const { return false; }
    virtual bool CanBeUnlocked() const { return false; }
    virtual void Unlock() {}

    std::int32_t ID() const { return id; }
    const std::string& ProductName() const { return productName; }
    StorePageName Page() const { return page; }
    StoreProductType Type() const { return type; }
    void SetType(StoreProductType value) { type = value; }
    ::BehaviourType BehaviourType() const { return behaviourType; }
    void SetBehaviourType(::BehaviourType value) { behaviourType = value; }
    bool IsDefault() const { return isDefault; }

    // Replaces the first field of that name, or appends one.
    void SetSpecialFieldValue(std::string_view name, std::string_view value);
    // The first field of that name when it is present and not empty, else `defaultValue`.
    std::string GetSpecialFieldValue(std::string_view name, std::string_view defaultValue) const;

    std::int32_t id = 0;
    std::string productName;
    StorePageName page = StorePageName::Page1;
    StoreProductType type = StoreProductType::CharacterColorProduct;
    ::BehaviourType behaviourType = ::BehaviourType::Default;
    bool isDefault = false;
    std::vector<SpecialField> specialFields;
};

// Unlocks of colours and hats: unlocked when the saved state says so, unlockable when the coins
// cover the type's price, and unlocking takes that price from the coins.
class CoinsProduct : public StoreProduct {
public:
    bool IsUnlocked() const override;
    bool CanBeUnlocked() const override;
    void Unlock() override;
};

class CharacterColorProduct : public CoinsProduct {
public:
    CharacterColorProduct() {
        type = StoreProductType::CharacterColorProduct;
        behaviourType = ::BehaviourType::Default;
    }

    const engine::Color& SkinColor() const { return skinColor; }
    const std::shared_ptr<engine::Material>& SkinMaterial() const { return skinMaterial; }

    // Shown as the product's swatch in the store.
    engine::Color skinColor{1.0f, 1.0f, 1.0f, 1.0f};
    // Put on every skin renderer of a character wearing this colour.
    std::shared_ptr<engine::Material> skinMaterial;
};

class CharacterHatProduct : public CoinsProduct {
public:
    CharacterHatProduct() {
        type = StoreProductType::CharacterHatProduct;
        behaviourType = ::BehaviourType::Default;
    }

    // Makes the hat's pool when autoCreatePool is set.
    void Init() override;
    // Adds a pool named productName of copies of previewPrefab (size 1, growing, no container).
    void InitPool();

    const engine::Sprite* UnlockedIcon() const { return unlockedIcon; }
    const engine::Vector3& ModelPosition() const { return modelPosition; }
    // Empty before InitPool, or once the scene that held the pool is gone.
    Korvane::Pool* ProductPool() const { return productPool.get(); }

    // Lives in the hat icon atlas, which lives for the whole run.
    const engine::Sprite* unlockedIcon = nullptr;
    engine::Template previewPrefab;
    // The model's local position on a character's hat holder.
    engine::Vector3 modelPosition{0.0f, 0.0f, 0.0f};
    bool autoCreatePool = true;
    // Models the pool makes up front. One would do, growing as characters take them; the scene
    // makes enough for every character at once, so that loading a level creates no objects.
    int poolSize = 1;
    // The catalogue's model name (HatModels).
    std::string model;
    engine::Ref<Korvane::Pool> productPool;
};
