/*
 * Builds the ads module from its start-up entry, loads the settings asset the entry names, and
 * passes the module with its load flag to the ads front in the first phase.
 */
#include "monetization/ads_manager_init_module.h"

#include "monetization/ads_manager.h"

namespace Korvane {

std::unique_ptr<InitModule> AdsManagerInitModule::Read(engine::content::Fields& fields,
                                                       const nlohmann::json& entry) {
    auto module = std::make_unique<AdsManagerInitModule>();
    std::string path = AdsData::kAssetPath;
    fields.String("settings", path, false);
    // An explicit null has to be caught before the string read: it clears the name, while a
    // missing key keeps the default template.
    if (fields.Has("dummyCanvasPrefab") && entry.at("dummyCanvasPrefab").is_null()) {
        module->dummyCanvasPrefab.clear();
    } else {
        fields.String("dummyCanvasPrefab", module->dummyCanvasPrefab, false);
    }
    fields.Bool("loadAdOnStart", module->loadAdOnStart, false);
    // After a field error the asset is not loaded, so settings is still null in the returned
    // module.
    if (!fields.ok()) return module;
    module->settings = AdsData::Load(path);
    return module;
}

void AdsManagerInitModule::CreateComponent(Initialiser& /*initialiser*/) {
    AdsManager::Init(*this, loadAdOnStart);
}

void AdsManagerInitModule::StartInit(Initialiser& /*initialiser*/) {}

}  // namespace Korvane
