// The network provider over the seeded SDK stand-in and the manual clock: start-up, the reload
// schedule after failures, the result read after the close, the consent extra on every request, and
// the SDK's worker racing the main thread.
#include "monetization/providers/ad_mob_handler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/platform/ads/mobile_ads.h"
#include "engine/platform/key_value_store.h"
#include "engine/ui/ad_video_overlay.h"
#include "tests/monetization/ads_fixture.h"

namespace {

using engine::ads::MobileAds;
using engine::ads::SdkSettings;
using Korvane::AdMobHandler;
using Korvane::AdsManager;
using Korvane::AdvertisingModules;

// Only the rewarded type names the network, so the banner and the interstitial stay off and
// rewarded loads are the only ones in play. The three test devices are the ones counted in the
// request configuration.
constexpr const char* kNetworkProvider = R"({"bannerType": "Disable", "interstitialType": "Disable",
    "rewardedVideoType": "AdMob", "adMobContainer": {"androidRewardedVideoID": "unit-rewarded",
    "testDevices": ["0123456789ABCDEF", "FEDCBA9876543210", "00000000000000AA"]}})";

// Reports a parse error as a test failure but still returns, because ASSERT_TRUE cannot be used in
// a function that returns a value. Keys that the text leaves out keep the defaults of SdkSettings.
SdkSettings Sdk(const char* text) {
    SdkSettings settings;
    std::string error;
    EXPECT_TRUE(SdkSettings::Parse(text, settings, error)) << error;
    return settings;
}

class AdMobHandlerTest : public tt::test::AdsFixture {
protected:
    // The settings go in first, because StartFront sets the provider going and its start-up and
    // first load depend on them.
    void Start(const char* sdk) {
        MobileAds::Instance().SetSettings(Sdk(sdk));
        StartFront(kNetworkProvider);
    }
    // Gives null when the module's handler is missing or of another type. Most callers dereference
    // the result directly, so Start has to come first.
    static AdMobHandler* Handler() {
        return dynamic_cast<AdMobHandler*>(AdsManager::GetHandler(AdvertisingModules::AdMob));
    }
    double Now() { return world().time().unscaledTime; }
    // Checks before each frame, so a condition that already holds costs no frame, and once more
    // after the last one. The limit is counted in sixtieths of a second: 2.0 allows about 120
    // frames.
    bool StepUntil(const std::function<bool()>& done, double limit = 30.0) {
        for (double t = 0.0; t <= limit; t += 1.0 / 60.0) {
            if (done()) return true;
            StepFrame();
        }
        return done();
    }
    // Waits for the countdown, since a claim made before rewardReady is ignored. A failed assert
    // here leaves only this helper, and the calling test goes on.
    void Claim() {
        ASSERT_TRUE(StepUntil([] { return MobileAds::Instance().Video().rewardReady; }));
        ASSERT_NE(engine::AdVideoOverlay::instance, nullptr);
        engine::AdVideoOverlay::instance->ClaimRewardButton();
    }
};

TEST_F(AdMobHandlerTest, StartsTheSdkWithTheSettingsAndLoadsOnTheMainThread) {
    Start("fill=1,latency=0.5,init=0.2");
    const std::thread::id mainThread = std::this_thread::get_id();
    // The listeners push to this vector without a lock, which is sound only if both events are
    // raised on the main thread, the very thing this test checks.
    std::vector<std::thread::id> raisedOn;
    AdsManager::OnAdsModuleInitializedEvent.Add(
        [&](AdvertisingModules) { raisedOn.push_back(std::this_thread::get_id()); });
    AdsManager::OnRewardedAdLoadedEvent.Add([&] { raisedOn.push_back(std::this_thread::get_id()); });
    AdMobHandler* handler = Handler();
    ASSERT_NE(handler, nullptr);
    EXPECT_FALSE(handler->IsInitialized());
    // Start-up takes 0.2 s and the load 0.5 s, so the limit of 2 s leaves no room for a failed
    // first load and its reload delay.
    ASSERT_TRUE(StepUntil([] { return AdsManager::IsRewardBasedVideoLoaded(); }, 2.0));
    StepFrames(2);
    EXPECT_TRUE(handler->IsInitialized());
    ASSERT_EQ(raisedOn.size(), 2u);
    for (const auto& id : raisedOn) EXPECT_EQ(id, mainThread);
    const auto configuration = MobileAds::Instance().requestConfiguration();
    EXPECT_EQ(configuration.testDeviceIds, handler->TEST_DEVICES);
    EXPECT_EQ(configuration.testDeviceIds.size(), 3u);
    EXPECT_EQ(configuration.tagForChildDirectedTreatment,
              engine::ads::TagForChildDirectedTreatment::Unspecified);
    EXPECT_TRUE(MobileAds::Instance().iOSAppPauseOnBackground());
    EXPECT_EQ(handler->RewardBasedVideo()->adUnitId(), "unit-rewarded");
}

