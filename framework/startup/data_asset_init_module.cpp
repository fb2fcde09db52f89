#include "framework/startup/data_asset_init_module.h"

#include "engine/core/log.h"
#include "framework/startup/data_assets.h"
#include "framework/startup/i_initialized.h"

namespace Korvane {

std::unique_ptr<InitModule> DataAssetInitModule::Read(engine::content::Fields& fields,
                                                      const nlohmann::json&) {
    auto module = std::make_unique<DataAssetInitModule>();
    const nlohmann::json* list = fields.Array("initObjects", false);
    if (list == nullptr) return module;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& item = (*list)[i];
        if (item.is_null()) {
            module->initObjects_.emplace_back();
        } else if (item.is_string()) {
            module->initObjects_.push_back(item.get<std::string>());
        } else {
            fields.Fail("initObjects[" + std::to_string(i) + "]", "expected a data asset name or null");
        }
    }
    return module;
}

void DataAssetInitModule::CreateComponent(Initialiser& /*initialiser*/) {
    for (const std::string& name : initObjects_) {
        DataAsset* asset = name.empty() ? nullptr : DataAssets::Find(name);
        if (asset == nullptr) {
            engine::Log::Error(name.empty() ? "[Initialiser]: Init object can't be null!"
                                            : "[Initialiser]: Init object can't be null! (no data asset \"" +
                                                  name + "\")");
            continue;
        }
        if (auto* initialized = dynamic_cast<IInitialized*>(asset)) {
            initialized->Init();
        } else {
            engine::Log::Error("[Initialiser]: Object " + asset->name() +
                               " should implement IInitialized interface!");
        }
    }
}

}  // namespace Korvane
