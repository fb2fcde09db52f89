// The floating touch stick: dead zone, length limit, knob travel, release, hint and the snapped axes.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_event_data.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "game/characters/character_templates.h"
#include "game/characters/floating_joystick.h"
#include "tests/support/headless_world.h"

namespace {

// Builds a touch stick on a bare canvas and drives it by calling its pointer handlers with
// hand-made events, or by holding a simulated deflection. The tests then read back the input, the
// snapped axes and the places of base and knob. A press moves the base, so drag targets are worked
// out from its centre after the press. Dead zone and handle range are fixed in the set-up, which
// keeps the expected numbers independent of authored settings.
class JoystickTest : public tt::test::HeadlessWorld {
protected:
    void SetUp() override {
        engine::GameObject& canvasObject = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
        canvasObject.AddComponent<engine::Canvas>();
        stick = &CharacterTemplates::BuildJoystick(canvasObject.transform());
        stick->SetDeadZone(0.1f);
        stick->SetHandleRange(0.8f);
        // The stick's start runs in this frame, so the rectangles are looked up and measured after
        // it.
        StepFrame();
        base = engine::RectTransform::Of(&stick->backgroundImage->transform());
        knob = engine::RectTransform::Of(&stick->handleImage->transform());
        // Half the base's width is the unit for drag distances. Adding it to screen positions
        // works because one canvas unit is one pixel on this canvas.
        radius = base->sizeDelta().x * 0.5f;
    }

    // Read anew on each call, since presses and releases move the base.
    engine::Vector2 BaseCentre() const {
        return engine::RectTransformUtility::WorldToScreenPoint(nullptr, base->position());
    }
    // The pointer id defaults to 0, so only tests with several fingers need to pass one.
    void Down(engine::Vector2 at, int pointer = 0) {
        engine::PointerEventData data;
        data.pointerId = pointer;
        data.position = at;
        stick->OnPointerDown(data);
    }
    void Drag(engine::Vector2 at, int pointer = 0) {
        engine::PointerEventData data;
        data.pointerId = pointer;
        data.position = at;
        stick->OnDrag(data);
    }
    void Up(engine::Vector2 at, int pointer = 0) {
        engine::PointerEventData data;
        data.pointerId = pointer;
        data.position = at;
        stick->OnPointerUp(data);
    }