TEST_F(AdMobHandlerTest, FailuresInARowReloadAfterTwoThreeFourSecondsAndALoadResetsTheDelay) {
    Start("fill=0,latency=0.5,init=0");
    std::vector<double> failures;
    AdsManager::OnRewardedAdLoadFailedEvent.Add([&] { failures.push_back(Now()); });
    // The four failures come after about 0.5, 3, 6.5 and 11 s, well inside the limit.
    ASSERT_TRUE(StepUntil([&] { return failures.size() == 4; }, 20.0));
    // The counter grows by one with each failure and is also the next delay in seconds: 2 after
    // the first failure, 5 after the fourth.
    EXPECT_EQ(Handler()->RewardedRetryAttempt(), 5);
    // Each gap is the reload delay plus the load's own half second.
    for (std::size_t i = 1; i < failures.size(); ++i)
        EXPECT_NEAR(failures[i] - failures[i - 1], static_cast<double>(i + 1) + 0.5, 2.0 / 60.0) << i;

    // The reload already waiting picks up these settings when it runs. It comes 5 s after the last
    // failure and takes 0.5 s more, so the limit below has to exceed 5.5 s.
    MobileAds::Instance().SetSettings(Sdk("fill=1,latency=0.5"));
    ASSERT_TRUE(StepUntil([] { return AdsManager::IsRewardBasedVideoLoaded(); }, 10.0));
    StepFrames(2);
    EXPECT_EQ(Handler()->RewardedRetryAttempt(), AdMobHandler::RETRY_ATTEMPT_DEFAULT_VALUE);

    // The next failure (a show that fails) waits two seconds again.
    MobileAds::Instance().SetSettings(Sdk("fill=1,latency=0.5,showfail=1"));
    Answer answer;
    AdsManager::ShowRewardBasedVideo(answer.Callback());
    ASSERT_TRUE(StepUntil([&] { return answer.calls == 1; }, 2.0));
    EXPECT_EQ(answer.result, std::optional<bool>(false));
    EXPECT_EQ(Handler()->RewardedRetryAttempt(), 2);
    const double failedAt = Now();
    ASSERT_TRUE(StepUntil([] { return AdsManager::IsRewardBasedVideoLoaded(); }, 10.0));
    // Two seconds of delay and half a second of loading. Had the successful load not reset the
    // counter, the wait would be much longer.
    EXPECT_NEAR(Now() - failedAt, 2.5, 3.0 / 60.0);
    MobileAds::Instance().CloseVideo();  // no video: the failed show answered once
    StepFrames(5);
    EXPECT_EQ(answer.calls, 1);
}

TEST_F(AdMobHandlerTest, RewardThenCloseAnswersTrueAFrameAfterTheCloseAndCloseAloneFalseWithANewLoad) {
    Start("fill=1,latency=0.5,length=2,init=0");
    ASSERT_TRUE(StepUntil([] { return AdsManager::IsRewardBasedVideoLoaded(); }));
    int hiddenFrame = -1;
    AdsManager::OnRewardedAdHiddenEvent.Add([&] { hiddenFrame = world().time().frameCount; });

    Answer rewarded;
    int answeredFrame = -1;
    // Written out instead of using the answer's own callback, because the frame of the answer is
    // needed as well.
    AdsManager::ShowRewardBasedVideo([&](bool reward) {
        rewarded.result = reward;
        ++rewarded.calls;
        answeredFrame = world().time().frameCount;
    });
    ASSERT_TRUE(StepUntil([] { return engine::AdVideoOverlay::instance->IsShowing(); }, 1.0));
    engine::AdVideoOverlay::instance->ClaimRewardButton();  // too early: the countdown is not over
    StepFrames(3);
    EXPECT_TRUE(MobileAds::Instance().Video().showing);
    Claim();
    ASSERT_TRUE(StepUntil([&] { return rewarded.calls == 1; }, 1.0));
    EXPECT_EQ(rewarded.result, std::optional<bool>(true));
    EXPECT_GT(answeredFrame, hiddenFrame) << "the result comes at least a frame after the close";

    ASSERT_TRUE(StepUntil([] { return AdsManager::IsRewardBasedVideoLoaded(); }, 1.0)) << "loaded again";
    Answer closed;
    AdsManager::ShowRewardBasedVideo(closed.Callback());
    ASSERT_TRUE(StepUntil([] { return MobileAds::Instance().Video().showing; }, 1.0));
    // Closed without a claim, so the answer has to be false and not simply fail to come.
    engine::AdVideoOverlay::instance->CloseVideoButton();
    ASSERT_TRUE(StepUntil([&] { return closed.calls == 1; }, 1.0));
    EXPECT_EQ(closed.result, std::optional<bool>(false));
    const double closedAt = Now();
    ASSERT_TRUE(StepUntil([] { return AdsManager::IsRewardBasedVideoLoaded(); }, 2.0));
    // A reload that went through the failure delay would take at least 2 + 0.5 s, so this bound
    // tells the two paths apart.
    EXPECT_LT(Now() - closedAt, 0.5 + 3.0 / 60.0) << "the next load starts at the close, not after a delay";
}

