/*
 * Enters the ads layer into the framework's registries without starting any of it: the module
 * kinds go in first, then the deferred first load, then the two panel templates.
 */
#include "monetization/monetization.h"

#include "framework/startup/init_module_registry.h"
#include "monetization/ads_manager.h"
#include "monetization/ads_manager_init_module.h"
#include "monetization/analytics/sdk_init_modules.h"
#include "monetization/gdpr_panel.h"
#include "monetization/providers/ads_dummy_controller.h"

namespace Korvane::Monetization {

void RegisterModuleKinds() {
    RegisterInitModuleKind<AdsManagerInitModule>("AdsManagerInitModule");
    RegisterSdkInitModules();
}

void Register() {
    RegisterModuleKinds();
    // Only the lambda is stored here; no ad is requested during registration.
    InitModuleRegistry::RegisterAfterStartInit("Ads Manager", [] { AdsManager::TryToLoadFirstAds(); });
    AdsDummyController::RegisterTemplate();
    GDPRPanel::RegisterTemplate();
}

}  // namespace Korvane::Monetization
