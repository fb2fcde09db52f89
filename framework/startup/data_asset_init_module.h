// Initialises authored data assets at start-up, in list order: each one that implements
// IInitialized gets Init(); anything else is reported and passed over.
#pragma once

#include <string>
#include <vector>

#include "framework/startup/data_assets.h"
#include "framework/startup/named_list_init_module.h"

namespace Korvane {

class DataAssetInitModule : public NamedListInitModule<DataAssetInitModule> {
public:
    static constexpr RegisterModuleAttribute kRegisterModule{"Helpers/Data Assets Initialization"};

    // Field initObjects: a list of data asset names (DataAssets); null stands for an unset entry.
    static constexpr const char* kField = "initObjects";
    static constexpr const char* kThing = "data asset";
    static constexpr const char* kNullError = "[Initialiser]: Init object can't be null!";
    static DataAsset* Find(const std::string& name);
    static void Use(DataAsset& asset, Initialiser& initialiser);

    DataAssetInitModule() { moduleName_ = "Data Assets Initialization"; }

    // Empty names are unset entries.
    const std::vector<std::string>& initObjects() const { return names_; }
    void SetInitObjects(std::vector<std::string> names) { names_ = std::move(names); }
};

}  // namespace Korvane
