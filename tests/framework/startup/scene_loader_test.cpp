// Start-up scene and scene loader: the first scene behind the fade, the order of a load (leave
// callbacks, fade in, tweens killed, swap, open callbacks, fade out), run-once callbacks, unknown
// scenes and a start-up list that loads nothing.
#include "framework/startup/scene_loader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "framework/prefs/prefs_settings.h"
#include "framework/startup/initialiser.h"
#include "framework/startup/prefs_init_module.h"
#include "framework/startup/project_init_settings.h"
#include "framework/startup/scene_loader_init_module.h"
#include "framework/startup/startup_scene.h"
#include "framework/startup/tween_init_module.h"
#include "framework/tween/tween.h"
#include "framework/tween/tween_case.h"
#include "tests/support/headless_world.h"

namespace {

using Korvane::SceneLoader;

class SceneLoaderTest : public tt::test::HeadlessWorld {
protected:
    // Each scene builds one root named after it, "Game Root" or "Menu Root", so tests can tell
    // whose objects exist. The lambda copies the pointer, which stays valid after the loop because
    // it points to a string literal.
    SceneLoaderTest() {
        for (const char* name : {"Game", "Menu"})
            engine::SceneManager::RegisterScene(
                name, [name](engine::Scene&) { engine::GameObject::Create(std::string(name) + " Root"); });
    }

    // Enters through the real start-up scene with a short list of prefs, tweens and loader. The
    // ASSERT inside leaves only this helper, so a failed load does not stop the calling test.
    void Start(bool loadSceneOnStart, const std::string& firstScene = "Game") {
        auto settings = std::make_shared<Korvane::ProjectInitSettings>();
        auto prefs = std::make_unique<Korvane::PrefsInitModule>();
        prefs->SetPrefsSettings(std::make_shared<Korvane::PrefsSettings>());
        settings->AddModule(std::move(prefs));
        settings->AddModule(std::make_unique<Korvane::TweenInitModule>());
        auto loader = std::make_unique<Korvane::SceneLoaderInitModule>();
        loader->SetLoadSceneOnStart(loadSceneOnStart);
        loader->SetFirstScene(firstScene);
        settings->AddModule(std::move(loader));
        Korvane::StartupScene::Register(settings);
        ASSERT_TRUE(engine::SceneManager::LoadScene(Korvane::StartupScene::kSceneName));
    }

    // The engine's view of the active scene. SceneLoader::CurrentScene is a separate value that
    // already names the target while the old scene is still active behind the fade.
    static std::string Active() { return engine::SceneManager::GetActiveScene().name(); }
    // Dereferences without a check, so Start must have run first.
    static engine::GameObject& Panel() { return *SceneLoader::FadePanel(); }
    static float PanelAlpha() { return Panel().GetComponent<engine::Image>()->color().a; }

    // Steps until `done` holds (at most `limit` seconds); returns the seconds that took.
    template <typename Pred>
    double StepUntil(Pred done, double limit = 5.0) {
        double elapsed = 0.0;
        // The condition is tested before stepping, so one that already holds returns 0. Reaching
        // the limit is not reported as a failure; the time returned is then about 5 s, which the
        // callers that check for 0.5 s will reject.
        while (!done() && elapsed < limit) {
            StepFrame();
            // Counts frames at 1/60 s each instead of reading the engine clock, so the result
            // stays right when the time scale is zero.
            elapsed += 1.0 / 60.0;
        }
        return elapsed;
    }
};

TEST_F(SceneLoaderTest, FadePanelIsAFullScreenClearImageUnderTheSystemCanvas) {
    Start(false);
    engine::GameObject* panel = SceneLoader::FadePanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->name(), "FadePanel");
    ASSERT_NE(Korvane::Initialiser::SystemCanvas(), nullptr);
    EXPECT_EQ(panel->transform().parent(), &Korvane::Initialiser::SystemCanvas()->transform());
    auto& rect = static_cast<engine::RectTransform&>(panel->transform());
    // Anchors on opposite corners with no extra size make the panel follow its parent at any
    // resolution.
    EXPECT_EQ(rect.anchorMin(), engine::Vector2(0.0f, 0.0f));
    EXPECT_EQ(rect.anchorMax(), engine::Vector2(1.0f, 1.0f));
    EXPECT_EQ(rect.sizeDelta(), engine::Vector2(0.0f, 0.0f));
    EXPECT_EQ(panel->GetComponent<engine::Image>()->color(), engine::Color(0, 0, 0, 0));
}

