// Start-up modules of the outside services. Each only creates its inert manager: none calls Init or
// passes its authored keys on, so the keys stay asset data until a service is connected.
#pragma once

#include <memory>
#include <string>

#include "engine/core/content.h"
#include "framework/startup/init_module.h"
#include "monetization/analytics/firebase_analytics_controller.h"
#include "monetization/analytics/sdk_managers.h"

namespace Korvane {

// Owns the one analytics object made at start-up. The report functions are static, so calling them
// does not depend on this module or on its having run.
class FirebaseAnalyticsInitModule : public InitModule {
public:
    static constexpr RegisterModuleAttribute kRegisterModule{"Services/Firebase Analytics"};
    FirebaseAnalyticsInitModule() { moduleName_ = "Firebase Analytics"; }
    static std::unique_ptr<InitModule> Read(engine::content::Fields& fields, const nlohmann::json& entry);
    void CreateComponent(Initialiser& initialiser) override;
    // Null until CreateComponent has run. The module keeps ownership, so the pointer must not be
    // deleted or kept after the module is gone.
    const FirebaseAnalyticsController* controller() const { return controller_.get(); }

private:
    std::unique_ptr<FirebaseAnalyticsController> controller_;
};

// Owns the FirebaseManager object. The ready flag and the ready event are static members of that
// class, so they are shared and do not live or die with this module.
class FirebaseInitModule : public InitModule {
public:
    static constexpr RegisterModuleAttribute kRegisterModule{"Services/Firebase Manager"};
    FirebaseInitModule() { moduleName_ = "Firebase Manager"; }
    static std::unique_ptr<InitModule> Read(engine::content::Fields& fields, const nlohmann::json& entry);
    void CreateComponent(Initialiser& initialiser) override;
    // Null until CreateComponent has run; the module stays the owner.
    const FirebaseManager* manager() const { return manager_.get(); }

private:
    // The implicit destructor needs the complete manager type, so the managers' header is included
    // above instead of forward declaring the class.
    std::unique_ptr<FirebaseManager> manager_;
};

// Owns the messages object. That object reaches FirebaseManager through its static event, so this
// module holds no link to FirebaseInitModule.
class FirebaseMessagesInitModule : public InitModule {
public:
    static constexpr RegisterModuleAttribute kRegisterModule{"Services/Firebase Messages"};
    FirebaseMessagesInitModule() { moduleName_ = "Firebase Messages"; }
    static std::unique_ptr<InitModule> Read(engine::content::Fields& fields, const nlohmann::json& entry);
    void CreateComponent(Initialiser& initialiser) override;
    // Null until CreateComponent has run, like the other accessors here.
    const FirebaseMessages* manager() const { return manager_.get(); }

private:
    std::unique_ptr<FirebaseMessages> manager_;
};

// Has no authored fields; its whole state is the manager made in the first phase.
class FirebaseDynamicLinksInitModule : public InitModule {
public:
    static constexpr RegisterModuleAttribute kRegisterModule{"Services/Firebase Dynamic Links"};
    FirebaseDynamicLinksInitModule() { moduleName_ = "Firebase Dynamic Links"; }
    static std::unique_ptr<InitModule> Read(engine::content::Fields& fields, const nlohmann::json& entry);
    void CreateComponent(Initialiser& initialiser) override;
    const FirebaseDynamicLinks* manager() const { return manager_.get(); }

private:
    std::unique_ptr<FirebaseDynamicLinks> manager_;
};

// Carries two authored keys beside its manager. Read fills the keys and CreateComponent makes the
// manager without looking at them.
class AppsFlyerInitModule : public InitModule {
public:
    static constexpr RegisterModuleAttribute kRegisterModule{"Services/AppsFlyer Manager"};
    AppsFlyerInitModule() { moduleName_ = "Appsflyer Manager"; }
    static std::unique_ptr<InitModule> Read(engine::content::Fields& fields, const nlohmann::json& entry);
    void CreateComponent(Initialiser& initialiser) override;
    const AppsFlyerManager* manager() const { return manager_.get(); }

    // Empty when the entry does not give the key, so a later user of either string has to handle
    // the empty case.
    std::string developerKey;
    std::string appleID;

private:
    std::unique_ptr<AppsFlyerManager> manager_;
};

// Has no manager accessor, because the manager is a component of the start-up object and has to be
// looked up there.
class FacebookInitModule : public InitModule {
public:
    static constexpr RegisterModuleAttribute kRegisterModule{"Services/Facebook Manager"};
    FacebookInitModule() { moduleName_ = "Facebook Manager"; }
    static std::unique_ptr<InitModule> Read(engine::content::Fields& fields, const nlohmann::json& entry);
    // Adds a FacebookManager component to the start-up object.
    void CreateComponent(Initialiser& initialiser) override;

    // Optional in the entry and empty by default; the component is added whether or not it is set.
    std::string appID;
};

// Keeps a separate id for each platform; creating the manager depends on neither.
class OneSignalInitModule : public InitModule {
public:
    static constexpr RegisterModuleAttribute kRegisterModule{"Services/OneSignal Manager"};
    OneSignalInitModule() { moduleName_ = "OneSignal Manager"; }
    static std::unique_ptr<InitModule> Read(engine::content::Fields& fields, const nlohmann::json& entry);
    void CreateComponent(Initialiser& initialiser) override;
    // Returns a reference into the module, so copy the string if it has to outlive the module.
    const std::string& GetAppID() const { return androidAppID; }
    const OneSignalManager* manager() const { return manager_.get(); }

    std::string iOSAppID;
    std::string androidAppID;

private:
    std::unique_ptr<OneSignalManager> manager_;
};

// Registers the seven kinds with the module registry by their class names.
void RegisterSdkInitModules();

}  // namespace Korvane
