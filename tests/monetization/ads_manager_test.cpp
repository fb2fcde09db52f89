// The first ads front: rewarded videos answer "not finished" one frame after the request (with the
// network-error message when asked), forced ads are never shown, and the test hook's finished video.
#include "monetization/ads_manager.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/core/game_object.h"
#include "framework/tween/tween.h"
#include "tests/support/headless_world.h"

namespace {

using Korvane::AdsManager;

class AdsManagerTest : public tt::test::HeadlessWorld {
protected:
    AdsManagerTest() {
        engine::GameObject::Create("Tween").AddComponent<Korvane::Tween>().Init(32, 8, 8, false);
    }
};

TEST_F(AdsManagerTest, RewardedVideoIsNeverFinishedAndAnswersAtTheNextFrame) {
    struct Case {
        bool showErrorMessage;
        bool messageShown;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.showErrorMessage);
        log.Clear();
        std::optional<bool> result;
        int calls = 0;
        AdsManager::ShowRewardBasedVideo(
            [&](bool finished) {
                result = finished;
                ++calls;
            },
            c.showErrorMessage);
        EXPECT_FALSE(result.has_value()) << "never inside the request";
        StepFrame();
        ASSERT_TRUE(result.has_value());
        EXPECT_FALSE(*result);
        EXPECT_EQ(log.Contains(AdsManager::kNetworkErrorMessage), c.messageShown);
        StepFrames(3);
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(AdsManagerTest, TestHookMakesTheVideoFinishWithoutAMessage) {
    AdsManager::SetRewardedVideoResultForTests(true);
    std::optional<bool> result;
    AdsManager::ShowRewardBasedVideo([&](bool finished) { result = finished; });
    EXPECT_FALSE(result.has_value());
    StepFrame();
    EXPECT_EQ(result, std::optional<bool>(true));
    EXPECT_FALSE(log.Contains(AdsManager::kNetworkErrorMessage));

    Restart();
    engine::GameObject::Create("Tween").AddComponent<Korvane::Tween>().Init(32, 8, 8, false);
    AdsManager::ShowRewardBasedVideo([&](bool finished) { result = finished; }, false);
    StepFrame();
    EXPECT_EQ(result, std::optional<bool>(false)) << "a new run forgets the hook";
}

TEST_F(AdsManagerTest, InterstitialAnswersFalseAtTheNextFrameAndWithoutACallbackDoesNothing) {
    std::optional<bool> shown;
    AdsManager::ShowInterstitial([&](bool result) { shown = result; });
    EXPECT_FALSE(shown.has_value());
    StepFrame();
    EXPECT_EQ(shown, std::optional<bool>(false));

    const int cases = Korvane::Tween::Count(Korvane::TweenType::PerFrame);
    AdsManager::ShowInterstitial(nullptr);
    EXPECT_EQ(Korvane::Tween::Count(Korvane::TweenType::PerFrame), cases);
}

TEST_F(AdsManagerTest, WithoutTheTweenEngineTheResultIsDroppedAndLogged) {
    Restart();
    bool called = false;
    AdsManager::ShowRewardBasedVideo([&](bool) { called = true; });
    StepFrame();
    EXPECT_FALSE(called);
    EXPECT_TRUE(log.Contains("[AdsManager]"));
}

}  // namespace
