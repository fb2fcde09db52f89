// Floating message: the log before start-up, the pop-hold-fade timings on unscaled time, the last
// message winning, and a tap fading it out early.
#include "framework/message/floating_message.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/message/floating_message_init_module.h"
#include "framework/startup/initialiser.h"
#include "framework/startup/project_init_settings.h"
#include "framework/startup/startup_scene.h"
#include "framework/startup/tween_init_module.h"
#include "framework/tween/tween.h"
#include "tests/support/headless_world.h"

namespace {

using Korvane::FloatingMessage;

// Follows one floating message through growing, settling, holding and fading, and checks what may
// cut that sequence short. Start loads the start-up scene with the tween and message modules and
// stores the popup, which Window, Scale, Alpha and TimeShown then read, so Start has to come
// first. Time is counted in whole frames of 1/60 s, so durations are compared with a tolerance. At
// multiplier 1 a message is shown for about 1.15 s, a figure several tests use to prove that a
// sequence began afresh.
constexpr double kFrame = 1.0 / 60.0;
// Each chained step starts inside the pass that ended the one before and takes that pass's time
// too, so the whole show may end up to three frames early.
constexpr double kChainSlack = 3.3 * kFrame;

class FloatingMessageTest : public tt::test::HeadlessWorld {
protected:
    // The ASSERT macros need a function that returns void, so the popup is handed over through
    // popup_ and not as a result.
    void Start() {
        auto settings = std::make_shared<Korvane::ProjectInitSettings>();
        settings->AddModule(std::make_unique<Korvane::TweenInitModule>());
        settings->AddModule(std::make_unique<Korvane::FloatingMessageInitModule>());
        Korvane::StartupScene::Register(settings);
        ASSERT_TRUE(engine::SceneManager::LoadScene(Korvane::StartupScene::kSceneName));
        // The scene has been asked for but needs a frame before the popup can be fetched.
        StepFrame();
        popup_ = FloatingMessage::floatingMessage();
        ASSERT_NE(popup_, nullptr);
    }

    engine::GameObject& Window() { return popup_->windowRectTransform()->gameObject(); }
    float Scale() { return popup_->windowRectTransform()->localScale().x; }
    float Alpha() { return popup_->windowCanvasGroup()->alpha(); }

    // Seconds (whole frames) until the window is switched off, at most `limit`.
    double TimeShown(double limit = 5.0) {
        double t = 0.0;
        // The limit turns a window that never closes into a result of about 5 s, which fails the
        // caller's check instead of looping for ever.
        while (Window().activeSelf() && t < limit) {
            StepFrame();
            t += kFrame;
        }
        return t;
    }

    void Tap(engine::Vector2 at) {
        // The press gets a frame of its own, so the click comes with the release in the second
        // frame.
        engine::Input::QueuePointer(engine::PointerPhase::Down, 0, at);
        StepFrame();
        engine::Input::QueuePointer(engine::PointerPhase::Up, 0, at);
        StepFrame();
    }

    FloatingMessage* popup_ = nullptr;
};

TEST_F(FloatingMessageTest, BeforeStartUpOnlyLogs) {
    FloatingMessage::ShowMessage("Network error. Please try again later", 1.0f);
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "[Floating Message]: Network error. Please try again later"),
              1);
    EXPECT_EQ(
        log.Count(engine::LogLevel::Error,
                  "[Floating Message]: ShowMessage() method has called, but module isn't initialized! Add "
                  "Floating Message module to Project Init Settings."),
        1);
    // Exactly two lines, with the message text first and the error about the missing module after
    // it.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Info);
}

TEST_F(FloatingMessageTest, LivesOnItsOwnCanvasUnderTheStartUpObjectHiddenUntilUsed) {
    Start();
    engine::Transform& canvas = popup_->transform();
    EXPECT_EQ(canvas.parent(), &Korvane::Initialiser::InitialiserGameObject()->transform());
    EXPECT_EQ(canvas.localScale(), engine::Vector3(1.0f));
    EXPECT_FALSE(Window().activeSelf());
}

TEST_F(FloatingMessageTest, PopsHoldsAndFadesScaledByTheMultiplierOnUnscaledTime) {
    struct Case {
        // The last case stops scaled time altogether; the message must still run its full course.
        float multiplier;
        float timeScale;
    } cases[] = {{1.0f, 1.0f}, {2.0f, 1.0f}, {1.0f, 0.0f}};
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE("multiplier " + std::to_string(c.multiplier) + ", time scale " +
                     std::to_string(c.timeScale));
        engine::Time::SetTimeScale(c.timeScale);
        FloatingMessage::ShowMessage("Network error. Please try again later", c.multiplier);
        EXPECT_TRUE(Window().activeSelf());
        // The previous case ended with alpha 0, so this also shows that a new message resets both
        // scale and alpha.
        EXPECT_FLOAT_EQ(Scale(), 0.0f);
        EXPECT_FLOAT_EQ(Alpha(), 1.0f);

        const double m = c.multiplier;
        double t = 0.0;
        // Targets are measured from the moment the message was shown, because t carries on from
        // one call to the next.
        auto stepTo = [&](double target) {
            while (t < target) {
                StepFrame();
                t += kFrame;
            }
        };
        // Stops just short of the peak: for multiplier 1 the target is 0.175 s, reached after 11
        // frames (0.183 s), before the shrink back to 1.0 begins. Hence the wider tolerance on the
        // scale.
        stepTo(0.2 * m - 1.5 * kFrame);
        EXPECT_NEAR(Scale(), 1.1f, 0.01f);  // grown
        stepTo(0.3 * m);
        EXPECT_NEAR(Scale(), 1.0f, 1e-4f);  // settled
        EXPECT_FLOAT_EQ(Alpha(), 1.0f);     // holding
        stepTo(0.8 * m);
        EXPECT_LT(Alpha(), 1.0f);  // fading
        EXPECT_GT(Alpha(), 0.0f);
        EXPECT_TRUE(Window().activeSelf());
        // TimeShown counts from zero, so the time already stepped is added. For multiplier 2 the
        // expected total is 2.3 s.
        const double shown = t + TimeShown();
        EXPECT_NEAR(shown, 1.15 * m, kChainSlack);
        EXPECT_FLOAT_EQ(Alpha(), 0.0f);
    }
}

