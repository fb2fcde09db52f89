// The main menu's settings column: its layout with and without the consent button, the gear's
// presses while it animates, closing with the menu, the three animation kinds and the link buttons.
#include "game/ui/settings_panel.h"

#include <gtest/gtest.h>

#include "engine/platform/key_value_store.h"
#include "game/ui/settings_button_base.h"
#include "monetization/ads_manager.h"
#include "monetization/ads_manager_init_module.h"
#include "monetization/gdpr_panel.h"
#include "tests/game/ui/pages_fixture.h"

namespace {

// Consent is fixed before the screens are built, so a test that needs both settings, or a clean
// start on each pass of a loop, calls Fresh before each Build.
class SettingsPanelTest : public tt::test::PagesWorld {
protected:
    // The ads front with consent on or off, then the screens.
    void Build(bool consent) {
        // The consent flag goes in as JSON text: with consent on, the string reads
        // {"rewardedVideoType": "Disable", "isGDPREnabled": true}. Init runs before BuildScreens
        // so that the setting is in place when the column is laid out.
        Korvane::AdsManagerInitModule module;
        std::string error;
        module.settings =
            Korvane::AdsData::FromJson(std::string(R"({"rewardedVideoType": "Disable", "isGDPREnabled": )") +
                                           (consent ? "true" : "false") + "}",
                                       error);
        Korvane::AdsManager::Init(module, false);
        BuildScreens();
        // Fetched anew on each Build, because a restarted run has a different panel.
        panel = SettingsPanel::instance;
        ASSERT_NE(panel, nullptr);
        StepSeconds(1.0);  // the menu and its gear pop in
    }
    bool Shown(std::size_t i) const { return panel->SettingsButtonsInfo()[i]->gameObject().activeSelf(); }
    engine::Vector2 Placed(std::size_t i) const {
        return panel->SettingsButtonsInfo()[i]->rectTransform->anchoredPosition();
    }

    // A new run of the same screens (the fixture's first one is thrown away).
    void Fresh() {
        // Repeats the set-up of the SceneBase constructor in the same order, with the tween
        // capacities PagesWorld uses. Restart comes first, so that the settings and the tween
        // object belong to the new run.
        Restart();
        prefs = Korvane::PrefsSettings::LoadAsset();
        prefs->Init();
        engine::GameObject::Create("Tween").AddComponent<Korvane::Tween>().Init(300, 30, 30, false);
    }

    SettingsPanel* panel = nullptr;
    // Hides the member of the same name in SceneBase. It is null until Fresh fills it, and it
    // holds the settings of the latest run.
    std::shared_ptr<Korvane::PrefsSettings> prefs;
};

TEST_F(SettingsPanelTest, ConsentOffTakesItsButtonOutAndMovesTheOnesBelowUp) {
    std::vector<engine::Vector2> with, without;
    for (const bool consent : {true, false}) {
        Fresh();
        Build(consent);
        ASSERT_EQ(panel->SettingsButtonsInfo().size(), 5u);
        EXPECT_EQ(panel->SettingsButtonsInfo()[2]->IsActive(), consent);
        (consent ? with : without) = panel->ButtonPositions();
        ASSERT_TRUE(Press("SettingsButton"));
        StepSeconds(1.0);
        // Index 2 is the consent button. With consent on, all five are shown; with it off, 0, 1, 3
        // and 4 are.
        for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(Shown(i), consent || i != 2) << i;
    }
    const float space = panel->elementSpace;
    EXPECT_EQ(without[2], engine::Vector2(0.0f, 0.0f)) << "no place for the consent button";
    EXPECT_EQ(with[1], without[1]);
    // Closing the gap lifts the buttons below it by one space: with a space of 100, a button at y
    // = -300 with consent sits at -200 without it.
    for (const std::size_t i : {3u, 4u}) EXPECT_FLOAT_EQ(without[i].y, with[i].y + space) << i;
    EXPECT_FLOAT_EQ(with[1].y - with[2].y, space);
}

TEST_F(SettingsPanelTest, ASecondPressWhileTheColumnOpensIsDroppedAndLogsTheFlags) {
    Build(true);
    ASSERT_TRUE(Press("SettingsButton"));
    // One frame is enough to start the opening and far too little to finish it.
    StepFrame();
    EXPECT_TRUE(panel->IsAnimationActive());
    // Cleared so that the text found below can only come from the second press.
    log.Clear();
    panel->SettingsButton();
    EXPECT_TRUE(log.Contains("True  True"));
    StepSeconds(1.0);
    EXPECT_TRUE(panel->IsActiveSettingsButton());
    EXPECT_FALSE(panel->IsAnimationActive());
    // Had the second press counted, the column would be closing or closed by now.
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_TRUE(Shown(i)) << i;
        EXPECT_EQ(Placed(i), panel->ButtonPositions()[i]) << i;
        EXPECT_FLOAT_EQ(ScaleOf(panel->SettingsButtonsInfo()[i]->rectTransform), 1.0f) << i;
    }
    ASSERT_TRUE(Press("SettingsButton"));
    StepSeconds(1.0);
    EXPECT_FALSE(panel->IsActiveSettingsButton());
    for (std::size_t i = 0; i < 5; ++i) EXPECT_FALSE(Shown(i)) << i;
}

