// The ads front brought up alone in a fresh headless run: the tween engine (which hosts the
// first-load routine) and AdsManager::Init with settings given inline.
#pragma once

#include <optional>
#include <string>

#include "engine/core/game_object.h"
#include "framework/tween/tween.h"
#include "monetization/ads_manager.h"
#include "monetization/ads_manager_init_module.h"
#include "monetization/providers/dummy_handler.h"
#include "tests/support/headless_world.h"

namespace tt::test {

class AdsFixture : public HeadlessWorld {
protected:
    AdsFixture() { AddTween(); }

    static void AddTween() {
        engine::GameObject::Create("Tween").AddComponent<Korvane::Tween>().Init(64, 8, 8, false);
    }

    // `json` is the ads settings asset; `loadOnStart` starts the first-load routine.
    static void StartFront(const std::string& json, bool loadOnStart = false) {
        Korvane::AdsManagerInitModule module;
        std::string error;
        module.settings = Korvane::AdsData::FromJson(json, error);
        ASSERT_NE(module.settings, nullptr) << error;
        Korvane::AdsManager::Init(module, loadOnStart);
    }

    static Korvane::AdsDummyController* TestPanel() {
        auto* dummy = dynamic_cast<Korvane::DummyHandler*>(
            Korvane::AdsManager::GetHandler(Korvane::AdvertisingModules::Dummy));
        return dummy != nullptr ? dummy->DummyController() : nullptr;
    }

    // A callback that records its calls.
    struct Answer {
        std::optional<bool> result;
        int calls = 0;
        Korvane::RewardedVideoCallback Callback() {
            return [this](bool reward) {
                result = reward;
                ++calls;
            };
        }
    };
};

}  // namespace tt::test
