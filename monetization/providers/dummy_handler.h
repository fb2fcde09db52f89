// The test provider: a rewarded video is the full-screen test panel (AdsDummyController), always
// loaded once requested, answered by the panel's reward and close buttons. Consent means nothing
// to it.
#pragma once

#include "engine/core/object.h"
#include "monetization/advertising_handler.h"
#include "monetization/providers/ads_dummy_controller.h"

namespace Korvane {

class DummyHandler : public AdvertisingHandler {
public:
    explicit DummyHandler(AdvertisingModules module) : AdvertisingHandler(module) {}

    void SetDummyController(AdsDummyController* controller) { dummyController_ = controller; }
    AdsDummyController* DummyController() const { return dummyController_.get(); }

    void Init(std::shared_ptr<const AdsData> settings) override;
    bool IsGDPRRequired() override { return false; }
    void SetGDPR(bool /*state*/) override {}
    void RequestRewardedVideo() override;
    // Shows the panel. Without one (no template) the show answers false at once, so the caller is
    // never left waiting.
    void ShowRewardedVideo(RewardedVideoCallback callback) override;
    bool IsRewardedVideoLoaded() override { return isRewardedVideoLoaded_; }
    std::string GetRewardedVideoID() override { return "dummyRewardedVideo"; }

private:
    engine::Ref<AdsDummyController> dummyController_;
    bool isRewardedVideoLoaded_ = false;
};

}  // namespace Korvane
