/*
 * Defines the shared Firebase ready flag and event, and ends the messages object's subscription to
 * that event.
 */
#include "monetization/analytics/sdk_managers.h"

#include "engine/core/world.h"

namespace Korvane {

bool FirebaseManager::isInitialised = false;
engine::Event<> FirebaseManager::OnFirebaseInitialised;

namespace {
// Registers during static initialisation, so each reset clears the flag and drops every
// subscriber.
const bool kResetRegistered = [] {
    engine::StaticReset::Register([] {
        FirebaseManager::isInitialised = false;
        FirebaseManager::OnFirebaseInitialised = engine::Event<>{};
    });
    return true;
}();
}  // namespace

void FirebaseMessages::WaitForFirebaseInit() {
    (void)kResetRegistered;
    FirebaseManager::OnFirebaseInitialised.Remove(subscription_);
    // Forgets the removed id, so a repeated call does not pass it again.
    subscription_ = 0;
}

}  // namespace Korvane
