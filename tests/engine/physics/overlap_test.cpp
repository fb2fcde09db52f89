/*
 * Checks which colliders a sphere overlap query returns, and how layer names map to indices and
 * bit masks. The query tests build tiles and capsules with the fixture's helpers, change a
 * position, a layer or an enabled flag, and compare the returned pointers or counts with what the
 * geometry allows. Some step the simulation first so that bodies settle; others query without a
 * step, to pin down which changes must show at once.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/layer_mask.h"
#include "tests/engine/physics/physics_fixture.h"

namespace tt::test {
namespace {

using engine::Vector3;

bool Has(const std::vector<engine::Collider*>& found, const engine::Collider* c) {
    return std::find(found.begin(), found.end(), c) != found.end();
}

TEST_F(PhysicsTest, OverlapSphereAroundAStandingCapsuleFindsItsTileAndNotOneTwoCellsAway) {
    std::vector<engine::HexPrismCollider*> tiles;
    for (int row = -2; row <= 2; ++row)
        for (int col = -2; col <= 2; ++col)
            tiles.push_back(
                &MakeTile(CellPosition(col, row), "Tile " + std::to_string(col) + "," + std::to_string(row)));
    // Tiles were pushed row by row, five to a row, from -2 to 2 both ways: cell (0, 0) is index 2
    // * 5 + 0 + 2 = 12. Arguments outside that range would pick a wrong tile or run off the
    // vector.
    auto tileAt = [&](int col, int row) { return tiles[static_cast<size_t>((row + 2) * 5 + col + 2)]; };
    Character c = MakeCharacter({0.0f, 0.5f, 0.0f});
    Steps(50);
    ASSERT_NEAR(c.object->transform().position().y, 0.0f, 0.02f);

    // The feet rest on the tile's top, so the sphere reaches both the tile below its centre and
    // the capsule above it.
    const auto found = engine::Physics::OverlapSphere(c.object->transform().position(), 0.5f);
    EXPECT_TRUE(Has(found, tileAt(0, 0)));
    EXPECT_TRUE(Has(found, c.capsule));
    for (auto [col, row] : {std::pair{2, 0}, {-2, 0}, {1, 2}, {-1, -2}, {0, 2}})
        EXPECT_FALSE(Has(found, tileAt(col, row))) << col << "," << row;

    // Only tiles, by tag, as the idle rule looks for them.
    int platforms = 0;
    // MakeTile sets this tag and MakeCharacter sets none, so the capsule in the result adds
    // nothing.
    for (engine::Collider* col : found) platforms += col->CompareTag("Platform") ? 1 : 0;
    EXPECT_GE(platforms, 1);
}

TEST_F(PhysicsTest, OverlapSphereSkipsDisabledCollidersAndInactiveObjectsAtOnce) {
    auto& a = MakeTile(CellPosition(0, 0), "A");
    auto& b = MakeTile(CellPosition(1, 0), "B");
    // The same vector serves every query, so each call has to drop the previous hits: the last
    // check reads index 0 as tile B.
    std::vector<engine::Collider*> found;
    EXPECT_EQ(engine::Physics::OverlapSphereNonAlloc(CellPosition(0, 0), 0.3f, found), 1);
    a.SetEnabled(false);
    EXPECT_EQ(engine::Physics::OverlapSphereNonAlloc(CellPosition(0, 0), 0.3f, found), 0);
    b.gameObject().SetActive(false);
    EXPECT_EQ(engine::Physics::OverlapSphereNonAlloc(CellPosition(1, 0), 0.3f, found), 0);
    b.gameObject().SetActive(true);
    EXPECT_EQ(engine::Physics::OverlapSphereNonAlloc(CellPosition(1, 0), 0.3f, found), 1);
    EXPECT_EQ(found[0], &b);
}

TEST_F(PhysicsTest, OverlapSphereFollowsMovedColliders) {
    auto& tile = MakeTile(CellPosition(0, 0));
    Character c = MakeCharacter({5.0f, 10.0f, 0.0f});
    Step();
    tile.transform().SetPosition({20.0f, 0.0f, 0.0f});
    EXPECT_TRUE(engine::Physics::OverlapSphere(CellPosition(0, 0), 0.3f).empty()) << "gone from where it was";
    Step();
    EXPECT_EQ(engine::Physics::OverlapSphere({20.0f, 0.0f, 0.0f}, 0.3f).size(), 1u) << "found where it is";
    // A body is found where its transform was just put, before any step.
    c.object->transform().SetPosition({-7.0f, 3.0f, 0.0f});
    // With feet at y 3 and a height of 1.2 the capsule spans 3 to 4.2, so a probe at 3.5 lies well
    // inside.
    const auto found = engine::Physics::OverlapSphere({-7.0f, 3.5f, 0.0f}, 0.1f);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], c.capsule);
}

// Neighbouring tiles on the grid meet flat side to flat side.
TEST_F(PhysicsTest, HexTileShapeMatchesTheGrid) {
    auto& tile = MakeTile(CellPosition(0, 0));
    struct Probe {
        Vector3 point;
        bool inside;
    };
    // Side probes sit at half the tile's depth, -0.175, so that the top and bottom faces cannot
    // decide their result.
    const float top = 0.0f, mid = -kTileHeight * 0.5f;
    const Probe probes[] = {
        {{0.50f, mid, 0.0f}, true},   // just inside the flat side facing +x
        {{0.52f, mid, 0.0f}, false},  // just outside it: the neighbour's half
        {{0.0f, mid, 0.58f}, true},   // toward the corner on +z
        {{0.0f, mid, 0.60f}, false},
        {{0.25f, mid, 0.43f}, true},  // toward the diagonal neighbour (0.51, 0.88)
        {{0.26f, mid, 0.45f}, false},
        {{0.0f, top - 0.01f, 0.0f}, true},
        {{0.0f, top + 0.01f, 0.0f}, false},
        {{0.0f, -kTileHeight - 0.01f, 0.0f}, false},
    };
    // A radius of zero turns the query into a point test.
    for (const Probe& p : probes)
        EXPECT_EQ(engine::Physics::OverlapSphere(p.point, 0.0f).size() == 1u, p.inside)
            << p.point.x << " " << p.point.y << " " << p.point.z;
    // The neighbours' shared sides.
    EXPECT_NEAR(glm::length(CellPosition(1, 0) - CellPosition(0, 0)) * 0.5f, tile.innerRadius(), 1e-5f);
    // Looser than the check above: for the diagonal offset (0.51, 0.88) half the distance is about
    // 0.5086, not quite the half width of 0.51.
    EXPECT_NEAR(glm::length(CellPosition(0, 1) - CellPosition(0, 0)) * 0.5f, tile.innerRadius(), 0.005f);
}

TEST_F(PhysicsTest, OverlapSphereFiltersByLayerAndTriggers) {
    auto& tile = MakeTile(CellPosition(0, 0));
    Character player = MakeCharacter({0.0f, 0.0f, 0.0f}, "Player");
    player.object->SetLayer(engine::LayerMask::NameToLayer("Player"));
    auto& zone = engine::GameObject::Create("Zone");
    zone.AddComponent<engine::SphereCollider>(1.0f).SetIsTrigger(true);
    // Just above the tile's top and inside both the capsule and the trigger sphere; no step runs,
    // so nothing moves off this point.
    const Vector3 at(0.0f, 0.1f, 0.0f);
    EXPECT_EQ(engine::Physics::OverlapSphere(at, 0.2f).size(), 3u);
    const auto players = engine::Physics::OverlapSphere(at, 0.2f, engine::LayerMask::GetMask({"Player"}));
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0], player.capsule);
    const auto solid = engine::Physics::OverlapSphere(at, 0.2f, engine::LayerMask::kAllLayers,
                                                      engine::QueryTriggerInteraction::Ignore);
    EXPECT_EQ(solid.size(), 2u);
    EXPECT_TRUE(Has(solid, &tile));
}

TEST(LayerMaskTest, NamesAndIndices) {
    const std::pair<const char*, int> layers[] = {
        {"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4},
        {"UI", 5},      {"Player", 8},        {"Enemy", 9}};
    for (auto [name, index] : layers) {
        EXPECT_EQ(engine::LayerMask::NameToLayer(name), index) << name;
        EXPECT_EQ(engine::LayerMask::LayerToName(index), name);
    }
    // Lookup is case sensitive, and a failed one gives -1, which must not be used as a shift
    // count.
    EXPECT_EQ(engine::LayerMask::NameToLayer("player"), -1);
    EXPECT_EQ(engine::LayerMask::NameToLayer(""), -1);
    EXPECT_EQ(engine::LayerMask::LayerToName(3), "");
    EXPECT_EQ(engine::LayerMask::LayerToName(40), "");
    // An unknown name adds no bit: 256 | 512 = 768.
    EXPECT_EQ(engine::LayerMask::GetMask({"Player", "Enemy", "Nope"}), (1 << 8) | (1 << 9));
}

}  // namespace
}  // namespace tt::test
