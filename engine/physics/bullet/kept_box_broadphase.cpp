#include "engine/physics/bullet/kept_box_broadphase.h"

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

namespace engine::detail {

namespace {

// Pairs two proxies whose leaves meet, counting every meeting, as the tree broadphase does.
struct Pairer : btDbvt::ICollide {
    explicit Pairer(btDbvtBroadphase& broadphase) : bp(broadphase) {}
    void Process(const btDbvtNode* a, const btDbvtNode* b) override {
        if (a == b) return;
        bp.m_paircache->addOverlappingPair(static_cast<btDbvtProxy*>(a->data),
                                           static_cast<btDbvtProxy*>(b->data));
        ++bp.m_newpairs;
    }
    btDbvtBroadphase& bp;
};

}  // namespace

KeptBoxBroadphase::KeptBoxBroadphase(btScalar margin, int movingGroups)
    : margin_(margin), movingGroups_(movingGroups) {
    // Room made now, with the world, for more moving proxies than a match has and more resting
    // proxies near each than it meets: a step allocates nothing.
    constexpr int kMoving = 32;
    kept_.resize(kMoving);
    for (int i = 0; i < kept_.size(); ++i) kept_[i].leaves.reserve(kMostKept);
    stack_.reserve(512);
}

KeptBoxBroadphase::Kept* KeptBoxBroadphase::KeptFor(const btDbvtProxy& proxy) {
    Kept* free = nullptr;
    for (int i = 0; i < kept_.size(); ++i) {
        Kept& k = kept_[i];
        if (k.proxy == &proxy) return &k;
        if (k.proxy == nullptr && free == nullptr) free = &k;
    }
    // More moving proxies than there is room for: the others walk the tree.
    if (free == nullptr) return nullptr;
    free->proxy = &proxy;
    free->valid = false;
    return free;
}

void KeptBoxBroadphase::Drop(const btDbvtProxy& proxy) {
    for (int i = 0; i < kept_.size(); ++i)
        if (Kept& k = kept_[i]; k.proxy == &proxy) {
            k.proxy = nullptr;
            k.valid = false;
        }
}

void KeptBoxBroadphase::Forget(const btDbvtVolume& volume) {
    for (int i = 0; i < kept_.size(); ++i)
        if (Kept& k = kept_[i]; k.valid && Intersect(k.box, volume)) k.valid = false;
}

void KeptBoxBroadphase::setAabb(btBroadphaseProxy* absproxy, const btVector3& aabbMin,
                                const btVector3& aabbMax, btDispatcher* dispatcher) {
    auto* proxy = static_cast<btDbvtProxy*>(absproxy);
    const bool wasResting = proxy->stage == STAGECOUNT;
    if (wasResting) Forget(proxy->leaf->volume);
    if (m_deferedcollide) {
        // The caller pairs it itself.
        btDbvtBroadphase::setAabb(absproxy, aabbMin, aabbMax, dispatcher);
        return;
    }
    // Bullet's own update with its searches held back; whether it would have searched shows in
    // the clean-up flag it raises.
    const bool cleanup = m_needcleanup;
    m_needcleanup = false;
    m_deferedcollide = true;
    btDbvtBroadphase::setAabb(absproxy, aabbMin, aabbMax, dispatcher);
    m_deferedcollide = false;
    const bool search = m_needcleanup;
    m_needcleanup = cleanup || search;
    if (!search) return;
    // The resting proxies first, then the moving ones, as Bullet searches.
    if (wasResting || (proxy->m_collisionFilterGroup & movingGroups_) == 0)
        WalkResting(*proxy);
    else
        PairWithResting(*proxy);
    Pairer pairer(*this);
    m_sets[0].collideTTpersistentStack(m_sets[0].m_root, proxy->leaf, pairer);
}

void KeptBoxBroadphase::WalkResting(btDbvtProxy& proxy) {
    ++treeWalks_;
    Pairer pairer(*this);
    m_sets[1].collideTTpersistentStack(m_sets[1].m_root, proxy.leaf, pairer);
}

void KeptBoxBroadphase::PairWithResting(btDbvtProxy& proxy) {
    const btDbvtVolume& fat = proxy.leaf->volume;
    Kept* kept = KeptFor(proxy);
    if (kept == nullptr) {
        WalkResting(proxy);
        return;
    }
    Kept& k = *kept;
    if (!k.valid || !k.box.Contain(fat)) {
        k.valid = false;
        k.crowded = false;
        k.box = fat;
        k.box.Expand(btVector3(margin_, margin_, margin_));
        k.leaves.resizeNoInitialize(0);
        if (m_sets[1].m_root != nullptr) {
            stack_.resizeNoInitialize(0);
            stack_.push_back(m_sets[1].m_root);
            while (stack_.size() > 0) {
                const btDbvtNode* n = stack_[stack_.size() - 1];
                stack_.pop_back();
                if (!Intersect(n->volume, k.box)) continue;
                if (n->isinternal()) {
                    stack_.push_back(n->childs[0]);
                    stack_.push_back(n->childs[1]);
                } else if (k.leaves.size() < kMostKept) {
                    k.leaves.push_back(Near{n->volume, static_cast<btDbvtProxy*>(n->data)});
                } else {
                    // A crowd (switched-off objects waiting in one place): the walk goes through
                    // it as fast as a list would, as long as the box meets it.
                    k.crowded = true;
                    break;
                }
            }
        }
        k.valid = true;
    }
    if (k.crowded) {
        WalkResting(proxy);
        return;
    }
    // The walk meets every resting leaf that meets the fat box (a node's box holds its leaves'),
    // and the pairs it makes are the ones not made yet that the filters let through.
    // The broadphase made its own cache of pairs, Bullet's hashed one.
    auto& cache = *static_cast<btHashedOverlappingPairCache*>(m_paircache);
    int met = 0, fresh = 0;
    btDbvtProxy* other = nullptr;
    for (int i = 0; i < k.leaves.size(); ++i) {
        const Near& near = k.leaves[i];
        if (!Intersect(near.volume, fat)) continue;
        ++met;
        btDbvtProxy* resting = near.proxy;
        if (cache.needsBroadphaseCollision(resting, &proxy) && cache.findPair(resting, &proxy) == nullptr) {
            ++fresh;
            other = resting;
        }
    }
    if (fresh > 1) {
        WalkResting(proxy);
        return;
    }
    ++keptSearches_;
    if (fresh == 1) cache.addOverlappingPair(other, &proxy);
    m_newpairs += met;
}

void KeptBoxBroadphase::destroyProxy(btBroadphaseProxy* absproxy, btDispatcher* dispatcher) {
    auto* proxy = static_cast<btDbvtProxy*>(absproxy);
    if (proxy->stage == STAGECOUNT) Forget(proxy->leaf->volume);
    Drop(*proxy);
    btDbvtBroadphase::destroyProxy(absproxy, dispatcher);
}

void KeptBoxBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    // The proxies that did not move for a while join the resting ones now, with their own boxes.
    for (const btDbvtProxy* p = m_stageRoots[(m_stageCurrent + 1) % STAGECOUNT]; p != nullptr;
         p = p->links[1]) {
        Forget(btDbvtVolume::FromMM(p->m_aabbMin, p->m_aabbMax));
        Drop(*p);
    }
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
}

void KeptBoxBroadphase::resetPool(btDispatcher* dispatcher) {
    for (int i = 0; i < kept_.size(); ++i) kept_[i].valid = false;
    btDbvtBroadphase::resetPool(dispatcher);
}

}  // namespace engine::detail
