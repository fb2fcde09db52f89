// A whole game run driven through the automation port with the game's real hooks, in process: the
// scenes registered, "Init" loaded, and helpers that step the game until a condition holds.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/automation/automation_port.h"
#include "app/headless/game_hooks.h"
#include "engine/platform/key_value_store.h"
#include "game/scenes/game_scenes.h"
#include "monetization/ads_manager.h"
#include "tests/support/headless_world.h"

namespace tt::test {

class GameRun : public HeadlessWorld {
protected:
    // `begin` false leaves the start to the test (which may install a renderer first).
    explicit GameRun(bool begin = true) {
        if (begin) Begin();
    }

    // The game as a fresh start would bring it up (again after Restart()). Unless `askConsent`, the
    // player has already answered the consent panel (declined), so it does not cover the menu.
    void Begin(bool askConsent = false) {
        if (!askConsent && !engine::PlayerPrefs::HasKey(Korvane::AdsManager::GDPR_PREF_NAME))
            engine::PlayerPrefs::SetInt(Korvane::AdsManager::GDPR_PREF_NAME, 1);
        scenes::RegisterGameScenes();
        ASSERT_TRUE(scenes::StartGame());
        port_ = std::make_unique<automation::AutomationPort>(app(), host::MakeGameHooks());
    }
    void RestartGame() {
        port_.reset();
        Restart();
        Begin();
    }

    nlohmann::json Send(const nlohmann::json& command) {
        return nlohmann::json::parse(port_->HandleLine(command.dump()));
    }
    nlohmann::json State() { return Send({{"cmd", "state"}})["state"]; }
    static bool Displayed(const nlohmann::json& state, const std::string& page) {
        for (const auto& name : state["displayed"])
            if (name == page) return true;
        return false;
    }

    // Waits in steps of `step` seconds until `done` holds for the state; false after `limit` seconds.
    bool WaitFor(const std::function<bool(const nlohmann::json&)>& done, double limit, double step = 0.25) {
        for (double waited = 0.0; waited <= limit; waited += step) {
            if (done(State())) return true;
            Send({{"cmd", "wait"}, {"seconds", step}});
        }
        return false;
    }
    bool WaitForPage(const std::string& page, double limit = 10.0) {
        return WaitFor([&](const nlohmann::json& s) { return s["page"] == page && Displayed(s, page); },
                       limit);
    }
    // Presses as soon as the button is shown and can be pressed (pages animate their buttons in).
    nlohmann::json PressWhenShown(const std::string& button, double limit = 10.0) {
        nlohmann::json answer;
        for (double waited = 0.0; waited <= limit; waited += 0.1) {
            answer = Send({{"cmd", "press"}, {"button", button}});
            if (answer["ok"] == true) return answer;
            Send({{"cmd", "wait"}, {"seconds", 0.1}});
        }
        return answer;
    }

    std::unique_ptr<automation::AutomationPort> port_;
};

}  // namespace tt::test
