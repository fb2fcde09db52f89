// A small game scene for the world and flow tests: on the scene base, the three level
// pools (the shipped tile, placeholder bricks and coins that carry only their component), the hex
// map, the level and game controllers, the player, the opponent director, the pages and a water
// plane. Build it inside a HeadlessWorld test; the game controller's start step (first frame) builds
// the level of the saved counter behind the main menu.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/template.h"
#include "engine/physics/collider.h"
#include "framework/pool/pool.h"
#include "framework/pool/pool_manager.h"
#include "framework/prefs/prefs_settings.h"
#include "framework/tween/tween.h"
#include "game/characters/ai_controller.h"
#include "game/characters/brick_behavior.h"
#include "game/characters/coin_behaviour.h"
#include "game/characters/player_behaviour.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_controller.h"
#include "game/ui/ui_complete.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_game.h"
#include "game/ui/ui_game_over.h"
#include "game/ui/ui_main_menu.h"
#include "game/world/colors_database.h"
#include "game/world/hex_grid.h"
#include "game/world/hex_map.h"
#include "game/world/level.h"
#include "game/world/platform_behaviour.h"
#include "game/world/pool_handler.h"
#include "monetization/ads_manager.h"
#include "monetization/ads_manager_init_module.h"
#include "monetization/providers/dummy_handler.h"
#include "tests/game/support/map_queries.h"
#include "tests/game/support/scene_base.h"

namespace tt::test {

// A storey of the given cells, each placed on the grid at the storey's height.
// A Ground cell at (0, 0) ringed by six cells of `ringType`.
inline Korvane::Layer RingLayer(float offsetY, Korvane::HexType centre = Korvane::HexType::Ground,
                                Korvane::HexType ringType = Korvane::HexType::Border) {
    std::vector<std::pair<engine::Vector2Int, Korvane::HexType>> cells{{{0, 0}, centre}};
    for (const auto& offset : Korvane::HexGrid::NeighbourCoordsEven) cells.push_back({offset, ringType});
    return MakeLayer(offsetY, cells);
}

// The ads front with the test provider and a loaded video (no consent asked), as the shipped game
// has it once the player chose; Continue then shows the test panel.
inline void StartTestAds() {
    Korvane::AdsManagerInitModule module;
    std::string error;
    module.settings = Korvane::AdsData::FromJson(
        R"({"bannerType": "Disable", "interstitialType": "Disable", "rewardedVideoType": "Dummy"})", error);
    Korvane::AdsManager::Init(module, false);
    Korvane::AdsManager::RequestRewardBasedVideo();
}

// The test panel's reward (true) or close (false) button, while it shows.
inline bool AnswerTestVideo(bool reward) {
    auto* dummy = dynamic_cast<Korvane::DummyHandler*>(
        Korvane::AdsManager::GetHandler(Korvane::AdvertisingModules::Dummy));
    Korvane::AdsDummyController* panel = dummy != nullptr ? dummy->DummyController() : nullptr;
    if (panel == nullptr || !panel->IsShowing()) return false;
    if (reward) {
        panel->GetRewardButton();
    } else {
        panel->CloseRewardedVideoButton();
    }
    return true;
}

struct FlowSceneSetup {
    Korvane::Layer spawnLayer = RingLayer(7.0f);
    std::vector<Korvane::Level> levels{MakeLevel({RingLayer(0.0f), RingLayer(-6.0f)})};
    std::vector<ColorsPreset> presets;
    float chanceOfSingleBrickSpawn = 0.0f;
    float chanceOfMultyBrickSpawn = 0.0f;
    float chanceOfCoinSpawn = 0.0f;
    int platforms = 64;
    int bricks = 32;
    int coins = 32;
    // Without it nothing builds a level by itself; tests call LevelController::LoadLevel.
    bool withGameController = true;
};

class FlowScene : public SceneBase {
public:
    explicit FlowScene(const FlowSceneSetup& setup) : SceneBase({.perFrame = 512}) {
        colors = std::make_unique<ColorsDatabase>();
        colors->colorPresets = setup.presets;
        colors->Init();

        engine::BuildScope scope;
        pools = &engine::GameObject::Create("Pools").AddComponent<Korvane::PoolManager>();
        pools->AddConfiguredPool(Korvane::PoolSettings(Korvane::PoolHandler::PLATFORM_POOL_NAME,
                                                       PlatformBehaviour::MakeTemplate(), setup.platforms,
                                                       true, nullptr));
        pools->AddConfiguredPool(Korvane::PoolSettings(Korvane::PoolHandler::BRICK_POOL_NAME,
                                                       Placeholder<BrickBehavior>("Brick"), setup.bricks,
                                                       true, nullptr));
        pools->AddConfiguredPool(Korvane::PoolSettings(Korvane::PoolHandler::COINS_POOL_NAME,
                                                       Placeholder<CoinBehaviour>("Coin"), setup.coins, true,
                                                       nullptr));

        engine::GameObject::Create("HexMap").AddComponent<Korvane::HexMap>();
        water = &engine::GameObject::Create("Water").transform();

        engine::GameObject& controllers = engine::GameObject::Create("Controllers");
        levelController = &controllers.AddComponent<LevelController>();
        levelController->chanceOfSingleBrickSpawn = setup.chanceOfSingleBrickSpawn;
        levelController->chanceOfMultyBrickSpawn = setup.chanceOfMultyBrickSpawn;
        levelController->chanceOfCoinSpawn = setup.chanceOfCoinSpawn;
        levelController->spawnLayer = setup.spawnLayer;
        levelController->waterTransform = water;
        if (setup.withGameController) {
            gameController = &controllers.AddComponent<GameController>();
            auto database = std::make_shared<LevelsDatabase>();
            database->levels = setup.levels;
            gameController->levelsDatabase = database;
        }

        player = &engine::GameObject::Create("Player").AddComponent<PlayerBehaviour>();
        engine::GameObject::Create("AI").AddComponent<AIController>();

        engine::GameObject& canvas = engine::GameObject::Create("UI");
        mainMenu = &engine::GameObject::Create("Main menu", &canvas.transform()).AddComponent<UIMainMenu>();
        game = &engine::GameObject::Create("Game", &canvas.transform()).AddComponent<UIGame>();
        complete = &engine::GameObject::Create("Complete", &canvas.transform()).AddComponent<UIComplete>();
        gameOver = &engine::GameObject::Create("Game over", &canvas.transform()).AddComponent<UIGameOver>();
        ui = &canvas.AddComponent<UIController>();
        ui->pages = {game, mainMenu, complete, gameOver};
    }

    // An object that carries only T, for the brick and coin pools.
    template <typename T>
    static engine::Template Placeholder(const std::string& name) {
        return engine::Template(name, [name](engine::Transform* parent) -> engine::GameObject& {
            engine::GameObject& object = engine::GameObject::Create(name, parent);
            object.AddComponent<T>();
            return object;
        });
    }

    static bool Solid(const Korvane::Hex& hex) {
        return hex.platform != nullptr && hex.platform->platformCollider != nullptr &&
               hex.platform->platformCollider->enabled();
    }

    std::unique_ptr<ColorsDatabase> colors;
    Korvane::PoolManager* pools = nullptr;
    engine::Transform* water = nullptr;
    LevelController* levelController = nullptr;
    GameController* gameController = nullptr;
    PlayerBehaviour* player = nullptr;
    UIController* ui = nullptr;
    UIMainMenu* mainMenu = nullptr;
    UIGame* game = nullptr;
    UIComplete* complete = nullptr;
    UIGameOver* gameOver = nullptr;
};

}  // namespace tt::test
