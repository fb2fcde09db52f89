// The ad network provider, on the mobile ads SDK (engine/platform/ads). It starts the SDK, keeps one
// rewarded ad, loads it again after every close and after every failure (2, 3, 4, ... seconds of
// unscaled time after failures in a row, back to 2 after a load), and turns the SDK's events into
// main-thread steps of the ads front.
//
// Threads: the SDK raises its events on its worker. Each handler here does nothing but queue a step
// with AdsManager::CallEventInMainThread, capturing the event's arguments; every field below is read
// and written on the main thread only. The one exception is the start-up completion, which only hands
// the follow-up to the SDK's main-thread executor. Steps hold a plain pointer to the handler: the
// front clears its queue before it drops its providers, and the SDK's worker is joined with its world
// before that, so no step outlives the handler.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/ads/mobile_ads.h"
#include "monetization/advertising_handler.h"

namespace Korvane {

class AdMobHandler : public AdvertisingHandler {
public:
    static constexpr std::int32_t RETRY_ATTEMPT_DEFAULT_VALUE = 1;

    explicit AdMobHandler(AdvertisingModules module) : AdvertisingHandler(module) {}

    // The test devices from the settings (adMobContainer.testDevices), passed to the SDK.
    std::vector<std::string> TEST_DEVICES;

    void Init(std::shared_ptr<const AdsData> settings) override;
    bool IsGDPRRequired() override { return true; }
    // Nothing: the stored state is read each time a request is built.
    void SetGDPR(bool /*state*/) override {}
    void RequestRewardedVideo() override;
    void ShowRewardedVideo(RewardedVideoCallback callback) override;
    bool IsRewardedVideoLoaded() override;
    std::string GetRewardedVideoID() override;

    // Every request carries "npa": "1" (non-personalised) only for a stored consent state of true.
    static engine::ads::AdRequest GetAdRequest();

    std::int32_t RewardedRetryAttempt() const { return rewardedRetryAttempt; }
    const std::shared_ptr<engine::ads::RewardedAd>& RewardBasedVideo() const { return rewardBasedVideo; }

private:
    void OnInitialized();
    void HandleRewardBasedVideoLoaded();
    void HandleFailure(const std::string& logText);
    void HandleRewardBasedVideoOpened();
    void HandleRewardBasedVideoRewarded(double amount, const std::string& type);
    void HandleRewardBasedVideoClosed();
    void Log(const std::string& text) const;

    std::int32_t rewardedRetryAttempt = RETRY_ATTEMPT_DEFAULT_VALUE;
    std::shared_ptr<engine::ads::RewardedAd> rewardBasedVideo;
    bool isRewarded = false;
    bool started_ = false;
};

}  // namespace Korvane
