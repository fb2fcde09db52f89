/*
 * Ties catalogue products to the running game. A colour or hat holds no unlock state or price of
 * its own: it asks StoreController for them by id and type, and reads and changes the coins
 * through GameController. Unlock does not check the balance itself, so CanBeUnlocked has to be
 * asked first. A hat also finds or makes the pool its models come from, keyed by its product name.
 */
#include "game/store/store_product.h"

#include "engine/core/log.h"
#include "framework/pool/pool.h"
#include "framework/pool/pool_manager.h"
#include "framework/pool/pool_settings.h"
#include "game/flow/game_controller.h"
#include "game/store/store_controller.h"

void StoreProduct::SetSpecialFieldValue(std::string_view name, std::string_view value) {
    for (SpecialField& field : specialFields) {
        if (field.name != name) continue;
        field = SpecialField{std::string(name), std::string(value)};
        return;
    }
    specialFields.push_back(SpecialField{std::string(name), std::string(value)});
}

std::string StoreProduct::GetSpecialFieldValue(std::string_view name, std::string_view defaultValue) const {
    for (const SpecialField& field : specialFields)
        if (field.name == name) return field.value.empty() ? std::string(defaultValue) : field.value;
    return std::string(defaultValue);
}

bool CoinsProduct::IsUnlocked() const {
    return StoreController::IsProductUnlocked(id);
}

bool CoinsProduct::CanBeUnlocked() const {
    engine::Log::Info("[Store Module] Add unlock condition check here.");
    return GameController::Coins() >= StoreController::GetProductPrice(type);
}

void CoinsProduct::Unlock() {
    engine::Log::Info("[Store Module] Add coins reducing or something related here.");
    // The price is widened to 64 bits before the minus sign, so the negation cannot overflow; a
    // price of 100 adds -100 coins.
    GameController::AddCoins(-std::int64_t{StoreController::GetProductPrice(type)});
}

void CharacterHatProduct::Init() {
    if (autoCreatePool) InitPool();
}

void CharacterHatProduct::InitPool() {
    // A second store controller in the same scene finds the pool already made.
    if (Korvane::Pool* existing = Korvane::PoolManager::GetPoolByName(productName)) {
        // The existing pool is taken as it is, so this product's poolSize and previewPrefab have
        // no effect on it.
        productPool = existing;
        return;
    }
    productPool = Korvane::PoolManager::AddPool(
        Korvane::PoolSettings(productName, previewPrefab, poolSize, true, nullptr));
}
