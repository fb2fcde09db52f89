/*
 * Forwards the component's frame update to AdsManager, which runs its queued steps.
 */
#include "monetization/ad_event_executor.h"

#include "monetization/ads_manager.h"

namespace Korvane {

void AdEventExecutor::Update() {
    AdsManager::Update();
}

}  // namespace Korvane
