// The ads front: rewarded shows answer exactly once on the main thread, interstitials answer false,
// consent gates the providers, the test provider's panel, the first-load routine and the queue that
// other threads append to.
#include "monetization/ads_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/platform/key_value_store.h"
#include "monetization/providers/ads_dummy_controller.h"
#include "tests/monetization/ads_fixture.h"

namespace {

using Korvane::AdsManager;
using Korvane::AdvertisingModules;

// Banner and interstitial are disabled by name because a placement left out of the settings
// defaults to Dummy; only the rewarded placement gets the test provider here.
constexpr const char* kTestProvider =
    R"({"bannerType": "Disable", "interstitialType": "Disable", "rewardedVideoType": "Dummy"})";
constexpr const char* kTestProviderWithConsent =
    R"({"bannerType": "Disable", "interstitialType": "Disable", "rewardedVideoType": "Dummy",
        "isGDPREnabled": true, "systemLogs": true})";

class AdsManagerTest : public tt::test::AdsFixture {};

// A disabled placement, a provider with no video to show and a front that was never started lead
// to the same answer: false is queued and delivered in the next frame. Only showErrorMessage
// decides about the message.
TEST_F(AdsManagerTest, WithoutAVideoTheAnswerIsFalseAtTheNextDrainWithTheMessageWhenAsked) {
    struct Case {
        const char* settings;  // nullptr: the front never started
        bool showErrorMessage;
    };
    const Case cases[] = {
        {R"({"rewardedVideoType": "Disable"})", true},
        {R"({"rewardedVideoType": "Disable"})", false},
        {R"({"rewardedVideoType": "IronSource"})", true},
        {nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings != nullptr ? c.settings : "no front");
        // Each case needs a new run, since a second Init in the same run keeps the first settings.
        // The new run has no Tween object, so the one added by the fixture's constructor must be
        // made again.
        Restart();
        AddTween();
        if (c.settings != nullptr) StartFront(c.settings);
        log.Clear();
        Answer answer;
        AdsManager::ShowRewardBasedVideo(answer.Callback(), c.showErrorMessage);
        EXPECT_EQ(answer.calls, 0) << "never inside the call";
        EXPECT_EQ(log.Contains(AdsManager::kNetworkErrorMessage), c.showErrorMessage);
        StepFrame();
        EXPECT_EQ(answer.result, std::optional<bool>(false));
        StepFrames(3);
        EXPECT_EQ(answer.calls, 1);
        EXPECT_FALSE(AdsManager::IsWaitingForRewardVideoCallback());
    }
}

TEST_F(AdsManagerTest, TwoResultsForOneShowDeliverOnlyTheFirst) {
    StartFront(kTestProvider);
    AdsManager::RequestRewardBasedVideo();
    Answer answer;
    AdsManager::ShowRewardBasedVideo(answer.Callback());
    // The results are false, then true: if the later one won, or both were delivered, the recorded
    // result would end as true.
    AdsManager::ExecuteRewardVideoCallback(false);
    AdsManager::ExecuteRewardVideoCallback(true);
    StepFrames(2);
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.result, std::optional<bool>(false));
}

TEST_F(AdsManagerTest, InterstitialAnswersFalseAtTheNextDrainAndWithoutACallbackQueuesNothing) {
    StartFront(kTestProvider);
    std::vector<bool> shown;
    AdsManager::ShowInterstitial([&](bool result) { shown.push_back(result); });
    AdsManager::ShowInterstitial([&](bool result) { shown.push_back(result); });
    EXPECT_TRUE(shown.empty());
    StepFrame();
    EXPECT_EQ(shown, (std::vector<bool>{false, false})) << "each request gets its own answer";

    AdsManager::ShowInterstitial(nullptr);
    EXPECT_EQ(AdsManager::MainThreadEventsCount(), 0);
}