    Korvane::FloatingJoystick* stick = nullptr;
    engine::RectTransform* base = nullptr;
    engine::RectTransform* knob = nullptr;
    float radius = 0.0f;
};

TEST_F(JoystickTest, DragsReadThroughDeadZoneAndLengthLimit) {
    struct Case {
        engine::Vector2 offsetInRadii;  // from the base's centre
        engine::Vector2 input;
    };
    // Input is not rescaled from the edge of the dead zone: half deflection reads 0.5, not (0.5 -
    // 0.1) / 0.9 = 0.44. The last case has length 4.243 and is divided by it, which keeps the
    // direction and gives 0.7071 on both axes.
    const Case cases[] = {
        {{0.05f, 0.0f}, {0.0f, 0.0f}},  // inside the dead zone
        {{0.0f, -0.1f}, {0.0f, 0.0f}},  // on its edge
        {{0.5f, 0.0f}, {0.5f, 0.0f}},   // half deflection
        {{0.0f, 0.3f}, {0.0f, 0.3f}},
        {{2.0f, 0.0f}, {1.0f, 0.0f}},  // past the rim: length 1
        {{-3.0f, 3.0f}, {-0.70710677f, 0.70710677f}},
    };
    const engine::Vector2 touch(400.0f, 300.0f);
    Down(touch);
    EXPECT_TRUE(stick->IsJoysticActive());
    // The base jumps to the finger, which is why a press without a drag reads as zero input.
    EXPECT_NEAR(BaseCentre().x, touch.x, 0.01f);
    EXPECT_NEAR(BaseCentre().y, touch.y, 0.01f);
    EXPECT_EQ(stick->Input(), engine::vec::zero);
    for (const Case& c : cases) {
        Drag(BaseCentre() + c.offsetInRadii * radius);
        EXPECT_NEAR(stick->Input().x, c.input.x, 1e-5f) << c.offsetInRadii.x << "," << c.offsetInRadii.y;
        EXPECT_NEAR(stick->Input().y, c.input.y, 1e-5f) << c.offsetInRadii.x << "," << c.offsetInRadii.y;
        // The knob travels 0.8 of the radius at full deflection. With a radius of 100, input 0.5
        // puts it at 40 and input 1 at 80.
        EXPECT_NEAR(knob->anchoredPosition().x, c.input.x * radius * 0.8f, 1e-3f);
        EXPECT_NEAR(knob->anchoredPosition().y, c.input.y * radius * 0.8f, 1e-3f);
        // The stick's vertical axis becomes z, so pushing up means moving forward on the ground
        // plane.
        EXPECT_EQ(stick->FormatInput(), engine::Vector3(stick->Input().x, 0.0f, stick->Input().y));
    }
}

TEST_F(JoystickTest, ReleaseResetsAtOnceAndTheHintGoesForGood) {
    // Taken before the first press, as the release has to bring the base back exactly here.
    const engine::Vector2 rest = base->anchoredPosition();
    ASSERT_NE(stick->pointerObject, nullptr);
    // The flag means the hint has already been used up: false while its object still exists, true
    // once it is gone.
    EXPECT_FALSE(stick->IsTutorialDisplayed());
    Down({700.0f, 500.0f});
    Drag({900.0f, 500.0f});
    EXPECT_GT(stick->Input().x, 0.5f);
    EXPECT_EQ(stick->backgroundImage->color(), stick->backgroundActiveColor);
    Up({900.0f, 500.0f});
    // No frame is stepped after the release, so everything below has to be reset inside the
    // pointer-up handler itself.
    EXPECT_EQ(stick->Input(), engine::vec::zero);
    EXPECT_EQ(base->anchoredPosition(), rest);
    EXPECT_EQ(knob->anchoredPosition(), engine::Vector2(0.0f, 0.0f));
    EXPECT_FALSE(stick->IsJoysticActive());
    EXPECT_EQ(stick->backgroundImage->color(), stick->backgroundDisableColor);
    EXPECT_TRUE(stick->IsTutorialDisplayed());
    EXPECT_EQ(stick->pointerObject, nullptr);
}

// The finger that pressed first owns the stick until it lifts; presses, drags and lifts with
// another id are ignored in the meantime.
TEST_F(JoystickTest, ASecondFingerNeitherMovesNorReleasesTheStick) {
    Down({400.0f, 300.0f}, 1);
    const engine::Vector2 centre = BaseCentre();
    Drag(centre + engine::Vector2(radius, 0.0f), 1);
    const engine::Vector3 held = stick->Input();
    ASSERT_GT(held.x, 0.9f);
    // A second finger lands far away, drags the other way and lifts.
    Down({900.0f, 1200.0f}, 2);
    Drag({100.0f, 1200.0f}, 2);
    // Compared exactly, not within a tolerance: the second finger must not cause even a tiny
    // shift.
    EXPECT_EQ(BaseCentre(), centre);
    EXPECT_EQ(stick->Input(), held);
    Up({100.0f, 1200.0f}, 2);
    EXPECT_TRUE(stick->IsJoysticActive());
    EXPECT_EQ(stick->Input(), held);
    // The first finger still steers, and its lift lets go; then any finger may take the stick.
    Drag(centre + engine::Vector2(0.0f, radius), 1);
    EXPECT_GT(stick->Input().y, 0.9f);
    Up(centre, 1);
    EXPECT_EQ(stick->Input(), engine::vec::zero);
    // Finger 2 was refused before and is accepted now, so the owner's lift really freed the stick.
    Down({600.0f, 600.0f}, 2);
    EXPECT_NEAR(BaseCentre().x, 600.0f, 0.01f);
}

TEST_F(JoystickTest, SnappedAxes) {
    struct Case {
        // Clockwise from straight up, so sine gives the horizontal part and cosine the vertical
        // one.
        float degreesRightOfUp;
        float horizontal;
        float vertical;
    };
    stick->SetSnapX(true);
    stick->SetSnapY(true);
    // Each axis snaps to -1, 0 or 1 by the angle. At 10 degrees the horizontal part is 0.17 and
    // reads 0; at 120 degrees the parts are 0.87 and -0.5, and both snap to full. The vectors have
    // length 1, so the dead zone plays no part.
    for (const Case c : {Case{10.0f, 0.0f, 1.0f}, Case{45.0f, 1.0f, 1.0f}, Case{90.0f, 1.0f, 0.0f},
                         Case{-45.0f, -1.0f, 1.0f}, Case{170.0f, 0.0f, -1.0f}, Case{120.0f, 1.0f, -1.0f}}) {
        const float a = c.degreesRightOfUp * engine::math::Deg2Rad;
        stick->SetSimulatedInput({std::sin(a), std::cos(a)});
        EXPECT_EQ(stick->Horizontal(), c.horizontal) << c.degreesRightOfUp;
        EXPECT_EQ(stick->Vertical(), c.vertical) << c.degreesRightOfUp;
    }
    // The axes snap independently: with x released, the same 10 degrees reads the raw 0.17 instead
    // of 0.
    stick->SetSnapX(false);
    const float a = 10.0f * engine::math::Deg2Rad;
    stick->SetSimulatedInput({std::sin(a), std::cos(a)});
    EXPECT_FLOAT_EQ(stick->Horizontal(), std::sin(a));
}

TEST_F(JoystickTest, HeldDeflectionWinsOverTouchesUntilCleared) {
    stick->SetSimulatedInput({0.0f, 0.6f});
    EXPECT_EQ(stick->Input(), engine::Vector3(0.0f, 0.6f, 0.0f));
    // A touch and its release would otherwise set the input to zero; the held value has to survive
    // both.
    Down({100.0f, 100.0f});
    Up({100.0f, 100.0f});
    EXPECT_EQ(stick->Input(), engine::Vector3(0.0f, 0.6f, 0.0f));
    stick->SetSimulatedInput({0.05f, 0.0f});  // inside the dead zone
    EXPECT_EQ(stick->Input(), engine::vec::zero);
    // Held values pass through the same length limit as touches: (3, 4) has length 5 and becomes
    // (0.6, 0.8).
    stick->SetSimulatedInput({3.0f, 4.0f});
    EXPECT_NEAR(stick->Input().x, 0.6f, 1e-6f);
    EXPECT_NEAR(stick->Input().y, 0.8f, 1e-6f);
    // An exact zero ends the simulation instead of holding a centred stick.
    stick->SetSimulatedInput({0.0f, 0.0f});
    EXPECT_FALSE(stick->IsSimulated());
    EXPECT_EQ(stick->Input(), engine::vec::zero);
}

TEST_F(JoystickTest, StartTakesAbsoluteValuesAndLogsAMissingCanvas) {
    // Created without a canvas above it, which triggers the error checked at the end.
    engine::RectTransform& loose = engine::CreateUIObject("Loose");
    auto& other = loose.gameObject().AddComponent<Korvane::FloatingJoystick>();
    // Written straight to the fields before the first frame, because the start is what turns them
    // positive.
    other.handleRange = -2.0f;
    other.deadZone = -0.3f;
    StepFrame();
    // The sign is dropped but the size is kept: a handle range above 1 is not cut down.
    EXPECT_EQ(other.HandleRange(), 2.0f);
    EXPECT_EQ(other.DeadZone(), 0.3f);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "No canvas ref"), 1);
}

}  // namespace

namespace {

TEST_F(JoystickTest, BaseLandsUnderTheFingerOnAStretchedInputArea) {
    // A full-screen input area is stretched: its size delta is zero, its rectangle is the screen.
    auto* area = engine::RectTransform::Of(&stick->transform());
    area->SetAnchorMin({0.0f, 0.0f});
    area->SetAnchorMax({1.0f, 1.0f});
    area->SetSizeDelta({0.0f, 0.0f});
    area->SetAnchoredPosition({0.0f, 0.0f});
    StepFrame();
    // Two distant points, so a constant offset or a match at one lucky spot cannot pass.
    for (const engine::Vector2 at : {engine::Vector2(200, 300), engine::Vector2(800, 1500)}) {
        Down(at);
        EXPECT_NEAR(glm::distance(BaseCentre(), at), 0.0f, 1.0f) << at.x << "," << at.y;
        // Lifting frees the stick, so the next press places the base afresh.
        Up(at);
    }
}

}  // namespace
