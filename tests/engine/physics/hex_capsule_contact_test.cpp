// Tiles meet characters in closed form instead of GJK. The closed form must give the contact GJK
// gives (distance, normal, point) wherever a capsule stands on, between, beside or at the rim of a
// tile, hand everything else back to GJK, and carry characters through a world as before.
#include "engine/physics/bullet/hex_capsule_contact.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "tests/engine/physics/physics_fixture.h"

namespace tt::test {
namespace {

using engine::Vector3;
using engine::detail::ClosestOnHexagon;
using engine::detail::HexCapsuleClosest;
using engine::detail::HexCapsuleContact;
using engine::detail::HexPrismShape;

// The game's tile (flat sides 0.51 from the centre, 0.35 thick, margin 0.04) and character
// (radius 0.3, 1.0 tall).
constexpr btScalar kMargin = 0.04f;
constexpr btScalar kApothem = 0.51f - kMargin;
constexpr btScalar kHalfHeight = 0.175f - kMargin;
constexpr btScalar kRadius = 0.3f;
constexpr btScalar kStraightHalf = 0.2f;

btTransform Pose(const btVector3& origin, btScalar turn = 0.0f) {
    return btTransform(btQuaternion(btVector3(0, 1, 0), turn), origin);
}

// Bullet's GJK on the same two shapes (prism first), as the narrowphase ran it before.
btPointCollector Gjk(const HexPrismShape& prism, const btTransform& prismPose, const btCapsuleShape& capsule,
                     const btTransform& capsulePose) {
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver depth;
    btGjkPairDetector gjk(&prism, &capsule, &simplex, &depth);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = prismPose;
    input.m_transformB = capsulePose;
    btPointCollector out;
    gjk.getClosestPoints(input, out, nullptr);
    return out;
}

TEST(HexCapsuleContactTest, MatchesGjkOnBetweenBesideAndAtTheRimOfATile) {
    const HexPrismShape prism(kApothem, kHalfHeight, kMargin);
    const btCapsuleShape capsule(kRadius, 2.0f * kStraightHalf);
    const btScalar top = 0.175f;                             // the tile's top face, above its centre
    const btScalar resting = top + kRadius + kStraightHalf;  // capsule centre of a character on it
    struct Case {
        const char* where;
        btVector3 capsule;
        btScalar turn;
    };
    const Case cases[] = {
        {"resting on the centre, sunk a little", {0.0f, resting - 0.004f, 0.0f}, 0.0f},
        {"just above the centre", {0.1f, resting + 0.015f, -0.2f}, 0.0f},
        {"over the flat side, axis still above the tile", {0.45f, resting - 0.002f, 0.1f}, 0.0f},
        {"axis past the flat side: on the rim", {0.6f, resting - 0.05f, 0.0f}, 0.0f},
        {"axis past a corner: on the corner's rim", {0.0f, resting - 0.08f, 0.65f}, 0.0f},
        {"past a slanted side", {0.35f, resting - 0.06f, 0.5f}, 0.0f},
        {"beside a flat side, level with the tile", {0.51f + kRadius + 0.005f, 0.0f, 0.05f}, 0.0f},
        {"pressing into a slanted side", {-0.4f, 0.1f, -0.62f}, 0.0f},
        {"below the tile", {0.05f, -resting + 0.003f, 0.1f}, 0.0f},
        {"under the rim, against the bottom edge", {-0.62f, -resting + 0.05f, 0.0f}, 0.0f},
        {"tile turned a little about y", {0.55f, resting - 0.04f, 0.2f}, 0.3f},
        {"tile turned half a corner", {0.0f, resting - 0.05f, 0.6f}, 0.5235988f},
        {"far off across the ground", {2.0f, 0.4f, -1.5f}, 0.0f},
    };
    const btVector3 tileCentre(3.0f, 1.25f, -2.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const btTransform prismPose = Pose(tileCentre, c.turn);
        const btTransform capsulePose = Pose(tileCentre + c.capsule, 1.1f);
        HexCapsuleContact contact{};
        ASSERT_TRUE(HexCapsuleClosest(prism, prismPose, capsule, capsulePose, contact));
        const btPointCollector gjk = Gjk(prism, prismPose, capsule, capsulePose);
        ASSERT_TRUE(gjk.m_hasResult);
        EXPECT_NEAR(contact.distance, gjk.m_distance, 2e-4f);
        // GJK's normal on the capsule (its second shape) points from the capsule to the prism.
        EXPECT_GT(contact.normalOnCapsule.dot(gjk.m_normalOnBInWorld), 0.9995f);
        EXPECT_NEAR(contact.normalOnCapsule.length(), 1.0f, 1e-5f);
        // Against a flat side, any height where the two overlap is as near: GJK picks one.
        btVector3 offset = contact.onCapsule - gjk.m_pointInWorld;
        if (std::fabs(contact.normalOnCapsule.y()) < 1e-3f) offset.setY(0.0f);
        EXPECT_LT(offset.length(), 2e-3f);
    }
}

TEST(HexCapsuleContactTest, HandsTiltedShapesAndAReachedCoreBackToGjk) {
    const HexPrismShape prism(kApothem, kHalfHeight, kMargin);
    const btCapsuleShape capsule(kRadius, 2.0f * kStraightHalf);
    HexCapsuleContact contact{};
    const btTransform upright = Pose({0, 0, 0});
    const btTransform above = Pose({0.0f, 0.7f, 0.0f});
    ASSERT_TRUE(HexCapsuleClosest(prism, upright, capsule, above, contact));
    const btTransform tilted(btQuaternion(btVector3(1, 0, 0), 0.05f), btVector3(0, 0, 0));
    EXPECT_FALSE(HexCapsuleClosest(prism, tilted, capsule, above, contact));
    const btTransform leaning(btQuaternion(btVector3(0, 0, 1), 0.05f), btVector3(0.0f, 0.7f, 0.0f));
    EXPECT_FALSE(HexCapsuleClosest(prism, upright, capsule, leaning, contact));
    // The segment's lowest point inside the prism's core.
    EXPECT_FALSE(HexCapsuleClosest(prism, upright, capsule, Pose({0.1f, 0.25f, 0.0f}), contact));
    // A capsule lying along x is upright in no sense the closed form knows.
    const btCapsuleShapeX lying(kRadius, 2.0f * kStraightHalf);
    EXPECT_FALSE(HexCapsuleClosest(prism, upright, lying, above, contact));
}

TEST(HexCapsuleContactTest, ClosestPointOnTheHexagonIsTheNearestOfItsBoundary) {
    // Against a dense walk along the six sides.
    const btScalar corner = kApothem / 0.8660254f;
    std::vector<btVector3> boundary;
    for (int side = 0; side < 6; ++side) {
        const btScalar a0 = static_cast<btScalar>(side) * SIMD_PI / 3.0f, a1 = a0 + SIMD_PI / 3.0f;
        const btVector3 from(corner * std::sin(a0), 0, corner * std::cos(a0));
        const btVector3 to(corner * std::sin(a1), 0, corner * std::cos(a1));
        for (int i = 0; i <= 2000; ++i) boundary.push_back(from.lerp(to, static_cast<btScalar>(i) / 2000.0f));
    }
    std::mt19937 rng(7);
    std::uniform_real_distribution<btScalar> coord(-1.2f, 1.2f);
    int outside = 0;
    for (int n = 0; n < 400; ++n) {
        const btScalar x = coord(rng), z = coord(rng);
        btScalar cx = 0, cz = 0;
        btScalar nearest = BT_LARGE_FLOAT;
        for (const btVector3& b : boundary)
            nearest = std::min(nearest, btVector3(x - b.x(), 0, z - b.z()).length());
        if (!ClosestOnHexagon(kApothem, x, z, cx, cz)) {
            // Inside: every flat side is at least as far as its apothem from the point's side.
            EXPECT_LE(std::fabs(x), kApothem + 1e-5f);
            continue;
        }
        ++outside;
        EXPECT_NEAR(btVector3(x - cx, 0, z - cz).length(), nearest, 1e-3f) << x << ", " << z;
    }
    EXPECT_GT(outside, 100);
}

// A capsule standing still on a tile, on the seam of two, on the corner of three, and with its
// axis a little past a tile's flat side over a gap: all rest on top where they stood (contacts on
// the rounded rim push straight up); one farther out falls.
TEST_F(PhysicsTest, CharactersRestOnTilesSeamsAndRimsAndFallPastThem) {
    // Clusters far enough apart that the characters never meet.
    const auto cluster = [](int column) {
        MakeTile(CellPosition(column, 0));
        MakeTile(CellPosition(column + 1, 0));
        MakeTile(CellPosition(column, 1));
        return CellPosition(column, 0);
    };
    const Vector3 centre = cluster(0);
    const Vector3 seam = cluster(4) + Vector3(Korvane::HexGrid::HEX_WIDTH_HALF, 0.0f, 0.0f);
    const Vector3 threeWay = (CellPosition(8, 0) + CellPosition(9, 0) + CellPosition(8, 1)) / 3.0f;
    cluster(8);
    const Vector3 rim = cluster(12) - Vector3(0.55f, 0.0f, 0.0f);
    const Vector3 past = cluster(16) - Vector3(0.9f, 0.0f, 0.0f);
    std::vector<std::pair<Character, Vector3>> standing;
    for (const Vector3& where : {centre, seam, threeWay, rim})
        standing.emplace_back(MakeCharacter(where + Vector3(0.0f, 0.3f, 0.0f)), where);
    Character beyond = MakeCharacter(past + Vector3(0.0f, 0.02f, 0.0f), "Beyond");
    Steps(120);
    for (const auto& [c, where] : standing) {
        const Vector3 p = c.object->transform().position();
        SCOPED_TRACE(testing::Message() << where.x << ", " << where.z);
        EXPECT_NEAR(p.y, 0.0f, 0.02f);
        EXPECT_LT(glm::length(Vector3(p.x - where.x, 0.0f, p.z - where.z)), 0.01f);
        EXPECT_NEAR(c.body->velocity().y, 0.0f, 0.05f);
    }
    EXPECT_LT(beyond.object->transform().position().y, -1.0f);
}

// A tile group's contacts with a character are shared by its tiles: the character follows a tile
// dipping under it and springing back, and when one of the two tiles under it on a seam goes, the
// other still carries it while the gone tile's contact leaves with it.
TEST_F(PhysicsTest, ACharacterFollowsADippingTileAndKeepsTheOtherOfTwoOnASeam) {
    auto& under = MakeTile(CellPosition(0, 0));
    MakeTile(CellPosition(1, 0));
    auto& left = MakeTile(CellPosition(4, 0));
    MakeTile(CellPosition(5, 0));
    Character dipper = MakeCharacter(CellPosition(0, 0) + Vector3(0.0f, 0.1f, 0.0f), "Dipper");
    const Vector3 seam = CellPosition(4, 0) + Vector3(Korvane::HexGrid::HEX_WIDTH_HALF, 0.1f, 0.0f);
    Character onSeam = MakeCharacter(seam, "Seam");
    Steps(60);
    ASSERT_NEAR(dipper.object->transform().position().y, 0.0f, 0.01f);
    ASSERT_NEAR(onSeam.object->transform().position().y, 0.0f, 0.01f);

    left.SetEnabled(false);
    for (int i = 1; i <= 10; ++i) {
        under.transform().SetPosition(CellPosition(0, 0) -
                                      Vector3(0.0f, 0.01f * static_cast<float>(i), 0.0f));
        Step();
    }
    Steps(30);
    EXPECT_NEAR(dipper.object->transform().position().y, -0.1f, 0.01f);
    EXPECT_NEAR(onSeam.object->transform().position().y, 0.0f, 0.02f);
    EXPECT_NEAR(onSeam.body->velocity().y, 0.0f, 0.05f);

    under.transform().SetPosition(CellPosition(0, 0));
    Steps(30);
    EXPECT_NEAR(dipper.object->transform().position().y, 0.0f, 0.01f);
    EXPECT_NEAR(dipper.body->velocity().y, 0.0f, 0.05f);
}

// The closed form serves either order of the pair: a hexagonal block resting on an upright
// capsule post, the post made before or after the block.
TEST_F(PhysicsTest, AHexBlockRestsOnACapsulePostWhicheverWasMadeFirst) {
    for (bool postFirst : {true, false}) {
        SCOPED_TRACE(postFirst ? "post first" : "block first");
        engine::GameObject* post = nullptr;
        const auto makePost = [&] {
            post = &engine::GameObject::Create("Post");
            post->transform().SetPosition({0.0f, 0.5f, 0.0f});
            post->AddComponent<engine::CapsuleCollider>(0.3f, 1.0f);
        };
        if (postFirst) makePost();
        auto& block = engine::GameObject::Create("Block");
        block.transform().SetPosition({0.05f, 1.6f, 0.0f});
        auto& body = block.AddComponent<engine::Rigidbody>();
        body.SetFreezeRotation(true);
        block.AddComponent<engine::HexPrismCollider>(0.5f, 0.3f);
        if (!postFirst) makePost();
        Steps(100);
        // The post's top is at 1.0; the block's centre rests half its height above it.
        EXPECT_NEAR(block.transform().position().y, 1.15f, 0.01f);
        EXPECT_NEAR(body.velocity().y, 0.0f, 0.05f);
        engine::DestroyImmediate(block);
        engine::DestroyImmediate(*post);
        Step();
    }
}

}  // namespace
}  // namespace tt::test
