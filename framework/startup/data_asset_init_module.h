// Initialises authored data assets at start-up, in list order: each one that implements
// IInitialized gets Init(); anything else is reported and passed over.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/content.h"
#include "framework/startup/init_module.h"

namespace Korvane {

class DataAssetInitModule : public InitModule {
public:
    static constexpr RegisterModuleAttribute kRegisterModule{"Helpers/Data Assets Initialization"};

    DataAssetInitModule() { moduleName_ = "Data Assets Initialization"; }

    // Field initObjects: a list of data asset names (DataAssets); null stands for an unset entry.
    static std::unique_ptr<InitModule> Read(engine::content::Fields& fields, const nlohmann::json& entry);

    // Empty names are unset entries.
    const std::vector<std::string>& initObjects() const { return initObjects_; }
    void SetInitObjects(std::vector<std::string> names) { initObjects_ = std::move(names); }

    void CreateComponent(Initialiser& initialiser) override;

private:
    std::vector<std::string> initObjects_;
};

}  // namespace Korvane
