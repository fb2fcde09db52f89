// Level spawning: bricks and coins by the chances and the draws, storeys without pickups, the
// colours of each storey, reuse of the pooled objects from one load to the next, and the map
// queries that depend on spawned bricks (random solid tile, revive tile).
#include "game/world/level_spawner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/particle_system.h"
#include "tests/game/flow/flow_scene.h"
#include "tests/support/headless_world.h"

namespace {

using Korvane::Hex;
using Korvane::HexType;
using Korvane::Level;
using tt::test::FlowScene;
using tt::test::FlowSceneSetup;
using tt::test::MakeLayer;
using tt::test::MakeLevel;

class LevelSpawnerTest : public tt::test::HeadlessWorld {
protected:
    void Build(FlowSceneSetup setup) {
        setup.withGameController = false;
        scene_ = std::make_unique<FlowScene>(setup);
        StepFrame();
    }

    // The next loads take their draws from `draws`, in order; each draw taken is counted.
    void Script(std::vector<float> draws) {
        draws_.assign(draws.begin(), draws.end());
        drawsTaken_ = 0;
        LevelController::levelSpawner = std::make_unique<Korvane::LevelSpawner>();
        LevelController::levelSpawner->randomSource = [this] {
            ++drawsTaken_;
            if (draws_.empty()) return 0.999f;
            const float r = draws_.front();
            draws_.pop_front();
            return r;
        };
    }

    static bool HasCoinAt(const engine::Vector3& position) {
        Korvane::Pool* coins = Korvane::PoolManager::GetPoolByName("Coin");
        for (const auto& coin : coins->pooledObjects())
            if (coin && coin->activeSelf() && coin->transform().position() == position) return true;
        return false;
    }

    std::unique_ptr<FlowScene> scene_;
    std::deque<float> draws_;
    int drawsTaken_ = 0;
};

struct ChanceCase {
    float single, multy, coin;
    float r, r2;
    bool brick, multyBrick, coinLaid;
};

TEST_F(LevelSpawnerTest, BricksAndCoinsFollowTheChancesAndTheDraws) {
    const ChanceCase cases[] = {
        {0.1f, 0.05f, 0.2f, 0.03f, 0.1f, true, true, false},   // below the multy chance
        {0.1f, 0.05f, 0.2f, 0.12f, 0.1f, true, false, false},  // between multy and the sum
        {0.1f, 0.05f, 0.2f, 0.15f, 0.1f, false, false, true},  // at the sum: no brick
        {0.1f, 0.05f, 0.2f, 0.5f, 0.1f, false, false, true},
        {0.1f, 0.05f, 0.2f, 0.5f, 0.3f, false, false, false},
        {0.0f, 0.0f, 0.2f, 0.0f, 0.1f, false, false, true},  // no brick chances: never a brick
        {1.0f, 0.0f, 1.0f, 0.5f, 0.0f, true, false, false},  // a brick keeps the coin off its tile
    };
    for (const ChanceCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "chances " << c.single << "/" << c.multy << "/" << c.coin << ", r "
                                        << c.r << ", r2 " << c.r2);
        FlowSceneSetup setup;
        setup.spawnLayer = MakeLayer(7.0f, {{{0, 0}, HexType::Ground}});
        setup.levels = {MakeLevel({MakeLayer(0.0f, {{{0, 0}, HexType::Ground}})})};
        setup.chanceOfSingleBrickSpawn = c.single;
        setup.chanceOfMultyBrickSpawn = c.multy;
        setup.chanceOfCoinSpawn = c.coin;
        Build(setup);
        // The start storey's cell takes one draw; the level's ground cell r, then r2.
        Script({0.0f, c.r, c.r2});
        LevelController::LoadLevel(setup.levels.front());

        EXPECT_EQ(drawsTaken_, 3);
        Hex* cell = FlowScene::Cell(1, {0, 0});
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->HasBrick(), c.brick);
        if (c.brick) {
            EXPECT_EQ(cell->brick->IsMulty(), c.multyBrick);
            EXPECT_EQ(cell->brick->transform().position(), cell->worldPos);
        }
        EXPECT_EQ(HasCoinAt(cell->worldPos), c.coinLaid);
        EXPECT_EQ(FlowScene::ActiveObjects("Brick"), c.brick ? 1 : 0);
        EXPECT_EQ(FlowScene::ActiveObjects("Coin"), c.coinLaid ? 1 : 0);
        Restart();
    }
}

