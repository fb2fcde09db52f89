/*
 * Computes contacts between upright hexagonal prisms and upright capsules from plain geometry, and
 * hands the remaining convex cases to GJK. Both narrowphase algorithms first call
 * HexCapsuleClosest; if it succeeds, AddContact turns the answer into Bullet's body order, and if
 * it fails, ConvexContactByGjk runs. One algorithm serves a single hull, the other walks a
 * compound's box tree and gathers the contacts of several children in one manifold. The manifold
 * has to be set on the result before either contact path writes to it. Manifolds are made lazily,
 * and an algorithm releases the one it made when it is destroyed.
 */
#include "engine/physics/bullet/hex_capsule_contact.h"

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <cmath>

namespace engine::detail {

namespace {

// Ratio of a regular hexagon's apothem to its corner radius, so dividing an apothem by it gives
// the corner radius: 0.866 becomes 1.
constexpr btScalar kCos30 = 0.8660254f;
// How far from straight up an axis may lean and still count as upright (a millionth of a radian or
// so: a character's frozen rotation and a tile turned about y are exactly upright).
constexpr btScalar kUpright = 1.0f - 1e-6f;
// Closer than this, the capsule's segment is taken to reach the prism's core.
constexpr btScalar kCoreTouch = 1e-5f;

// GJK's closest points of two convex shapes into `result` (whose manifold is set), as Bullet's
// convex algorithm runs it.
void ConvexContactByGjk(const btCollisionObjectWrapper& body0, const btCollisionObjectWrapper& body1,
                        const btDispatcherInfo& info, btManifoldResult& result) {
    const auto* shape0 = static_cast<const btConvexShape*>(body0.getCollisionShape());
    const auto* shape1 = static_cast<const btConvexShape*>(body1.getCollisionShape());
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver depth;
    btGjkPairDetector gjk(shape0, shape1, &simplex, &depth);
    btGjkPairDetector::ClosestPointInput input;
    // The cutoff for the search: a pair whose cores are farther apart than both margins plus the
    // thresholds cannot give a contact worth keeping. The threshold is read from the manifold,
    // which is why the caller must set one first.
    const btScalar reach = shape0->getMargin() + shape1->getMargin() +
                           result.getPersistentManifold()->getContactBreakingThreshold() +
                           result.m_closestPointDistanceThreshold;
    input.m_maximumDistanceSquared = reach * reach;
    input.m_transformA = body0.getWorldTransform();
    input.m_transformB = body1.getWorldTransform();
    // The result object is also GJK's output sink, so a contact that is found lands directly in
    // its manifold.
    gjk.getClosestPoints(input, result, info.m_debugDraw);
}

// Adds a closed-form contact in Bullet's convention: the point lies on the second object, the
// normal points from it to the first.
void AddContact(const HexCapsuleContact& contact, bool hullFirst, btManifoldResult& result) {
    // With the capsule second, its own surface point and normal already fit. With the prism
    // second, the point is moved along the normal by the distance and the normal is flipped. For a
    // capsule bottom at y = 1.03 over a top at y = 1.00, the distance 0.03 along the downward
    // normal gives y = 1.00.
    if (hullFirst)
        result.addContactPoint(contact.normalOnCapsule, contact.onCapsule, contact.distance);
    else
        result.addContactPoint(-contact.normalOnCapsule,
                               contact.onCapsule + contact.normalOnCapsule * contact.distance,
                               contact.distance);
}

// Collects the children whose boxes a tree walk meets.
struct ChildHits : btDbvt::ICollide {
    static constexpr int kMost = 32;
    int child[kMost];
    int count = 0;
    // Set when a 33rd child is met. The list is then incomplete, so a child's absence from it
    // proves nothing.
    bool overflow = false;
    void Process(const btDbvtNode* leaf) override {
        if (count < kMost)
            child[count++] = leaf->dataAsInt;
        else
            overflow = true;
    }
    bool Has(int index) const {
        for (int i = 0; i < count; ++i)
            if (child[i] == index) return true;
        return false;
    }
};

}  // namespace

HexPrismShape::HexPrismShape(btScalar coreApothem, btScalar coreHalfHeight, btScalar margin)
    : apothem_(coreApothem), halfHeight_(coreHalfHeight) {
    // The points are placed by corner radius, while the closed form works from the apothem.
    const btScalar corner = coreApothem / kCos30;
    for (int i = 0; i < 6; ++i) {
        const btScalar a = static_cast<btScalar>(i) * (SIMD_PI / 3.0f);
        // Sine goes to x and cosine to z, so i = 0 is the corner on +z, and i = 1 and i = 2 span
        // the flat side at x = apothem. ClosestOnHexagon relies on this orientation.
        const btScalar x = corner * std::sin(a), z = corner * std::cos(a);
        addPoint(btVector3(x, coreHalfHeight, z), false);
        // Only the last of the twelve points asks for the local box to be recomputed.
        addPoint(btVector3(x, -coreHalfHeight, z), i == 5);
    }
    setMargin(margin);
    // HexPrismShape::Of checks this tag before it downcasts. Overwriting the user index would send
    // the tile through GJK.
    setUserIndex(kTag);
}

// Folds the point into one quarter, takes the nearer of the two sides there and restores the
// signs. With apothem 0.866 and the point (-2, 0.3), the flat side gives (0.866, 0.3) at squared
// distance 1.29 and the slanted side gives its corner (0.866, 0.5) at 1.33, so the answer is
// (-0.866, 0.3).
bool ClosestOnHexagon(btScalar apothem, btScalar x, btScalar z, btScalar& cx, btScalar& cz) {
    // By symmetry, in the quarter x >= 0, z >= 0, where the boundary is the flat side x = apothem
    // (from z = 0 up to its corner) and the slanted side from that corner to the corner on +z.
    const btScalar qx = std::fabs(x), qz = std::fabs(z);
    // Both sides lie one apothem from the centre, so each test projects the point on a side's
    // outward normal: (1, 0) and (0.5, cos 30°). A point exactly on the boundary counts as inside.
    if (qx <= apothem && 0.5f * qx + kCos30 * qz <= apothem) return false;
    const btScalar corner = apothem / kCos30;
    const btScalar half = 0.5f * corner;
    // The flat side.
    btScalar px = apothem, pz = std::min(qz, half);
    const btScalar flat = (qx - px) * (qx - px) + (qz - pz) * (qz - pz);
    // The slanted side, from (0, corner) along (apothem, -half); its length is the corner radius.
    const btScalar t =
        std::clamp((qx * apothem - (qz - corner) * half) / (corner * corner), btScalar(0), btScalar(1));
    const btScalar sx = t * apothem, sz = corner - t * half;
    const btScalar slanted = (qx - sx) * (qx - sx) + (qz - sz) * (qz - sz);
    // On a tie the flat side stays. At the corner the two sides share, both candidates are the
    // same point.
    if (slanted < flat) {
        px = sx;
        pz = sz;
    }
    cx = std::copysign(px, x);
    cz = std::copysign(pz, z);
    return true;
}

bool HexCapsuleClosest(const HexPrismShape& prism, const btTransform& prismPose,
                       const btCapsuleShape& capsule, const btTransform& capsulePose,
                       HexCapsuleContact& out) {
    const btMatrix3x3& basis = prismPose.getBasis();
    // The y component of the prism's own y axis is the cosine of its lean; 1 - 1e-6 corresponds to
    // about 0.0014 radians. Turning about y does not change it, and an upside-down prism fails.
    if (basis[1][1] < kUpright) return false;
    // The capsule looks the same either way up, so the sign is dropped. Using its up axis also
    // admits an x or z capsule that has been turned upright.
    if (std::fabs(capsulePose.getBasis()[1][capsule.getUpAxis()]) < kUpright) return false;
    // In the prism's frame; the capsule's segment runs along its y.
    const btVector3 centre = prismPose.invXform(capsulePose.getOrigin());
    // Half the length of the inner segment, without the round caps; the radius is taken off at the
    // end.
    const btScalar reach = capsule.getHalfHeight();
    const btScalar top = prism.coreHalfHeight();
    const btScalar low = centre.y() - reach, high = centre.y() + reach;
    btScalar onSegment = 0.0f, onPrism = 0.0f;
    if (low > top) {
        onSegment = low;
        onPrism = top;
    } else if (high < -top) {
        onSegment = high;
        onPrism = -top;
    } else {
        // The height ranges overlap, so the vertical gap is zero and any shared height would do.
        // The middle of the overlap is used: a core top of 0.5 and a segment from 0.2 to 1.4 give
        // 0.35.
        onSegment = onPrism = 0.5f * (std::max(low, -top) + std::min(high, top));
    }
    // Starts at the capsule's own position because ClosestOnHexagon writes nothing for a point
    // inside. The horizontal gap is then zero and only the height counts.
    btScalar px = centre.x(), pz = centre.z();
    ClosestOnHexagon(prism.coreApothem(), centre.x(), centre.z(), px, pz);
    const btVector3 apart(centre.x() - px, onSegment - onPrism, centre.z() - pz);
    const btScalar gap2 = apart.length2();
    // With the segment in or touching the core there is no usable direction to normalise, so the
    // caller falls back to GJK and its penetration solver.
    if (gap2 < kCoreTouch * kCoreTouch) return false;
    const btScalar gap = std::sqrt(gap2);
    const btVector3 away = basis * (apart / gap);  // from the prism toward the capsule
    const btVector3 segmentPoint = prismPose(btVector3(centre.x(), onSegment, centre.z()));
    out.normalOnCapsule = -away;
    out.onCapsule = segmentPoint - away * capsule.getRadius();
    // The gap runs from segment to core, so both roundings come off: a gap of 0.35 with radius
    // 0.30 and margin 0.04 leaves 0.01.
    out.distance = gap - capsule.getRadius() - prism.getMargin();
    return true;
}

HexCapsuleAlgorithm::HexCapsuleAlgorithm(btPersistentManifold* manifold,
                                         const btCollisionAlgorithmConstructionInfo& ci,
                                         const btCollisionObjectWrapper* body0,
                                         const btCollisionObjectWrapper* body1)
    : btActivatingCollisionAlgorithm(ci, body0, body1), manifold_(manifold) {}

HexCapsuleAlgorithm::~HexCapsuleAlgorithm() {
    // A manifold passed in through the constructor is left to whoever supplied it.
    if (ownManifold_ && manifold_ != nullptr) m_dispatcher->releaseManifold(manifold_);
}

btPersistentManifold* HexCapsuleAlgorithm::Manifold(const btCollisionObjectWrapper* body0,
                                                    const btCollisionObjectWrapper* body1) {
    if (manifold_ == nullptr) {
        manifold_ = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
        ownManifold_ = true;
    }
    return manifold_;
}

btScalar NewManifoldBreakingThreshold(const btDispatcher& dispatcher, const btCollisionObject& a,
                                      const btCollisionObject& b) {
    // The flags belong to btCollisionDispatcher, so the dispatcher passed in must be one or derive
    // from it.
    const auto& collision = static_cast<const btCollisionDispatcher&>(dispatcher);
    if ((collision.getDispatcherFlags() &
         btCollisionDispatcher::CD_USE_RELATIVE_CONTACT_BREAKING_THRESHOLD) == 0)
        return gContactBreakingThreshold;
    // In relative mode the smaller of the two shapes' thresholds wins. Working it out here lets a
    // distance be judged before any manifold exists.
    return std::min(a.getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold),
                    b.getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold));
}

