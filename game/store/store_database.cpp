/*
 * Owns the products the store sells and answers lookups over them by id, type, page or chance.
 * Load reads the JSON and Read turns the checked catalogue records into product objects, with
 * BuiltIn as the fallback when either fails. Products are held by unique_ptr, so the raw pointers
 * handed out stay valid while the database keeps the product. Lookups walk the list in catalogue
 * order, and that order decides which default is selected. The random picks draw from the stream
 * of StoreController.
 */
#include "game/store/store_database.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/content.h"
#include "engine/core/log.h"
#include "engine/render/material.h"
#include "game/store/hat_models.h"
#include "game/store/store_catalogue.h"
#include "game/store/store_controller.h"

namespace {

constexpr const char* kEmptyDb = "There are no available products in the Store DB";

std::shared_ptr<engine::Material> SkinMaterial(const std::string& name, const engine::Color& color) {
    auto material = std::make_shared<engine::Material>(engine::Shader::Standard(), "Skin " + name);
    material->SetColor(color);
    return material;
}

}  // namespace

void StoreDatabase::Init() {
    for (auto& product : products) product->Init();
    engine::Log::Info("[Store Database]: Initialized!");
}

std::int32_t StoreDatabase::GetProductPrice(StoreProductType type) const {
    return type == StoreProductType::CharacterColorProduct ? characterColorSkinPrice : characterHatPrice;
}

// Gives colours and hats together in catalogue order. LoadSave unlocks them in this order, so the
// last default of each type is the one left selected.
std::vector<std::int32_t> StoreDatabase::GetDefaultSkinsIDs() const {
    std::vector<std::int32_t> ids;
    for (const auto& product : products)
        if (product->isDefault) ids.push_back(product->id);
    if (ids.empty())
        engine::Log::Error(
            "[Store Module]: No default skins was found. You probably need to add at least one. Default "
            "skins will "
            "be unlocked and selected on the first launch.");
    return ids;
}

std::vector<StoreProduct*> StoreDatabase::GetProductsByPage(StorePageName page, StoreProductType type) const {
    std::vector<StoreProduct*> out;
    for (const auto& product : products)
        if (product->page == page && product->type == type) out.push_back(product.get());
    return out;
}

std::vector<StoreProduct*> StoreDatabase::GetAllProductsByPage(StorePageName page) const {
    std::vector<StoreProduct*> out;
    for (const auto& product : products)
        if (product->page == page) out.push_back(product.get());
    return out;
}

// Each page gets a key even when it has no products of the type, so the caller finds an empty list
// there, not a missing entry.
std::map<StorePageName, std::vector<StoreProduct*>> StoreDatabase::GetProductsByPageDictionary(
    StoreProductType type) const {
    std::map<StorePageName, std::vector<StoreProduct*>> out;
    for (int page = 0; page < kStorePageNamesCount; ++page)
        out[static_cast<StorePageName>(page)] = GetProductsByPage(static_cast<StorePageName>(page), type);
    return out;
}

// Counts the pages that have products, indexed by type value: colours on both pages and hats on
// Page1 alone give 2 in the colour slot and 1 in the hat slot. As a catalogue with a gap is
// refused, a count of 1 can only mean Page1.
std::vector<int> StoreDatabase::GetPagesAmountPerProducts() const {
    std::vector<int> out(kStoreProductTypesCount, 0);
    for (int t = 0; t < kStoreProductTypesCount; ++t)
        for (int page = 0; page < kStorePageNamesCount; ++page)
            if (!GetProductsByPage(static_cast<StorePageName>(page), static_cast<StoreProductType>(t))
                     .empty())
                ++out[static_cast<std::size_t>(t)];
    return out;
}

StoreProduct* StoreDatabase::GetRandomProduct(StoreProductType type) const {
    if (products.empty()) {
        engine::Log::Warning(kEmptyDb);
        return nullptr;
    }
    // Counted, drawn, then found: no list of candidates (opponents draw theirs at every level load).
    const auto count = static_cast<int>(std::count_if(
        products.begin(), products.end(), [type](const auto& product) { return product->type == type; }));
    if (count == 0) {
        engine::Log::Warning("There are no available products by current type in the Store DB");
        return nullptr;
    }
    // The pick counts matches, not positions. With hat, colour, hat in the list and a pick of 1,
    // the first hat lowers it to 0, the colour is passed over without changing it because the type
    // test comes first, and the second hat is returned.
    int pick = StoreController::Random().Range(0, count);
    for (const auto& product : products)
        if (product->type == type && pick-- == 0) return product.get();
    return nullptr;
}

