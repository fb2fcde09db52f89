// Queued input reaches the game at the next frame: key presses last one frame, pointer events arrive
// in order.
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include "tests/support/headless_world.h"

namespace {

class InputTest : public tt::test::HeadlessWorld {};

TEST_F(InputTest, KeyDownLastsOneFrameAndPointersArriveInOrder) {
    engine::Input::QueueKey(engine::KeyCode::Space, true);
    engine::Input::QueuePointer(engine::PointerPhase::Down, 0, {10, 20});
    engine::Input::QueuePointer(engine::PointerPhase::Move, 0, {15, 25});
    EXPECT_FALSE(engine::Input::GetKeyDown(engine::KeyCode::Space)) << "queued input waits for the frame";
    StepFrame();
    EXPECT_TRUE(engine::Input::GetKeyDown(engine::KeyCode::Space));
    ASSERT_EQ(engine::Input::pointerEvents().size(), 2u);
    EXPECT_EQ(engine::Input::pointerEvents()[1].position, engine::Vector2(15, 25));
    // Pointer 0 going down also counts as mouse button 0 going down.
    EXPECT_TRUE(engine::Input::GetMouseButtonDown(0));
    StepFrame();
    EXPECT_FALSE(engine::Input::GetKeyDown(engine::KeyCode::Space));
    // No release was queued, so the key and the button stay held; only the "went down" state and
    // the pointer events are cleared by the new frame.
    EXPECT_TRUE(engine::Input::GetKey(engine::KeyCode::Space));
    EXPECT_TRUE(engine::Input::pointerEvents().empty());
    EXPECT_TRUE(engine::Input::GetMouseButton(0));
}

TEST_F(InputTest, AnyKeyDownSeesOnlyKeysOfItsRangeThatWentDownThisFrame) {
    using engine::KeyCode;
    // These step to the neighbouring key codes, so that the cases below can place Space exactly on
    // either edge of a range.
    const auto before = [](KeyCode k) { return static_cast<KeyCode>(static_cast<int>(k) - 1); };
    const auto after = [](KeyCode k) { return static_cast<KeyCode>(static_cast<int>(k) + 1); };
    engine::Input::QueueKey(KeyCode::Space, true);
    StepFrame();
    struct Case {
        KeyCode first, end;
        bool down;
    };
    // The range takes in `first` and leaves out `end`: Space up to the code after it holds Space,
    // while the code before it up to Space does not. Equal ends, or an end below the start, make
    // an empty range that answers false.
    const Case cases[] = {
        {KeyCode::None, KeyCode::Count, true},           {KeyCode::Space, after(KeyCode::Space), true},
        {before(KeyCode::Space), KeyCode::Space, false},  // the end is not in the range
        {after(KeyCode::Space), KeyCode::Count, false},  {KeyCode::None, KeyCode::None, false},
        {KeyCode::Count, KeyCode::None, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::Input::AnyKeyDown(c.first, c.end), c.down)
            << static_cast<int>(c.first) << ".." << static_cast<int>(c.end);
    // Nothing new is queued, so Space goes from just pressed to held.
    StepFrame();
    EXPECT_TRUE(engine::Input::GetKey(KeyCode::Space));
    EXPECT_FALSE(engine::Input::AnyKeyDown(KeyCode::None, KeyCode::Count)) << "held is not down";
}

}  // namespace
