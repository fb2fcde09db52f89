#include "monetization/ads_manager.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "framework/message/floating_message.h"
#include "framework/tween/tween.h"

namespace Korvane {

namespace {
bool rewardedVideoFinishes = false;

const bool kResetRegistered = [] {
    engine::StaticReset::Register([] { AdsManager::ResetStatics(); });
    return true;
}();

// Delivers at the next frame; without the tween engine there is no next frame to deliver in.
template <typename Callback>
void AtNextFrame(Callback&& call) {
    if (Tween::Instance() == nullptr) {
        engine::Log::Error("[AdsManager]: no tween engine to deliver the result; the callback is dropped");
        return;
    }
    Tween::NextFrame(std::forward<Callback>(call));
}
}  // namespace

void AdsManager::ShowRewardBasedVideo(RewardCallback callback, bool showErrorMessage) {
    (void)kResetRegistered;
    const bool finished = rewardedVideoFinishes;
    AtNextFrame([callback = std::move(callback), showErrorMessage, finished] {
        if (!finished && showErrorMessage) FloatingMessage::ShowMessage(kNetworkErrorMessage);
        if (callback) callback(finished);
    });
}

void AdsManager::ShowInterstitial(InterstitialCallback callback) {
    if (!callback) return;
    AtNextFrame([callback = std::move(callback)] { callback(false); });
}

void AdsManager::SetRewardedVideoResultForTests(bool finished) {
    rewardedVideoFinishes = finished;
}

void AdsManager::ResetStatics() {
    rewardedVideoFinishes = false;
}

}  // namespace Korvane
