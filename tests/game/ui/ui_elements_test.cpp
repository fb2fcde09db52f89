/*
 * Checks the small animated parts of the screens: the popping scale, the fade, the sliding menu
 * button with its curves, and the level caption. The fixture gives most tests a bare canvas with
 * one element, and a test wraps that element, starts an animation and steps time to points worked
 * out from its duration. Two rules recur: an immediate call takes effect before it returns, and an
 * animated one moves only as frames run. The caption test alone builds the full screens.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/time.h"
#include "engine/math/animation_curve.h"
#include "game/ui/ui_fade.h"
#include "game/ui/ui_main_menu_button.h"
#include "game/ui/ui_scalable_object.h"
#include "tests/game/ui/pages_fixture.h"

namespace {

using tt::test::PagesWorld;

class UIElementsTest : public PagesWorld {
protected:
    // No screens are built here, only a canvas and a child to animate; the tween engine comes from
    // the base class.
    UIElementsTest() {
        root = &engine::CreateUIObject("Root");
        root->gameObject().AddComponent<engine::Canvas>();
        rect = &engine::CreateUIObject("Element", root);
    }
    engine::RectTransform* root = nullptr;
    engine::RectTransform* rect = nullptr;
};

TEST_F(UIElementsTest, ScalableObjectPopsInAndOutOverItsDuration) {
    UIScalableObject element(rect, 0.5f);
    element.Show(false, 1.1f);
    EXPECT_FLOAT_EQ(ScaleOf(rect), 0.0f);
    // With a duration of 0.5 s the first leg lasts 0.64 * 0.5 = 0.32 s and ends at the peak of
    // 1.1. The next step brings the total to 0.52 s, past the end, where the scale settles at 1.
    StepSeconds(0.32);  // the end of the first leg: 0.64 of the duration
    EXPECT_NEAR(ScaleOf(rect), 1.1f, 0.02f);
    StepSeconds(0.2);
    EXPECT_FLOAT_EQ(ScaleOf(rect), 1.0f);

    int done = 0;
    element.Hide(false, 1.1f, [&] { ++done; });
    // Hiding first swells the element: 0.36 * 0.5 = 0.18 s up to 1.1. Then it shrinks to 0, and
    // only at that end does the action run, once.
    StepSeconds(0.18);  // the push: 0.36 of the duration
    EXPECT_NEAR(ScaleOf(rect), 1.1f, 0.02f);
    EXPECT_EQ(done, 0);
    StepSeconds(0.34);
    EXPECT_FLOAT_EQ(ScaleOf(rect), 0.0f);
    EXPECT_EQ(done, 1);
}

TEST_F(UIElementsTest, ImmediateHideRunsItsActionAtOnceAndStopsARunningPopIn) {
    UIScalableObject element(rect);
    element.Show(false, 1.1f);
    StepSeconds(0.1);
    int done = 0;
    element.Hide(true, 1.1f, [&] { ++done; });
    // The action has run before Hide returns; no frame is needed.
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(ScaleOf(rect), 0.0f);
    StepSeconds(1.0);
    EXPECT_FLOAT_EQ(ScaleOf(rect), 0.0f) << "the earlier pop-in no longer writes the scale";
}

TEST_F(UIElementsTest, FadesRunOnRealTimeAndPopsStopWithTheGame) {
    auto& group = rect->gameObject().AddComponent<engine::CanvasGroup>();
    UIFade fade(&group);
    engine::RectTransform& other = engine::CreateUIObject("Other", root);
    UIScalableObject element(&other);
    // Game time stands still while StepSeconds goes on advancing real time, which tells the two
    // kinds of animation apart.
    engine::Time::SetTimeScale(0.0f);
    fade.Show(0.3f, false);
    element.Show(false, 1.1f);
    EXPECT_FLOAT_EQ(group.alpha(), 0.0f);
    StepSeconds(0.15);
    // Half of the 0.3 s fade; the tolerance allows for the time being cut into whole frames.
    EXPECT_NEAR(group.alpha(), 0.5f, 0.06f);
    StepSeconds(0.2);
    EXPECT_FLOAT_EQ(group.alpha(), 1.0f);
    EXPECT_FLOAT_EQ(ScaleOf(&other), 0.0f) << "paused game time holds the pop-in";
    fade.Hide(0.3f, false);
    EXPECT_FLOAT_EQ(group.alpha(), 1.0f);
    StepSeconds(0.35);
    EXPECT_FLOAT_EQ(group.alpha(), 0.0f);
    fade.Show(0.3f, true);
    EXPECT_FLOAT_EQ(group.alpha(), 1.0f);
}

TEST_F(UIElementsTest, SlidingButtonIgnoresCallsWhileASlideRuns) {
    rect->SetAnchoredPosition({-30.0f, 60.0f});
    UIMainMenuButton button;
    // The rect must be set before Init, which reads its x as the place to return to. The 300
    // passed to Init is the x of the hidden button.
    button.rect = rect;
    button.Init(300.0f);
    EXPECT_FLOAT_EQ(button.savedRectPosX, -30.0f);

    button.Hide(true);
    EXPECT_FLOAT_EQ(rect->anchoredPosition().x, 300.0f);
    button.Show(false);
    // An animated show leaves the button where it is until a frame runs.
    EXPECT_FLOAT_EQ(rect->anchoredPosition().x, 300.0f);
    StepSeconds(0.1);
    const auto slide = button.showHideCase;
    button.Show(false);
    button.Hide(false);
    // Even an immediate hide is dropped while the slide runs.
    button.Hide(true);
    EXPECT_EQ(button.showHideCase, slide) << "calls during a slide are ignored";
    // The slide is already 0.1 s old, so waiting its full duration carries it past the end. The
    // later hide has no such lead and gets 0.05 s more.
    StepSeconds(button.showHideDuration);
    EXPECT_FLOAT_EQ(rect->anchoredPosition().x, -30.0f);
    EXPECT_FLOAT_EQ(rect->anchoredPosition().y, 60.0f);
    button.Hide(false);
    StepSeconds(button.showHideDuration + 0.05);
    EXPECT_FLOAT_EQ(rect->anchoredPosition().x, 300.0f);
}

TEST_F(UIElementsTest, SlideCurvesComeFromContentAndBadFilesNameTheField) {
    UIMainMenuButton button;
    EXPECT_TRUE(button.LoadCurves());
    EXPECT_EQ(log.ErrorCount(), 0);
    const auto shipped = button.showStoreAdButtonsCurve;
    EXPECT_GE(shipped->length(), 2);
    // The last key must be worth 1, since the curve gives the share of the way covered and the
    // slide would otherwise stop short of its target.
    EXPECT_NEAR(shipped->Evaluate(shipped->keys().back().time), 1.0f, 1e-5f)
        << "the slide ends where it should";
    EXPECT_NEAR(button.hideStoreAdButtonsCurve->Evaluate(button.hideStoreAdButtonsCurve->keys().back().time),
                1.0f, 1e-5f);

    struct BadCase {
        const char* json;
        const char* field;
    };
    // The first two files also have empty curves, yet the duration is named because it is checked
    // first. In the third, the second key's time of 0.5 comes before the first key's 1; in the
    // fourth, a single key is too few for a curve.
    const BadCase cases[] = {
        {R"({"showStoreAdButtonsCurve": [], "hideStoreAdButtonsCurve": []})", "'showHideDuration'"},
        {R"({"showHideDuration": 0, "showStoreAdButtonsCurve": [], "hideStoreAdButtonsCurve": []})",
         "'showHideDuration'"},
        {R"({"showHideDuration": 0.3, "showStoreAdButtonsCurve": [{"time": 0, "value": 0}, {"time": 1, "value": 1}],
             "hideStoreAdButtonsCurve": [{"time": 1, "value": 0}, {"time": 0.5, "value": 1}]})",
         "'hideStoreAdButtonsCurve[1].time'"},
        {R"({"showHideDuration": 0.3, "showStoreAdButtonsCurve": [{"time": 0, "value": 0}],
             "hideStoreAdButtonsCurve": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]})",
         "'showStoreAdButtonsCurve'"},
    };
    for (const BadCase& c : cases) {
        std::string error;
        EXPECT_FALSE(button.ReadCurves("ui/bad.json", nlohmann::json::parse(c.json), error)) << c.json;
        // Finding the text at position 0 means that the message begins with the file and the
        // field.
        EXPECT_EQ(error.rfind("ui/bad.json: field " + std::string(c.field), 0), 0u) << error;
        // Nothing is taken over until the whole file is good: the third case has a valid show
        // curve, but its bad hide curve keeps that one out too.
        EXPECT_EQ(button.showStoreAdButtonsCurve, shipped) << "a bad file keeps the curves the button had";
    }

    EXPECT_FALSE(button.LoadCurves("ui/no_such_curves.json"));
    // ReadCurves hands its error back to the caller, while LoadCurves writes it to the log and
    // returns false.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "[UIMainMenuButton]: ui/no_such_curves.json"), 1);
    EXPECT_EQ(button.showStoreAdButtonsCurve, shipped);
}

TEST_F(UIElementsTest, LevelCaptionShowsTheSavedLevelPlusOneAndFollowsItsEvent) {
    BuildScreens();
    engine::Text* caption = UILevelNumberText::levelNumberText;
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), "LEVEL 1");
    // The caption changes within the call, through the event, with no frame in between; the saved
    // number counts from 0, so 9 reads as 10.
    GameController::SetLevelNumber(9);
    EXPECT_EQ(caption->text(), "LEVEL 10");

    // The caption must have finished its own pop-in before the hide is tried.
    StepSeconds(1.0);
    ASSERT_TRUE(UILevelNumberText::IsDisplayed);
    UILevelNumberText::Hide(false);
    StepSeconds(0.1);
    UILevelNumberText::Show(false);  // during the hide: ignored, the hide completes
    StepSeconds(1.0);
    EXPECT_FALSE(UILevelNumberText::IsDisplayed);
    EXPECT_FALSE(caption->enabled());
    UILevelNumberText::Show(true);
    EXPECT_TRUE(caption->enabled());
    // Shown at once, the caption has its full scale without a pop-in.
    EXPECT_FLOAT_EQ(ScaleOf(UILevelNumberText::UIScalableObject()->Rect()), 1.0f);
    UILevelNumberText::Hide(true);
    EXPECT_FALSE(UILevelNumberText::IsDisplayed);
    EXPECT_FALSE(caption->enabled());
}

}  // namespace