btScalar HexCapsuleAlgorithm::BreakingThreshold(const btCollisionObjectWrapper* body0,
                                                const btCollisionObjectWrapper* body1) const {
    return NewManifoldBreakingThreshold(*m_dispatcher, *body0->getCollisionObject(),
                                        *body1->getCollisionObject());
}

void HexCapsuleAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                           const btCollisionObjectWrapper* body1,
                                           const btDispatcherInfo& info, btManifoldResult* result) {
    // The algorithm is used for both orders of the pair, so the roles are found from the shape
    // type.
    const bool hullFirst = body0->getCollisionShape()->getShapeType() == CONVEX_HULL_SHAPE_PROXYTYPE;
    const btCollisionObjectWrapper* hull = hullFirst ? body0 : body1;
    const btCollisionObjectWrapper* capsule = hullFirst ? body1 : body0;
    const HexPrismShape* prism = HexPrismShape::Of(hull->getCollisionShape());
    HexCapsuleContact contact{};
    if (prism != nullptr &&
        HexCapsuleClosest(*prism, hull->getWorldTransform(),
                          *static_cast<const btCapsuleShape*>(capsule->getCollisionShape()),
                          capsule->getWorldTransform(), contact)) {
        // Leaves early only while there is no manifold. Once one exists, the code must go on to
        // the refresh below so that old points can expire as the bodies separate.
        if (manifold_ == nullptr && contact.distance > BreakingThreshold(body0, body1)) return;
        result->setPersistentManifold(Manifold(body0, body1));
        AddContact(contact, hullFirst, *result);
    } else {
        // GJK gets its manifold even when the pair turns out to be apart, since its cutoff depends
        // on it.
        result->setPersistentManifold(Manifold(body0, body1));
        ConvexContactByGjk(*body0, *body1, info, *result);
    }
    // Refreshing drops stored points that have drifted out of range. A manifold that was handed in
    // is not refreshed here.
    if (ownManifold_) result->refreshContactPoints();
}

