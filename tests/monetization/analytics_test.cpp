// The analytics facade's parameter names and its inert hooks.
#include <gtest/gtest.h>

#include "monetization/analytics/firebase_analytics_controller.h"
#include "monetization/analytics/sdk_managers.h"
#include "tests/support/headless_world.h"

namespace {

using Korvane::FirebaseAnalyticsController;

TEST(FirebaseAnalyticsTest, FormatParameterSplitsOnlyALowerUpperPair) {
    struct Case {
        const char* in;
        const char* out;
    };
    // An underscore goes in only where a capital follows a lower-case letter, then all is lowered:
    // aBcD breaks before B and before D and gives a_bc_d. ABTest, level2Done and snake_Case have
    // no such pair, because a capital, a digit or an underscore comes before the capital.
    for (const Case c : {Case{"LevelComplete", "level_complete"}, Case{"adView", "ad_view"},
                         Case{"ABTest", "abtest"}, Case{"level2Done", "level2done"},
                         Case{"snake_Case", "snake_case"}, Case{"", ""}, Case{"aBcD", "a_bc_d"}}) {
        EXPECT_EQ(FirebaseAnalyticsController::FormatParameter(c.in), c.out) << c.in;
    }
}

class SdkHooksTest : public tt::test::HeadlessWorld {};

// The log is watched too, so a hook that began to print would fail here. Init leaves IsInitialised
// false.
TEST_F(SdkHooksTest, ReportsAndManagersDoNothing) {
    FirebaseAnalyticsController::ReportAdView("rewarded");
    FirebaseAnalyticsController::ReportEvent("start");
    FirebaseAnalyticsController::ReportLevelComplete(3);
    FirebaseAnalyticsController::ReportLevelFailed(3);
    FirebaseAnalyticsController::ReportZoneOpened({1, 2});
    Korvane::FirebaseManager manager;
    manager.Init();
    Korvane::FirebaseMessages messages;
    messages.WaitForFirebaseInit();
    EXPECT_FALSE(Korvane::FirebaseManager::IsInitialised());
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