TEST_F(AdsManagerTest, TestPanelShowsOnEveryShowAndItsButtonsAnswerTrueAndFalse) {
    StartFront(kTestProvider);
    Korvane::AdsDummyController* panel = TestPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(AdsManager::IsRewardBasedVideoLoaded());
    AdsManager::RequestRewardBasedVideo();
    ASSERT_TRUE(AdsManager::IsRewardBasedVideoLoaded());

    int hidden = 0;
    AdsManager::OnRewardedAdHiddenEvent.Add([&] { ++hidden; });
    // A refusal between two rewards checks that no result carries over into the next round. One
    // request before the loop serves all three shows.
    for (const bool reward : {true, false, true}) {
        SCOPED_TRACE(reward);
        // The callback holds the address of this Answer, so the queue must deliver it before the
        // round ends; StepFrame below does so.
        Answer answer;
        AdsManager::ShowRewardBasedVideo(answer.Callback());
        ASSERT_TRUE(panel->IsShowing()) << "no new request is needed for a later show";
        if (reward) {
            panel->GetRewardButton();
        } else {
            panel->CloseRewardedVideoButton();
        }
        EXPECT_FALSE(panel->IsShowing());
        EXPECT_EQ(answer.calls, 0);
        StepFrame();
        EXPECT_EQ(answer.result, std::optional<bool>(reward));
    }
    EXPECT_EQ(hidden, 3);
}

TEST_F(AdsManagerTest, NoProviderStartsBeforeConsentAndTheFirstRequestFollowsTheChoice) {
    StartFront(kTestProviderWithConsent, true);
    int started = 0;
    AdsManager::OnAdsModuleInitializedEvent.Add([&](AdvertisingModules) { ++started; });
    // Eight seconds take in the attempts at 1, 2, 4 and 7 s, so several attempts must pass without
    // starting a provider or counting as a load.
    StepSeconds(8.0);
    EXPECT_FALSE(AdsManager::IsModuleInititalized(AdvertisingModules::Dummy));
    EXPECT_FALSE(AdsManager::IsFirstAdLoaded());
    EXPECT_EQ(started, 0);

    // SetGDPR starts the provider inside the call: no frame is stepped before the checks that it
    // is initialised and that the event fired once.
    AdsManager::SetGDPR(true);
    EXPECT_TRUE(AdsManager::IsModuleInititalized(AdvertisingModules::Dummy));
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(AdsManager::IsRewardBasedVideoLoaded()) << "the routine's next attempt requests it";
    StepSeconds(6.0);
    EXPECT_TRUE(AdsManager::IsFirstAdLoaded());
    EXPECT_TRUE(AdsManager::IsRewardBasedVideoLoaded());
    EXPECT_TRUE(log.Contains("[AdsManager]: First ads have loaded!"));
}

TEST_F(AdsManagerTest, FirstLoadRoutineTriesAfterOneSecondThenWaitsOneTwoThreeSeconds) {
    StartFront(kTestProviderWithConsent, true);
    // Tries at 1 s, then 1, 2 and 3 s later: at 1, 2, 4 and 7 s.
    StepSeconds(6.9);
    // Consent arrives between the attempts at 4 s and 7 s, so the load can only come from the
    // fourth. A refusal opens the way just as an agreement does.
    AdsManager::SetGDPR(false);
    // The clock reads 6.95 s here, just short of the attempt, and 7.05 s after the next step, so a
    // delay off by a tenth of a second fails.
    StepSeconds(0.05);
    EXPECT_FALSE(AdsManager::IsFirstAdLoaded());
    StepSeconds(0.1);
    EXPECT_TRUE(AdsManager::IsFirstAdLoaded());
}

// State and existence are separate questions: 0 and 7 both count as stored but read as no consent.
// The preference works without starting the front.
TEST_F(AdsManagerTest, StoredConsentReadsTrueOnlyForOne) {
    struct Case {
        std::optional<int> stored;
        bool state;
        bool exists;
    };
    for (const Case c : {Case{1, true, true}, Case{0, false, true}, Case{7, false, true},
                         Case{std::nullopt, false, false}}) {
        SCOPED_TRACE(c.stored.value_or(-1));
        engine::PlayerPrefs::DeleteKey(AdsManager::GDPR_PREF_NAME);
        if (c.stored) engine::PlayerPrefs::SetInt(AdsManager::GDPR_PREF_NAME, *c.stored);
        EXPECT_EQ(AdsManager::GetGDPRState(), c.state);
        EXPECT_EQ(AdsManager::IsGDPRStateExist(), c.exists);
    }
    AdsManager::SetGDPR(true);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(AdsManager::GDPR_PREF_NAME), 1);
    AdsManager::SetGDPR(false);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(AdsManager::GDPR_PREF_NAME, -1), 0);
}