TEST_F(SceneLoaderTest, WithoutLoadSceneOnStartNothingLoadsAndThePanelNeverShows) {
    Start(false);
    bool panelShown = false;
    // 120 frames are 2 s, longer than a full fade in and out of about 1 s. The panel is sampled
    // after every frame, so a brief appearance would be caught too.
    for (int i = 0; i < 120; ++i) {
        StepFrame();
        panelShown = panelShown || Panel().activeSelf();
    }
    EXPECT_FALSE(panelShown);
    EXPECT_EQ(Active(), "Init");
    EXPECT_EQ(SceneLoader::CurrentScene(), "Init");
    EXPECT_TRUE(Korvane::Initialiser::IsStartInitialized());
}

TEST_F(SceneLoaderTest, FirstSceneComesInBehindTheFadeOnUnscaledTime) {
    int opened = 0;
    // Registered before Start creates the loader, yet expected to fire for the first scene, so
    // callbacks must not depend on a loader instance being there.
    SceneLoader::OnSceneOpened("Game", [&] { ++opened; });
    Start(true);
    // With scaled time stopped, a fade that ran on it would never end and StepUntil would run to
    // its limit.
    engine::Time::SetTimeScale(0.0f);
    StepFrame();
    EXPECT_TRUE(Panel().activeSelf());
    EXPECT_TRUE(Panel().GetComponent<engine::Image>()->raycastTarget());
    const double toSwap = StepUntil([] { return Active() == "Game"; });
    // Half a second is 30 frames. The tolerance of 0.02 s is a little over one frame (about 0.0167
    // s), which leaves room for the frame already stepped above.
    EXPECT_NEAR(toSwap, 0.5, 0.02);
    EXPECT_EQ(opened, 1);
    EXPECT_NEAR(PanelAlpha(), 1.0f, 0.05f);
    const double toClear = StepUntil([] { return !Panel().activeSelf(); });
    EXPECT_NEAR(toClear, 0.5, 0.02);
    EXPECT_FLOAT_EQ(PanelAlpha(), 0.0f);
    EXPECT_EQ(SceneLoader::PrevScene(), "Init");
    EXPECT_FALSE(SceneLoader::IsLoading());
    // The start-up object came along.
    EXPECT_NE(engine::GameObject::Find("Initialiser"), nullptr);
    EXPECT_EQ(engine::GameObject::Find("Game Root")->scene()->name(), "Game");
}

TEST_F(SceneLoaderTest, LoadRunsLeaveCallbacksFadesKillsTweensThenOpens) {
    Start(true);
    // The first load has to finish before the test makes its own, since a request during a fade is
    // refused.
    StepUntil([] { return !SceneLoader::IsLoading(); });
    ASSERT_EQ(Active(), "Game");

    std::vector<std::string> events;
    // Thirty seconds is far beyond the 1.2 s stepped below, so this tween can only end by being
    // killed. Its text must stay out of the events, which shows that killing does not run the
    // callback.
    auto longTween = Korvane::Tween::DelayedCall(30.0f, [&] { events.push_back("long tween fired"); });
    SceneLoader::OnSceneLeft("Game", [&] {
        events.push_back("leave");
        EXPECT_FALSE(Panel().activeSelf());
    });
    // Runs at the point between the fades: the screen is covered and the tweens are dead, but the
    // old scene is still the active one.
    SceneLoader::SetOnSceneChanged([&] {
        events.push_back("changed");
        EXPECT_NEAR(PanelAlpha(), 1.0f, 1e-4f);
        EXPECT_FALSE(longTween->isActive);
        EXPECT_EQ(Active(), "Game");
    });
    // By now the new scene is active while the panel still hides it, so work done here is not seen
    // by the player.
    SceneLoader::OnSceneOpened("Menu", [&] {
        events.push_back("open");
        EXPECT_EQ(Active(), "Menu");
        EXPECT_TRUE(Panel().activeSelf());
    });

    SceneLoader::LoadScene("Menu");
    // Leave callbacks run inside LoadScene itself, before any frame; the other two wait for the
    // fade.
    EXPECT_EQ(events, std::vector<std::string>{"leave"});
    EXPECT_TRUE(log.Contains("[SceneLoader]: Loading scene: Menu"));
    EXPECT_EQ(SceneLoader::CurrentScene(), "Menu");
    EXPECT_EQ(SceneLoader::PrevScene(), "Game");
    EXPECT_TRUE(longTween->isActive);

    // Covers both half-second fades with 0.2 s to spare.
    StepSeconds(1.2);
    EXPECT_EQ(events, (std::vector<std::string>{"leave", "changed", "open"}));
    EXPECT_FALSE(Panel().activeSelf());
    EXPECT_EQ(engine::GameObject::Find("Game Root"), nullptr);
}

