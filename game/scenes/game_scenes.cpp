#include "game/scenes/game_scenes.h"

#include <memory>
#include <string>

#include "engine/core/content.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/template.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/pool/pool_manager.h"
#include "framework/pool/pool_settings.h"
#include "framework/startup/data_assets.h"
#include "framework/startup/startup_scene.h"
#include "game/characters/ai_controller.h"
#include "game/characters/character_templates.h"
#include "game/characters/floating_joystick.h"
#include "game/characters/player_behaviour.h"
#include "game/flow/flow_settings.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_controller.h"
#include "game/scenes/autoplay_bot.h"
#include "game/scenes/desktop_controls.h"
#include "game/scenes/name_labels.h"
#include "game/scenes/scene_dressing.h"
#include "game/scenes/storeys_above.h"
#include "game/scenes/touch_stick_gate.h"
#include "game/store/store_controller.h"
#include "game/store/store_database.h"
#include "game/ui/startup_title.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_pause.h"
#include "game/ui/ui_style.h"
#include "game/world/buried_tiles.h"
#include "game/world/colors_database.h"
#include "game/world/hex_map.h"
#include "game/world/level_loader.h"
#include "game/world/levels_database.h"
#include "game/world/platform_behaviour.h"
#include "monetization/monetization.h"

namespace tt::scenes {

namespace {

// What one world reads once and every load of "Game" shares.
struct SceneContent {
    std::shared_ptr<const LevelsDatabase> levels;
    Korvane::Layer spawnLayer;
    PoolSizes pools;
    std::shared_ptr<StoreDatabase> store;
};

void AddPool(Korvane::PoolManager& manager, const char* name, int size, engine::Transform& container) {
    const engine::Template* prefab = engine::Templates::Find(name);
    if (prefab == nullptr) {
        engine::Log::Error(std::string("[Game Scene]: no template \"") + name + "\" for its pool");
        return;
    }
    engine::GameObject& holder = engine::GameObject::Create(std::string(name) + " Pool", &container);
    manager.AddConfiguredPool(Korvane::PoolSettings(name, *prefab, size, true, &holder.transform()));
}

void BuildGameScene(const SceneContent& content) {
    // Colour presets normally come up with the start-up modules; a module list without that step
    // must not leave every level white.
    if (ColorsDatabase::instance == nullptr) {
        if (auto* colors =
                dynamic_cast<ColorsDatabase*>(Korvane::DataAssets::Find(ColorsDatabase::kAssetName)))
            colors->Init();
    }

    SceneDressing dressing = BuildSceneDressing();

    // The pools come first: the level controller and the opponent director look them up by name
    // when they are created.
    engine::GameObject& poolsObject = engine::GameObject::Create("Pool Manager");
    auto& pools = poolsObject.AddComponent<Korvane::PoolManager>();
    AddPool(pools, PlatformBehaviour::kTemplateName, content.pools.platformPoolSize, poolsObject.transform());
    AddPool(pools, "Brick", content.pools.brickPoolSize, poolsObject.transform());
    AddPool(pools, "Coin", content.pools.coinPoolSize, poolsObject.transform());
    AddPool(pools, "Enemy", content.pools.enemyPoolSize, poolsObject.transform());

    // The store makes its hat pools when it is created, and the characters wear its products.
    auto& store = engine::GameObject::Create("Store Controller").AddComponent<StoreController>();
    store.storeDatabase = content.store;
    // The player, every opponent and the store's preview may wear the same hat at once.
    if (content.store) content.store->SetHatPoolSize(content.pools.enemyPoolSize + 2);

    engine::GameObject::Create("Hex Map").AddComponent<Korvane::HexMap>();
    engine::GameObject::Create("AI Controller").AddComponent<AIController>();

    PlayerBehaviour* player = nullptr;
    if (const engine::Template* playerTemplate = engine::Templates::Find("Player")) {
        engine::GameObject& playerObject = engine::Instantiate(*playerTemplate);
        playerObject.SetName("Player");
        player = playerObject.GetComponentInChildren<PlayerBehaviour>();
    } else {
        engine::Log::Error("[Game Scene]: no template \"Player\"");
    }

    engine::GameObject& levelObject = engine::GameObject::Create("Level Controller");
    auto& level = levelObject.AddComponent<LevelController>();
    level.spawnLayer = content.spawnLayer;
    level.waterTransform = dressing.water;

    UIController& screens = UIController::Build();
    Korvane::FloatingJoystick& stick = BuildTouchStick(screens.transform());
    if (player != nullptr) player->floatingJoystick = &stick;
    auto& gate = stick.gameObject().AddComponent<TouchStickGate>();
    gate.stick = &stick;
    gate.stickCanvas = stick.gameObject().GetComponent<engine::Canvas>();
    UIPause::Build(screens.transform());
    auto& desktop = stick.gameObject().AddComponent<DesktopControls>();
    desktop.stick = &stick;
    if (stick.pointerObject != nullptr) {
        // The hint under the start ring: the controls of the device last used.
        engine::RectTransform& hint =
            engine::CreateUIObject("ControlsHint", &stick.pointerObject->transform());
        ui_style::Place(hint, {0.5f, 0.5f}, {0.5f, 1.0f}, {0.0f, -70.0f}, {760.0f, 80.0f});
        engine::Text& text =
            ui_style::AddText(hint, DesktopControls::HintFor(DesktopControls::Device::Touch), 46);
        text.SetRaycastTarget(false);
        ui_style::AddTextShadow(text);
        desktop.hint = engine::Ref<engine::Text>(text);
    }

    // Last: its start builds the first level, when every page and pool is in place.
    engine::GameObject& gameObject = engine::GameObject::Create("Game Controller");
    auto& game = gameObject.AddComponent<GameController>();
    game.levelsDatabase = content.levels;

    engine::GameObject::Create("Autoplay").AddComponent<AutoplayBot>();
    // After the camera in the frame's late step: it places the names where the camera now looks.
    engine::GameObject::Create("Storeys Above").AddComponent<StoreysAbove>();
    engine::GameObject::Create("Buried Tiles").AddComponent<BuriedTiles>();
    engine::GameObject::Create("Name Labels").AddComponent<NameLabels>();
}

}  // namespace

void RegisterGameScenes() {
    // First: the start-up list names the ads and analytics module kinds.
    Korvane::Monetization::Register();
    auto content = std::make_shared<SceneContent>();
    content->levels = std::make_shared<const LevelsDatabase>(LevelsDatabase::Load());
    content->spawnLayer = Korvane::LevelLoader::LoadSpawnLayer();
    content->pools = PoolSizes::Load();

    Korvane::DataAssets::Register(std::shared_ptr<ColorsDatabase>(ColorsDatabase::Load()));
    content->store = StoreDatabase::Load();
    Korvane::DataAssets::Register(content->store);

    engine::Templates::Register(PlatformBehaviour::MakeTemplate());
    CharacterTemplates::Register();
    StartupTitle::RegisterTemplate();

    engine::SceneManager::RegisterScene(kGameSceneName,
                                        [content](engine::Scene&) { BuildGameScene(*content); });
    Korvane::StartupScene::Register();
}

bool StartGame() {
    return engine::SceneManager::LoadScene(Korvane::StartupScene::kSceneName);
}

}  // namespace tt::scenes
