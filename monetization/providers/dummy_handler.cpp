/*
 * Plays the provider's part without any network: initialising and loading finish inside the call
 * itself, so their events fire before the call returns. Only a show stays open, until the panel's
 * buttons answer it.
 */
#include "monetization/providers/dummy_handler.h"

#include "engine/core/log.h"
#include "monetization/ads_manager.h"
#include "monetization/providers/ads_dummy_controller.h"

namespace Korvane {

void DummyHandler::Init(std::shared_ptr<const AdsData> settings) {
    adsSettings = std::move(settings);
    isInitialized = true;
    if (adsSettings != nullptr && adsSettings->systemLogs)
        engine::Log::Info(std::string("[AdsManager]: Module ") + ToString(moduleType) + " has initialized!");
    AdsManager::OnAdsModuleInitializedEvent.Invoke(moduleType);
}

void DummyHandler::RequestRewardedVideo() {
    // Nothing in this class clears the flag, so one request is enough for any number of shows.
    isRewardedVideoLoaded_ = true;
    AdsManager::OnRewardedAdLoadedEvent.Invoke();
}

void DummyHandler::ShowRewardedVideo(RewardedVideoCallback /*callback*/) {
    AdsDummyController* controller = dummyController_.get();
    if (controller == nullptr) {
        engine::Log::Error("[AdsManager]: Dummy controller can't be null!");
        AdsManager::ExecuteRewardVideoCallback(false);
        return;
    }
    controller->ShowRewardedVideo();
    AdsManager::OnRewardedAdDisplayedEvent.Invoke();
}

}  // namespace Korvane
