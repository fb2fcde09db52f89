/*
 * Creates the start-up modules of the outside services in two steps. Each Read makes a module and
 * copies any authored keys into it; CreateComponent later makes the service's manager. Six modules
 * own their manager, while the Facebook one puts a component on the start-up object.
 * RegisterSdkInitModules ties each class to the kind name it is registered under.
 */
#include "monetization/analytics/sdk_init_modules.h"

#include "framework/startup/init_module_registry.h"
#include "framework/startup/initialiser.h"

namespace Korvane {

// Takes no fields, so the entry's contents have no effect on this module and no field error can
// come from here. The next three Read functions work the same way.
std::unique_ptr<InitModule> FirebaseAnalyticsInitModule::Read(engine::content::Fields& /*fields*/,
                                                              const nlohmann::json& /*entry*/) {
    return std::make_unique<FirebaseAnalyticsInitModule>();
}
// A second call would replace the controller and leave pointers from controller() dangling. The
// same holds for the modules below that keep a manager_.
void FirebaseAnalyticsInitModule::CreateComponent(Initialiser& /*initialiser*/) {
    controller_ = std::make_unique<FirebaseAnalyticsController>();
}

std::unique_ptr<InitModule> FirebaseInitModule::Read(engine::content::Fields& /*fields*/,
                                                     const nlohmann::json& /*entry*/) {
    return std::make_unique<FirebaseInitModule>();
}
void FirebaseInitModule::CreateComponent(Initialiser& /*initialiser*/) {
    manager_ = std::make_unique<FirebaseManager>();
}

std::unique_ptr<InitModule> FirebaseMessagesInitModule::Read(engine::content::Fields& /*fields*/,
                                                             const nlohmann::json& /*entry*/) {
    return std::make_unique<FirebaseMessagesInitModule>();
}
// Only constructs the object; WaitForFirebaseInit is not called from here.
void FirebaseMessagesInitModule::CreateComponent(Initialiser& /*initialiser*/) {
    manager_ = std::make_unique<FirebaseMessages>();
}

std::unique_ptr<InitModule> FirebaseDynamicLinksInitModule::Read(engine::content::Fields& /*fields*/,
                                                                 const nlohmann::json& /*entry*/) {
    return std::make_unique<FirebaseDynamicLinksInitModule>();
}
void FirebaseDynamicLinksInitModule::CreateComponent(Initialiser& /*initialiser*/) {
    manager_ = std::make_unique<FirebaseDynamicLinks>();
}

std::unique_ptr<InitModule> AppsFlyerInitModule::Read(engine::content::Fields& fields,
                                                      const nlohmann::json& /*entry*/) {
    auto module = std::make_unique<AppsFlyerInitModule>();
    // Both keys are optional: an absent one leaves its string empty and the module is still
    // returned.
    fields.String("developerKey", module->developerKey, false);
    fields.String("appleID", module->appleID, false);
    return module;
}
// The manager is built without the keys, which stay on the module.
void AppsFlyerInitModule::CreateComponent(Initialiser& /*initialiser*/) {
    manager_ = std::make_unique<AppsFlyerManager>();
}

std::unique_ptr<InitModule> FacebookInitModule::Read(engine::content::Fields& fields,
                                                     const nlohmann::json& /*entry*/) {
    auto module = std::make_unique<FacebookInitModule>();
    fields.String("appID", module->appID, false);
    return module;
}
// Unlike the other modules this one keeps no pointer: the component belongs to the start-up object
// and lives as long as that object does. A second call would add a further component rather than
// replace the first.
void FacebookInitModule::CreateComponent(Initialiser& initialiser) {
    initialiser.gameObject().AddComponent<FacebookManager>();
}

std::unique_ptr<InitModule> OneSignalInitModule::Read(engine::content::Fields& fields,
                                                      const nlohmann::json& /*entry*/) {
    auto module = std::make_unique<OneSignalInitModule>();
    // Each platform has its own optional id, and either may be given without the other.
    fields.String("iOSAppID", module->iOSAppID, false);
    fields.String("androidAppID", module->androidAppID, false);
    return module;
}
void OneSignalInitModule::CreateComponent(Initialiser& /*initialiser*/) {
    manager_ = std::make_unique<OneSignalManager>();
}

// The names are plain strings, not taken from the types, so renaming a class leaves its registered
// kind as it was. A new module class needs its own line here as well as its Read function.
void RegisterSdkInitModules() {
    RegisterInitModuleKind<FirebaseAnalyticsInitModule>("FirebaseAnalyticsInitModule");
    RegisterInitModuleKind<FirebaseInitModule>("FirebaseInitModule");
    RegisterInitModuleKind<FirebaseMessagesInitModule>("FirebaseMessagesInitModule");
    RegisterInitModuleKind<FirebaseDynamicLinksInitModule>("FirebaseDynamicLinksInitModule");
    RegisterInitModuleKind<AppsFlyerInitModule>("AppsFlyerInitModule");
    RegisterInitModuleKind<FacebookInitModule>("FacebookInitModule");
    RegisterInitModuleKind<OneSignalInitModule>("OneSignalInitModule");
}

}  // namespace Korvane
