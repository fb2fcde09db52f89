// The store's catalogue: every product in grid order, the price of a colour and of a hat, and the
// coins one rewarded video in the store grants. Read from "store.json":
// {"characterColorSkinPrice": N, "characterHatPrice": N, "coinsForAdsAmount": N,
//  "products": [{"id": N, "productName": T, "page": "Page1"|"Page2",
//                "type": "CharacterColorProduct"|"CharacterHatProduct", "isDefault": B,
//                "behaviourType": "Default"|"Dummy",
//                colours: "skinColor": "#RRGGBB",
//                hats: "model": one of HatModels::ModelNames(), "modelPosition": [x, y, z],
//                      "autoCreatePool": B}, ...]}
// A catalogue the game cannot use (a bad field, a repeated id or hat name, a type whose products
// skip Page1) is logged field by field and replaced by a built-in catalogue of one white colour,
// so the store always opens. Read-only at run time.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "framework/startup/data_assets.h"
#include "game/store/store_product.h"

class StoreDatabase : public Korvane::DataAsset {
public:
    static constexpr const char* kAssetName = "StoreDatabase";

    // In catalogue order: the grid shows products in this order.
    std::vector<std::unique_ptr<StoreProduct>> products;
    std::int32_t characterColorSkinPrice = 0;
    std::int32_t characterHatPrice = 0;
    std::int32_t coinsForAdsAmount = 0;

    StoreDatabase() : Korvane::DataAsset(kAssetName) {}

    std::int32_t CoinsForAdsAmount() const { return coinsForAdsAmount; }

    // Init() of every product in catalogue order, then the "Initialized!" line.
    void Init();
    std::int32_t GetProductPrice(StoreProductType type) const;
    // Ids of the default products in catalogue order; logs an error when there are none.
    std::vector<std::int32_t> GetDefaultSkinsIDs() const;
    std::vector<StoreProduct*> GetProductsByPage(StorePageName page, StoreProductType type) const;
    std::vector<StoreProduct*> GetAllProductsByPage(StorePageName page) const;
    // Every page name, mapped to that page's products of the type (empty lists included).
    std::map<StorePageName, std::vector<StoreProduct*>> GetProductsByPageDictionary(
        StoreProductType type) const;
    // Indexed by type value: the number of pages showing at least one product of that type.
    std::vector<int> GetPagesAmountPerProducts() const;
    // Any product of the type, locked or not, uniformly; null (logged) when there is none.
    StoreProduct* GetRandomProduct(StoreProductType type) const;
    // A product neither Dummy nor unlocked, uniformly; null when there is none.
    StoreProduct* GetRandomLockedProduct() const;
    // Null when no product has the id (no log: callers decide).
    StoreProduct* FindProduct(std::int32_t id) const;
    // The id the type falls back to when a saved selection cannot stand: the last default of that
    // type (as a first launch selects it), else the first product of the type, else 0.
    std::int32_t FallbackSelectionId(StoreProductType type) const;

    // Models each hat pool makes up front (at least 1).
    void SetHatPoolSize(int size);

    // Reads a parsed catalogue; each problem is appended as "<file>: field '<path>': <problem>".
    // True when there is none.
    static bool Read(const nlohmann::json& json, const std::string& file, StoreDatabase& out,
                     std::vector<std::string>& problems);
    // The catalogue of "store.json" under the content folder, or the built-in one (logged).
    static std::shared_ptr<StoreDatabase> Load(std::string_view relative = "store.json");
    // One white default colour, no hats.
    static std::shared_ptr<StoreDatabase> BuiltIn();
};