btCollisionAlgorithm* HexCapsuleAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
    void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(HexCapsuleAlgorithm));
    // Built in place in memory from the dispatcher, which also takes that memory back.
    return new (memory) HexCapsuleAlgorithm(ci.m_manifold, ci, body0, body1);
}

// The stack is borrowed from the create function and shared by the algorithms it makes. It must
// outlive them, and two of them must not walk a tree at the same time.
TileGroupCapsuleAlgorithm::TileGroupCapsuleAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                                     const btCollisionObjectWrapper* body0,
                                                     const btCollisionObjectWrapper* body1,
                                                     btAlignedObjectArray<const btDbvtNode*>* stack)
    : btActivatingCollisionAlgorithm(ci, body0, body1), stack_(stack) {}

TileGroupCapsuleAlgorithm::~TileGroupCapsuleAlgorithm() {
    if (manifold_ != nullptr) m_dispatcher->releaseManifold(manifold_);
}

void TileGroupCapsuleAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                                 const btCollisionObjectWrapper* body1,
                                                 const btDispatcherInfo& info, btManifoldResult* result) {
    const bool groupFirst = body0->getCollisionShape()->isCompound();
    const btCollisionObjectWrapper* group = groupFirst ? body0 : body1;
    const btCollisionObjectWrapper* other = groupFirst ? body1 : body0;
    const auto& compound = *static_cast<const btCompoundShape*>(group->getCollisionShape());
    const auto& capsule = *static_cast<const btCapsuleShape*>(other->getCollisionShape());
    const btDbvt* tree = compound.getDynamicAabbTree();
    if (tree == nullptr || tree->m_root == nullptr) return;
    // Negative means not yet computed; the value is worked out on the first call with a tree and
    // then kept for this pair.
    if (threshold_ < 0.0f)
        threshold_ = NewManifoldBreakingThreshold(*m_dispatcher, *body0->getCollisionObject(),
                                                  *body1->getCollisionObject());

    // The tiles whose boxes meet the capsule's, in the group's space.
    const btTransform& groupPose = group->getWorldTransform();
    btVector3 lo, hi;
    // Placing the capsule relative to the group puts its box in the space the child tree is stored
    // in.
    capsule.getAabb(groupPose.inverseTimes(other->getWorldTransform()), lo, hi);
    ChildHits hits;
    tree->collideTVNoStackAlloc(tree->m_root, btDbvtVolume::FromMM(lo, hi), *stack_, hits);

    // Kept so that the result can be pointed back at the group after each tile.
    const btCollisionObjectWrapper* groupWrap = groupFirst ? result->getBody0Wrap() : result->getBody1Wrap();
    for (int h = 0; h < hits.count; ++h) {
        const int index = hits.child[h];
        const btCollisionShape* shape = compound.getChildShape(index);
        const btTransform pose = groupPose * compound.getChildTransform(index);
        const HexPrismShape* prism = HexPrismShape::Of(shape);
        HexCapsuleContact contact{};
        const bool closed =
            prism != nullptr && HexCapsuleClosest(*prism, pose, capsule, other->getWorldTransform(), contact);
        // A tile out of reach adds no point and does not cause a manifold to be made, yet it
        // remains in the hits, so its older points are left for the refresh to judge.
        if (closed && contact.distance > threshold_) continue;
        // The GJK path casts to a convex shape, so any other child has to be skipped.
        if (!closed && !shape->isConvex()) continue;
        if (manifold_ == nullptr)
            manifold_ =
                m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
        result->setPersistentManifold(manifold_);
        // The tile as the contact sees it: its shape and pose, under the group's object.
        const btCollisionObjectWrapper tile(group, shape, group->getCollisionObject(), pose, -1, index);
        if (groupFirst) {
            result->setBody0Wrap(&tile);
            // New points are stamped with this index, which the clean-up below reads to tell which
            // tile a point belongs to.
            result->setShapeIdentifiersA(-1, index);
        } else {
            result->setBody1Wrap(&tile);
            result->setShapeIdentifiersB(-1, index);
        }
        if (closed)
            AddContact(contact, groupFirst, *result);
        else
            ConvexContactByGjk(groupFirst ? tile : *other, groupFirst ? *other : tile, info, *result);
        // The tile wrapper is a local of this pass, so the result must not keep pointing at it.
        if (groupFirst)
            result->setBody0Wrap(groupWrap);
        else
            result->setBody1Wrap(groupWrap);
    }
    if (manifold_ == nullptr) return;
    // Skipped after an overflow, because a point's tile may be among the hits that were not
    // recorded.
    if (!hits.overflow)
        for (int p = manifold_->getNumContacts(); p-- > 0;) {
            // Removal moves the last point into the freed slot. Counting down means that point has
            // already been checked: removing slot 1 of 3 brings in slot 2.
            const btManifoldPoint& point = manifold_->getContactPoint(p);
            if (!hits.Has(groupFirst ? point.m_index0 : point.m_index1)) manifold_->removeContactPoint(p);
        }
    // Set again because the loop may have added nothing this time, and the refresh works on the
    // result's current manifold.
    result->setPersistentManifold(manifold_);
    result->refreshContactPoints();
}

btCollisionAlgorithm* TileGroupCapsuleAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
    const bool groupFirst = body0->getCollisionShape()->isCompound();
    const btCollisionObjectWrapper* group = groupFirst ? body0 : body1;
    const btCollisionObjectWrapper* other = groupFirst ? body1 : body0;
    // An untagged compound or a capsule without contact response goes to the fallback, which must
    // be set before the first such pair arrives.
    if (group->getCollisionShape()->getUserIndex() != kGroupTag ||
        !other->getCollisionObject()->hasContactResponse())
        return fallback->CreateCollisionAlgorithm(ci, body0, body1);
    void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(TileGroupCapsuleAlgorithm));
    return new (memory) TileGroupCapsuleAlgorithm(ci, body0, body1, &stack);
}

}  // namespace engine::detail
