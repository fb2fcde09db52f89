#include "engine/audio/audio.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "tests/support/headless_world.h"

namespace {

class AudioInputTest : public tt::test::HeadlessWorld {};

TEST_F(AudioInputTest, NullBackendKeepsTimeForIsPlaying) {
    auto clip = std::make_shared<engine::AudioClip>("beep", std::vector<std::int16_t>(22050, 0), 1, 44100);
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
    auto& src = engine::GameObject::Create("s").AddComponent<engine::AudioSource>();
    src.SetClip(clip);
    src.Play();
    EXPECT_TRUE(src.isPlaying());
    StepSeconds(0.45);
    EXPECT_TRUE(src.isPlaying());
    StepSeconds(0.1);
    EXPECT_FALSE(src.isPlaying());
    src.SetLoop(true);
    src.Play();
    StepSeconds(2.0);
    EXPECT_TRUE(src.isPlaying());
    src.Stop();
    EXPECT_FALSE(src.isPlaying());
}

TEST_F(AudioInputTest, KeyDownLastsOneFrameAndPointersArriveInOrder) {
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
