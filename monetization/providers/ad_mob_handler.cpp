/*
 * Drives one rewarded ad from SDK start-up through load, show, reward and close. Init configures
 * and starts the SDK, and OnInitialized then creates the ad, attaches its events and asks for the
 * first load. Results do not return through the show call: the Handle methods report them to
 * AdsManager, which answers the waiting show and raises the public events. The isRewarded flag
 * carries the outcome from the reward event to the close, where it is read and cleared.
 */
#include "monetization/providers/ad_mob_handler.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/ui/ad_video_overlay.h"
#include "framework/tween/tween.h"
#include "monetization/ads_manager.h"

namespace Korvane {

void AdMobHandler::Log(const std::string& text) const {
    if (adsSettings != nullptr && adsSettings->systemLogs) engine::Log::Info(text);
}

void AdMobHandler::Init(std::shared_ptr<const AdsData> settings) {
    // A second consent choice before the SDK has answered must not start it twice.
    if (started_) return;
    // This flag marks that start-up was asked for; isInitialized is set only when the SDK has
    // answered. Between the two, the ad pointer is still null and load requests return without
    // effect.
    started_ = true;
    adsSettings = std::move(settings);
    if (adsSettings != nullptr) TEST_DEVICES = adsSettings->adMobContainer.testDevices;
    Log("[AdsManager]: AdMob is trying to initialize!");

    engine::ads::MobileAds& sdk = engine::ads::MobileAds::Instance();
    sdk.SetiOSAppPauseOnBackground(true);
    engine::ads::RequestConfiguration configuration;
    configuration.tagForChildDirectedTreatment = engine::ads::TagForChildDirectedTreatment::Unspecified;
    configuration.testDeviceIds = TEST_DEVICES;
    // The configuration, with its test devices, is handed over before Initialize so that it is in
    // place before the first ad request.
    sdk.SetRequestConfiguration(std::move(configuration));
    engine::AdVideoOverlay::Ensure();
    engine::ads::MobileAds* sdkPointer = &sdk;
    sdk.Initialize([this, sdkPointer] { sdkPointer->RunOnMainThread([this] { OnInitialized(); }); });
}

void AdMobHandler::OnInitialized() {
    rewardBasedVideo = engine::ads::MobileAds::Instance().CreateRewardedAd(GetRewardedVideoID());
    engine::ads::RewardedAdEvents events;
    events.onAdLoaded = [this] {
        AdsManager::CallEventInMainThread([this] { HandleRewardBasedVideoLoaded(); });
    };
    events.onAdFailedToLoad = [this](const std::string& message) {
        AdsManager::CallEventInMainThread([this, message] {
            HandleFailure("[AdsManager]: HandleRewardBasedVideoFailedToLoad event received with message: " +
                          message);
        });
    };
    events.onAdFailedToShow = [this](const std::string& message) {
        AdsManager::CallEventInMainThread([this, message] {
            HandleFailure("[AdsManager]: HandleRewardBasedVideoFailedToShow event received with message: " +
                          message);
        });
    };
    events.onAdOpening = [this] {
        AdsManager::CallEventInMainThread([this] { HandleRewardBasedVideoOpened(); });
    };
    events.onUserEarnedReward = [this](const engine::ads::Reward& reward) {
        // The amount and type are copied into the step, because the reward is only a reference
        // belonging to the callback and the step runs later.
        AdsManager::CallEventInMainThread([this, amount = reward.amount, type = reward.type] {
            HandleRewardBasedVideoRewarded(amount, type);
        });
    };
    events.onAdClosed = [this] {
        AdsManager::CallEventInMainThread([this] { HandleRewardBasedVideoClosed(); });
    };
    // The events are attached before the first load is requested, so even a very quick answer
    // finds its handler.
    rewardBasedVideo->SetEvents(std::move(events));
    isInitialized = true;
    RequestRewardedVideo();
    AdsManager::OnAdsModuleInitializedEvent.Invoke(AdvertisingModules::AdMob);
    Log("[AdsManager]: AdMob is initialized!");
}

void AdMobHandler::HandleRewardBasedVideoLoaded() {
    Log("[AdsManager]: HandleRewardBasedVideoLoaded event received");
    rewardedRetryAttempt = RETRY_ATTEMPT_DEFAULT_VALUE;
    AdsManager::OnRewardedAdLoadedEvent.Invoke();
}

// Failed loads and failed shows both end here. The show callback is answered with false before the
// retry is scheduled, so the player does not wait for the next load. The counter is raised before
// it is used as the delay: it starts at 1, so the first failure waits 2 seconds.
void AdMobHandler::HandleFailure(const std::string& logText) {
    AdsManager::ExecuteRewardVideoCallback(false);
    Log(logText);
    ++rewardedRetryAttempt;
    // The retry goes through AdsManager and captures nothing, so the delayed call holds no pointer
    // to this handler.
    Tween::DelayedCall(
        static_cast<float>(rewardedRetryAttempt), [] { AdsManager::RequestRewardBasedVideo(); }, true);
    AdsManager::OnRewardedAdLoadFailedEvent.Invoke();
}

void AdMobHandler::HandleRewardBasedVideoOpened() {
    // Each showing starts unrewarded, whatever an earlier one left in the flag.
    isRewarded = false;
    Log("[AdsManager]: HandleRewardBasedVideoOpened event received");
    AdsManager::OnRewardedAdDisplayedEvent.Invoke();
}

void AdMobHandler::HandleRewardBasedVideoRewarded(double amount, const std::string& type) {
    isRewarded = true;
    Log(fmt::format("[AdsManager]: HandleRewardBasedVideoRewarded event received for {} {}", amount, type));
    AdsManager::OnRewardedAdReceivedRewardEvent.Invoke();
}

void AdMobHandler::HandleRewardBasedVideoClosed() {
    Log("[AdsManager]: HandleRewardBasedVideoClosed event received");
    AdsManager::OnRewardedAdHiddenEvent.Invoke();
    // The next ad is requested at once, without waiting for the outcome of this one.
    AdsManager::RequestRewardBasedVideo();
    // The outcome is read a frame and one more queue pass after the close, so a reward event that
    // reaches the queue before then still counts.
    Tween::NextFrame([this] {
        AdsManager::CallEventInMainThread([this] {
            // The flag is read when this step runs, not when it is queued. With close queued first
            // and reward right after it, the reward step still sets the flag in time and the
            // answer is true.
            AdsManager::ExecuteRewardVideoCallback(isRewarded);
            isRewarded = false;
        });
    });
}

void AdMobHandler::RequestRewardedVideo() {
    if (rewardBasedVideo == nullptr) return;
    rewardBasedVideo->LoadAd(GetAdRequest());
}

// The callback parameter is unused; the answer goes through
// AdsManager::ExecuteRewardVideoCallback.
void AdMobHandler::ShowRewardedVideo(RewardedVideoCallback /*callback*/) {
    if (rewardBasedVideo == nullptr) return;
    rewardBasedVideo->Show();
}

bool AdMobHandler::IsRewardedVideoLoaded() {
    return rewardBasedVideo != nullptr && rewardBasedVideo->IsLoaded();
}

std::string AdMobHandler::GetRewardedVideoID() {
    return adsSettings != nullptr ? adsSettings->adMobContainer.androidRewardedVideoID : std::string();
}

engine::ads::AdRequest AdMobHandler::GetAdRequest() {
    engine::ads::AdRequest request;
    request.AddExtra("npa", AdsManager::GetGDPRState() ? "1" : "0");
    return request;
}

}  // namespace Korvane
