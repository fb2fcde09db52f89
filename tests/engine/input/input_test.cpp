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
    EXPECT_TRUE(engine::Input::GetMouseButtonDown(0));
    StepFrame();
    EXPECT_FALSE(engine::Input::GetKeyDown(engine::KeyCode::Space));
    EXPECT_TRUE(engine::Input::GetKey(engine::KeyCode::Space));
    EXPECT_TRUE(engine::Input::pointerEvents().empty());
    EXPECT_TRUE(engine::Input::GetMouseButton(0));
}

}  // namespace
