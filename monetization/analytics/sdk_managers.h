// The managers of the outside services (analytics, attribution, social, push). All inert: their Init
// does nothing, nothing marks Firebase as started, and no game code depends on them. They exist so
// that connecting a service later touches only its manager.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace engine {
class GameObject;
}

namespace Korvane {

class FirebaseManager {
public:
    static bool IsInitialised() { return isInitialised; }
    // Never raised while no service is connected.
    static engine::Event<> OnFirebaseInitialised;
    void Init() {}

    static bool isInitialised;
};

class FirebaseMessages {
public:
    void Init() {}
    void WaitForFirebaseInit();

private:
    engine::SubscriptionId subscription_ = 0;
};

class FirebaseDynamicLinks {
public:
    void Init() {}
};

class AppsFlyerManager {
public:
    void Init(const std::string& /*devKey*/, const std::string& /*appleID*/, engine::GameObject* /*parent*/) {
    }
};

class FacebookManager : public engine::Behaviour {
public:
    void Init(const std::string& /*appID*/) {}
};

class OneSignalManager {
public:
    void Init(const std::string& /*appID*/) {}
};

}  // namespace Korvane
