// The broadphase that lets a moving body look for new pairs among the resting proxies it kept
// must leave exactly what Bullet's own tree broadphase leaves: the same pairs in the same order,
// and the same clean-up, step after step, while bodies wander, teleport into crowds, and resting
// proxies come, go and move under them.
#include "engine/physics/bullet/kept_box_broadphase.h"

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace tt::test {
namespace {

using engine::detail::KeptBoxBroadphase;

constexpr int kResting = 1 << 0;
constexpr int kMoving = 1 << 1;

// One proxy fed to both broadphases.
struct Twin {
    btBroadphaseProxy* plain = nullptr;
    btBroadphaseProxy* kept = nullptr;
    btVector3 centre{0, 0, 0}, half{0, 0, 0}, velocity{0, 0, 0};
};

class KeptBoxBroadphaseTest : public ::testing::Test {
protected:
    KeptBoxBroadphaseTest() : kept(0.5f, kMoving) {
        plain.m_fupdates = 0;
        kept.m_fupdates = 0;
    }

    Twin Make(const btVector3& centre, const btVector3& half, int group, int mask) {
        Twin t;
        t.centre = centre;
        t.half = half;
        t.plain = plain.createProxy(centre - half, centre + half, 0, nullptr, group, mask, nullptr);
        t.kept = kept.createProxy(centre - half, centre + half, 0, nullptr, group, mask, nullptr);
        return t;
    }
    // Deferred: without the broadphase's search for partners (its caller pairs it itself).
    void Place(Twin& t, const btVector3& centre, bool deferred = false) {
        t.centre = centre;
        plain.m_deferedcollide = kept.m_deferedcollide = deferred;
        plain.setAabb(t.plain, centre - t.half, centre + t.half, nullptr);
        kept.setAabb(t.kept, centre - t.half, centre + t.half, nullptr);
        plain.m_deferedcollide = kept.m_deferedcollide = false;
    }
    void Destroy(Twin& t) {
        plain.destroyProxy(t.plain, nullptr);
        kept.destroyProxy(t.kept, nullptr);
    }

    // Both broadphases met the same number of pairs on the way (the clean-up reads it) and end the
    // step with the same pairs in the same order (proxies are numbered alike in both, since they are
    // made in the same order) and the same clean-up cursor.
    void StepAndCompare(const std::string& when) {
        ASSERT_EQ(plain.m_newpairs, kept.m_newpairs) << when;
        plain.calculateOverlappingPairs(nullptr);
        kept.calculateOverlappingPairs(nullptr);
        const btBroadphasePairArray& a = plain.getOverlappingPairCache()->getOverlappingPairArray();
        const btBroadphasePairArray& b = kept.getOverlappingPairCache()->getOverlappingPairArray();
        ASSERT_EQ(a.size(), b.size()) << when;
        for (int i = 0; i < a.size(); ++i) {
            ASSERT_EQ(a[i].m_pProxy0->m_uniqueId, b[i].m_pProxy0->m_uniqueId) << when << ", pair " << i;
            ASSERT_EQ(a[i].m_pProxy1->m_uniqueId, b[i].m_pProxy1->m_uniqueId) << when << ", pair " << i;
        }
        ASSERT_EQ(plain.m_cid, kept.m_cid) << when;
    }

    btDbvtBroadphase plain;
    KeptBoxBroadphase kept;
};

TEST_F(KeptBoxBroadphaseTest, WanderingBodiesAmongChangingRestingProxiesPairExactlyAsBulletPairsThem) {
    std::mt19937 rng(20261225u);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_int_distribution<int> pick(0, 999);

    // Tiles on a 16 x 16 grid over two storeys, a crowd of switched-off proxies waiting in one place
    // (more than a kept box holds), and eight bodies.
    const btVector3 tileHalf(0.5f, 0.175f, 0.5f);
    std::vector<Twin> tiles;
    for (int storey = 0; storey < 2; ++storey)
        for (int x = 0; x < 16; ++x)
            for (int z = 0; z < 16; ++z)
                tiles.push_back(Make(btVector3(static_cast<float>(x), storey * 2.0f, static_cast<float>(z)),
                                     tileHalf, kResting, kMoving));
    for (int i = 0; i < 80; ++i) Make(btVector3(3.0f, 0.5f, 3.0f), btVector3(0.3f, 0.3f, 0.3f), 0, 0);
    std::vector<Twin> bodies;
    for (int i = 0; i < 8; ++i) {
        bodies.push_back(
            Make(btVector3(2.0f * i, 0.8f, 7.0f), btVector3(0.3f, 0.5f, 0.3f), kMoving, kResting | kMoving));
        bodies.back().velocity = btVector3(unit(rng), 0.0f, unit(rng)) * 0.12f;
    }
    StepAndCompare("after building");

    for (int step = 0; step < 1500; ++step) {
        const std::string when = "step " + std::to_string(step);
        for (Twin& b : bodies) {
            const int roll = pick(rng);
            btVector3 next = b.centre + b.velocity;
            if (roll < 15) {
                // A jump to anywhere: onto a tile, into the crowd, off the grid.
                next = roll < 5
                           ? btVector3(3.0f, 0.5f, 3.0f)
                           : btVector3(8.0f + 9.0f * unit(rng), 1.0f + unit(rng), 8.0f + 9.0f * unit(rng));
            } else if (roll < 60) {
                b.velocity = btVector3(unit(rng), 0.3f * unit(rng), unit(rng)) * 0.15f;
            }
            Place(b, next);
        }
        // Tiles under the bodies dip, drop and come back; some leave for good and new ones come.
        for (int i = 0; i < 3; ++i) {
            // Mostly the tile under a body, or next to it.
            std::size_t index = static_cast<std::size_t>(pick(rng)) % tiles.size();
            if (i < 2) {
                const Twin& b = bodies[static_cast<std::size_t>(pick(rng)) % bodies.size()];
                const int x = static_cast<int>(b.centre.x() + 0.5f) + pick(rng) % 3 - 1;
                const int z = static_cast<int>(b.centre.z() + 0.5f) + pick(rng) % 3 - 1;
                if (x >= 0 && x < 16 && z >= 0 && z < 16)
                    index = static_cast<std::size_t>((b.centre.y() > 1.5f ? 256 : 0) + x * 16 + z);
            }
            Twin& t = tiles[index];
            const int roll = pick(rng);
            if (roll < 400) {
                Place(t, t.centre + btVector3(0.0f, -0.05f, 0.0f));
            } else if (roll < 550) {
                Place(t, t.centre + btVector3(0.0f, 0.05f, 0.0f));
            } else if (roll < 700) {
                Place(t, t.centre + btVector3(0.0f, 0.05f, 0.0f), true);
            } else {
                Destroy(t);
                t = Make(t.centre + btVector3(0.0f, 0.0f, roll < 850 ? 0.0f : 0.5f), tileHalf, kResting,
                         kMoving);
            }
        }
        // Once in a while a body leaves and another takes its place.
        if (pick(rng) < 10) {
            Twin& b = bodies[static_cast<std::size_t>(pick(rng)) % bodies.size()];
            Destroy(b);
            const btVector3 at = b.centre;
            const btVector3 velocity = b.velocity;
            b = Make(at, btVector3(0.3f, 0.5f, 0.3f), kMoving, kResting | kMoving);
            b.velocity = velocity;
        }
        StepAndCompare(when);
        if (HasFatalFailure()) return;
    }
    // Both ways of searching were taken: from kept boxes, and by the walk (into the crowd, into
    // several new pairs at once).
    EXPECT_GT(kept.keptSearches(), kept.treeWalks());
    EXPECT_GT(kept.treeWalks(), 0u);
}

}  // namespace
}  // namespace tt::test
