// The test provider's full-screen panel, "Rewarded video (test)", over everything the game shows:
// "Get reward" answers the waiting show with true, "Close" with false; either closes the panel.
// One copy lives across scene loads.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/template.h"
#include "monetization/ads_data.h"

namespace engine {
class GameObject;
}

namespace Korvane {

class AdsDummyController : public engine::Behaviour {
public:
    static constexpr const char* kTemplateName = "Ads Dummy Canvas";
    static constexpr int kSortingOrder = 950;

    engine::GameObject* rewardedVideoObject = nullptr;

    void Init(std::shared_ptr<const AdsData> settings);
    void ShowRewardedVideo();
    bool IsShowing() const;

    // Button handlers.
    void GetRewardButton();
    void CloseRewardedVideoButton();

    static engine::Template MakeTemplate();
    static void RegisterTemplate();

private:
    void CloseRewardedVideo();

    std::shared_ptr<const AdsData> settings_;
};

}  // namespace Korvane