TEST_F(AdMobHandlerTest, EveryRequestAsksForNonPersonalisedAdsOnlyForAStoredTrue) {
    Start("fill=1,latency=0.5,init=0");
    // The loop below dereferences the rewarded ad, which does not exist until the handler has
    // created it.
    ASSERT_TRUE(StepUntil([] { return Handler()->RewardBasedVideo() != nullptr; }));
    struct Case {
        std::optional<bool> stored;
        const char* npa;
    };
    for (const Case c : {Case{true, "1"}, Case{false, "0"}, Case{std::nullopt, "0"}}) {
        // Cleared for each case, otherwise the last one, with nothing stored, would still read the
        // value left by the case before it.
        engine::PlayerPrefs::DeleteKey(AdsManager::GDPR_PREF_NAME);
        if (c.stored) engine::PlayerPrefs::SetInt(AdsManager::GDPR_PREF_NAME, *c.stored ? 1 : 0);
        Handler()->RequestRewardedVideo();
        StepFrame();
        EXPECT_EQ(Handler()->RewardBasedVideo()->LastRequest().extras().at("npa"), c.npa);
        // The request really sent and a freshly built one have to agree. The extra is expected in
        // all three cases, as "0" and not left out when there is no consent choice.
        EXPECT_EQ(AdMobHandler::GetAdRequest().extras().at("npa"), c.npa);
    }
}