TEST_F(SceneLoaderTest, RunOnceCallbacksRunOnceAndOthersEveryTime) {
    Start(true);
    StepUntil([] { return !SceneLoader::IsLoading(); });
    int leaveAlways = 0, leaveOnce = 0, openAlways = 0, openOnce = 0, removed = 0;
    SceneLoader::OnSceneLeft("Game", [&] { ++leaveAlways; });
    // The trailing true marks the callback as run-once; without it the callback stays registered.
    SceneLoader::OnSceneLeft(
        "Game", [&] { ++leaveOnce; }, true);
    SceneLoader::OnSceneOpened("Game", [&] { ++openAlways; });
    SceneLoader::OnSceneOpened(
        "Game", [&] { ++openOnce; }, true);
    // Registration returns a handle, and removing by it must take away this callback alone, not
    // the others on "Game".
    SceneLoader::RemoveCallback(SceneLoader::OnSceneOpened("Game", [&] { ++removed; }));
    // Starting from "Game", the first and third loads leave it and the second and fourth open it.
    // That gives 2 for the lasting callbacks and 1 for the run-once ones.
    for (const char* next : {"Menu", "Game", "Menu", "Game"}) {
        // Without a transition the swap needs no fade time, so one frame is enough before the
        // active scene is checked.
        SceneLoader::LoadScene(next, SceneLoader::TransitionType::None);
        StepFrame();
        ASSERT_EQ(Active(), next);
    }
    EXPECT_EQ(leaveAlways, 2);
    EXPECT_EQ(leaveOnce, 1);
    EXPECT_EQ(openAlways, 2);
    EXPECT_EQ(openOnce, 1);
    EXPECT_EQ(removed, 0);
}

TEST_F(SceneLoaderTest, UnknownScenesAreLoggedAndTheCurrentSceneStays) {
    Start(true, "Nowhere");
    EXPECT_TRUE(log.Contains("[SceneLoader]: Scene Nowhere can't be found!"));
    // Longer than a whole fade in and out, so a swap that was merely delayed would have happened
    // by now.
    StepSeconds(1.5);
    EXPECT_EQ(Active(), "Init");
    EXPECT_FALSE(Panel().activeSelf());
    EXPECT_EQ(SceneLoader::CurrentScene(), "Init");

    int left = 0;
    // The target has to be checked before the leave callbacks run, or listeners would tidy up for
    // a scene change that never comes.
    SceneLoader::OnSceneLeft("Init", [&] { ++left; });
    SceneLoader::LoadScene("Elsewhere");
    EXPECT_EQ(left, 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "can't be found!"), 2);
}

TEST_F(SceneLoaderTest, RequestDuringAFadeIsRefusedAndSecondLoaderRemovesItself) {
    Start(true);
    // Three frames are 0.05 s, well inside the first half-second fade.
    StepFrames(3);
    SceneLoader::LoadScene("Menu");
    EXPECT_TRUE(log.Contains("[SceneLoader]: Scene Menu is not loaded"));
    StepUntil([] { return !SceneLoader::IsLoading(); });
    // The refused request is dropped, not queued: once the first load is done, "Game" is still
    // active.
    EXPECT_EQ(Active(), "Game");

    SceneLoader* first = SceneLoader::Instance();
    auto* initialiser = engine::GameObject::Find("Initialiser")->GetComponent<Korvane::Initialiser>();
    engine::Ref<SceneLoader> second(initialiser->gameObject().AddComponent<SceneLoader>());
    // Called by hand, since no module list adds this loader. The duplicate is reported at once and
    // is gone after the next frame, and the instance pointer must still name the first loader.
    second->InitModule(*initialiser, "Menu");
    EXPECT_TRUE(log.Contains("[SceneLoader]: Module already exists!"));
    StepFrame();
    EXPECT_FALSE(second.IsAlive());
    EXPECT_EQ(SceneLoader::Instance(), first);
    EXPECT_EQ(Active(), "Game");
}

}  // namespace
