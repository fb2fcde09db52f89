// Pointer routing: which element a pointer hits, the press / drag / release sequence, clicks, and
// the buttons built on top of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/ui/ui_fixture.h"

namespace {

using tt::test::UiRect;

using engine::PointerEventData;
using engine::Vector2;

// Lets the handlers below reach the list of the running test without being handed it. The fixture
// sets it in its constructor and clears it in its destructor, so it never points at a list that is
// gone.
std::vector<std::string>* g_events = nullptr;

// Records every pointer event it receives as "<object>:<event>".
struct Recorder : engine::Behaviour,
                  engine::IPointerDownHandler,
                  engine::IPointerUpHandler,
                  engine::IPointerClickHandler,
                  engine::IBeginDragHandler,
                  engine::IDragHandler,
                  engine::IEndDragHandler {
    Vector2 lastPosition{0.0f}, lastPress{0.0f};
    void Note(const char* what, PointerEventData& e) {
        lastPosition = e.position;
        lastPress = e.pressPosition;
        // The pointer is null once the derived fixture's destructor has run, while the base
        // fixture is still being torn down; an event arriving then is not recorded.
        if (g_events != nullptr) g_events->push_back(gameObject().name() + ":" + what);
    }
    void OnPointerDown(PointerEventData& e) override { Note("down", e); }
    void OnPointerUp(PointerEventData& e) override { Note("up", e); }
    void OnPointerClick(PointerEventData& e) override { Note("click", e); }
    void OnBeginDrag(PointerEventData& e) override { Note("begin", e); }
    void OnDrag(PointerEventData& e) override { Note("drag", e); }
    void OnEndDrag(PointerEventData& e) override { Note("end", e); }
};

// Takes drags only, like a swipeable page holder.
struct DragOnly : engine::Behaviour,
                  engine::IBeginDragHandler,
                  engine::IDragHandler,
                  engine::IEndDragHandler {
    // These handlers write straight to the list, so they may only run while a fixture is alive.
    void OnBeginDrag(PointerEventData&) override { g_events->push_back(gameObject().name() + ":begin"); }
    void OnDrag(PointerEventData&) override { g_events->push_back(gameObject().name() + ":drag"); }
    void OnEndDrag(PointerEventData&) override { g_events->push_back(gameObject().name() + ":end"); }
};

class EventSystemTest : public tt::test::UiFixture {
protected:
    EventSystemTest() { g_events = &events; }
    ~EventSystemTest() override { g_events = nullptr; }