TEST_F(AdMobHandlerTest, SdkSettingsParseTheHostOptionAndNameTheBadPart) {
    SdkSettings settings;
    std::string error;
    ASSERT_TRUE(SdkSettings::Parse("fill=0.7,latency=1.5,showfail=0.1,length=5", settings, error)) << error;
    EXPECT_DOUBLE_EQ(settings.fillRate, 0.7);
    EXPECT_DOUBLE_EQ(settings.loadLatency, 1.5);
    EXPECT_DOUBLE_EQ(settings.showFailureRate, 0.1);
    EXPECT_DOUBLE_EQ(settings.videoLength, 5.0);
    // In order: a rate above 1, a negative time, an unknown key, a key without a value, a value
    // that is not a number, and a fraction where a whole number is needed.
    for (const char* bad : {"fill=2", "latency=-1", "speed=3", "fill", "fill=abc", "seed=1.5"}) {
        // A copy of the good settings, so that a failed parse can be seen to leave its target
        // alone: after "fill=2" the rate still reads 0.7.
        SdkSettings kept = settings;
        error.clear();
        EXPECT_FALSE(SdkSettings::Parse(bad, kept, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
        EXPECT_DOUBLE_EQ(kept.fillRate, 0.7) << "left as it was";
    }
    const SdkSettings shipped = SdkSettings::Load();
    EXPECT_EQ(log.ErrorCount(), 0);
    EXPECT_GT(shipped.fillRate, 0.0);
}

// A free-running worker (it does not wait for the main thread) raising events while the main thread
// drains the queue, shows videos and drops its ads. Run under the thread sanitizer in CI.
TEST_F(AdMobHandlerTest, WorkerEventsRaceTheMainThreadsDrainsShowsAndDropsSafely) {
    MobileAds& sdk = MobileAds::Instance();
    sdk.SetSettings(Sdk("fill=0.8,latency=0,showfail=0.3,length=0,init=0"));
    sdk.SetExecutor(std::make_unique<engine::ads::ThreadExecutor>(false));
    // Atomic because the worker may raise events while the main thread does too. The drained count
    // can be a plain int, since it changes only in callbacks that the main thread runs.
    std::atomic<int> raised{0};
    int drained = 0;
    for (int round = 0; round < 200; ++round) {
        auto ad = sdk.CreateRewardedAd("unit-" + std::to_string(round));
        engine::ads::RewardedAdEvents events;
        const auto step = [&raised, &drained] {
            ++raised;
            AdsManager::CallEventInMainThread([&drained] { ++drained; });
        };
        events.onAdLoaded = step;
        events.onAdFailedToLoad = [step](const std::string&) { step(); };
        events.onAdFailedToShow = [step](const std::string&) { step(); };
        events.onAdOpening = step;
        events.onAdClosed = step;
        // The handlers are in place before the load starts, because the free-running worker may
        // report a result at once.
        ad->SetEvents(std::move(events));
        ad->LoadAd({});
        sdk.Pump();
        AdsManager::Update();
        ad->Show();
        // Called in every round, even when the load or the show failed and no video is up, so both
        // calls have to cope with that.
        sdk.ClaimReward();
        sdk.CloseVideo();
        sdk.Pump();
        AdsManager::Update();
        ad.reset();  // dropped while the worker may still hold it
    }
    // The worker is joined before the last drain. In the other order it could still queue an event
    // after that drain, and the two counts would differ.
    sdk.SetExecutor(std::make_unique<engine::ads::MainLoopExecutor>());  // joins the free-running one
    sdk.Pump();
    AdsManager::Update();
    // A load gives one result, so 200 rounds of loads alone could not pass 200; the shows must
    // have raised events too.
    EXPECT_GT(raised.load(), 200);
    EXPECT_EQ(drained, raised.load());
}

TEST_F(AdMobHandlerTest, AWorldTornDownWithALoadInFlightJoinsTheWorkerAndRaisesNothingAfterwards) {
    struct Target {
        std::atomic<int> events{0};
    };
    // A bare allocation, so the test itself picks the moment it is freed, after the worker should
    // have stopped.
    auto* target = new Target;
    {
        // The inner block drops the ad and the reference to the SDK before Restart destroys the
        // SDK they belong to.
        MobileAds& sdk = MobileAds::Instance();
        sdk.SetSettings(Sdk("fill=1,latency=0.05"));
        sdk.SetExecutor(std::make_unique<engine::ads::ThreadExecutor>(false));
        auto ad = sdk.CreateRewardedAd("unit");
        engine::ads::RewardedAdEvents events;
        events.onAdLoaded = [target] { ++target->events; };
        ad->SetEvents(std::move(events));
        ad->LoadAd({});
        for (int i = 0; i < 3; ++i) sdk.Pump();
    }
    Restart();  // the SDK goes with its world: its worker is stopped and joined
    const int seen = target->events.load();
    delete target;  // a worker still running would now write to freed memory
    // The load may or may not have finished before the teardown, so both 0 and 1 are right.
    EXPECT_LE(seen, 1);
    EXPECT_EQ(MobileAds::InstanceIfExists(), nullptr);
}

}  // namespace

// The browser build's way in: every SDK made after SetDefaultExecutor runs its worker's passes on
// the thread that pumps it.
TEST_F(AdMobHandlerTest, SdksMadeAfterADefaultExecutorRunTheirWorkerOnThePumpingThread) {
    engine::ads::MobileAds::SetDefaultExecutor(
        [] { return std::make_unique<engine::ads::MainLoopExecutor>(); });
    std::thread::id completedOn;
    {
        // A separate SDK, made after the default was set, because an existing one would keep the
        // executor it already has.
        MobileAds sdk;
        sdk.SetSettings(SdkSettings{});
        sdk.Initialize([&] { completedOn = std::this_thread::get_id(); });
        // Start-up needs both the clock and the pump to advance. The cap of 60 frames keeps a
        // broken start-up from looping forever.
        for (int frame = 0; frame < 60 && !sdk.IsInitialized(); ++frame) {
            StepFrame();
            sdk.Pump();
        }
        EXPECT_TRUE(sdk.IsInitialized());
    }
    // The default outlives this test's own SDK, so it is cleared here to keep it from reaching
    // SDKs made by later tests.
    engine::ads::MobileAds::SetDefaultExecutor(nullptr);
    EXPECT_EQ(completedOn, std::this_thread::get_id());
}
