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
