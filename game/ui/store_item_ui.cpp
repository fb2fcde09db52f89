/*
 * Draws one store cell from the product it has been given and turns a tap into a selection.
 * SetProductRef must come before UpdateItem, which logs an error and changes nothing while no
 * product is set.
 */
#include "game/ui/store_item_ui.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "game/store/store_controller.h"
#include "game/store/store_product.h"

void StoreItemUI::UpdateItem(bool selected) {
    if (productRef_ == nullptr) {
        engine::Log::Error("Store Items is not initialized.");
        return;
    }
    SetHighlightState(selected);
    if (productImage != nullptr) {
        // Colour, sprite and shape are all set in both branches, because a pooled cell may still
        // carry the other kind's look: a hat's icon would stay on a colour swatch, and a skin
        // colour would tint the icon.
        if (auto* colour = dynamic_cast<CharacterColorProduct*>(productRef_)) {
            productImage->SetColor(colour->SkinColor());
            productImage->SetSprite(nullptr);
            productImage->SetShape(engine::ImageShape::Circle);
        } else if (auto* hat = dynamic_cast<CharacterHatProduct*>(productRef_)) {
            productImage->SetColor(engine::Color::white());
            productImage->SetSprite(hat->UnlockedIcon());
            productImage->SetShape(engine::ImageShape::Rectangle);
        }
    }
    if (lockedImage != nullptr) lockedImage->gameObject().SetActive(!productRef_->IsUnlocked());
}

void StoreItemUI::SetHighlightState(bool active) {
    if (outlineImage != nullptr) outlineImage->SetColor(active ? outlineColorSelected : outlineColorNeutral);
}

void StoreItemUI::OnClick() {
    if (productRef_ == nullptr || !productRef_->IsUnlocked()) return;
    // A choice the player made is kept even if the game is killed before it next loses focus.
    if (StoreController::TryToSelectProduct(productRef_->ID())) StoreController::Save();
}