TEST_F(FloatingMessageTest, PanelFitsTheTextPlusPaddingAFrameLater) {
    Start();
    FloatingMessage::ShowMessage("OK", 1.0f);
    // The panel is sized from the text with a delay, so measuring right after ShowMessage would be
    // too early.
    StepFrames(2);
    auto& text = popup_->floatingText()->rectTransform();
    auto& panel = popup_->panelImage()->rectTransform();
    // A copy is needed because text refers to the live transform, whose size changes with the next
    // message.
    const engine::Vector2 shortSize = text.sizeDelta();
    EXPECT_GT(shortSize.x, 0.0f);
    EXPECT_EQ(panel.sizeDelta(), shortSize + popup_->panelPadding());
    EXPECT_EQ(panel.anchoredPosition(), text.anchoredPosition());

    FloatingMessage::ShowMessage("Network error. Please try again later", 1.0f);
    StepFrames(2);
    EXPECT_GT(text.sizeDelta().x, shortSize.x * 4.0f);
    EXPECT_EQ(panel.sizeDelta(), text.sizeDelta() + popup_->panelPadding());
}

TEST_F(FloatingMessageTest, SecondMessageReplacesTheFirstAndRestartsTheSequence) {
    Start();
    FloatingMessage::ShowMessage("first", 1.0f);
    // By 0.3 s the first message has grown to full size, so a scale of 0 below can come only from
    // a restart.
    StepSeconds(0.3);
    FloatingMessage::ShowMessage("second", 1.0f);
    EXPECT_EQ(popup_->floatingText()->text(), "second");
    EXPECT_FLOAT_EQ(Scale(), 0.0f);
    // Without a restart about 0.85 s would be left, well outside the tolerance.
    EXPECT_NEAR(TimeShown(), 1.15, kChainSlack);
}

TEST_F(FloatingMessageTest, TapDuringTheHoldFadesOutAndTheSequenceNeverResumes) {
    Start();
    FloatingMessage::ShowMessage("Network error. Please try again later", 1.0f);
    // At 0.35 s the pop is over and the fade has not begun, which the alpha check confirms before
    // the tap.
    StepSeconds(0.35);
    ASSERT_FLOAT_EQ(Alpha(), 1.0f);
    const engine::Vector2 centre(engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f);
    Tap(centre);  // the click lands with the second of these frames
    EXPECT_LT(Alpha(), 1.0f);
    // The early fade takes 0.3 s and the second frame of Tap already counts towards it, leaving
    // about 0.283 s. The tolerance is smaller than one frame.
    EXPECT_NEAR(TimeShown(), 0.3 - kFrame, 0.01);

    // A message shown now must get its full time: the old hold and fade are gone.
    FloatingMessage::ShowMessage("again", 1.0f);
    EXPECT_NEAR(TimeShown(), 1.15, kChainSlack);
}

TEST_F(FloatingMessageTest, RemovingEveryCaseMidAnimationHidesTheMessageAndTheNextOneShows) {
    Start();
    // A scene load removes every running case; whatever step the message was in, it must not stay up.
    for (const double at : {0.1, 0.27, 0.5, 0.9}) {
        SCOPED_TRACE("removed at " + std::to_string(at) + " s");
        FloatingMessage::ShowMessage("Network error. Please try again later", 1.0f);
        // The four times stop the message while it grows (0.1), while it shrinks back (0.27),
        // after it has settled (0.5) and during the fade (0.9).
        for (double t = 0.0; t < at; t += kFrame) StepFrame();
        ASSERT_TRUE(Window().activeSelf());
        Korvane::Tween::RemoveAll();
        StepFrame();
        EXPECT_FALSE(Window().activeSelf());
    }
    FloatingMessage::ShowMessage("Network error. Please try again later", 1.0f);
    // A full showing proves that the removals left nothing behind to hide the next message early.
    EXPECT_NEAR(TimeShown(), 1.15, kChainSlack);
}

TEST_F(FloatingMessageTest, TapBesideTheTextDoesNothing) {
    Start();
    FloatingMessage::ShowMessage("Network error. Please try again later", 1.0f);
    StepSeconds(0.3);
    // A point near the screen corner misses the text. The message is still holding after these two
    // frames, so a drop in alpha could only come from the tap.
    Tap({10.0f, 10.0f});
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
}

}  // namespace
