// The shortcuts on scene objects: start values, values during and at the end, push and ping-pong
// scale, and targets destroyed mid-tween.
#include "framework/tween/tween_extensions.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/audio/audio.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "tests/framework/tween/tween_fixture.h"

namespace {

using Korvane::Ease;
using Korvane::Tween;
using Korvane::TweenCase;
using Korvane::TweenType;
namespace TweenExtensions = Korvane::TweenExtensions;
using engine::Vector3;

// Runs the TweenExtensions shortcuts against live scene objects in a headless world, stepping
// frames and reading the animated property back from its target. A table covers the plain
// shortcuts from start to end; separate tests cover single-axis moves, overshoot, destroyed
// targets, and the push and ping-pong scales. The expected values rest on frames of 1/60 s and on
// the shortcut taking its start value from the target, so a test that needs a particular start
// sets it before calling the shortcut.
class TweenExtensionsTest : public tt::test::TweenWorld {};

TEST_F(TweenExtensionsTest, ShortcutsMoveTheirTargetFromItsCurrentValue) {
    struct Row {
        const char* name;
        // Starts the tween over one second (linear) and returns a reading of the animated value.
        std::function<std::function<float()>(engine::GameObject&)> start;
        float from;
        float to;
    };
    // Each start function sets up its component, starts the tween and hands back a reader. The
    // readers hold references into the world's object, so they must be used while that object
    // exists.
    const Row rows[] = {
        {"scale",
         [](engine::GameObject& go) {
             go.transform().SetLocalScale(Vector3(2.0f));
             TweenExtensions::DOScale(go.transform(), 4.0f, 1.0f);
             return [&go] { return go.transform().localScale().z; };
         },
         2.0f, 4.0f},
        {"local move",
         [](engine::GameObject& go) {
             TweenExtensions::DOLocalMove(go.transform(), Vector3(0.0f, 0.0f, 10.0f), 1.0f);
             return [&go] { return go.transform().localPosition().z; };
         },
         0.0f, 10.0f},
        {"anchored position",
         [](engine::GameObject& go) {
             // This downcast is valid only because the loop below creates its objects with an
             // engine::RectTransform as their transform.
             auto& rect = static_cast<engine::RectTransform&>(go.transform());
             rect.SetAnchoredPosition({-100.0f, 5.0f});
             // The target is a Vector3 though an anchored position has two axes; only x is read
             // back here.
             TweenExtensions::DOAnchoredPosition(rect, Vector3(100.0f, 5.0f, 99.0f), 1.0f);
             return [&rect] { return rect.anchoredPosition().x; };
         },
         -100.0f, 100.0f},
        {"image fade",
         [](engine::GameObject& go) {
             auto& image = go.AddComponent<engine::Image>();
             image.SetColor({0.2f, 0.4f, 0.6f, 1.0f});
             TweenExtensions::DOFade(image, 0.0f, 1.0f);
             return [&image] { return image.color().a; };
         },
         1.0f, 0.0f},
        {"canvas group fade",
         [](engine::GameObject& go) {
             auto& group = go.AddComponent<engine::CanvasGroup>();
             group.SetAlpha(0.0f);
             TweenExtensions::DOFade(group, 1.0f, 1.0f);
             return [&group] { return group.alpha(); };
         },
         0.0f, 1.0f},
        {"volume",
         [](engine::GameObject& go) {
             auto& source = go.AddComponent<engine::AudioSource>();
             source.SetVolume(0.5f);
             TweenExtensions::DOVolume(source, 1.0f, 1.0f, true);
             return [&source] { return source.volume(); };
         },
         0.5f, 1.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto& go = engine::GameObject::CreateWith<engine::RectTransform>(row.name);
        const std::function<float()> read = row.start(go);
        // Read before a frame has run: starting the tween must leave the target at its own start
        // value.
        EXPECT_FLOAT_EQ(read(), row.from);
        StepSeconds(0.5);
        // Half of a linear one-second tween, for instance (-100 + 100) / 2 = 0 for the anchored
        // position.
        EXPECT_NEAR(read(), (row.from + row.to) / 2.0f, 1e-4f);
        // 0.5 + 0.6 s goes past the one-second end, so the final value doesn't hang on how frame
        // times add up.
        StepSeconds(0.6);
        EXPECT_FLOAT_EQ(read(), row.to);
    }
    // Finished cases have left the loop; a leftover from one of the rows would show here.
    EXPECT_EQ(Tween::Count(TweenType::PerFrame), 0);
}

TEST_F(TweenExtensionsTest, LocalMoveYLeavesTheOtherAxesToOthers) {
    auto& t = engine::GameObject::Create("tile").transform();
    t.SetLocalPosition({1.0f, 0.0f, 2.0f});
    TweenExtensions::DOLocalMoveY(t, -1.0f, 0.5f);
    StepFrame();
    // Stands in for other code moving the tile mid-tween. x and z change while y is written back
    // as read, so a tween that stored the whole position at its start would undo the 5 and the 6.
    t.SetLocalPosition({5.0f, t.localPosition().y, 6.0f});
    StepSeconds(0.6);
    EXPECT_EQ(t.localPosition(), Vector3(5.0f, -1.0f, 6.0f));
}

TEST_F(TweenExtensionsTest, TargetBoundCasesOvershootWithoutClamping) {
    auto& t = engine::GameObject::Create("button").transform();
    // The easing is set on the returned case before a frame runs, so it governs the tween from its
    // first step.
    TweenExtensions::DOScale(t, 2.0f, 1.0f)->SetEasing(Ease::Type::BackOut);
    StepSeconds(0.5);
    // BackOut(0.5) = 1.375: the scale runs past its target before settling.
    EXPECT_NEAR(t.localScale().x, 1.0f + 1.0f * Ease::Interpolate(0.5f, Ease::Type::BackOut), 1e-3f);
    EXPECT_GT(t.localScale().x, 2.0f);
}

TEST_F(TweenExtensionsTest, DestroyedTargetEndsItsCaseSilently) {
    auto& go = engine::GameObject::Create("brick");
    int completions = 0;
    auto scale = TweenExtensions::DOScale(go.transform(), 3.0f, 1.0f);
    scale->OnComplete([&] { ++completions; });
    auto pulse = TweenExtensions::DOPingPongScale(go.transform(), 1.0f, 2.0f, 0.5f);
    // Both cases must be under way before the target goes, or the test would not cover a loss
    // mid-tween.
    StepFrames(2);
    engine::Destroy(go);
    StepFrame();  // the object goes at the end of this frame
    // Cleared after the destruction, so the log check covers just the passes that meet the missing
    // target.
    log.Clear();
    StepFrames(2);
    EXPECT_FALSE(scale->isActive);
    EXPECT_FALSE(pulse->isActive);
    // A lost target ends the case without its completion callbacks, unlike a tween that reaches
    // its end.
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(Tween::Count(TweenType::PerFrame), 0);
    scale->Kill();  // still safe
}

TEST_F(TweenExtensionsTest, PushScaleRunsBothLegs) {
    auto& t = engine::GameObject::Create("button").transform();
    // The arguments are the two scales, then the two leg times.
    auto push = TweenExtensions::DOPushScale(t, 1.5f, 1.0f, 0.25f, 0.25f);
    // The case's delay is the sum of both legs, 0.25 + 0.25.
    EXPECT_FLOAT_EQ(push->delay, 0.5f);
    StepFrames(6);  // 0.1 s into the first leg
    // 0.1 s of a 0.25 s leg is 0.4 of the way from 1 to 1.5: 1 + 0.4 * 0.5 = 1.2.
    EXPECT_NEAR(t.localScale().x, 1.2f, 1e-4f);
    StepFrames(9);  // the turn
    EXPECT_NEAR(t.localScale().x, 1.5f, 1e-4f);
    StepFrames(6);
    // 21 frames are 0.35 s, so 0.1 s into the way back: 1.5 - 0.4 * 0.5 = 1.3.
    EXPECT_NEAR(t.localScale().x, 1.3f, 1e-4f);
    StepFrames(9);
    // Compared exactly: after 30 frames the scale must be the second target itself, not a value
    // close to it.
    EXPECT_EQ(t.localScale(), Vector3(1.0f));
    EXPECT_FALSE(push->isActive);
}

TEST_F(TweenExtensionsTest, PushScaleWithoutFirstLegStartsOnTheSecond) {
    auto& t = engine::GameObject::Create("button").transform();
    t.SetLocalScale(Vector3(1.0f));
    TweenExtensions::DOPushScale(t, Vector3(3.0f), Vector3(2.0f), 0.0f, 0.5f);
    StepFrame();
    // One frame into the second leg, which runs from the first scale (3) to the second (2).
    EXPECT_NEAR(t.localScale().x, 3.0f - (1.0f / 60.0f) / 0.5f, 1e-4f);
    StepSeconds(0.5);
    EXPECT_EQ(t.localScale(), Vector3(2.0f));
}

TEST_F(TweenExtensionsTest, PingPongSwingsWithAPeriodOfTwoHalves) {
    auto& t = engine::GameObject::Create("coin").transform();
    // Half-period 0.25 s: min at 0, max at 0.25, min again at 0.5, max at 0.75.
    auto pulse = TweenExtensions::DOPingPongScale(t, 1.0f, 2.0f, 0.25f);
    EXPECT_EQ(pulse->tweenType, TweenType::PerFrame);
    struct Sample {
        int frame;  // 1/60 s each
        float scale;
    };
    // Frame 22 is 0.3667 s, or 0.1167 s past the maximum: 2 - 0.1167 / 0.25 = 1.533, which is 1 +
    // 8/15.
    const Sample samples[] = {
        {1, 1.0f + 4.0f / 60.0f}, {15, 2.0f}, {22, 1.0f + 8.0f / 15.0f}, {30, 1.0f}, {45, 2.0f}, {60, 1.0f}};
    int frame = 0;
    for (const Sample& sample : samples) {
        SCOPED_TRACE(sample.frame);
        // Samples give frames counted from the start, so only the difference is stepped; they have
        // to stay in ascending order.
        StepFrames(sample.frame - frame);
        frame = sample.frame;
        EXPECT_NEAR(t.localScale().x, sample.scale, 1e-3f);
        EXPECT_EQ(t.localScale().x, t.localScale().y);
    }
    StepSeconds(100.0);
    EXPECT_TRUE(pulse->isActive);  // endless until killed or completed
    pulse->Complete();
    StepFrame();
    // After a forced completion the scale rests at the minimum, not at the maximum.
    EXPECT_EQ(t.localScale(), Vector3(1.0f));
    EXPECT_FALSE(pulse->isActive);
}

}  // namespace
