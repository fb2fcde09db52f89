// A small game scene for the character tests: on the scene base, the four pools made
// from the shipped templates (tiles, bricks, coins, opponents), the hex map, the level and game
// controllers, the player, the opponent director, the follow camera, and a canvas with the touch stick
// (no pages: the flow's screen steps do nothing without them). Build it inside a HeadlessWorld test.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/template.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "framework/pool/pool.h"
#include "framework/pool/pool_manager.h"
#include "framework/prefs/prefs_settings.h"
#include "framework/tween/tween.h"
#include "game/characters/ai_controller.h"
#include "game/characters/backpack_behavior.h"
#include "game/characters/brick_behavior.h"
#include "game/characters/camera_behavior.h"
#include "game/characters/character_ground_check.h"
#include "game/characters/character_templates.h"
#include "game/characters/coin_behaviour.h"
#include "game/characters/enemy_behaviour.h"
#include "game/characters/floating_joystick.h"
#include "game/characters/player_behaviour.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_controller.h"
#include "game/world/colors_database.h"
#include "game/world/hex_grid.h"
#include "game/world/hex_map.h"
#include "game/world/level.h"
#include "game/world/platform_behaviour.h"
#include "game/world/pool_handler.h"
#include "tests/game/support/map_queries.h"
#include "tests/game/support/scene_base.h"
#include "tests/support/headless_world.h"

namespace tt::test {

// A filled hexagon of Ground cells of `radius` rings around (0, 0), with a Border ring around it;
// (0, 0) comes first.
inline Korvane::Layer HexagonLayer(float offsetY, int radius) {
    CellList cells;
    auto add = [&cells](engine::Vector2Int c, Korvane::HexType t) {
        for (const auto& existing : cells)
            if (existing.first == c) return;
        cells.emplace_back(c, t);
    };
    add({0, 0}, Korvane::HexType::Ground);
    // Breadth-first rings over the grid's own neighbour tables.
    std::vector<engine::Vector2Int> frontier{{0, 0}};
    for (int ring = 1; ring <= radius + 1; ++ring) {
        std::vector<engine::Vector2Int> next;
        for (const auto& c : frontier) {
            const auto& table =
                (c.y & 1) != 0 ? Korvane::HexGrid::NeighbourCoordsOdd : Korvane::HexGrid::NeighbourCoordsEven;
            for (const auto& o : table) {
                const engine::Vector2Int n = c + o;
                bool known = false;
                for (const auto& e : cells) known = known || e.first == n;
                if (known) continue;
                add(n, ring <= radius ? Korvane::HexType::Ground : Korvane::HexType::Border);
                next.push_back(n);
            }
        }
        frontier = std::move(next);
    }
    return MakeLayer(offsetY, cells);
}

struct CharacterSceneSetup {
    Korvane::Layer spawnLayer = HexagonLayer(7.0f, 1);
    std::vector<Korvane::Level> levels{MakeLevel({HexagonLayer(0.0f, 2), HexagonLayer(-6.0f, 2)})};
    float chanceOfSingleBrickSpawn = 0.0f;
    float chanceOfMultyBrickSpawn = 0.0f;
    float chanceOfCoinSpawn = 0.0f;
    int botsAmount = 0;
    bool useNicknames = true;
    int platforms = 128;
    int bricks = 64;
    int coins = 32;
    int enemies = 4;
};

class CharacterScene : public SceneBase {
public:
    explicit CharacterScene(const CharacterSceneSetup& setup) : SceneBase({.perFrame = 1024}) {
        colors = std::make_unique<ColorsDatabase>();
        colors->Init();

        CharacterTemplates::Register();
        engine::Templates::Register(PlatformBehaviour::MakeTemplate());

        engine::BuildScope scope;
        pools = &engine::GameObject::Create("Pools").AddComponent<Korvane::PoolManager>();
        AddPool(Korvane::PoolHandler::PLATFORM_POOL_NAME, setup.platforms);
        AddPool(Korvane::PoolHandler::BRICK_POOL_NAME, setup.bricks);
        AddPool(Korvane::PoolHandler::COINS_POOL_NAME, setup.coins);
        AddPool("Enemy", setup.enemies);

        engine::GameObject::Create("HexMap").AddComponent<Korvane::HexMap>();
        camera = &CharacterTemplates::BuildCamera();

        engine::GameObject& controllers = engine::GameObject::Create("Controllers");
        levelController = &controllers.AddComponent<LevelController>();
        levelController->chanceOfSingleBrickSpawn = setup.chanceOfSingleBrickSpawn;
        levelController->chanceOfMultyBrickSpawn = setup.chanceOfMultyBrickSpawn;
        levelController->chanceOfCoinSpawn = setup.chanceOfCoinSpawn;
        levelController->spawnLayer = setup.spawnLayer;

        player = engine::Instantiate(*engine::Templates::Find("Player")).GetComponent<PlayerBehaviour>();
        ai = &engine::GameObject::Create("AI").AddComponent<AIController>();
        ai->botsAmount = setup.botsAmount;

        engine::GameObject& canvasObject = engine::GameObject::CreateWith<engine::RectTransform>("UI");
        canvas = &canvasObject.AddComponent<engine::Canvas>();
        stick = &CharacterTemplates::BuildJoystick(canvasObject.transform());
        player->floatingJoystick = stick;

        gameController = &controllers.AddComponent<GameController>();
        gameController->useNicknames = setup.useNicknames;
        auto database = std::make_shared<LevelsDatabase>();
        database->levels = setup.levels;
        gameController->levelsDatabase = database;
        // Switched off before its start: no menu flow; tests load their level themselves.
        gameController->SetEnabled(false);
        levels = setup.levels;
    }

    // Builds level `index` of the setup, as a level load of the flow does.
    void Load(std::size_t index = 0) { LevelController::LoadLevel(levels.at(index)); }

    void AddPool(const char* name, int size) {
        const engine::Template* prefab = engine::Templates::Find(name);
        pools->AddConfiguredPool(Korvane::PoolSettings(name, *prefab, size, true, nullptr));
    }

    std::vector<Korvane::Level> levels;
    std::unique_ptr<ColorsDatabase> colors;
    Korvane::PoolManager* pools = nullptr;
    CameraBehavior* camera = nullptr;
    LevelController* levelController = nullptr;
    GameController* gameController = nullptr;
    PlayerBehaviour* player = nullptr;
    AIController* ai = nullptr;
    engine::Canvas* canvas = nullptr;
    Korvane::FloatingJoystick* stick = nullptr;
};

// Fixture of the character tests: builds a CharacterScene on a fresh run, loads its first level and
// lets everyone settle on the start storey for `settleSeconds`.
class CharacterSceneTest : public HeadlessWorld {
protected:
    explicit CharacterSceneTest(double settleSeconds = 0.5) : settleSeconds_(settleSeconds) {}

    void Build(CharacterSceneSetup setup = {}) {
        if (scene != nullptr) {
            scene.reset();
            Restart();  // a fresh run: the director, like on a phone, exists once per run
        }
        scene = std::make_unique<CharacterScene>(setup);
        StepFrame();
        scene->Load();
        StepSeconds(settleSeconds_);
    }

    std::unique_ptr<CharacterScene> scene;

private:
    double settleSeconds_;
};

}  // namespace tt::test
