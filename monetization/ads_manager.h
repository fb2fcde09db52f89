// The game's front to advertising. Game code asks it for one thing: show a rewarded video, then call
// back with whether the player earned the reward. The front picks the provider configured for
// rewarded videos, shows the video only if that provider has one loaded, and delivers the result
// exactly once, on the main thread, never inside the call. Interstitials and banners are never
// shown: an interstitial request completes with false.
//
// It also keeps the player's advertising consent ("GDPR_STATE" in the key-value store, 1 or 0; the
// key's presence means a choice was made) and starts the providers only once a choice exists when
// consent is switched on.
//
// Threads: ad SDKs raise their events on their own threads. Those handlers do nothing but append
// steps with CallEventInMainThread, the one operation here that any thread may call; the queue's
// lock is held only while steps are appended or taken out. AdEventExecutor drains it every frame on
// the main thread. Everything else is main thread only.
//
// Static state goes back to its start values with every new engine world.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "monetization/advertising_handler.h"

namespace Korvane {

class AdsManagerInitModule;
class AdsDummyController;

class AdsManager {
public:
    static constexpr const char* kNetworkErrorMessage = "Network error. Please try again later";
    static constexpr const char* GDPR_PREF_NAME = "GDPR_STATE";
    // The first-load routine's waits grow by a second per attempt up to this many seconds.
    static constexpr std::int32_t INIT_ATTEMPTS_AMOUNT = 30;

    using OnAdsModuleInitializedCallback = engine::Event<AdvertisingModules>;
    using AdsEvent = engine::Event<>;

    static OnAdsModuleInitializedCallback OnAdsModuleInitializedEvent;
    static AdsEvent OnRewardedAdLoadedEvent;
    static AdsEvent OnRewardedAdLoadFailedEvent;
    static AdsEvent OnRewardedAdDisplayedEvent;
    static AdsEvent OnRewardedAdHiddenEvent;
    static AdsEvent OnRewardedAdReceivedRewardEvent;

    // Once per process, from the "Ads Manager" start-up module; a second call only logs.
    static void Init(const AdsManagerInitModule& module, bool loadOnStart);
    // Starts a first-load routine (the start-up object calls it after every module's second phase).
    static void TryToLoadFirstAds();

    static const std::shared_ptr<const AdsData>& Settings();

    static void ShowRewardBasedVideo(RewardedVideoCallback callback, bool showErrorMessage = true);
    static void ShowRewardBasedVideo(AdvertisingModules module, RewardedVideoCallback callback,
                                     bool showErrorMessage = true);
    static bool IsRewardBasedVideoLoaded();
    static bool IsRewardBasedVideoLoaded(AdvertisingModules module);
    // Asks the provider for a video unless it is inactive or has one loaded.
    static void RequestRewardBasedVideo();
    static void RequestRewardBasedVideo(AdvertisingModules module);
    // Finishes the waiting show: queues the stored callback with `result`; later results of the same
    // show are dropped.
    static void ExecuteRewardVideoCallback(bool result);
    // Completes with false at the next drain; without a callback nothing happens.
    static void ShowInterstitial(InterstitialCallback callback);

    // Any thread. An empty step is ignored.
    static void CallEventInMainThread(SimpleCallback step);
    // Main thread, once per frame (AdEventExecutor): runs every pending step in arrival order,
    // including the ones those steps queue.
    static void Update();
    static int MainThreadEventsCount();

    static bool IsModuleEnabled(AdvertisingModules module);
    static bool IsModuleActive(AdvertisingModules module);
    static bool IsModuleInititalized(AdvertisingModules module);
    // The active provider of `module`, or nullptr.
    static AdvertisingHandler* GetHandler(AdvertisingModules module);
    static bool IsModuleInitialized() { return isModuleInitialized(); }
    static bool IsFirstAdLoaded();
    static bool IsWaitingForRewardVideoCallback();

    static void SetGDPR(bool state);
    static bool GetGDPRState();
    static bool IsGDPRStateExist();
    static bool IsIDFADetermined() { return true; }

    // The first-load check (exposed for tests): true once the first rewarded request is made.
    static bool LoadFirstAds();
    static void InitModules();
    static void InitModule(AdvertisingModules module);

    static void ResetStatics();

private:
    static bool& isModuleInitialized();
    static engine::Routine TryToLoadAdsCoroutine();
    static void SetUpDummyController(const std::string& templateName);
};

}  // namespace Korvane