TEST_F(LevelSpawnerTest, SeededDrawsGiveEveryKindOfCellItsOutcomeInIslandOrder) {
    // A storey of 60 cells mixing the three types; every cell draws r, ground cells r2 as well.
    std::vector<std::pair<engine::Vector2Int, HexType>> cells;
    for (int i = 0; i < 60; ++i)
        cells.push_back({{i % 10, i / 10},
                         i % 5 == 3   ? HexType::Border
                         : i % 5 == 4 ? HexType::Hidden
                                      : HexType::Ground});
    FlowSceneSetup setup;
    setup.spawnLayer = MakeLayer(7.0f, {{{0, 0}, HexType::Ground}});
    setup.levels = {MakeLevel({MakeLayer(-6.0f, cells)})};
    setup.chanceOfSingleBrickSpawn = 0.2f;
    setup.chanceOfMultyBrickSpawn = 0.1f;
    setup.chanceOfCoinSpawn = 0.3f;
    Build(setup);

    constexpr std::uint32_t kSeed = 20261223;
    engine::RandomGenerator source(kSeed);
    LevelController::levelSpawner = std::make_unique<Korvane::LevelSpawner>();
    LevelController::levelSpawner->randomSource = [&source] { return source.Value(); };
    LevelController::LoadLevel(setup.levels.front());

    engine::RandomGenerator expected(kSeed);
    expected.Value();  // the start storey's cell
    int multy = 0, single = 0, coins = 0, none = 0;
    for (const auto& [coords, type] : cells) {
        SCOPED_TRACE(testing::Message() << "cell " << coords.x << "," << coords.y);
        const Hex* cell = FlowScene::Cell(1, coords);
        ASSERT_NE(cell, nullptr);
        const float r = expected.Value();
        if (type != HexType::Ground) {
            EXPECT_FALSE(cell->HasBrick());
            EXPECT_FALSE(HasCoinAt(cell->worldPos));
            continue;
        }
        const bool brick = r < 0.3f;
        const bool coin = expected.Value() < 0.3f && !brick;
        EXPECT_EQ(cell->HasBrick(), brick);
        if (brick) {
            EXPECT_EQ(cell->brick->IsMulty(), r < 0.1f);
        }
        EXPECT_EQ(HasCoinAt(cell->worldPos), coin);
        multy += brick && r < 0.1f;
        single += brick && r >= 0.1f;
        coins += coin;
        none += !brick && !coin;
    }
    // The seed was picked so that the storey shows every outcome.
    EXPECT_GT(multy, 0);
    EXPECT_GT(single, 0);
    EXPECT_GT(coins, 0);
    EXPECT_GT(none, 0);
}

TEST_F(LevelSpawnerTest, NoBricksOrCoinsOnAStoreyAtHeightSeven) {
    FlowSceneSetup setup;
    setup.spawnLayer = MakeLayer(7.0f, {{{0, 0}, HexType::Ground}, {{1, 0}, HexType::Ground}});
    setup.levels = {
        MakeLevel({MakeLayer(7.0f, {{{0, 0}, HexType::Ground}}), MakeLayer(7.5f, {{{0, 0}, HexType::Ground}}),
                   MakeLayer(0.0f, {{{0, 0}, HexType::Ground}})})};
    setup.chanceOfSingleBrickSpawn = 1.0f;
    setup.chanceOfCoinSpawn = 1.0f;
    Build(setup);
    Script({});
    LevelController::LoadLevel(setup.levels.front());

    EXPECT_FALSE(FlowScene::Cell(0, {0, 0})->HasBrick());
    EXPECT_FALSE(FlowScene::Cell(0, {1, 0})->HasBrick());
    EXPECT_FALSE(FlowScene::Cell(1, {0, 0})->HasBrick());
    EXPECT_TRUE(FlowScene::Cell(2, {0, 0})->HasBrick());
    EXPECT_TRUE(FlowScene::Cell(3, {0, 0})->HasBrick());
    EXPECT_EQ(FlowScene::ActiveObjects("Brick"), 2);
    EXPECT_EQ(FlowScene::ActiveObjects("Coin"), 0) << "every tile that may hold a coin holds a brick";
    // One draw per cell at height 7, two for each of the others.
    EXPECT_EQ(drawsTaken_, 3 + 2 * 2);
}

