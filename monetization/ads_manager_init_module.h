// The "Ads Manager" start-up module: hands the ads settings and the test panel's template to the
// front (AdsManager::Init) in the first phase.
#pragma once

#include <memory>
#include <string>

#include "engine/core/content.h"
#include "framework/startup/init_module.h"
#include "monetization/ads_data.h"

namespace Korvane {

class AdsManagerInitModule : public InitModule {
public:
    static constexpr RegisterModuleAttribute kRegisterModule{"Services/Ads Manager"};
    static constexpr const char* kDefaultDummyCanvas = "Ads Dummy Canvas";

    AdsManagerInitModule() { moduleName_ = "Ads Manager"; }

    // Fields: settings (content path, default settings/ads_settings.json), dummyCanvasPrefab
    // (template name; null for none), loadAdOnStart (default true).
    static std::unique_ptr<InitModule> Read(engine::content::Fields& fields, const nlohmann::json& entry);

    std::shared_ptr<const AdsData> settings;
    std::string dummyCanvasPrefab = kDefaultDummyCanvas;
    bool loadAdOnStart = true;

    void CreateComponent(Initialiser& initialiser) override;
    // Nothing: the first load starts from the start-up object once every module is up.
    void StartInit(Initialiser& initialiser) override;
};

}  // namespace Korvane
