// The store catalogue as authored in "store.json", read into plain records (see StoreDatabase for
// the format). Kept apart from the products themselves so the content check reads catalogues on
// the engine core alone; StoreDatabase turns the records into products with materials, hat
// templates and icons.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/math/math.h"
#include "game/store/store_types.h"

struct StoreCatalogueEntry {
    std::int32_t id = 0;
    std::string productName;
    StorePageName page = StorePageName::Page1;
    StoreProductType type = StoreProductType::CharacterColorProduct;
    BehaviourType behaviourType = BehaviourType::Default;
    bool isDefault = false;
    // Colours.
    engine::Color skinColor{1.0f, 1.0f, 1.0f, 1.0f};
    // Hats.
    std::string model;
    engine::Vector3 modelPosition{0.0f, 0.0f, 0.0f};
    bool autoCreatePool = true;
};

struct StoreCatalogue {
    std::int32_t characterColorSkinPrice = 0;
    std::int32_t characterHatPrice = 0;
    std::int32_t coinsForAdsAmount = 0;
    std::vector<StoreCatalogueEntry> products;

    int CountOnPage(StorePageName page, StoreProductType type) const;

    // Reads every field; each problem is appended as "<file>: field '<path>': <problem>". True when
    // there is none: readable fields, unique ids and hat names, and each type's products filling
    // the pages from Page1 on.
    static bool Read(const nlohmann::json& json, const std::string& file, StoreCatalogue& out,
                     std::vector<std::string>& problems);
};