TEST_F(LevelSpawnerTest, StartStoreyWearsTheBottomStoreysColoursAndBordersTheirBorderColour) {
    LayerColors a, b, c;
    a.layerColor = {1.0f, 0.0f, 0.0f, 1.0f};
    b.layerColor = {0.0f, 1.0f, 0.0f, 1.0f};
    c.layerColor = {0.0f, 0.0f, 1.0f, 1.0f};
    a.borderColor = {0.5f, 0.0f, 0.0f, 1.0f};
    b.borderColor = {0.0f, 0.5f, 0.0f, 1.0f};
    c.borderColor = {0.0f, 0.0f, 0.5f, 1.0f};
    ColorsPreset preset;
    preset.layerColors = {a, b, c};
    ColorsPreset other;
    other.layerColors = {LayerColors{}};

    FlowSceneSetup setup;
    setup.presets = {other, preset};
    setup.spawnLayer = MakeLayer(7.0f, {{{0, 0}, HexType::Ground}, {{1, 0}, HexType::Border}});
    std::vector<Korvane::Layer> layers;
    for (int i = 0; i < 4; ++i)
        layers.push_back(
            MakeLayer(-6.0f * static_cast<float>(i),
                      {{{0, 0}, HexType::Ground}, {{1, 0}, HexType::Border}, {{2, 0}, HexType::Hidden}}));
    setup.levels = {MakeLevel(layers)};
    Build(setup);
    // The saved level counter picks the preset: 3 wraps round the two presets to the second.
    Korvane::PrefsSettings::SetInt(Korvane::PrefsSettings::Key::LevelId, 3);
    LevelController::LoadLevel(setup.levels.front());

    const LayerColors* expected[] = {&b, &b, &c, &a, &b};  // start storey, then the level's four
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(testing::Message() << "storey " << i);
        EXPECT_EQ(FlowScene::Cell(i, {0, 0})->platform->Color(), expected[i]->layerColor);
        EXPECT_EQ(FlowScene::Cell(i, {1, 0})->platform->Color(), expected[i]->borderColor);
        if (i > 0) {
            EXPECT_EQ(FlowScene::Cell(i, {2, 0})->platform->Color(), expected[i]->layerColor);
        }
    }
}

TEST_F(LevelSpawnerTest, LoadingALevelAgainReusesEveryPooledObject) {
    FlowSceneSetup setup;
    setup.chanceOfSingleBrickSpawn = 0.3f;
    setup.chanceOfMultyBrickSpawn = 0.2f;
    setup.chanceOfCoinSpawn = 0.5f;
    Build(setup);
    const Level& level = setup.levels.front();
    const int cells = 7 + 7 + 7;

    LevelController::LoadLevel(level);
    const int tiles = FlowScene::ActiveObjects("Platform");
    EXPECT_EQ(tiles, cells);
    // Knock a few tiles down and pick a brick, as a match would.
    FlowScene::Cell(1, {0, 0})->ChangeHexState(HexState::Disabled, true);
    FlowScene::Cell(2, {1, 0})->ChangeHexState(HexState::Active, true);
    const std::uint64_t created = world().objectsCreated();

    LevelController::LoadLevel(level);
    EXPECT_EQ(world().objectsCreated(), created) << "every tile, brick and coin comes from the pools";
    EXPECT_EQ(FlowScene::ActiveObjects("Platform"), tiles);
    EXPECT_EQ(Korvane::HexMap::MapLayersList().size(), 3u);
    EXPECT_TRUE(FlowScene::Solid(*FlowScene::Cell(1, {0, 0})));
    EXPECT_FALSE(FlowScene::Solid(*FlowScene::Cell(2, {1, 0})));
    int bricks = 0;
    for (const auto* layer : Korvane::HexMap::MapLayersList())
        for (const Hex* hex : layer->Map()) bricks += hex->HasBrick() ? 1 : 0;
    EXPECT_EQ(FlowScene::ActiveObjects("Brick"), bricks) << "the first load's bricks went back";
}

