/*
 * Backs the module's name list with the DataAssets registry. Find returns a non-owning pointer,
 * and Use discovers Init by a run-time cast, because DataAsset itself declares no such method.
 */
#include "framework/startup/data_asset_init_module.h"

#include "engine/core/log.h"
#include "framework/startup/i_initialized.h"

namespace Korvane {

DataAsset* DataAssetInitModule::Find(const std::string& name) {
    return DataAssets::Find(name);
}

void DataAssetInitModule::Use(DataAsset& asset, Initialiser& /*initialiser*/) {
    if (auto* initialized = dynamic_cast<IInitialized*>(&asset)) {
        initialized->Init();
    } else {
        engine::Log::Error("[Initialiser]: Object " + asset.name() +
                           " should implement IInitialized interface!");
    }
}

}  // namespace Korvane
