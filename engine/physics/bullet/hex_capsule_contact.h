// Contacts between an upright hexagonal prism (a floor tile) and an upright capsule (a character),
// worked out in closed form. Both are extrusions along y, so the distance between the prism's core
// and the capsule's segment splits into the distance across the ground (a point to a hexagon) and
// the gap between two height ranges. The result is the closest pair of points that GJK would
// converge to, without its iterations. Any other pose (a tumbling capsule, a tilted tile) and a
// segment that reaches into the prism's core go through GJK as before.
#pragma once

#include <btBulletCollisionCommon.h>

namespace engine::detail {

// A hexagonal prism as a convex hull (corners on ±z, flat sides facing ±x, centred on its origin),
// with the size of its core: the hull's points, inside which the margin rounds it off.
class HexPrismShape : public btConvexHullShape {
public:
    static constexpr int kTag = 0x48455850;  // the shape's user index: a hexagonal prism

    HexPrismShape(btScalar coreApothem, btScalar coreHalfHeight, btScalar margin);

    btScalar coreApothem() const { return apothem_; }
    btScalar coreHalfHeight() const { return halfHeight_; }

    // The prism if `shape` is one.
    static const HexPrismShape* Of(const btCollisionShape* shape) {
        return shape->getShapeType() == CONVEX_HULL_SHAPE_PROXYTYPE && shape->getUserIndex() == kTag
                   ? static_cast<const HexPrismShape*>(shape)
                   : nullptr;
    }

private:
    btScalar apothem_;
    btScalar halfHeight_;
};

// The closest points of a hexagon's core (apothem `apothem`, corners on ±z) to the point (x, z),
// both in the hexagon's plane. False (and nothing written) when the point is inside.
bool ClosestOnHexagon(btScalar apothem, btScalar x, btScalar z, btScalar& cx, btScalar& cz);

struct HexCapsuleContact {
    btVector3 normalOnCapsule;  // unit, from the capsule toward the prism, in world space
    btVector3 onCapsule;        // the capsule's surface point nearest the prism
    btScalar distance;          // between the surfaces: negative when they overlap
};

// The contact of `prism` at `prismPose` with `capsule` at `capsulePose`. False when the closed form
// does not apply (either one is not upright, or the capsule's segment reaches the prism's core).
bool HexCapsuleClosest(const HexPrismShape& prism, const btTransform& prismPose,
                       const btCapsuleShape& capsule, const btTransform& capsulePose, HexCapsuleContact& out);

// What the dispatcher makes the contact breaking threshold of a new manifold of these two objects.
btScalar NewManifoldBreakingThreshold(const btDispatcher& dispatcher, const btCollisionObject& a,
                                      const btCollisionObject& b);

// The narrowphase for a convex hull against a capsule: the closed form for prisms where it
// applies, GJK otherwise. Registered for both orders of the two shape types.
class HexCapsuleAlgorithm : public btActivatingCollisionAlgorithm {
public:
    HexCapsuleAlgorithm(btPersistentManifold* manifold, const btCollisionAlgorithmConstructionInfo& ci,
                        const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1);
    ~HexCapsuleAlgorithm() override;

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1.0f;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (manifold_ != nullptr && ownManifold_) manifolds.push_back(manifold_);
    }

    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
    };

private:
    // A pair that never comes within reach never gets a manifold.
    btPersistentManifold* Manifold(const btCollisionObjectWrapper* body0,
                                   const btCollisionObjectWrapper* body1);
    btScalar BreakingThreshold(const btCollisionObjectWrapper* body0,
                               const btCollisionObjectWrapper* body1) const;

    btPersistentManifold* manifold_ = nullptr;
    bool ownManifold_ = false;
};

// The narrowphase for a compound of tiles (a tile group, tagged by its user index) against a solid
// capsule: the tiles whose boxes meet the capsule's are asked for their contact in closed form (GJK
// where it does not apply), and their contacts share one manifold, each point knowing its tile. A
// point whose tile left the capsule's box (dropped, moved away, or walked off) goes at once. Any
// other compound, and a sensor capsule, go through Bullet's compound algorithm.
class TileGroupCapsuleAlgorithm : public btActivatingCollisionAlgorithm {
public:
    static constexpr int kGroupTag = 0x48455847;  // a tile group's compound shape: its user index

    TileGroupCapsuleAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                              const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                              btAlignedObjectArray<const btDbvtNode*>* stack);
    ~TileGroupCapsuleAlgorithm() override;

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1.0f;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (manifold_ != nullptr) manifolds.push_back(manifold_);
    }

    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithmCreateFunc* fallback = nullptr;  // Bullet's, for every other pair
        btAlignedObjectArray<const btDbvtNode*> stack;       // the tree walks' scratch, shared
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
    };

private:
    btPersistentManifold* manifold_ = nullptr;
    btScalar threshold_ = -1.0f;
    btAlignedObjectArray<const btDbvtNode*>* stack_;
};

}  // namespace engine::detail
