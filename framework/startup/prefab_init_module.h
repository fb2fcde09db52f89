// Copies authored object templates once under the start-up object, so they live as long as the
// process (debug overlays, helpers the game wants in every scene).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/content.h"
#include "framework/startup/init_module.h"

namespace Korvane {

class PrefabInitModule : public InitModule {
public:
    static constexpr RegisterModuleAttribute kRegisterModule{"Helpers/Custom Prefab Initialization"};

    PrefabInitModule() { moduleName_ = "Custom Prefab Initialization"; }

    // Field customPrefabs: a list of template names (engine::Templates); null stands for an unset
    // entry.
    static std::unique_ptr<InitModule> Read(engine::content::Fields& fields, const nlohmann::json& entry);

    // Empty names are unset entries.
    const std::vector<std::string>& customPrefabs() const { return customPrefabs_; }
    void SetCustomPrefabs(std::vector<std::string> names) { customPrefabs_ = std::move(names); }

    void CreateComponent(Initialiser& initialiser) override;

private:
    std::vector<std::string> customPrefabs_;
};

}  // namespace Korvane
