// The store on its own: saved settings for the coins, a pool registry for the hats, and a store
// controller over a small catalogue read from JSON (colours 0..3 on Page1 and 4 on Page2, hats 5..7;
// defaults colour 0 and hat 5 unless a test writes its own). Build it inside a HeadlessWorld test.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/template.h"
#include "framework/pool/pool_manager.h"
#include "framework/prefs/prefs_settings.h"
#include "game/flow/game_controller.h"
#include "game/store/store_controller.h"
#include "game/store/store_database.h"

namespace tt::test {

inline nlohmann::json SmallCatalogue() {
    nlohmann::json products = nlohmann::json::array();
    auto colour = [&](int id, const char* page, const char* hex, bool isDefault = false) {
        products.push_back({{"id", id},
                            {"productName", "Colour " + std::to_string(id)},
                            {"page", page},
                            {"type", "CharacterColorProduct"},
                            {"skinColor", hex},
                            {"isDefault", isDefault}});
    };
    auto hat = [&](int id, const char* model, bool isDefault = false) {
        products.push_back({{"id", id},
                            {"productName", std::string("Hat ") + model},
                            {"page", "Page1"},
                            {"type", "CharacterHatProduct"},
                            {"model", model},
                            {"modelPosition", {0.0, 0.05, 0.0}},
                            {"isDefault", isDefault}});
    };
    colour(0, "Page1", "#3366FF", true);
    colour(1, "Page1", "#FF0000");
    colour(2, "Page1", "#00FF00");
    colour(3, "Page1", "#FFFF00");
    colour(4, "Page2", "#FF00FF");
    hat(5, "cap", true);
    hat(6, "crown");
    hat(7, "halo");
    return {{"characterColorSkinPrice", 100},
            {"characterHatPrice", 150},
            {"coinsForAdsAmount", 50},
            {"products", products}};
}

class StoreScene {
public:
    explicit StoreScene(const nlohmann::json& catalogue = SmallCatalogue()) {
        prefs = std::make_shared<Korvane::PrefsSettings>(Korvane::PrefsSettings::DefaultContainer());
        prefs->Init();
        database = std::make_shared<StoreDatabase>();
        std::vector<std::string> problems;
        StoreDatabase::Read(catalogue, "store.json", *database, problems);
        engine::BuildScope scope;
        engine::GameObject::Create("Pools").AddComponent<Korvane::PoolManager>();
        Open();
    }

    // A new controller, as a new scene would make: the state comes from the file again.
    void Open() {
        if (object != nullptr) engine::DestroyImmediate(*object);
        engine::BuildScope scope;
        object = &engine::GameObject::Create("Store");
        object->AddComponent<StoreController>().storeDatabase = database;
    }

    std::shared_ptr<Korvane::PrefsSettings> prefs;
    std::shared_ptr<StoreDatabase> database;
    engine::GameObject* object = nullptr;
};

}  // namespace tt::test
