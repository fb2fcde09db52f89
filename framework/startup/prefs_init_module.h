// Loads the saved settings at start-up. It must come before every module that reads a setting
// (the audio service reads volume and vibration while it comes up).
#pragma once

#include <memory>

#include "engine/core/content.h"
#include "framework/startup/init_module.h"

namespace Korvane {

class PrefsSettings;

class PrefsInitModule : public InitModule {
public:
    static constexpr RegisterModuleAttribute kRegisterModule{"Core/Prefs Settings"};

    PrefsInitModule() { moduleName_ = "Prefs Settings"; }

    // Field prefsSettings: the settings asset (a content file, default
    // settings/prefs_settings.json).
    static std::unique_ptr<InitModule> Read(engine::content::Fields& fields, const nlohmann::json& entry);

    const std::shared_ptr<PrefsSettings>& prefsSettings() const { return prefsSettings_; }
    void SetPrefsSettings(std::shared_ptr<PrefsSettings> settings) { prefsSettings_ = std::move(settings); }

    void CreateComponent(Initialiser& initialiser) override;

private:
    std::shared_ptr<PrefsSettings> prefsSettings_;
};

}  // namespace Korvane