TEST_F(AdsManagerTest, SecondInitOnlyLogsAndMissingSettingsMeanNoProviders) {
    StartFront(kTestProvider);
    // The second settings would disable the rewarded placement, so Dummy still being active shows
    // that the first settings stayed in force.
    StartFront(R"({"rewardedVideoType": "Disable"})");
    EXPECT_TRUE(log.Contains("[AdsManager]: Module already exists!"));
    EXPECT_TRUE(AdsManager::IsModuleActive(AdvertisingModules::Dummy));

    Restart();
    AddTween();
    Korvane::AdsManagerInitModule module;  // no settings
    AdsManager::Init(module, true);
    EXPECT_TRUE(log.Contains("[AdsManager]: Settings don't exist!"));
    EXPECT_FALSE(AdsManager::IsModuleActive(AdvertisingModules::Dummy));
}

// Every step carries its thread t and number i, and next[t] holds the number due. A lost, repeated
// or swapped step breaks the match: if step 5 ran before step 4, next[t] would be 4 and outOfOrder
// would rise. Order between threads is not checked.
TEST_F(AdsManagerTest, StepsFromEightThreadsRunOnceEachInEveryThreadsOrderWhileTheMainThreadDrains) {
    constexpr int kThreads = 8;
    constexpr int kSteps = 100'000;
    std::vector<int> next(kThreads, 0);  // touched by the steps only, so on the main thread only
    std::atomic<int> outOfOrder{0};
    std::atomic<int> running{kThreads};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kSteps; ++i) {
                AdsManager::CallEventInMainThread([&next, &outOfOrder, t, i] {
                    if (next[static_cast<std::size_t>(t)] != i) ++outOfOrder;
                    next[static_cast<std::size_t>(t)] = i + 1;
                });
            }
            // Counted down after the thread's last append, so zero means every step is queued.
            // Some may have arrived after the loop's last drain, which is why Update runs once
            // more after the joins.
            --running;
        });
    }
    while (running.load() > 0) AdsManager::Update();
    for (auto& thread : threads) thread.join();
    AdsManager::Update();
    EXPECT_EQ(outOfOrder.load(), 0);
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(next[static_cast<std::size_t>(t)], kSteps) << t;
    EXPECT_EQ(AdsManager::MainThreadEventsCount(), 0);
}

// Step 1 appends step 3 behind step 2, and one Update has to run all three, giving 1, 2, 3;
// running the nested step at once would give 1, 3, 2.
TEST_F(AdsManagerTest, AStepQueuedWhileDrainingRunsInTheSameDrain) {
    std::vector<int> order;
    AdsManager::CallEventInMainThread([&] {
        order.push_back(1);
        AdsManager::CallEventInMainThread([&] { order.push_back(3); });
    });
    AdsManager::CallEventInMainThread([&] { order.push_back(2); });
    AdsManager::CallEventInMainThread(nullptr);
    EXPECT_EQ(AdsManager::MainThreadEventsCount(), 2);
    AdsManager::Update();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(AdsManagerTest, SettingsNameTheBadFieldAndAcceptNamesOrNumbers) {
    std::string error;
    auto data = Korvane::AdsData::FromJson(R"({"rewardedVideoType": 2, "bannerType": "Disable"})", error);
    ASSERT_NE(data, nullptr) << error;
    EXPECT_EQ(data->rewardedVideoType, AdvertisingModules::AdMob);
    EXPECT_EQ(data->interstitialType, AdvertisingModules::Dummy) << "each placement defaults to Dummy";
    // A bad value makes FromJson return null and put the field's name in `error`; the error count
    // at the end shows that it is not logged as an error.
    EXPECT_EQ(Korvane::AdsData::FromJson(R"({"rewardedVideoType": "Video"})", error), nullptr);
    EXPECT_NE(error.find("rewardedVideoType"), std::string::npos) << error;
    EXPECT_EQ(Korvane::AdsData::FromJson(R"({"adMobContainer": {"testDevices": ["abc"]}})", error), nullptr);
    EXPECT_NE(error.find("testDevices"), std::string::npos) << error;

    auto shipped = Korvane::AdsData::Load();
    ASSERT_NE(shipped, nullptr);
    EXPECT_TRUE(shipped->isGDPREnabled);
    EXPECT_FALSE(shipped->privacyLink.empty());
    EXPECT_FALSE(shipped->termsOfUseLink.empty());
    EXPECT_EQ(log.ErrorCount(), 0);
}

}  // namespace
