// How a character wears a colour and a hat: the renderers of its skin and the holder its hat sits
// on. Every character owns one, and so does the store's preview model. Hats come from each hat's
// pool; several characters share one hat's models, each switching off what it wore before taking a
// new one.
#pragma once

#include <vector>

class StoreProduct;
class CharacterHatProduct;

namespace engine {
class MeshRenderer;
class Transform;
}  // namespace engine

class ProductSetting {
public:
    // A colour puts its material on every skin renderer; a hat goes on the holder. Null: nothing.
    void ApplyProduct(StoreProduct* product);
    // Clears the holder, then puts one model of the hat from its pool on it at the hat's position.
    void OnNewHatSelected(CharacterHatProduct* hat);
    // Switches off every model on the holder; they go back to their pools.
    void ClearHatHolder();

    engine::Transform* HatHolder() const { return hatHolder; }
    // What the character wears now (null before its first colour or hat).
    const StoreProduct* WornSkin() const { return wornSkin_; }
    const StoreProduct* WornHat() const { return wornHat_; }

    std::vector<engine::MeshRenderer*> skin;
    engine::Transform* hatHolder = nullptr;

private:
    const StoreProduct* wornSkin_ = nullptr;
    const StoreProduct* wornHat_ = nullptr;
};
