// Copies authored object templates once under the start-up object, so they live as long as the
// process (debug overlays, helpers the game wants in every scene).
#pragma once

#include <string>
#include <vector>

#include "engine/core/template.h"
#include "framework/startup/named_list_init_module.h"

namespace Korvane {

class PrefabInitModule : public NamedListInitModule<PrefabInitModule> {
public:
    static constexpr RegisterModuleAttribute kRegisterModule{"Helpers/Custom Prefab Initialization"};

    // Field customPrefabs: a list of template names (engine::Templates); null stands for an unset
    // entry.
    static constexpr const char* kField = "customPrefabs";
    static constexpr const char* kThing = "template";
    static constexpr const char* kNullError = "[Initialiser]: Custom prefab can't be null!";
    static const engine::Template* Find(const std::string& name);
    static void Use(const engine::Template& tmpl, Initialiser& initialiser);

    PrefabInitModule() { moduleName_ = "Custom Prefab Initialization"; }

    // Empty names are unset entries.
    const std::vector<std::string>& customPrefabs() const { return names_; }
    void SetCustomPrefabs(std::vector<std::string> names) { names_ = std::move(names); }
};

}  // namespace Korvane
