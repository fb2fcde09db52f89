// The shipped module list brings every service up (framework, ads front with the consent panel, the
// inert analytics modules) and opens the first game scene.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/template.h"
#include "engine/platform/platform.h"
#include "framework/audio/audio_controller.h"
#include "framework/message/floating_message.h"
#include "framework/prefs/prefs_settings.h"
#include "framework/startup/initialiser.h"
#include "framework/startup/scene_loader.h"
#include "framework/startup/startup_scene.h"
#include "framework/tween/tween.h"
#include "monetization/ads_manager.h"
#include "monetization/gdpr_panel.h"
#include "monetization/monetization.h"
#include "tests/support/headless_world.h"

namespace {

class ShippedStartupTest : public tt::test::HeadlessWorld {};

// Runs the real start-up in two stages: LoadScene("Init") brings the services up before a frame is
// stepped, and the 1.2 s of frames after it carry the fade and the change to the Game scene.
TEST_F(ShippedStartupTest, BringsUpEveryServiceAndOpensTheGameBehindTheFade) {
    int gameOpened = 0;
    // The game's scene and its start-up title are the game's own; stand-ins take their places.
    engine::SceneManager::RegisterScene("Game",
                                        [](engine::Scene&) { engine::GameObject::Create("Game Root"); });
    engine::Templates::Register(
        engine::Template("Title Canvas", [](engine::Transform* parent) -> engine::GameObject& {
            return engine::GameObject::Create("Title Canvas", parent);
        }));
    Korvane::SceneLoader::OnSceneOpened("Game", [&] { ++gameOpened; });
    // Registration has to be finished before LoadScene("Init"), since start-up runs inside that
    // call; anything registered later would come too late for it.
    Korvane::Monetization::Register();
    Korvane::StartupScene::Register();
    ASSERT_TRUE(engine::SceneManager::LoadScene("Init"));

    EXPECT_NE(Korvane::PrefsSettings::prefsSettings(), nullptr);
    EXPECT_NE(Korvane::Tween::Instance(), nullptr);
    ASSERT_NE(Korvane::AudioController::audioController(), nullptr);
    // One music source exists already, though whether it plays is checked only once the game scene
    // is open.
    EXPECT_EQ(Korvane::AudioController::audioController()->activeMusic().size(), 1u);
    EXPECT_NE(Korvane::FloatingMessage::floatingMessage(), nullptr);
    EXPECT_NE(Korvane::SceneLoader::Instance(), nullptr);
    EXPECT_EQ(engine::Platform::targetFrameRate(), 60);
    EXPECT_TRUE(Korvane::AdsManager::IsModuleInitialized());
    EXPECT_TRUE(Korvane::GDPRPanel::IsPanelOpened()) << "first start, consent on, nothing stored";

    // 1.2 s is 72 frames at the fixture's 1/60 s, enough for the fade to finish: its panel is
    // inactive again and the game has been opened once.
    StepSeconds(1.2);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Game");
    EXPECT_EQ(gameOpened, 1);
    EXPECT_TRUE(Korvane::Initialiser::IsStartInitialized());
    EXPECT_FALSE(Korvane::SceneLoader::FadePanel()->activeSelf());
    EXPECT_TRUE(Korvane::AudioController::audioController()->activeMusic()[0]->isPlaying());
    EXPECT_TRUE(Korvane::GDPRPanel::IsPanelOpened()) << "kept across the scene load";
    // The capture has run since before the start, so this covers errors of every stage above.
    EXPECT_EQ(log.ErrorCount(), 0);
}

}  // namespace
