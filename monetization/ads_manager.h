// The game's front to advertising. This first cut has no provider behind it: a rewarded video is
// never available, so every request answers "not finished" one frame later (with the network-error
// message when asked for), and forced ads are never shown. Callers already get the contract they
// keep: the callback runs exactly once, on the main thread, never inside the request.
//
// Tests can make the next rewarded videos finish (SetRewardedVideoResultForTests) to drive the
// revive path; a new world forgets that.
#pragma once

#include <functional>

namespace Korvane {

class AdsManager {
public:
    using RewardCallback = std::function<void(bool finished)>;
    using InterstitialCallback = std::function<void(bool shown)>;

    static constexpr const char* kNetworkErrorMessage = "Network error. Please try again later";

    // `callback` receives true only for a video watched to the reward; here it is false (shown with
    // the network-error message when showErrorMessage) unless a test asked otherwise. It runs at the
    // next frame. An empty callback only shows the message.
    static void ShowRewardBasedVideo(RewardCallback callback, bool showErrorMessage = true);
    // Forced ads are never shown: `callback` runs with false at the next frame; without a callback
    // nothing happens.
    static void ShowInterstitial(InterstitialCallback callback);

    // Test hook: every following rewarded video ends with `finished` (no error message when true).
    static void SetRewardedVideoResultForTests(bool finished);
    static void ResetStatics();
};

}  // namespace Korvane
