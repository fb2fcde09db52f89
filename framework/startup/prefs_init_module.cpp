/*
 * Resolves the settings asset while the module list is read and initialises it in the first
 * start-up phase.
 */
#include "framework/startup/prefs_init_module.h"

#include "engine/core/log.h"
#include "framework/prefs/prefs_settings.h"

namespace Korvane {

std::unique_ptr<InitModule> PrefsInitModule::Read(engine::content::Fields& fields, const nlohmann::json&) {
    auto module = std::make_unique<PrefsInitModule>();
    std::string file = PrefsSettings::kDefaultFile;
    fields.String("prefsSettings", file, false);
    // The file name starts out as the default. After a bad field nothing is loaded, and the failed
    // fields make ProjectInitSettings::FromJson drop the entry.
    if (fields.ok()) module->prefsSettings_ = PrefsSettings::LoadAsset(file);
    return module;
}

void PrefsInitModule::CreateComponent(Initialiser& /*initialiser*/) {
    if (prefsSettings_ == nullptr) {
        engine::Log::Error(
            "[Initialiser]: Prefs Settings module has no settings asset; saved settings are not loaded");
        return;
    }
    prefsSettings_->Init();
}

}  // namespace Korvane