    // Asks for the topmost hit directly, without sending a pointer event, so it leaves the
    // recorded events and the press state alone.
    std::string Hit(Vector2 p) {
        const auto hit = engine::EventSystem::current().Raycast(p);
        return hit.valid() ? hit.gameObject->name() : "none";
    }
    // Empties the list as it reads it, so each expectation covers only what happened since the
    // last call. Every entry is followed by a space, the last one too, which is why the expected
    // strings end in one.
    std::string Joined() {
        std::string s;
        for (const auto& e : events) s += e + " ";
        events.clear();
        return s;
    }
    std::vector<std::string> events;
};

// Back covers 100 to 300 on both axes, Front 150 to 250 and Overlay 125 to 175. The point (160,
// 160) lies in all three and shows which is on top, while (110, 110) lies only in Back.
TEST_F(EventSystemTest, HitsFollowSortingGroupsAndDisabledCanvases) {
    auto& low = MakeCanvas("Low", 0);
    auto& high = MakeCanvas("High", 3);
    auto& back = MakeImage("Back", low.transform(), {200, 200}, {200, 200});
    auto& front = MakeImage("Front", low.transform(), {200, 200}, {100, 100});
    auto& overlay = MakeImage("Overlay", high.transform(), {150, 150}, {50, 50});
    (void)back;

    EXPECT_EQ(Hit({200, 200}), "Front") << "later siblings are on top";
    EXPECT_EQ(Hit({160, 160}), "Overlay") << "a higher sorting order is on top";
    EXPECT_EQ(Hit({110, 110}), "Back");
    EXPECT_EQ(Hit({400, 400}), "none");

    high.SetEnabled(false);
    EXPECT_EQ(Hit({160, 160}), "Front") << "a disabled canvas takes no hits";
    high.SetEnabled(true);
    auto& group = overlay.gameObject().AddComponent<engine::CanvasGroup>();
    group.SetBlocksRaycasts(false);
    EXPECT_EQ(Hit({160, 160}), "Front") << "a group that does not block raycasts lets hits through";
    group.SetBlocksRaycasts(true);
    // Alpha and blocking are separate settings: content faded out completely keeps taking hits
    // until blocking itself is switched off.
    group.SetAlpha(0.0f);
    EXPECT_EQ(Hit({160, 160}), "Overlay") << "an invisible group still blocks";

    front.SetRaycastTarget(false);
    EXPECT_EQ(Hit({200, 200}), "Back");
    back.gameObject().SetActive(false);
    EXPECT_EQ(Hit({200, 200}), "none");

    auto& round = MakeImage("Round", low.transform(), {600, 600}, {100, 100});
    round.SetShape(engine::ImageShape::Circle);
    EXPECT_EQ(Hit({600, 600}), "Round");
    // The point is inside the 550 to 650 square but 45 off the centre on each axis, a distance of
    // about 64, and the circle's radius is 50.
    EXPECT_EQ(Hit({555, 555}), "none") << "a circle's corners are not part of it";
}

TEST_F(EventSystemTest, DragSequenceStaysWithThePressedObject) {
    auto& canvas = MakeCanvas("Canvas");
    auto& stick = MakeImage("Stick", canvas.transform(), {200, 200}, {200, 200});
    auto& rec = stick.gameObject().AddComponent<Recorder>();
    auto& child = MakeImage("Knob", stick.transform(), {100, 100}, {40, 40});
    (void)child;

    Down({200, 200});
    StepFrame();
    EXPECT_EQ(Joined(), "Stick:down ") << "a hit on a child goes to the nearest handler above it";
    // A move of 4 stays under the drag threshold and the later one of 60 passes it, so the test
    // does not depend on the exact threshold.
    MoveTo({204, 200});
    StepFrame();
    EXPECT_EQ(Joined(), "") << "within the drag threshold nothing is dragged";
    MoveTo({260, 200});
    StepFrame();
    // The frame that starts the drag also delivers the first drag event, so a handler need not
    // wait for another move.
    EXPECT_EQ(Joined(), "Stick:begin Stick:drag ");
    MoveTo({900, 900});
    StepFrame();
    EXPECT_EQ(Joined(), "Stick:drag ") << "the drag follows the pointer off the object";
    // The press position stays where the finger went down, however far the drag goes. Handlers can
    // measure the whole movement from it.
    EXPECT_EQ(rec.lastPosition, Vector2(900, 900));
    EXPECT_EQ(rec.lastPress, Vector2(200, 200));
    Up({900, 900});
    StepFrame();
    // The end of the drag is reported before the release.
    EXPECT_EQ(Joined(), "Stick:end Stick:up ") << "released elsewhere: no click";
}

TEST_F(EventSystemTest, ClickOnlyWhenReleasedOverThePressedObject) {
    auto& canvas = MakeCanvas("Canvas");
    auto& a =
        MakeImage("A", canvas.transform(), {100, 100}, {100, 100}).gameObject().AddComponent<Recorder>();
    auto& b =
        MakeImage("B", canvas.transform(), {300, 100}, {100, 100}).gameObject().AddComponent<Recorder>();
    (void)a;
    (void)b;

    // A tap sends the release before the click, so a click handler runs when the object is no
    // longer held.
    Tap({100, 100});
    EXPECT_EQ(Joined(), "A:down A:up A:click ");

    // The press binds the pointer to A. The release is sent there although the pointer is over B,
    // which hears nothing since it was never pressed.
    Down({100, 100});
    StepFrame();
    Up({300, 100});
    StepFrame();
    EXPECT_EQ(Joined(), "A:down A:up ")
        << "released over another object: the pressed one gets up, nobody a click";

    // Two fingers at once are tracked apart.
    Down({100, 100}, 1);
    // The second argument tells the pointers apart. Both go down and up in the same frames, yet
    // each keeps its own pressed object and gets its own click.
    Down({300, 100}, 2);
    StepFrame();
    Up({100, 100}, 1);
    Up({300, 100}, 2);
    StepFrame();
    EXPECT_EQ(Joined(), "A:down B:down A:up A:click B:up B:click ");
}

// The button takes the press and the page above it, which handles only drags, takes the drag. Once
// the drag begins the button gives up its press, so the pointer coming back over it before the
// release makes no click.
TEST_F(EventSystemTest, SwipeOverAButtonMovesThePageAndClicksNothing) {
    auto& canvas = MakeCanvas("Canvas");
    auto& page = MakeImage("Page", canvas.transform(), {400, 400}, {800, 800});
    page.gameObject().AddComponent<DragOnly>();
    auto& cell = MakeImage("Cell", page.transform(), {400, 400}, {200, 200});
    auto& button = cell.gameObject().AddComponent<engine::Button>();
    int clicks = 0;
    button.onClick().Add([&] { ++clicks; });

    Tap({400, 400});
    EXPECT_EQ(clicks, 1);
    Down({400, 400});
    StepFrame();
    EXPECT_EQ(button.currentState(), engine::Button::State::Pressed);
    MoveTo({300, 400});
    StepFrame();
    EXPECT_EQ(button.currentState(), engine::Button::State::Normal) << "the drag took the press away";
    // Both events are handled in one frame and in this order. The move gives the second drag entry
    // and the release gives the end.
    MoveTo({400, 400});
    Up({400, 400});
    StepFrame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Joined(), "Page:begin Page:drag Page:drag Page:end ");
}