// A level load hands the last level's tiles out again while they are still on: each must come out
// exactly as a tile switched off and on again does. A tile fading out as it drops, with its puff
// still in the air, and a smaller level in between (whose load leaves the other tiles off), then
// the first level again: every tile reads as after the first load, and stays so frame after frame.
TEST_F(LevelSpawnerTest, TilesHandedOutAgainComeOutAsFromAFirstLoad) {
    FlowSceneSetup setup;
    Build(setup);
    const Level& level = setup.levels.front();
    struct Tile {
        bool on, solid, graphicsOn;
        engine::Vector3 position, graphicsScale;
        float alpha;
        int particles;
        bool operator==(const Tile&) const = default;
    };
    const auto tiles = [] {
        std::vector<Tile> out;
        for (const auto& object : Korvane::PoolManager::GetPoolByName("Platform")->pooledObjects()) {
            const auto* tile = object->GetComponent<PlatformBehaviour>();
            out.push_back({object->activeSelf(), tile->platformCollider->enabled(),
                           tile->graphicsTransform->gameObject().activeSelf(), object->transform().position(),
                           tile->graphicsTransform->localScale(), tile->Alpha(),
                           tile->dropPuff->particleCount()});
        }
        return out;
    };
    LevelController::LoadLevel(level);
    const std::vector<Tile> first = tiles();

    Hex* dropping = FlowScene::Cell(1, {0, 0});
    dropping->ChangeHexState(HexState::Disabled, false);
    dropping->platform->OnDrop();
    StepFrame();
    ASSERT_GT(dropping->platform->dropPuff->particleCount(), 0);
    ASSERT_LT(dropping->platform->Alpha(), 1.0f) << "fading";

    LevelController::LoadLevel(MakeLevel({tt::test::RingLayer(0.0f)}));
    EXPECT_EQ(FlowScene::ActiveObjects("Platform"), 7 + 7) << "the start storey and one more";
    LevelController::LoadLevel(level);
    EXPECT_TRUE(tiles() == first);
    for (int frame = 0; frame < 30; ++frame) StepFrame();
    EXPECT_TRUE(tiles() == first) << "no fade or puff left running";
}

// Cells that start missing (border and hidden) lay their tiles without a collider, on a first load
// and when a load hands the tiles out again; raised later, such a tile collides where it stands.
TEST_F(LevelSpawnerTest, TilesOfMissingCellsCollideOnlyOnceRaised) {
    FlowSceneSetup setup;
    setup.levels = {MakeLevel({tt::test::RingLayer(0.0f), MakeLayer(-6.0f, {{{0, 0}, HexType::Ground},
                                                                            {{1, 0}, HexType::Hidden},
                                                                            {{0, 1}, HexType::Border}})})};
    Build(setup);
    const auto foundAt = [](const engine::Vector3& top, const engine::Collider* tile) {
        std::vector<engine::Collider*> hits;
        engine::Physics::OverlapSphereNonAlloc(top + engine::Vector3(0.0f, -0.05f, 0.0f), 0.1f, hits);
        return std::count(hits.begin(), hits.end(), tile);
    };
    const auto found = [&](const Hex& hex) { return foundAt(hex.worldPos, hex.platform->platformCollider); };
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load == 0 ? "first load" : "tiles handed out again");
        LevelController::LoadLevel(setup.levels.front());
        StepFrame();
        Hex& ground = *FlowScene::Cell(2, {0, 0});
        Hex& hidden = *FlowScene::Cell(2, {1, 0});
        Hex& border = *FlowScene::Cell(2, {0, 1});
        EXPECT_EQ(found(ground), 1);
        EXPECT_EQ(found(hidden), 0);
        EXPECT_EQ(found(border), 0);
        EXPECT_FALSE(FlowScene::Solid(hidden));
        hidden.ChangeHexState(HexState::Active, true);
        StepFrame();
        EXPECT_EQ(found(hidden), 1);
        EXPECT_EQ(found(border), 0);
    }
    // A level without that storey: its tiles, not laid again, collide no more.
    const Hex& ground = *FlowScene::Cell(2, {0, 0});
    const Hex& hidden = *FlowScene::Cell(2, {1, 0});
    const engine::Vector3 groundTop = ground.worldPos, hiddenTop = hidden.worldPos;
    const engine::Collider* groundTile = ground.platform->platformCollider;
    const engine::Collider* hiddenTile = hidden.platform->platformCollider;
    LevelController::LoadLevel(MakeLevel({tt::test::RingLayer(0.0f)}));
    StepFrame();
    EXPECT_EQ(foundAt(groundTop, groundTile), 0);
    EXPECT_EQ(foundAt(hiddenTop, hiddenTile), 0);
}