TEST_F(SettingsPanelTest, HidingTheMenuClosesTheColumnAnimatedOrAtOnce) {
    for (const bool immediately : {false, true}) {
        SCOPED_TRACE(immediately);
        Fresh();
        Build(true);
        ASSERT_TRUE(Press("SettingsButton"));
        // The hide has to interrupt a running show, so the column must not have finished opening.
        StepFrames(3);  // still opening
        UIController::HidePage<UIMainMenu>(immediately);
        // Both flags drop within the call, before another frame runs, whichever way the menu is
        // hidden.
        EXPECT_FALSE(panel->IsActiveSettingsButton());
        EXPECT_FALSE(SettingsPanel::IsPanelActive);
        if (immediately) {
            for (std::size_t i = 0; i < 5; ++i) EXPECT_FALSE(Shown(i)) << i;
        }
        // Long enough for the interrupted opening to switch the buttons on again if it were still
        // running.
        StepSeconds(1.0);
        for (std::size_t i = 0; i < 5; ++i)
            EXPECT_FALSE(Shown(i)) << "closed, and the show did not come back";
        EXPECT_FALSE(panel->IsAnimationActive());
    }
}

TEST_F(SettingsPanelTest, EveryAnimationKindOpensAndClosesTheColumn) {
    Build(true);
    std::vector<std::unique_ptr<SettingsAnimation>> kinds;
    kinds.push_back(std::make_unique<SettingsScaleAnimation>());
    kinds.push_back(std::make_unique<SettingsPositionAnimation>());
    kinds.push_back(std::make_unique<SettingsFadeAnimation>());
    for (auto& kind : kinds) {
        // The reference is taken before the move below empties `kind`; the object itself stays
        // where it is. Through it, typeid names the derived class in the trace.
        const SettingsAnimation& current = *kind;
        SCOPED_TRACE(typeid(current).name());
        // Replaces the previous kind, so the swap is made only while the column is closed and
        // still, as the end of each pass checks.
        panel->settingsAnimation = std::move(kind);
        // AddExtraComponents takes no arguments, so the panel must be handed over by Init first.
        panel->settingsAnimation->Init(*panel);
        panel->settingsAnimation->AddExtraComponents();
        panel->SettingsButton();
        StepSeconds(1.0);
        for (std::size_t i = 0; i < 5; ++i) {
            ASSERT_TRUE(Shown(i)) << i;
            EXPECT_NEAR(Placed(i).x, panel->ButtonPositions()[i].x, 0.01f) << i;
            const auto* group =
                panel->SettingsButtonsInfo()[i]->gameObject().GetComponent<engine::CanvasGroup>();
            // Not every kind needs a CanvasGroup, so its alpha is checked only where a button has
            // one.
            if (group != nullptr) {
                EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
            }
        }
        panel->SettingsButton();
        StepSeconds(1.0);
        for (std::size_t i = 0; i < 5; ++i) EXPECT_FALSE(Shown(i)) << i;
        EXPECT_FALSE(panel->IsAnimationActive());
    }
}

TEST_F(SettingsPanelTest, ConsentButtonOpensThePanelAndLinksOpenTheirPages) {
    // The template must be registered before Find, whose result is dereferenced below.
    Korvane::GDPRPanel::RegisterTemplate();
    Build(true);
    // Stored before the panel is created, so that its start finds a choice and stays closed. The
    // settings button must then open it in spite of that choice.
    engine::PlayerPrefs::SetInt(Korvane::AdsManager::GDPR_PREF_NAME, 1);
    engine::Instantiate(*engine::Templates::Find(Korvane::GDPRPanel::kTemplateName));
    StepFrame();
    ASSERT_FALSE(Korvane::GDPRPanel::IsPanelOpened()) << "a choice is stored";
    ASSERT_TRUE(Press("SettingsButton"));
    StepSeconds(1.0);
    ASSERT_TRUE(Press("SettingsGDPRButton"));
    EXPECT_TRUE(Korvane::GDPRPanel::IsPanelOpened());
    ASSERT_TRUE(Press("SettingsLinkButton(3)"));
    ASSERT_TRUE(Press("SettingsLinkButton(4)"));
    // The list keeps the order of the presses: entry 0 comes from button 3 and entry 1 from button
    // 4.
    ASSERT_EQ(engine::Platform::openedUrls().size(), 2u);
    EXPECT_NE(engine::Platform::openedUrls()[0].find("privacy"), std::string::npos);
    EXPECT_NE(engine::Platform::openedUrls()[1].find("terms"), std::string::npos);
}

}  // namespace
