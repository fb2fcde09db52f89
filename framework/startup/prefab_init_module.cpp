#include "framework/startup/prefab_init_module.h"

#include "engine/core/log.h"
#include "engine/core/template.h"
#include "framework/startup/initialiser.h"

namespace Korvane {

std::unique_ptr<InitModule> PrefabInitModule::Read(engine::content::Fields& fields, const nlohmann::json&) {
    auto module = std::make_unique<PrefabInitModule>();
    const nlohmann::json* list = fields.Array("customPrefabs", false);
    if (list == nullptr) return module;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& item = (*list)[i];
        if (item.is_null()) {
            module->customPrefabs_.emplace_back();
        } else if (item.is_string()) {
            module->customPrefabs_.push_back(item.get<std::string>());
        } else {
            fields.Fail("customPrefabs[" + std::to_string(i) + "]", "expected a template name or null");
        }
    }
    return module;
}

void PrefabInitModule::CreateComponent(Initialiser& initialiser) {
    for (const std::string& name : customPrefabs_) {
        const engine::Template* tmpl = name.empty() ? nullptr : engine::Templates::Find(name);
        if (tmpl == nullptr) {
            engine::Log::Error(name.empty() ? "[Initialiser]: Custom prefab can't be null!"
                                            : "[Initialiser]: Custom prefab can't be null! (no template \"" +
                                                  name + "\")");
            continue;
        }
        engine::GameObject& copy = engine::Instantiate(*tmpl);
        copy.transform().SetParent(&initialiser.transform(), true);
    }
}

}  // namespace Korvane