TEST_F(LevelSpawnerTest, PoolSizesCoverTheLargestLevelWithItsStartStorey) {
    const Level small = MakeLevel({tt::test::RingLayer(0.0f)});
    const Level large =
        MakeLevel({tt::test::RingLayer(0.0f), tt::test::RingLayer(-6.0f, HexType::Ground, HexType::Ground)});
    const auto sizes = Korvane::LevelSpawner::PoolSizesFor({small, large}, tt::test::RingLayer(7.0f));
    EXPECT_EQ(sizes.platforms, 7 + 7 + 7);
    EXPECT_EQ(sizes.bricks, 1 + 7) << "the start storey at 7 holds none";
    EXPECT_EQ(sizes.coins, 1 + 7);
}

TEST_F(LevelSpawnerTest, SecondCellOnATakenGridPlaceIsLeftOutWithItsTile) {
    FlowSceneSetup setup;
    setup.spawnLayer = MakeLayer(7.0f, {{{0, 0}, HexType::Ground}});
    setup.levels = {MakeLevel({MakeLayer(0.0f, {{{0, 0}, HexType::Ground}, {{0, 0}, HexType::Border}})})};
    Build(setup);
    LevelController::LoadLevel(setup.levels.front());
    EXPECT_EQ(FlowScene::ActiveObjects("Platform"), 2);
    EXPECT_EQ(FlowScene::Cell(1, {0, 0})->HexType(), HexType::Ground);
    EXPECT_TRUE(log.Contains("[LevelSpawner]: two cells at grid position (0, 0)"));
}

TEST_F(LevelSpawnerTest, RandomSolidTilePrefersTheOneWithABrick) {
    FlowSceneSetup setup;
    setup.chanceOfSingleBrickSpawn = 0.5f;
    Build(setup);
    // Start storey: 7 draws. Bottom storey's ring of Ground: only (1, 0) gets a brick.
    const Level level = MakeLevel({tt::test::RingLayer(0.0f, HexType::Ground, HexType::Ground)});
    std::vector<float> draws(7, 0.9f);
    for (int i = 0; i < 7; ++i) {
        draws.push_back(i == 1 ? 0.1f : 0.9f);
        draws.push_back(0.9f);
    }
    Script(draws);
    LevelController::LoadLevel(level);
    const Korvane::MapLayer* bottom = Korvane::HexMap::MapLayersList().back();
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(Korvane::HexMap::GetRandomActiveHexOnIsland(bottom), FlowScene::Cell(1, {1, 0}));
}

TEST_F(LevelSpawnerTest, ReviveRaisesAHiddenCellWhenTheBottomStoreyHasNoTile) {
    FlowSceneSetup setup;
    Build(setup);
    const Level level = MakeLevel({tt::test::RingLayer(0.0f),
                                   MakeLayer(-6.0f, {{{0, 0}, HexType::Border}, {{1, 0}, HexType::Hidden}})});
    LevelController::LoadLevel(level);

    Hex* raised = Korvane::HexMap::GetRandomActiveHex(2);
    ASSERT_EQ(raised, FlowScene::Cell(2, {1, 0}));
    EXPECT_EQ(raised->State(), HexState::Active);
    EXPECT_TRUE(FlowScene::Solid(*raised));
    EXPECT_FLOAT_EQ(raised->platform->Alpha(), 1.0f) << "shown solid at once";
    EXPECT_FALSE(FlowScene::Solid(*FlowScene::Cell(2, {0, 0})));
}

}  // namespace
