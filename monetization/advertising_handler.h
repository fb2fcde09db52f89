// The base of every ad provider. The front (AdsManager) owns one of each kind in its provider
// table and talks to them only through these operations; a provider reports results back through
// AdsManager::ExecuteRewardVideoCallback and the front's events, always on the main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "monetization/ads_data.h"

namespace Korvane {

using RewardedVideoCallback = std::function<void(bool hasReward)>;
using InterstitialCallback = std::function<void(bool isDisplayed)>;
using OnAdsCallback = std::function<void()>;
using SimpleCallback = std::function<void()>;

class AdvertisingHandler {
public:
    explicit AdvertisingHandler(AdvertisingModules module) : moduleType(module) {}
    virtual ~AdvertisingHandler() = default;
    AdvertisingHandler(const AdvertisingHandler&) = delete;
    AdvertisingHandler& operator=(const AdvertisingHandler&) = delete;

    virtual void Init(std::shared_ptr<const AdsData> settings) = 0;
    virtual bool IsGDPRRequired() = 0;
    virtual void SetGDPR(bool state) = 0;
    virtual void RequestRewardedVideo() = 0;
    virtual void ShowRewardedVideo(RewardedVideoCallback callback) = 0;
    virtual bool IsRewardedVideoLoaded() = 0;
    virtual std::string GetRewardedVideoID() = 0;

    bool IsInitialized() const { return isInitialized; }
    AdvertisingModules ModuleType() const { return moduleType; }

protected:
    AdvertisingModules moduleType;
    std::shared_ptr<const AdsData> adsSettings;
    bool isInitialized = false;
};

}  // namespace Korvane
