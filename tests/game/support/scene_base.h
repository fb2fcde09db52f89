// What every small game scene of the tests stands on: the saved settings made active (the built-in
// defaults, or the shipped asset) and the tween engine on its own object, sized for the scene; and
// the queries the tests ask of the level a scene builds. Build it inside a HeadlessWorld test.
#pragma once

#include <memory>

#include "engine/core/game_object.h"
#include "engine/math/math.h"
#include "framework/prefs/prefs_settings.h"
#include "framework/tween/tween.h"
#include "tests/game/support/map_queries.h"

namespace tt::test {

class SceneBase {
public:
    // The tween loops' capacities, per frame, per physics step and late.
    struct Tweens {
        int perFrame = 512;
        int physicsStep = 64;
        int late = 64;
    };

    static int ActiveObjects(const char* poolName) { return ActivePoolObjects(poolName); }

    static Korvane::Hex* Cell(int layerIndex, engine::Vector2Int coords) {
        return MapCell(layerIndex, coords);
    }

    std::shared_ptr<Korvane::PrefsSettings> prefs;
    Korvane::Tween* tween = nullptr;

protected:
    explicit SceneBase(Tweens tweens, bool shippedSettings = false) {
        prefs = shippedSettings
                    ? Korvane::PrefsSettings::LoadAsset()
                    : std::make_shared<Korvane::PrefsSettings>(Korvane::PrefsSettings::DefaultContainer());
        prefs->Init();
        tween = &engine::GameObject::Create("Tween").AddComponent<Korvane::Tween>();
        tween->Init(tweens.perFrame, tweens.physicsStep, tweens.late, false);
    }
};

}  // namespace tt::test