StoreProduct* StoreDatabase::GetRandomLockedProduct() const {
    std::vector<StoreProduct*> candidates;
    // Dummy products and unlocked ones are left out, and both types compete in one draw. With no
    // candidate left the result is null, without a log line.
    for (const auto& product : products)
        if (product->behaviourType != BehaviourType::Dummy && !product->IsUnlocked())
            candidates.push_back(product.get());
    if (candidates.empty()) return nullptr;
    return candidates[static_cast<std::size_t>(
        StoreController::Random().Range(0, static_cast<int>(candidates.size())))];
}

StoreProduct* StoreDatabase::FindProduct(std::int32_t id) const {
    for (const auto& product : products)
        if (product->id == id) return product.get();
    return nullptr;
}

// Takes the last default of the type, the one a fresh start would leave selected; without a
// default, the first product of the type. A type with no products gives 0.
std::int32_t StoreDatabase::FallbackSelectionId(StoreProductType type) const {
    const StoreProduct* pick = nullptr;
    for (const auto& product : products)
        if (product->type == type && product->isDefault) pick = product.get();
    if (pick == nullptr)
        for (const auto& product : products)
            if (product->type == type) {
                pick = product.get();
                break;
            }
    return pick != nullptr ? pick->id : 0;
}

// Sizes below 1 become 1, so 0 and -3 both give 1 while 8 stays 8.
void StoreDatabase::SetHatPoolSize(int size) {
    for (auto& product : products)
        if (auto* hat = dynamic_cast<CharacterHatProduct*>(product.get()))
            hat->poolSize = size < 1 ? 1 : size;
}

bool StoreDatabase::Read(const nlohmann::json& json, const std::string& file, StoreDatabase& out,
                         std::vector<std::string>& problems) {
    StoreCatalogue catalogue;
    // The records are complete and checked before out is touched, so a refused catalogue leaves it
    // unchanged.
    if (!StoreCatalogue::Read(json, file, catalogue, problems)) return false;
    out.characterColorSkinPrice = catalogue.characterColorSkinPrice;
    out.characterHatPrice = catalogue.characterHatPrice;
    out.coinsForAdsAmount = catalogue.coinsForAdsAmount;
    for (const StoreCatalogueEntry& e : catalogue.products) {
        std::unique_ptr<StoreProduct> product;
        if (e.type == StoreProductType::CharacterColorProduct) {
            auto colour = std::make_unique<CharacterColorProduct>();
            colour->skinColor = e.skinColor;
            colour->skinMaterial = SkinMaterial(e.productName, e.skinColor);
            product = std::move(colour);
        } else {
            auto hat = std::make_unique<CharacterHatProduct>();
            hat->model = e.model;
            // The result of Find is dereferenced without a test because ReadEntry has already
            // refused any model name that is not in kHatModelNames.
            hat->previewPrefab = HatModels::MakeTemplate(*HatModels::Find(e.model));
            hat->unlockedIcon = HatModels::Icon(e.model);
            hat->modelPosition = e.modelPosition;
            hat->autoCreatePool = e.autoCreatePool;
            product = std::move(hat);
        }
        product->id = e.id;
        product->productName = e.productName;
        product->page = e.page;
        product->behaviourType = e.behaviourType;
        product->isDefault = e.isDefault;
        out.products.push_back(std::move(product));
    }
    return true;
}

// Needs no file, so the store can open when the catalogue is missing or refused. It has one
// product, a white colour marked as default, so a new player has something to unlock and select;
// there are no hats.
std::shared_ptr<StoreDatabase> StoreDatabase::BuiltIn() {
    auto database = std::make_shared<StoreDatabase>();
    database->characterColorSkinPrice = 100;
    database->characterHatPrice = 150;
    database->coinsForAdsAmount = 25;
    auto white = std::make_unique<CharacterColorProduct>();
    white->id = 0;
    white->productName = "White";
    white->isDefault = true;
    white->skinMaterial = SkinMaterial(white->productName, white->skinColor);
    database->products.push_back(std::move(white));
    return database;
}

std::shared_ptr<StoreDatabase> StoreDatabase::Load(std::string_view relative) {
    const std::string file(relative);
    nlohmann::json json;
    std::string error;
    if (!engine::content::ReadJson(file, json, error)) {
        engine::Log::Error("[Store Module]: " + error + "; the store starts with its built-in catalogue");
        return BuiltIn();
    }
    auto database = std::make_shared<StoreDatabase>();
    std::vector<std::string> problems;
    // A single problem rejects the whole catalogue. The messages are all logged before the
    // built-in one takes over, so one start shows every problem found.
    if (Read(json, file, *database, problems)) return database;
    for (const std::string& problem : problems) engine::Log::Error("[Store Module]: " + problem);
    engine::Log::Error("[Store Module]: " + file +
                       " cannot be used; the store starts with its built-in catalogue");
    return BuiltIn();
}
