// Tiles standing side by side share static shapes in the simulation; a tile that is switched off,
// back on, moved away and back, or reshaped must collide, sense and be found exactly like a tile
// that was never touched, whichever other tiles came and went around it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/physics/physics_fixture.h"

namespace tt::test {
namespace {

using engine::Vector3;

class TileGroupTest : public PhysicsTest {
protected:
    // A row of tiles along +x, named by column, and a character at its start.
    void BuildRow(int columns) {
        tiles.clear();
        for (int col = 0; col < columns; ++col)
            tiles.push_back(&MakeTile(CellPosition(col, 0), "Tile" + std::to_string(col)));
    }

    // The character walks the row at 4 units a second; its height after every step.
    std::vector<float> Walk(int steps) {
        Character c = MakeCharacter(CellPosition(0, 0) + Vector3(0.0f, 0.05f, 0.0f));
        Steps(30);
        auto& mover = c.object->AddComponent<Mover>();
        mover.body = c.body;
        mover.velocity = {4.0f, 0.0f, 0.0f};
        std::vector<float> heights;
        for (int i = 0; i < steps; ++i) {
            Step();
            heights.push_back(c.object->transform().position().y);
        }
        engine::DestroyImmediate(*c.object);
        return heights;
    }

    std::vector<engine::HexPrismCollider*> tiles;
};

TEST_F(TileGroupTest, TilesDroppedRebuiltMovedAndReshapedCarryAWalkerLikeUntouchedOnes) {
    BuildRow(16);
    const std::vector<float> untouched = Walk(100);
    for (float y : untouched) ASSERT_NEAR(y, 0.0f, 0.01f);

    // Drop half the row (so the others change places inside their shared shapes), rebuild it in
    // another order, move a tile away and back, and reshape one and restore it.
    for (std::size_t i = 0; i < tiles.size(); i += 2) tiles[i]->SetEnabled(false);
    Step();
    for (std::size_t i = tiles.size(); i-- > 0;)
        if (i % 2 == 0) tiles[i]->SetEnabled(true);
    Step();
    engine::Transform& moved = tiles[5]->transform();
    moved.SetPosition(CellPosition(5, 0) + Vector3(0.0f, -3.0f, 20.0f));
    Step();
    moved.SetPosition(CellPosition(5, 0));
    tiles[7]->SetHeight(kTileHeight * 2.0f);
    Step();
    tiles[7]->SetHeight(kTileHeight);
    const std::vector<float> touched = Walk(100);
    ASSERT_EQ(touched.size(), untouched.size());
    for (std::size_t i = 0; i < touched.size(); ++i)
        EXPECT_NEAR(touched[i], untouched[i], 1e-4f) << "step " << i;
}

TEST_F(TileGroupTest, ARowTakenBackAndHandedOutAgainInOneGoCarriesAndIsFoundLikeAFreshOne) {
    BuildRow(16);
    const std::vector<float> untouched = Walk(100);
    // As a level load does: every tile switched off, then each put on another cell and switched on
    // again, twice as many moves as the shared shapes hold tiles, so their trees are built afresh.
    for (engine::HexPrismCollider* tile : tiles) tile->SetEnabled(false);
    const auto cellOf = [](int tile) { return (tile * 5 + 3) % 16; };
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        tiles[i]->transform().SetPosition(CellPosition(cellOf(static_cast<int>(i)), 0));
        tiles[i]->SetEnabled(true);
    }
    engine::Physics::UpdateTileTrees();
    const std::vector<float> reloaded = Walk(100);
    ASSERT_EQ(reloaded.size(), untouched.size());
    for (std::size_t i = 0; i < reloaded.size(); ++i)
        EXPECT_NEAR(reloaded[i], untouched[i], 1e-4f) << "step " << i;
    std::vector<engine::Collider*> found;
    for (int tile = 0; tile < 16; ++tile) {
        engine::Physics::OverlapSphereNonAlloc(CellPosition(cellOf(tile), 0) + Vector3(0.0f, 0.1f, 0.0f),
                                               0.2f, found);
        ASSERT_EQ(found.size(), 1u) << "tile " << tile;
        EXPECT_EQ(found[0]->gameObject().name(), "Tile" + std::to_string(tile));
    }
}

// A level load of the same level takes every tile back and lays it again where it stood: each one
// takes back its place in its shared shape, unless it changed meanwhile, was destroyed, or another
// tile needed the place first; a tile that does not come back leaves a gap.
TEST_F(TileGroupTest, ARowLaidAgainWhereItStoodCarriesAndIsFoundLikeAFreshOneAndATileLeftOffIsAGap) {
    BuildRow(16);
    const std::vector<float> untouched = Walk(100);
    const auto expectFound = [&](const std::vector<std::string>& names) {
        std::vector<engine::Collider*> found;
        for (int col = 0; col < 16; ++col) {
            engine::Physics::OverlapSphereNonAlloc(CellPosition(col, 0) + Vector3(0.0f, 0.1f, 0.0f), 0.2f,
                                                   found);
            const std::string& name = names[static_cast<std::size_t>(col)];
            if (name.empty()) {
                EXPECT_TRUE(found.empty()) << "column " << col;
                continue;
            }
            ASSERT_EQ(found.size(), 1u) << "column " << col;
            EXPECT_EQ(found[0]->gameObject().name(), name);
        }
    };
    std::vector<std::string> names;
    for (int col = 0; col < 16; ++col) names.push_back("Tile" + std::to_string(col));

    // Laid again in place; one tile reshaped and restored while off, so its shape is new; a new tile
    // takes a place first where every tile of its shared shape is away, and the tile it replaces is
    // destroyed while off.
    for (engine::HexPrismCollider* tile : tiles) tile->SetEnabled(false);
    tiles[3]->SetHeight(kTileHeight * 2.0f);
    tiles[3]->SetHeight(kTileHeight);
    engine::HexPrismCollider& patch = MakeTile(CellPosition(7, 0), "Patch7");
    engine::DestroyImmediate(tiles[7]->gameObject());
    tiles[7] = &patch;
    names[7] = "Patch7";
    for (int col = 0; col < 16; ++col)
        if (col != 7) tiles[static_cast<std::size_t>(col)]->SetEnabled(true);
    engine::Physics::UpdateTileTrees();
    const std::vector<float> relaid = Walk(100);
    ASSERT_EQ(relaid.size(), untouched.size());
    for (std::size_t i = 0; i < relaid.size(); ++i)
        EXPECT_NEAR(relaid[i], untouched[i], 1e-4f) << "step " << i;
    expectFound(names);

    // Laid again, all but columns 6 to 8, which stay off.
    for (engine::HexPrismCollider* tile : tiles) tile->SetEnabled(false);
    for (int col = 0; col < 16; ++col)
        if (col < 6 || col > 8) tiles[static_cast<std::size_t>(col)]->SetEnabled(true);
    const std::vector<float> gap = Walk(100);
    EXPECT_NEAR(gap[40], 0.0f, 0.01f);
    EXPECT_LT(gap.back(), -0.5f);
    for (int col = 6; col <= 8; ++col) names[static_cast<std::size_t>(col)].clear();
    expectFound(names);
}

TEST_F(TileGroupTest, AGapLeftInTheRowDropsTheWalkerThere) {
    BuildRow(16);
    for (int col = 6; col <= 8; ++col) tiles[static_cast<std::size_t>(col)]->SetEnabled(false);
    const std::vector<float> heights = Walk(100);
    // Column 6 starts 5.6 units out: about 1.4 s at 4 units a second, after the 30 settling steps.
    EXPECT_NEAR(heights[40], 0.0f, 0.01f);
    EXPECT_LT(heights.back(), -0.5f);
}

TEST_F(TileGroupTest, SensorAndQueriesNameTheTileAfterOthersLeftAndRejoined) {
    BuildRow(16);
    // Tiles leave in the middle of their shared shapes, so the last ones take their places.
    for (int col : {1, 2, 3, 9, 10}) tiles[static_cast<std::size_t>(col)]->SetEnabled(false);
    tiles[2]->SetEnabled(true);
    Step();

    Character c = MakeCharacter(CellPosition(12, 0) + Vector3(0.0f, 1.0f, 0.0f));
    auto& sensor = engine::GameObject::Create("Sensor", &c.object->transform());
    sensor.AddComponent<engine::SphereCollider>(0.15f).SetIsTrigger(true);
    auto& log = sensor.AddComponent<TriggerRecorder>();
    Steps(60);
    ASSERT_FALSE(log.log.empty());
    EXPECT_TRUE(log.log[0].enter);
    EXPECT_EQ(log.log[0].other, "Tile12");

    std::vector<engine::Collider*> found;
    engine::Physics::OverlapSphereNonAlloc(CellPosition(2, 0) + Vector3(0.0f, 0.1f, 0.0f), 0.2f, found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->gameObject().name(), "Tile2");
    engine::Physics::OverlapSphereNonAlloc(CellPosition(3, 0) + Vector3(0.0f, 0.1f, 0.0f), 0.2f, found);
    EXPECT_TRUE(found.empty());
}

}  // namespace
}  // namespace tt::test
