#include "framework/startup/project_init_settings.h"

#include "engine/core/content.h"
#include "engine/core/log.h"
#include "framework/startup/init_module_registry.h"

namespace Korvane {

std::shared_ptr<ProjectInitSettings> ProjectInitSettings::Load(std::string_view relativePath) {
    nlohmann::json json;
    std::string error;
    if (!engine::content::ReadJson(relativePath, json, error)) {
        engine::Log::Error("[Initialiser]: " + error);
        return std::make_shared<ProjectInitSettings>();
    }
    return FromJson(json, std::string(relativePath));
}

std::shared_ptr<ProjectInitSettings> ProjectInitSettings::FromJson(const nlohmann::json& json,
                                                                   const std::string& file) {
    auto settings = std::make_shared<ProjectInitSettings>();
    engine::content::Fields root(file, json);
    const nlohmann::json* list = root.Array("initModules");
    if (list == nullptr) {
        engine::Log::Error("[Initialiser]: " + root.error());
        return settings;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        const std::string entryPath = "initModules[" + std::to_string(i) + "]";
        engine::content::Fields entry = root.Child((*list)[i], entryPath);
        std::string kind;
        std::string moduleName;
        const bool hasName = entry.Has("moduleName");
        entry.String("kind", kind);
        if (hasName) entry.String("moduleName", moduleName);
        if (!entry.ok()) {
            engine::Log::Error("[Initialiser]: " + entry.error() + "; the entry is skipped");
            continue;
        }
        if (!InitModuleRegistry::Has(kind)) {
            engine::Log::Error("[Initialiser]: " + file + ": entry '" + entryPath +
                               "': unknown module kind \"" + kind + "\"; the entry is skipped");
            continue;
        }
        std::unique_ptr<InitModule> module = InitModuleRegistry::Create(kind, entry, (*list)[i]);
        if (!entry.ok() || module == nullptr) {
            engine::Log::Error("[Initialiser]: " +
                               (entry.ok()
                                    ? file + ": entry '" + entryPath + "': the module could not be made"
                                    : entry.error()) +
                               "; the entry is skipped");
            continue;
        }
        if (hasName) module->SetModuleName(moduleName);
        settings->AddModule(std::move(module));
    }
    return settings;
}

void ProjectInitSettings::AddModule(std::unique_ptr<InitModule> module) {
    if (module != nullptr) initModules_.push_back(std::move(module));
}

void ProjectInitSettings::Init(Initialiser& initialiser) {
    for (const auto& module : initModules_) module->CreateComponent(initialiser);
}

void ProjectInitSettings::StartInit(Initialiser& initialiser) {
    for (const auto& module : initModules_) module->StartInit(initialiser);
}

}  // namespace Korvane
