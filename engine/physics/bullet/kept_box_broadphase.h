// Bullet's tree broadphase with a shortcut for the bodies that move a little every step (the
// characters). Each time such a body leaves its fat box, Bullet walks the whole tree of resting
// proxies (tiles, coins, platforms) for new pairs. Here each moving proxy keeps a box a margin wider
// than its fat box, with the resting proxies that meet that box. While its fat box stays inside the
// kept box, and no resting proxy meeting the kept box came or went, a move looks only among those.
// The outcome is the walk's: the same pairs, and the same count of pairs met, which the clean-up
// pass reads. When the walk would make more than one new pair, their order is the walk's to decide,
// so the walk runs.
#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <cstdint>

namespace engine::detail {

class KeptBoxBroadphase : public btDbvtBroadphase {
public:
    // `margin`: how much wider than a proxy's fat box its kept box is, on every side. Only the
    // proxies in one of `movingGroups` (filter groups) keep a box; the others walk the tree.
    KeptBoxBroadphase(btScalar margin, int movingGroups);

    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    void resetPool(btDispatcher* dispatcher) override;

    // Searches of the resting proxies made from a kept box, and by walking their tree.
    std::uint64_t keptSearches() const { return keptSearches_; }
    std::uint64_t treeWalks() const { return treeWalks_; }

private:
    struct Near {
        btDbvtVolume volume;
        btDbvtProxy* proxy;
    };
    struct Kept {
        const btDbvtProxy* proxy = nullptr;  // nullptr: a free entry
        btDbvtVolume box;
        bool valid = false;
        bool crowded = false;  // it meets more resting proxies than are kept: the walk goes
        // The resting leaves that meet `box`, with their boxes: a leaf keeps its box while it
        // rests, so the list is read without visiting the tree's nodes.
        btAlignedObjectArray<Near> leaves;
    };

    Kept* KeptFor(const btDbvtProxy& proxy);
    void Drop(const btDbvtProxy& proxy);
    // A resting leaf of this volume came or went: the kept boxes it meets no longer know their
    // resting proxies.
    void Forget(const btDbvtVolume& volume);
    // The new pairs of `proxy` with the resting proxies, as the walk of their tree makes them.
    void PairWithResting(btDbvtProxy& proxy);
    void WalkResting(btDbvtProxy& proxy);

    // A kept box meeting more resting proxies than this is not kept.
    static constexpr int kMostKept = 48;

    btScalar margin_;
    int movingGroups_;
    // Bullet's arrays, so that a new world reuses the blocks an old one gave back to Bullet's
    // allocator.
    btAlignedObjectArray<Kept> kept_;
    btAlignedObjectArray<const btDbvtNode*> stack_;  // scratch for a walk that fills a kept box
    std::uint64_t keptSearches_ = 0, treeWalks_ = 0;
};

}  // namespace engine::detail
