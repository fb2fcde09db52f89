/*
 * Dresses a character in a store product by finding its concrete type: a colour becomes the shared
 * material of the skin renderers, a hat becomes a pooled model under hatHolder. The worn pointers
 * are set last, so a product that cannot be put on leaves them as they were.
 */
#include "game/store/product_setting.h"

#include "engine/core/game_object.h"
#include "engine/render/mesh_renderer.h"
#include "framework/pool/pool.h"
#include "game/store/store_product.h"

void ProductSetting::ApplyProduct(StoreProduct* product) {
    if (product == nullptr) return;
    if (auto* colour = dynamic_cast<CharacterColorProduct*>(product)) {
        if (!colour->skinMaterial) return;
        for (engine::MeshRenderer* renderer : skin)
            if (renderer != nullptr) renderer->SetSharedMaterial(colour->skinMaterial);
        wornSkin_ = colour;
        return;
    }
    if (auto* hat = dynamic_cast<CharacterHatProduct*>(product)) OnNewHatSelected(hat);
}

void ProductSetting::OnNewHatSelected(CharacterHatProduct* hat) {
    ClearHatHolder();
    if (hat == nullptr || hatHolder == nullptr) return;
    Korvane::Pool* pool = hat->ProductPool();
    if (pool == nullptr) return;
    engine::GameObject* model = pool->GetPooledObject(true);
    if (model == nullptr) return;
    model->transform().SetParent(hatHolder, false);
    // A pooled model may still carry the placement of its last wearer, so scale, position and
    // rotation are all set again.
    model->transform().SetLocalScale(engine::Vector3(1.0f));
    model->transform().SetLocalPosition(hat->ModelPosition());
    model->transform().SetLocalRotation(engine::quat::Identity());
    wornHat_ = hat;
}

void ProductSetting::ClearHatHolder() {
    if (hatHolder == nullptr) return;
    for (int i = 0; i < hatHolder->childCount(); ++i) hatHolder->GetChild(i)->gameObject().SetActive(false);
}