TEST_F(EventSystemTest, ButtonsFollowInteractableGroupsAndTint) {
    auto& canvas = MakeCanvas("Canvas");
    auto& image = MakeImage("Play", canvas.transform(), {100, 100}, {100, 100});
    image.SetColor({0.2f, 0.4f, 0.6f, 1.0f});
    auto& button = image.gameObject().AddComponent<engine::Button>();
    int clicks = 0;
    // The name given here is the one FindShownButton looks for further down; the object itself is
    // called Play.
    button.AddListener("TapToPlayButton", [&] { ++clicks; });

    Down({100, 100});
    StepFrame();
    // The tint is multiplied into the final colour only. The image's own colour stays as the game
    // set it, so releasing the button brings back exactly 0.2.
    EXPECT_FLOAT_EQ(image.finalColor().r, 0.2f * button.colors().pressedColor.r) << "pressed tint";
    EXPECT_EQ(image.color(), (engine::Color{0.2f, 0.4f, 0.6f, 1.0f})) << "the game's own colour is kept";
    Up({100, 100});
    StepFrame();
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(image.finalColor().r, 0.2f);

    auto& group = canvas.gameObject().AddComponent<engine::CanvasGroup>();
    // The group sits on the canvas, so the button is switched off by something above it. The state
    // and its tint are checked after a frame has let them follow.
    group.SetInteractable(false);
    StepFrame();
    EXPECT_EQ(button.currentState(), engine::Button::State::Disabled);
    EXPECT_FLOAT_EQ(image.finalColor().a, button.colors().disabledColor.a);
    Tap({100, 100});
    // Press goes through the same checks as a real tap: it returns false and calls no listener
    // while the button is disabled, and later when its object is inactive.
    EXPECT_FALSE(button.Press());
    EXPECT_EQ(clicks, 1) << "a group that is not interactable switches its buttons off";

    group.SetInteractable(true);
    auto& events = engine::EventSystem::current();
    EXPECT_EQ(events.FindShownButton("TapToPlayButton"), &button);
    EXPECT_EQ(events.FindShownButton("StoreButton"), nullptr);
    EXPECT_TRUE(button.Press());
    EXPECT_EQ(clicks, 2);
    canvas.SetEnabled(false);
    EXPECT_EQ(events.FindShownButton("TapToPlayButton"), nullptr) << "a button on a hidden page is not shown";
    canvas.SetEnabled(true);
    image.gameObject().SetActive(false);
    EXPECT_FALSE(button.Press());
    EXPECT_EQ(clicks, 2);
}

TEST_F(EventSystemTest, TriggerReportsTapsOnATextToOutsideListeners) {
    auto& canvas = MakeCanvas("Canvas");
    auto& rt = UiRect("FloatingText", canvas.transform(), {540, 960}, {600, 100});
    rt.gameObject().AddComponent<engine::Text>().SetText("Network error. Please try again later");
    auto& trigger = rt.gameObject().AddComponent<engine::EventTrigger>();
    int taps = 0;
    trigger.pointerClick().Add([&](PointerEventData& e) {
        ++taps;
        EXPECT_EQ(e.position, Vector2(540, 960));
    });
    // The text covers x from 240 to 840 and y from 910 to 1010, so this tap lands on it and the
    // next, at (100, 100), misses.
    Tap({540, 960});
    Tap({100, 100});
    EXPECT_EQ(taps, 1);
}

template <int N>
struct LateService : engine::Subsystem {};

// Five services are added from inside a click, while the frame is going through its services. A
// container that has to grow may move its elements, so the walk must not rely on references or
// iterators taken before the click.
TEST_F(EventSystemTest, ClickMayStartNewEngineServices) {
    auto& canvas = MakeCanvas("Canvas");
    auto& button = MakeImage("Play", canvas.transform(), {100, 100}, {100, 100})
                       .gameObject()
                       .AddComponent<engine::Button>();
    button.onClick().Add([&] {
        // Services created lazily by the game while the frame walks its services.
        world().GetOrAddSubsystem<LateService<1>>();
        world().GetOrAddSubsystem<LateService<2>>();
        world().GetOrAddSubsystem<LateService<3>>();
        world().GetOrAddSubsystem<LateService<4>>();
        world().GetOrAddSubsystem<LateService<5>>();
    });
    Tap({100, 100});
    // One more full frame runs with the new services in place.
    StepFrame();
    EXPECT_NE(world().GetSubsystem<LateService<5>>(), nullptr);
}

// The target disappears while the pointer is still held down. The later move and release must
// neither reach the destroyed object nor be passed to another, so only the first press is on
// record.
TEST_F(EventSystemTest, DestroyedPressTargetEndsTheSequenceQuietly) {
    auto& canvas = MakeCanvas("Canvas");
    auto& img = MakeImage("A", canvas.transform(), {100, 100}, {100, 100});
    img.gameObject().AddComponent<Recorder>();
    Down({100, 100});
    StepFrame();
    engine::Destroy(img.gameObject());
    StepFrame();
    MoveTo({200, 200});
    Up({200, 200});
    StepFrame();
    EXPECT_EQ(Joined(), "A:down ");
    // A new press at the same place starts from a clean state and finds nothing there to hit.
    Tap({100, 100});
    EXPECT_EQ(Joined(), "");
}

}  // namespace
