#include "engine/physics/bullet/bullet_world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/math/math.h"
#include "engine/physics/bullet/bullet_allocator.h"
#include "engine/physics/bullet/hex_capsule_contact.h"
#include "engine/physics/bullet/kept_box_broadphase.h"
#include "engine/physics/bullet/shape_queries.h"

namespace engine::detail {

namespace {

// Broadphase groups. Static things never pair with static things, kinematic bodies never with
// static colliders, and triggers that no body carries pair only with bodies and their triggers.
constexpr int kGroupStatic = 1 << 6;
constexpr int kGroupDynamic = 1 << 7;
constexpr int kGroupKinematic = 1 << 8;
constexpr int kGroupTriggerStatic = 1 << 9;
constexpr int kGroupTriggerBody = 1 << 10;
constexpr int kMaskStatic = kGroupDynamic | kGroupTriggerBody;
constexpr int kMaskDynamic =
    kGroupStatic | kGroupDynamic | kGroupKinematic | kGroupTriggerStatic | kGroupTriggerBody;
constexpr int kMaskKinematic = kGroupDynamic | kGroupTriggerStatic | kGroupTriggerBody;
constexpr int kMaskTriggerStatic = kGroupDynamic | kGroupKinematic | kGroupTriggerBody;
constexpr int kMaskTriggerBody = kMaskDynamic;
// How much wider than a moving proxy's fat box the box whose resting proxies it keeps is.
constexpr btScalar kKeptBoxMargin = 0.5f;

constexpr btScalar kFriction = 0.6f;
constexpr btScalar kDefaultMargin = 0.04f;
constexpr float kCos30 = 0.8660254f;

btVector3 ToBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
Quaternion FromBt(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}

// Changes whenever the local pose of any transform from `t` up to (not including) `stopAt` changes,
// or that chain of parents changes. Built from the root down, so a parent's value can be reused for
// all its children.
constexpr std::uint64_t kStampSeed = 1469598103934665603ull;

std::uint64_t MixStamp(std::uint64_t parent, const Transform* t) {
    std::uint64_t h = (parent ^ t->localVersion()) * 1099511628211ull;
    return (h ^ static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(t))) * 1099511628211ull;
}

// Changes when the chain of parents above `t` changes (not when they move).
std::uint64_t StructureStamp(const Transform* t) {
    std::uint64_t h = kStampSeed;
    for (; t != nullptr; t = t->parent())
        h = (h ^ static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(t))) * 1099511628211ull;
    return h;
}

std::uint64_t ChainStamp(const Transform* t, const Transform* stopAt) {
    if (t == nullptr || t == stopAt) return kStampSeed;
    return MixStamp(ChainStamp(t->parent(), stopAt), t);
}

// Contacts this close below a tile's top are taken as contacts with the top. Tiles meet side to side;
// without this a body sliding across a seam catches on the rounded rim of the next tile, which
// pushes it back and up.
constexpr btScalar kTileRimBand = 0.05f;

// The tile a wrapper stands for, or nullptr: a child of a tile group (the wrapper carries the
// child's shape and world pose), or a flat-topped static collider of its own.
const ColliderData* FlatTileOf(const btCollisionObjectWrapper* w) {
    const btCollisionObject* o = w->getCollisionObject();
    const int kind = o->getUserIndex();
    const ColliderData* c = nullptr;
    if (kind == kKindTileGroup) {
        c = static_cast<const ColliderData*>(w->getCollisionShape()->getUserPointer());
    } else if (kind == kKindStatic) {
        c = static_cast<const ColliderData*>(o->getUserPointer());
    }
    return c != nullptr && c->flatTop ? c : nullptr;
}

bool FlattenTileRimContact(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) {
    const ColliderData* tile0 = FlatTileOf(w0);
    const ColliderData* tile1 = FlatTileOf(w1);
    const bool tileIsA = tile0 != nullptr, tileIsB = tile1 != nullptr;
    if (tileIsA == tileIsB) return false;
    const btCollisionObjectWrapper* tile = tileIsB ? w1 : w0;
    // Sensors see the tile as it is.
    if (!(tileIsB ? w0 : w1)->getCollisionObject()->hasContactResponse()) return false;
    const btTransform& pose = tile->getWorldTransform();
    if (pose.getBasis().getColumn(1).y() < 0.999f) return false;
    const btScalar top = pose.getOrigin().y() + (tileIsB ? tile1 : tile0)->halfHeight;
    btVector3& onTile = tileIsB ? cp.m_positionWorldOnB : cp.m_positionWorldOnA;
    const btVector3 towardBody = tileIsB ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    if (onTile.y() < top - kTileRimBand || towardBody.y() <= 0.0f || towardBody.y() > 0.9999f) return false;
    onTile.setY(top);
    cp.m_normalWorldOnB = tileIsB ? btVector3(0, 1, 0) : btVector3(0, -1, 0);
    cp.m_distance1 = (cp.m_positionWorldOnA - cp.m_positionWorldOnB).dot(cp.m_normalWorldOnB);
    // Local points are kept in the collision object's frame, as Bullet keeps them.
    const btTransform& objectPose = tile->getCollisionObject()->getWorldTransform();
    if (tileIsB)
        cp.m_localPointB = objectPose.invXform(onTile);
    else
        cp.m_localPointA = objectPose.invXform(onTile);
    return true;
}

// Tiles are grouped by storey and by square patches of this size on the ground.
constexpr btScalar kTilePatch = 4.0f;
constexpr btScalar kTileStoreyStep = 0.5f;

std::int64_t TileGroupKey(const btVector3& p) {
    const auto cell = [](btScalar v, btScalar size) {
        return static_cast<std::int64_t>(std::floor(v / size)) & 0xFFFFF;
    };
    return (cell(p.y(), kTileStoreyStep) << 40) | (cell(p.x(), kTilePatch) << 20) | cell(p.z(), kTilePatch);
}

Vector3 AbsScale(const Transform& t) {
    return glm::abs(t.lossyScale());
}

std::unique_ptr<btCollisionShape> BuildShape(const ShapeDesc& s) {
    switch (s.kind) {
        case ShapeDesc::Kind::Box: {
            const btVector3 half = ToBt(glm::max(s.size * 0.5f, Vector3(1e-4f)));
            auto box = std::make_unique<btBoxShape>(half);
            const btScalar smallest = std::min({half.x(), half.y(), half.z()});
            box->setMargin(std::min(kDefaultMargin, smallest * 0.9f));
            return box;
        }
        case ShapeDesc::Kind::Sphere:
            return std::make_unique<btSphereShape>(std::max(s.size.x, 1e-4f));
        case ShapeDesc::Kind::Capsule: {
            const btScalar r = std::max(s.size.x, 1e-4f);
            const btScalar straight = std::max(s.size.y - 2.0f * r, 0.0f);
            if (s.direction == 0) return std::make_unique<btCapsuleShapeX>(r, straight);
            if (s.direction == 2) return std::make_unique<btCapsuleShapeZ>(r, straight);
            return std::make_unique<btCapsuleShape>(r, straight);
        }
        case ShapeDesc::Kind::HexPrism: {
            // The margin sits outside the hull: pull the points in by it so that the flat sides
            // and the top are where the tile is.
            const float inner = std::max(s.size.x * kCos30, 1e-3f);
            const float halfHeight = std::max(s.size.y * 0.5f, 1e-3f);
            const float margin = std::min(kDefaultMargin, 0.25f * std::min(inner, halfHeight));
            return std::make_unique<HexPrismShape>(inner - margin, halfHeight - margin, margin);
        }
    }
    return std::make_unique<btSphereShape>(0.5f);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Bullet's world

AwakeDynamicsWorld::AwakeDynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                                       btConstraintSolver* solver, btCollisionConfiguration* config,
                                       const std::vector<BodyData*>& bodies, BulletWorld& owner)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), bodies_(bodies), owner_(owner) {
    // The world owns its island manager and frees it through its virtual destructor.
    m_islandManager->~btSimulationIslandManager();
    btAlignedFree(m_islandManager);
    m_islandManager = new (btAlignedAlloc(sizeof(AwakeIslandManager), 16)) AwakeIslandManager(bodies);
}

AwakeIslandManager::AwakeIslandManager(const std::vector<BodyData*>& bodies) : bodies_(bodies) {
    moving_.reserve(64);
}

void AwakeIslandManager::updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) {
    moving_.clear();
    for (const BodyData* b : bodies_) {
        if (!b->inSim) continue;
        btRigidBody* body = b->body.get();
        if (body->isStaticOrKinematicObject()) {
            body->setCompanionId(-1);
            body->setHitFraction(1.0f);
        } else {
            moving_.push_back(body);
        }
        for (const ColliderData* t : b->triggers) moving_.push_back(t->object.get());
    }
    // Bullet numbers them as it meets them in its list.
    std::sort(moving_.begin(), moving_.end(), [](const btCollisionObject* x, const btCollisionObject* y) {
        return x->getWorldArrayIndex() < y->getWorldArrayIndex();
    });
    int index = 0;
    for (btCollisionObject* o : moving_) {
        o->setIslandTag(index++);
        o->setCompanionId(-1);
        o->setHitFraction(1.0f);
    }
    initUnionFind(index);
    findUnions(dispatcher, world);
}

void AwakeIslandManager::storeIslandActivationState(btCollisionWorld*) {
    int index = 0;
    for (btCollisionObject* o : moving_) {
        o->setIslandTag(getUnionFind().find(index));
        getUnionFind().getElement(index).m_sz = o->getWorldArrayIndex();
        o->setCompanionId(-1);
        ++index;
    }
    for (const BodyData* b : bodies_) {
        if (!b->inSim || !b->body->isStaticOrKinematicObject()) continue;
        b->body->setIslandTag(-1);
        b->body->setCompanionId(-2);
    }
}

void AwakeDynamicsWorld::updateAabbs() {
    for (const BodyData* b : bodies_) {
        if (!b->inSim) continue;
        updateSingleAabb(b->body.get());
        for (const ColliderData* t : b->triggers) updateSingleAabb(t->object.get());
    }
}

void AwakeDynamicsWorld::Shelve(btCollisionObject& obj) {
    // As removeCollisionObject takes an object out of the list, the broadphase left alone.
    const int i = obj.getWorldArrayIndex();
    const int last = m_collisionObjects.size() - 1;
    m_collisionObjects.swap(i, last);
    m_collisionObjects.pop_back();
    if (i < last) m_collisionObjects[i]->setWorldArrayIndex(i);
    obj.setWorldArrayIndex(-1);
}

void AwakeDynamicsWorld::Unshelve(btCollisionObject& obj) {
    obj.setWorldArrayIndex(m_collisionObjects.size());
    m_collisionObjects.push_back(&obj);
}

void AwakeDynamicsWorld::performDiscreteCollisionDetection() {
    updateAabbs();
    computeOverlappingPairs();
    owner_.PlacePairedSensors();
    getDispatcher()->dispatchAllCollisionPairs(m_broadphasePairCache->getOverlappingPairCache(),
                                               getDispatchInfo(), m_dispatcher1);
}

void AwakeDynamicsWorld::saveKinematicState(btScalar timeStep) {
    // A kinematic body has no mass, so Bullet does not count it among its moving bodies.
    for (const BodyData* b : bodies_)
        if (b->inSim && b->body->isKinematicObject()) b->body->saveKinematicState(timeStep);
}

// ---------------------------------------------------------------------------------------------
// World

BulletWorld::BulletWorld() {
    // Before the process's first Bullet object.
    static const bool recycling = [] {
        UseRecyclingBulletAllocator();
        return true;
    }();
    (void)recycling;
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    // Tiles against characters in closed form, and tile groups against them without a child
    // algorithm per tile.
    groupCapsule_.fallback =
        config_->getCollisionAlgorithmCreateFunc(COMPOUND_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE);
    capsuleGroup_.fallback =
        config_->getCollisionAlgorithmCreateFunc(CAPSULE_SHAPE_PROXYTYPE, COMPOUND_SHAPE_PROXYTYPE);
    dispatcher_->registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE,
                                             &groupCapsule_);
    dispatcher_->registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, COMPOUND_SHAPE_PROXYTYPE,
                                             &capsuleGroup_);
    dispatcher_->registerCollisionCreateFunc(CONVEX_HULL_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE,
                                             &hexCapsule_);
    dispatcher_->registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE,
                                             &hexCapsule_);
    // The bodies and the sensors they carry move every step; a character's fat box stays inside
    // a box half a metre wider for a few steps.
    broadphase_ = std::make_unique<KeptBoxBroadphase>(kKeptBoxMargin,
                                                      kGroupDynamic | kGroupKinematic | kGroupTriggerBody);
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics_ = std::make_unique<AwakeDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                     config_.get(), bodies_, *this);
    dynamics_->setGravity(ToBt(gravity_));
    // One function for every world; it only reads the two objects it is given.
    gContactAddedCallback = &FlattenTileRimContact;
    // Static colliders update their bounds themselves when they move.
    dynamics_->setForceUpdateAllAabbs(false);
    // The tree of resting proxies is built as they come and changes little: re-balance one of its
    // leaves a step, not one in a hundred of them.
    broadphase_->m_fupdates = 0;
    pairs_.reserve(64);
    current_.reserve(64);
    merged_.reserve(64);
    events_.reserve(64);
    candidates_.reserve(64);
    moved_.reserve(256);
    syncing_.reserve(256);
}

BulletWorld::~BulletWorld() {
    for (ColliderData* c : colliders_) {
        if (c->watching) c->owner->transform().RemovePoseWatcher(c->owner);
        c->watching = false;
        if (c->parked) dynamics_->Unshelve(*c->object);
        if (c->object && (c->inSim || c->parked)) dynamics_->removeCollisionObject(c->object.get());
        c->parked = false;
        c->inSim = false;
        c->body = nullptr;
        c->world = nullptr;
    }
    for (const auto& g : groups_) {
        dynamics_->removeCollisionObject(g->object.get());
        for (ColliderData* c : g->tiles) {
            if (c == nullptr) continue;
            c->group = nullptr;
            c->groupIndex = -1;
            c->slotKept = false;
        }
    }
    for (BodyData* b : bodies_) {
        if (b->inSim) dynamics_->removeRigidBody(b->body.get());
        b->inSim = false;
        b->children.clear();
        b->triggers.clear();
        b->world = nullptr;
    }
}

void BulletWorld::SetGravity(const Vector3& g) {
    gravity_ = g;
    dynamics_->setGravity(ToBt(g));
    for (BodyData* b : bodies_) UpdateMassAndFlags(*b);
}

int BulletWorld::staticColliderCount() const {
    int n = 0;
    for (const ColliderData* c : colliders_)
        if (c->inSim && c->body == nullptr && !c->asTrigger) ++n;
    return n;
}

int BulletWorld::bodyCount() const {
    int n = 0;
    for (const BodyData* b : bodies_)
        if (b->inSim) ++n;
    return n;
}

// ---------------------------------------------------------------------------------------------
// Colliders

void BulletWorld::AttachCollider(Collider& collider) {
    auto data = std::make_unique<ColliderData>();
    data->owner = &collider;
    data->transform = &collider.transform();
    data->world = this;
    data->id = collider.GetInstanceID();
    data->order = ++attached_;
    colliders_.push_back(data.get());
    collider.data_ = std::move(data);
    Refresh(*collider.data_, true);
}

void BulletWorld::RefreshCollider(Collider& collider) {
    if (collider.data_) Refresh(*collider.data_, false);
}

void BulletWorld::DetachCollider(Collider& collider) {
    ColliderData* c = collider.data_.get();
    if (c == nullptr || c->destroying) return;
    c->destroying = true;
    Remove(*c);
    if (c->slotKept) FreeKeptSlot(*c);
    RemoveObjectForGood(*c);
    LeavePairs(*c, true);
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end());
    if (c->moved) moved_.erase(std::remove(moved_.begin(), moved_.end(), c), moved_.end());
    c->moved = false;
    c->world = nullptr;
}

void BulletWorld::ColliderMoved(ColliderData& c) {
    // Sensors carried by a body follow it every step anyway; a collider out of the simulation is
    // placed where it is when it comes back.
    if (c.moved || !c.inSim || c.body != nullptr) return;
    c.moved = true;
    moved_.push_back(&c);
}

BodyData* BulletWorld::ResolveBody(const ColliderData& c) const {
    // The nearest attached body on the collider's object or a parent. Bodies are few (characters)
    // and tiles sit a few levels deep, so comparing objects beats asking every object up the chain
    // for its components.
    if (bodies_.empty()) return nullptr;
    for (const Transform* t = &c.owner->transform(); t != nullptr; t = t->parent()) {
        const GameObject* go = &t->gameObject();
        for (BodyData* b : bodies_)
            if (&b->owner->gameObject() == go) return b->destroying || b->world != this ? nullptr : b;
    }
    return nullptr;
}

std::uint64_t BulletWorld::ColliderStamp(const ColliderData& c) const {
    if (c.body != nullptr && !c.asTrigger) return ChainStamp(c.transform, &c.body->owner->transform());
    return c.transform->worldVersion();
}

btTransform BulletWorld::ColliderPose(const ColliderData& c) const {
    const Transform& t = c.owner->transform();
    // Transform::TransformPoint of the centre, its first step here: what the parent chain makes of
    // that point is kept while the point and the chain stay as they were (a coin turning about its
    // centre, a tile moving on a storey that stands still).
    const Vector3 inner = t.localPosition() + t.localRotation() * (t.localScale() * c.owner->center());
    Vector3 point = inner;
    if (const Transform* parent = t.parent()) {
        const std::uint64_t version = parent->worldVersion();
        if (parent != c.pointParent || version != c.pointParentVersion ||
            !vec::SameBits(inner, c.pointInner)) {
            c.pointParent = parent;
            c.pointParentVersion = version;
            c.pointInner = inner;
            c.point = parent->TransformPoint(inner);
        }
        point = c.point;
    }
    return btTransform(ToBt(t.rotation()), ToBt(point));
}

std::unique_ptr<btCollisionShape> BulletWorld::EnsureShape(ColliderData& c, const Vector3& scale) {
    const ShapeDesc desc = c.owner->Describe();
    if (!c.shapeDirty && c.shape && scale == c.builtScale && desc.kind == c.builtDesc.kind &&
        desc.size == c.builtDesc.size && desc.direction == c.builtDesc.direction)
        return nullptr;
    std::unique_ptr<btCollisionShape> old = std::move(c.shape);
    const ShapeDesc scaled = ScaledShape(desc, scale);
    c.shape = BuildShape(scaled);
    c.shape->setUserPointer(&c);
    c.turnCovered = false;
    c.flatTop = desc.kind == ShapeDesc::Kind::HexPrism;
    c.halfHeight = scaled.size.y * 0.5f;
    c.builtDesc = desc;
    c.builtScale = scale;
    c.shapeDirty = false;
    return old;
}

void BulletWorld::Refresh(ColliderData& c, bool poseChanged) {
    GameObject& go = c.owner->gameObject();
    const bool wanted = !c.destroying && c.owner->enabled() && go.activeInHierarchy();
    BodyData* body = wanted ? ResolveBody(c) : nullptr;
    const bool trigger = c.owner->isTrigger();
    if (c.inSim && (!wanted || body != c.body || trigger != c.asTrigger)) {
        // Leaving (switched off, or carried by another body, or turned into a sensor): its scale
        // and shape do not matter any more.
        Remove(c);
        LeavePairs(c, false);
    } else if (c.inSim) {
        const Vector3 scale = AbsScale(c.owner->transform());
        const ShapeDesc desc = c.owner->Describe();
        const bool reshape = c.shapeDirty || scale != c.builtScale || desc.size != c.builtDesc.size ||
                             desc.direction != c.builtDesc.direction;
        if (reshape || poseChanged) {
            // Same place in the simulation: rebuild the shape or move it, keeping its contacts.
            std::unique_ptr<btCollisionShape> replaced;
            if (reshape) replaced = EnsureShape(c, scale);
            if (c.body != nullptr && !c.asTrigger) {
                RebuildCompound(*c.body);
            } else if (c.group != nullptr) {
                if (reshape) {
                    RemoveTile(c);
                    InsertTile(c);
                } else {
                    MoveTile(c);
                }
            } else {
                btCollisionObject* obj = c.object.get();
                if (reshape) {
                    obj->setCollisionShape(c.shape.get());
                    broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(obj->getBroadphaseHandle(),
                                                                                dispatcher_.get());
                }
                obj->setWorldTransform(ColliderPose(c));
                dynamics_->updateSingleAabb(obj);
                c.turnCovered = false;
                c.posePending = false;
            }
            c.stamp = ColliderStamp(c);
            return;
        }
    }
    if (wanted && !c.inSim) Insert(c, body, trigger);
}

void BulletWorld::Insert(ColliderData& c, BodyData* body, bool trigger) {
    std::unique_ptr<btCollisionShape> replaced = EnsureShape(c, AbsScale(c.owner->transform()));
    if (c.parked && (replaced || body != nullptr || trigger != c.asTrigger)) RemoveObjectForGood(c);
    // The slot it kept holds the shape it had: freed unless the tile takes it again as it was.
    if (c.slotKept && (replaced || body != nullptr || trigger || !c.flatTop)) FreeKeptSlot(c);
    c.body = body;
    c.asTrigger = trigger;
    c.inSim = true;
    if (body == nullptr) {
        c.owner->transform().AddPoseWatcher(c.owner);
        c.watching = true;
    }
    if (!trigger && body != nullptr) {
        body->children.push_back(&c);
        RebuildCompound(*body);
    } else if (!trigger && c.flatTop) {
        InsertTile(c);
    } else {
        if (!c.object) c.object = std::make_unique<btCollisionObject>();
        btCollisionObject* obj = c.object.get();
        obj->setCollisionShape(c.shape.get());
        obj->setUserPointer(&c);
        obj->setUserIndex(trigger ? kKindTrigger : kKindStatic);
        obj->setFriction(kFriction);
        obj->setRestitution(0.0f);
        obj->setWorldTransform(ColliderPose(c));
        obj->setInterpolationWorldTransform(obj->getWorldTransform());
        c.turnCovered = false;
        c.posePending = false;
        int flags = 0, group = 0, mask = 0;
        if (trigger) {
            flags = btCollisionObject::CF_NO_CONTACT_RESPONSE;
            if (body == nullptr) flags |= btCollisionObject::CF_STATIC_OBJECT;
            group = body != nullptr ? kGroupTriggerBody : kGroupTriggerStatic;
            mask = body != nullptr ? kMaskTriggerBody : kMaskTriggerStatic;
        } else {
            flags = btCollisionObject::CF_STATIC_OBJECT;
            if (c.flatTop) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
            group = kGroupStatic;
            mask = kMaskStatic;
        }
        obj->setCollisionFlags(flags);
        // Out of the island pass unless a body carries it (AwakeIslandManager).
        obj->setIslandTag(-1);
        obj->setCompanionId(-2);
        // Things that never move by themselves stay out of the per-step bounds update.
        obj->forceActivationState(body != nullptr ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        if (c.parked)
            Unpark(c, group, mask);
        else
            dynamics_->addCollisionObject(obj, group, mask);
        if (trigger && body != nullptr) body->triggers.push_back(&c);
    }
    c.stamp = ColliderStamp(c);
    c.structure = StructureStamp(c.transform);
}

void BulletWorld::Remove(ColliderData& c) {
    if (!c.inSim) return;
    c.inSim = false;
    c.turnCovered = false;
    c.posePending = false;
    if (c.watching) {
        c.owner->transform().RemovePoseWatcher(c.owner);
        c.watching = false;
    }
    BodyData* body = c.body;
    c.body = nullptr;
    if (!c.asTrigger && body != nullptr) {
        body->children.erase(std::remove(body->children.begin(), body->children.end(), &c),
                             body->children.end());
        RebuildCompound(*body);
        return;
    }
    if (c.group != nullptr) {
        if (c.destroying)
            RemoveTile(c);
        else
            LeaveTile(c);
        return;
    }
    if (body != nullptr) {
        body->triggers.erase(std::remove(body->triggers.begin(), body->triggers.end(), &c),
                             body->triggers.end());
        dynamics_->removeCollisionObject(c.object.get());
        return;
    }
    // Parked: no filter bit matches it, and it has no pairs left.
    btBroadphaseProxy* proxy = c.object->getBroadphaseHandle();
    proxy->m_collisionFilterGroup = 0;
    proxy->m_collisionFilterMask = 0;
    broadphase_->getOverlappingPairCache()->removeOverlappingPairsContainingProxy(proxy, dispatcher_.get());
    dynamics_->Shelve(*c.object);
    c.parked = true;
}

void BulletWorld::Unpark(ColliderData& c, int group, int mask) {
    btCollisionObject* obj = c.object.get();
    btBroadphaseProxy* proxy = obj->getBroadphaseHandle();
    proxy->m_collisionFilterGroup = group;
    proxy->m_collisionFilterMask = mask;
    dynamics_->Unshelve(*obj);
    c.parked = false;
    // A resting object pairs only with bodies and the sensors they carry (its filter), and
    // PairWithBodies pairs it with those it overlaps now: the broadphase's own search of both its
    // trees for partners (every resting tile group and parked pickup near it) is left out.
    broadphase_->m_deferedcollide = true;
    dynamics_->updateSingleAabb(obj);
    broadphase_->m_deferedcollide = false;
    PairWithBodies(*obj);
}

void BulletWorld::PairWithBodies(btCollisionObject& obj) {
    // The broadphase pairs a resting proxy only when something moves; pair it with the bodies
    // and sensors that overlap it now, as adding it would.
    btBroadphaseProxy* proxy = obj.getBroadphaseHandle();
    btOverlappingPairCache* cache = broadphase_->getOverlappingPairCache();
    auto pairWith = [&](btCollisionObject* other) {
        btBroadphaseProxy* p = other->getBroadphaseHandle();
        if (p != nullptr &&
            TestAabbAgainstAabb2(proxy->m_aabbMin, proxy->m_aabbMax, p->m_aabbMin, p->m_aabbMax))
            cache->addOverlappingPair(proxy, p);
    };
    for (BodyData* b : bodies_) {
        if (!b->inSim) continue;
        pairWith(b->body.get());
        for (ColliderData* t : b->triggers) pairWith(t->object.get());
    }
}

// ---------------------------------------------------------------------------------------------
// Tile groups

TileGroup& BulletWorld::GroupAt(const btVector3& point) {
    const std::int64_t key = TileGroupKey(point);
    // Tiles are laid storey by storey, row by row: most follow one of the same patch.
    if (lastGroup_ != nullptr && lastGroup_->key == key) return *lastGroup_;
    auto found = groupByKey_.find(key);
    if (found != groupByKey_.end()) {
        lastGroup_ = found->second;
        return *lastGroup_;
    }
    auto g = std::make_unique<TileGroup>();
    g->key = key;
    g->compound = std::make_unique<TileCompound>();
    g->compound->setUserIndex(TileGroupCapsuleAlgorithm::kGroupTag);
    g->object = std::make_unique<btCollisionObject>();
    btCollisionObject* obj = g->object.get();
    obj->setCollisionShape(g->compound.get());
    obj->setUserPointer(g.get());
    obj->setUserIndex(kKindTileGroup);
    obj->setFriction(kFriction);
    obj->setRestitution(0.0f);
    obj->setWorldTransform(btTransform::getIdentity());
    obj->setInterpolationWorldTransform(obj->getWorldTransform());
    obj->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                           btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    obj->forceActivationState(ISLAND_SLEEPING);
    // Empty, it waits parked: no filter bit matches it until its first tile arrives.
    dynamics_->addCollisionObject(obj, 0, 0);
    TileGroup& group = *g;
    groupByKey_.emplace(key, g.get());
    lastGroup_ = g.get();
    groups_.push_back(std::move(g));
    return group;
}

namespace {
// Where free slots of tile groups wait: far below any level, out of every body's reach.
const btTransform kFreeSlotPose(btQuaternion::getIdentity(), btVector3(0.0f, -1.0e5f, 0.0f));
}  // namespace

namespace {
// The same pose, to the bit as far as the tree and the contacts are concerned.
bool SamePose(const btTransform& a, const btTransform& b) {
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            if (!math::SameBits(a.getBasis()[row][col], b.getBasis()[row][col])) return false;
    for (int axis = 0; axis < 3; ++axis)
        if (!math::SameBits(a.getOrigin()[axis], b.getOrigin()[axis])) return false;
    return true;
}

void HoldShape(btCompoundShapeChild& child, btCollisionShape& shape) {
    child.m_childShape = &shape;
    child.m_childShapeType = shape.getShapeType();
    child.m_childMargin = shape.getMargin();
}
}  // namespace

void BulletWorld::InsertTile(ColliderData& c) {
    const btTransform pose = ColliderPose(c);
    TileGroup& g = GroupAt(pose.getOrigin());
    if (c.slotKept && c.group == &g) {
        // Back before its group was brought up to date: it takes its slot again, and where it
        // stands as it stood with the same shape, nothing in the group moves.
        c.slotKept = false;
        const int slot = c.groupIndex;
        btCompoundShapeChild& child = g.compound->getChildList()[slot];
        if (child.m_childShape != c.shape.get() || !SamePose(child.m_transform, pose)) {
            HoldShape(child, *c.shape);
            PlaceChild(g, slot, pose);
        }
    } else {
        if (c.slotKept) FreeKeptSlot(c);
        // Without a free slot, one kept for a tile that has not come back is freed rather than the
        // group grown (a load of another level lays other tiles in the same patches).
        while (g.freeSlots.empty() && !g.keptSlots.empty()) {
            const int kept = g.keptSlots.back();
            g.keptSlots.pop_back();
            FreeKeptSlotAt(g, kept);
        }
        int slot = 0;
        if (!g.freeSlots.empty()) {
            slot = g.freeSlots.back();
            g.freeSlots.pop_back();
            // Same kind of shape as the placeholder: the compound's cached child algorithm still fits.
            HoldShape(g.compound->getChildList()[slot], *c.shape);
            PlaceChild(g, slot, pose);
            g.tiles[static_cast<std::size_t>(slot)] = &c;
        } else {
            slot = g.compound->getNumChildShapes();
            UpdateTree(g);  // the new child joins the tree after the moves before it
            g.compound->addChildShape(pose, c.shape.get());
            g.tiles.push_back(&c);
            g.placed = true;
            // Room for every slot to be freed or kept, and for two moves of each, before the group
            // is next brought up to date: tiles dropping in play and a level load taking them back
            // then never grow these lists (they grow with the group, as its tile list does).
            const std::size_t room = g.tiles.capacity();
            g.freeSlots.reserve(room);
            g.keptSlots.reserve(room);
            g.movedBoxes.reserve(2 * room);
        }
        c.group = &g;
        c.groupIndex = slot;
    }
    ++g.standing;
    if (!g.dirty) dirtyGroups_.push_back(&g);
    g.dirty = true;
}

void BulletWorld::LeaveTile(ColliderData& c) {
    TileGroup& g = *c.group;
    c.slotKept = true;
    g.keptSlots.push_back(c.groupIndex);
    --g.standing;
    if (!g.dirty) dirtyGroups_.push_back(&g);
    g.dirty = true;
}

void BulletWorld::RemoveTile(ColliderData& c) {
    LeaveTile(c);
    FreeKeptSlot(c);
}

void BulletWorld::FreeKeptSlot(ColliderData& c) {
    TileGroup& g = *c.group;
    const int slot = c.groupIndex;
    if (!freeSlotShape_) {
        freeSlotShape_ = std::make_unique<btConvexHullShape>();
        freeSlotShape_->addPoint(btVector3(0, 0, 0));
    }
    // The slot must never point at a shape that may go away with its collider.
    HoldShape(g.compound->getChildList()[slot], *freeSlotShape_);
    PlaceChild(g, slot, kFreeSlotPose);
    g.tiles[static_cast<std::size_t>(slot)] = nullptr;
    g.freeSlots.push_back(slot);
    c.group = nullptr;
    c.groupIndex = -1;
    c.slotKept = false;
    if (!g.dirty) dirtyGroups_.push_back(&g);
    g.dirty = true;
}

void BulletWorld::FreeKeptSlotAt(TileGroup& g, int slot) {
    ColliderData* owner = g.tiles[static_cast<std::size_t>(slot)];
    if (owner != nullptr && owner->slotKept) FreeKeptSlot(*owner);
}

void BulletWorld::FreeKeptSlots(TileGroup& g) {
    for (const int slot : g.keptSlots) FreeKeptSlotAt(g, slot);
    g.keptSlots.clear();
}

void BulletWorld::MoveTile(ColliderData& c) {
    const btTransform pose = ColliderPose(c);
    if (TileGroupKey(pose.getOrigin()) != c.group->key) {
        RemoveTile(c);
        InsertTile(c);
        return;
    }
    TileGroup& g = *c.group;
    // Written again where it stands (a tile laid again in place): nothing moves.
    if (SamePose(g.compound->getChildList()[c.groupIndex].m_transform, pose)) return;
    PlaceChild(g, c.groupIndex, pose);
    if (!g.dirty) dirtyGroups_.push_back(&g);
    g.dirty = true;
}

void BulletWorld::PlaceChild(TileGroup& g, int slot, const btTransform& pose) {
    // What btCompoundShape::updateChildTransform does, with the tree's part kept for UpdateTree.
    btCompoundShapeChild& child = g.compound->getChildList()[slot];
    child.m_transform = pose;
    g.placed = true;
    btVector3 lo, hi;
    child.m_childShape->getAabb(pose, lo, hi);
    g.movedBoxes.emplace_back(slot, btDbvtVolume::FromMM(lo, hi));
}

void BulletWorld::UpdateTree(TileGroup& g) {
    if (g.movedBoxes.empty()) return;
    btDbvt* tree = g.compound->getDynamicAabbTree();
    btCompoundShapeChild* children = &g.compound->getChildList()[0];
    if (g.movedBoxes.size() <= static_cast<std::size_t>(g.compound->getNumChildShapes())) {
        for (auto& [slot, box] : g.movedBoxes) tree->update(children[slot].m_node, box);
    } else {
        // Splits of at most this many leaves are paired bottom-up, larger ones halved by their
        // widest spread.
        constexpr int kBottomUpLeaves = 8;
        for (const auto& [slot, box] : g.movedBoxes) children[slot].m_node->volume = box;
        tree->optimizeTopDown(kBottomUpLeaves);
    }
    g.movedBoxes.clear();
}

void BulletWorld::UpdateTileTrees() {
    for (TileGroup* g : dirtyGroups_) {
        FreeKeptSlots(*g);
        UpdateTree(*g);
    }
}

void BulletWorld::FlushTileGroups() {
    for (TileGroup* g : dirtyGroups_) {
        FreeKeptSlots(*g);  // while it is marked changed, so the list being walked stays as it is
        g->dirty = false;
        UpdateTree(*g);
        btCollisionObject* obj = g->object.get();
        btBroadphaseProxy* proxy = obj->getBroadphaseHandle();
        if (g->standing == 0) {
            if (g->parked) continue;
            proxy->m_collisionFilterGroup = 0;
            proxy->m_collisionFilterMask = 0;
            broadphase_->getOverlappingPairCache()->removeOverlappingPairsContainingProxy(proxy,
                                                                                          dispatcher_.get());
            g->parked = true;
            continue;
        }
        // Every tile that left came back to its place: the bounds stay.
        if (!g->placed && !g->parked) continue;
        g->placed = false;
        // The bounds of the standing tiles only (free slots wait far below).
        btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
        btVector3 hi = -lo;
        for (std::size_t i = 0; i < g->tiles.size(); ++i) {
            if (g->tiles[i] == nullptr) continue;
            const int slot = static_cast<int>(i);
            btVector3 childLo, childHi;
            g->compound->getChildShape(slot)->getAabb(g->compound->getChildTransform(slot), childLo, childHi);
            lo.setMin(childLo);
            hi.setMax(childHi);
        }
        g->compound->SetBounds(lo, hi);
        UpdateStaticBounds(*obj);
        if (g->parked) {
            proxy->m_collisionFilterGroup = kGroupStatic;
            proxy->m_collisionFilterMask = kMaskStatic;
            g->parked = false;
            PairWithBodies(*obj);
        }
    }
    dirtyGroups_.clear();
}

void BulletWorld::UpdateStaticBounds(btCollisionObject& obj) {
    btBroadphaseProxy* proxy = obj.getBroadphaseHandle();
    if (proxy == nullptr) return;
    btVector3 lo, hi;
    obj.getCollisionShape()->getAabb(obj.getWorldTransform(), lo, hi);
    // As Bullet widens them, for contacts about to begin.
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold,
                              gContactBreakingThreshold);
    lo -= threshold;
    hi += threshold;
    if (lo.x() >= proxy->m_aabbMin.x() && lo.y() >= proxy->m_aabbMin.y() && lo.z() >= proxy->m_aabbMin.z() &&
        hi.x() <= proxy->m_aabbMax.x() && hi.y() <= proxy->m_aabbMax.y() && hi.z() <= proxy->m_aabbMax.z())
        return;
    // A quarter of its size to spare on every side: a box turning about its centre stays inside.
    const btVector3 room = (hi - lo) * 0.25f;
    broadphase_->setAabb(proxy, lo - room, hi + room, dispatcher_.get());
}

namespace {

// A turn about the vertical only: the vertical axis and the vertical row are exactly upright, so a
// box's height in its bounds is its own height.
bool TurnsAboutVertical(const btMatrix3x3& m) {
    return m[0][1] == 0.0f && m[2][1] == 0.0f && m[1][0] == 0.0f && m[1][2] == 0.0f && m[1][1] == 1.0f;
}

// Whether bounds [lo, hi] hold the box centred at `origin` however it is turned about the vertical,
// as the broadphase is given them (widened by the contact threshold).
bool CoversEveryTurn(const btBoxShape& box, const btVector3& origin, const btVector3& lo,
                     const btVector3& hi) {
    const btVector3 half = box.getHalfExtentsWithMargin();
    // Every corner keeps its distance from the axis; a little more than it for the rounding of the
    // turned bounds.
    const btScalar across = std::sqrt(half.x() * half.x() + half.z() * half.z()) * 1.001f + 1e-4f;
    const btScalar up = half.y() * 1.001f + 1e-4f;
    const btVector3 reach =
        btVector3(across, up, across) +
        btVector3(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    const btVector3 need = origin - reach, needHi = origin + reach;
    return lo.x() <= need.x() && lo.y() <= need.y() && lo.z() <= need.z() && hi.x() >= needHi.x() &&
           hi.y() >= needHi.y() && hi.z() >= needHi.z();
}

}  // namespace

bool BulletWorld::OnlyTurned(const ColliderData& c) {
    const Transform& t = *c.transform;
    const Quaternion& q = t.localRotation();
    if (q.x != 0.0f || q.z != 0.0f || t.parent() != c.turnParent) return false;
    if (c.turnParent != nullptr && c.turnParent->worldVersion() != c.turnParentVersion) return false;
    return vec::SameBits(t.localPosition(), c.turnPosition) && vec::SameBits(t.localScale(), c.turnScale) &&
           vec::SameBits(c.owner->center(), c.turnCentre);
}

void BulletWorld::MoveStaticObject(ColliderData& c) {
    btCollisionObject& obj = *c.object;
    if (c.turnCovered && OnlyTurned(c)) {
        // Within its bounds, as the full check would find. Its centre stays where it was: the turn
        // about the vertical leaves a centre on the vertical through its position in place.
        if (c.asTrigger)
            c.posePending = true;
        else
            obj.setWorldTransform(ColliderPose(c));
        return;
    }
    c.posePending = false;
    obj.setWorldTransform(ColliderPose(c));
    UpdateStaticBounds(obj);
    const btBroadphaseProxy* proxy = obj.getBroadphaseHandle();
    const btTransform& pose = obj.getWorldTransform();
    const Transform& t = *c.transform;
    const Transform* parent = t.parent();
    const Quaternion parentTurn = parent != nullptr ? parent->rotation() : Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
    const Vector3 centre = c.owner->center();
    // Every turn of its own about the vertical is then a turn of the whole about it.
    const bool upright = parentTurn.x == 0.0f && parentTurn.z == 0.0f && centre.x == 0.0f && centre.z == 0.0f;
    c.turnCovered = proxy != nullptr && upright &&
                    obj.getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE &&
                    TurnsAboutVertical(pose.getBasis()) &&
                    CoversEveryTurn(*static_cast<const btBoxShape*>(obj.getCollisionShape()),
                                    pose.getOrigin(), proxy->m_aabbMin, proxy->m_aabbMax);
    if (!c.turnCovered) return;
    c.turnParent = parent;
    c.turnParentVersion = parent != nullptr ? parent->worldVersion() : 0;
    c.turnPosition = t.localPosition();
    c.turnScale = t.localScale();
    c.turnCentre = centre;
}

void BulletWorld::PlacePairedSensors() {
    btBroadphasePairArray& pairs = broadphase_->getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        for (const btBroadphaseProxy* proxy : {pairs[i].m_pProxy0, pairs[i].m_pProxy1}) {
            auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (obj->getUserIndex() != kKindTrigger) continue;
            auto* c = static_cast<ColliderData*>(obj->getUserPointer());
            if (!c->posePending) continue;
            c->posePending = false;
            obj->setWorldTransform(ColliderPose(*c));
        }
    }
}

void BulletWorld::RemoveObjectForGood(ColliderData& c) {
    if (!c.parked) return;
    dynamics_->Unshelve(*c.object);
    dynamics_->removeCollisionObject(c.object.get());
    c.parked = false;
}

void BulletWorld::SyncColliders() {
    // Sensors carried by a body follow it every step.
    for (BodyData* b : bodies_) {
        if (!b->inSim) continue;
        for (ColliderData* t : b->triggers) t->object->setWorldTransform(ColliderPose(*t));
    }
    // Only static colliders whose transform or a parent of it changed since the last step, and
    // bodies' colliders that moved on their body, in the order they were attached.
    syncing_.clear();
    syncing_.swap(moved_);
    for (BodyData* b : bodies_) {
        if (!b->inSim) continue;
        for (ColliderData* c : b->children)
            if (ColliderStamp(*c) != c->stamp) syncing_.push_back(c);
    }
    std::sort(syncing_.begin(), syncing_.end(),
              [](const ColliderData* x, const ColliderData* y) { return x->order < y->order; });
    for (ColliderData* c : syncing_) c->moved = false;
    for (ColliderData* moved : syncing_) {
        ColliderData& c = *moved;
        if (!c.inSim || (c.asTrigger && c.body != nullptr)) continue;
        const std::uint64_t stamp = ColliderStamp(c);
        if (stamp == c.stamp) continue;
        const Transform* parent = c.transform->parent();
        const std::uint64_t parentVersion = parent != nullptr ? parent->worldVersion() : 0;
        const bool sameChain = c.chainChecked && parent == c.checkedParent &&
                               parentVersion == c.checkedParentVersion &&
                               vec::SameBits(c.transform->localScale(), c.checkedScale);
        if (c.body == nullptr && !c.shapeDirty &&
            (sameChain ||
             (StructureStamp(c.transform) == c.structure && AbsScale(*c.transform) == c.builtScale))) {
            // Only moved (a spinning coin, a tile placed by its pool): move the Bullet object.
            c.chainChecked = true;
            c.checkedParent = parent;
            c.checkedParentVersion = parentVersion;
            c.checkedScale = c.transform->localScale();
            if (c.group != nullptr)
                MoveTile(c);
            else
                MoveStaticObject(c);
            c.stamp = stamp;
            continue;
        }
        Refresh(c, true);
        c.stamp = ColliderStamp(c);
        c.structure = StructureStamp(c.transform);
        c.chainChecked = false;
    }
    syncing_.clear();
    FlushTileGroups();
}

// ---------------------------------------------------------------------------------------------
// Bodies

void BulletWorld::AttachBody(Rigidbody& rigidbody) {
    auto data = std::make_unique<BodyData>();
    data->owner = &rigidbody;
    data->world = this;
    data->compound = std::make_unique<btCompoundShape>(false, 0);
    btRigidBody::btRigidBodyConstructionInfo info(rigidbody.mass(), nullptr, data->compound.get());
    info.m_friction = kFriction;
    info.m_restitution = 0.0f;
    data->body = std::make_unique<btRigidBody>(info);
    btRigidBody* body = data->body.get();
    body->setUserPointer(data.get());
    body->setUserIndex(kKindBody);
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // Bodies never sleep: a collider switched off under a resting body must let it fall at once.
    body->forceActivationState(DISABLE_DEACTIVATION);
    const Transform& t = rigidbody.transform();
    body->setWorldTransform(data->BodyPoseFor(btTransform(ToBt(t.rotation()), ToBt(t.position()))));
    body->setInterpolationWorldTransform(body->getWorldTransform());
    data->stamp = t.worldVersion();
    BodyData* b = data.get();
    bodies_.push_back(b);
    rigidbody.data_ = std::move(data);
    UpdateMassAndFlags(*b);
    // Colliders already below this object now move with it.
    std::vector<Collider*> below;
    rigidbody.gameObject().GetComponentsInChildren<Collider>(below, true);
    for (Collider* c : below)
        if (c->data_ && c->data_->world == this && c->data_->inSim &&
            ResolveBody(*c->data_) != c->data_->body)
            Refresh(*c->data_, true);
    RefreshBody(rigidbody);
}

void BulletWorld::RefreshBody(Rigidbody& rigidbody) {
    BodyData* b = rigidbody.data_.get();
    if (b == nullptr) return;
    const bool wanted = !b->destroying && rigidbody.gameObject().activeInHierarchy();
    if (wanted == b->inSim) return;
    if (wanted) {
        const Transform& t = rigidbody.transform();
        b->body->setWorldTransform(b->BodyPoseFor(btTransform(ToBt(t.rotation()), ToBt(t.position()))));
        b->body->setInterpolationWorldTransform(b->body->getWorldTransform());
        b->stamp = t.worldVersion();
        AddBodyToWorld(*b);
    } else {
        // A body switched off forgets what was asked of it for a step it will not take.
        RemoveBodyFromWorld(*b);
        DropPending(*b);
    }
}

void BulletWorld::ApplyBodySettings(Rigidbody& rigidbody) {
    BodyData* b = rigidbody.data_.get();
    if (b == nullptr) return;
    if (b->direct != (b->children.size() == 1 && rigidbody.freezeRotation())) {
        // Turning freed or frozen: the layout of its shape changes.
        RebuildCompound(*b);
        return;
    }
    const bool wasIn = b->inSim;
    if (wasIn) RemoveBodyFromWorld(*b);
    UpdateMassAndFlags(*b);
    if (wasIn) AddBodyToWorld(*b);
}

void BulletWorld::DetachBody(Rigidbody& rigidbody) {
    BodyData* b = rigidbody.data_.get();
    if (b == nullptr || b->destroying) return;
    b->destroying = true;
    RemoveBodyFromWorld(*b);
    bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), b), bodies_.end());
    // Its colliders become static, or join a body further up.
    std::vector<ColliderData*> orphans = b->children;
    orphans.insert(orphans.end(), b->triggers.begin(), b->triggers.end());
    for (ColliderData* c : orphans) Refresh(*c, true);
    b->children.clear();
    b->triggers.clear();
    b->world = nullptr;
}

void BulletWorld::AddBodyToWorld(BodyData& b) {
    const bool kinematic = b.owner->isKinematic();
    dynamics_->addRigidBody(b.body.get(), kinematic ? kGroupKinematic : kGroupDynamic,
                            kinematic ? kMaskKinematic : kMaskDynamic);
    b.inSim = true;
}

void BulletWorld::RemoveBodyFromWorld(BodyData& b) {
    if (!b.inSim) return;
    dynamics_->removeRigidBody(b.body.get());
    b.inSim = false;
}

void BulletWorld::DropPending(BodyData& b) {
    b.force.setZero();
    b.acceleration.setZero();
    b.impulse.setZero();
    b.velocityChange.setZero();
    b.hasMove = false;
    b.hasTurn = false;
}

void BulletWorld::RebuildCompound(BodyData& b) {
    const bool wasIn = b.inSim;
    if (wasIn) RemoveBodyFromWorld(b);
    // The object's pose as the body holds it now, kept across a change of layout.
    const bool wasDirect = b.direct;
    const btTransform objectPose = b.ObjectPose();
    const btTransform objectFrom = wasDirect ? b.body->getInterpolationWorldTransform() * b.toObject
                                             : b.body->getInterpolationWorldTransform();
    btCompoundShape& compound = *b.compound;
    while (compound.getNumChildShapes() > 0)
        compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
    const Transform& bt = b.owner->transform();
    const Quaternion inv = glm::inverse(bt.rotation());
    const Vector3 origin = bt.position();
    for (ColliderData* c : b.children) {
        const Transform& ct = c->owner->transform();
        const Vector3 local = inv * (ct.TransformPoint(c->owner->center()) - origin);
        const Quaternion rot = inv * ct.rotation();
        compound.addChildShape(btTransform(ToBt(rot), ToBt(local)), c->shape.get());
        c->stamp = ColliderStamp(*c);
    }
    compound.recalculateLocalAabb();
    // Turning about the collider's centre instead of the object's origin would change how a free
    // body tumbles, so only a body that never turns by contact uses its one shape directly.
    b.direct = compound.getNumChildShapes() == 1 && compound.getChildShape(0)->isConvex() &&
               b.owner->freezeRotation();
    if (b.direct) {
        b.local = compound.getChildTransform(0);
        b.toObject = b.local.inverse();
        b.body->setCollisionShape(compound.getChildShape(0));
        // The compound must not keep a shape that may go away with its collider.
        compound.removeChildShapeByIndex(0);
    } else {
        b.local.setIdentity();
        b.toObject.setIdentity();
        b.body->setCollisionShape(b.compound.get());
    }
    if (wasDirect || b.direct) {
        b.body->setWorldTransform(b.BodyPoseFor(objectPose));
        b.body->setInterpolationWorldTransform(b.BodyPoseFor(objectFrom));
    }
    UpdateMassAndFlags(b);
    if (wasIn) AddBodyToWorld(b);
}

void BulletWorld::UpdateMassAndFlags(BodyData& b) {
    const Rigidbody& rb = *b.owner;
    btRigidBody& body = *b.body;
    const bool kinematic = rb.isKinematic();
    const btScalar mass = std::max(rb.mass(), 1e-7f);
    if (kinematic) {
        body.setMassProps(0.0f, btVector3(0, 0, 0));
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        btVector3 inertia(0, 0, 0);
        if (b.direct)
            b.body->getCollisionShape()->calculateLocalInertia(mass, inertia);
        else if (b.compound->getNumChildShapes() > 0)
            b.compound->calculateLocalInertia(mass, inertia);
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(mass, inertia);
    }
    body.updateInertiaTensor();
    const int c = rb.constraints();
    body.setLinearFactor(btVector3((c & FreezePositionX) ? 0 : 1, (c & FreezePositionY) ? 0 : 1,
                                   (c & FreezePositionZ) ? 0 : 1));
    body.setAngularFactor(btVector3((c & FreezeRotationX) ? 0 : 1, (c & FreezeRotationY) ? 0 : 1,
                                    (c & FreezeRotationZ) ? 0 : 1));
    body.setGravity(rb.useGravity() && !kinematic ? ToBt(gravity_) : btVector3(0, 0, 0));
    // Continuous modes sweep the body's colliders when it moves more than about half its size in
    // one step.
    b.ccdThreshold = 0.0f;
    if (rb.collisionDetectionMode() != CollisionDetectionMode::Discrete &&
        (b.direct || b.compound->getNumChildShapes() > 0)) {
        btVector3 lo, hi;
        if (b.direct)
            b.body->getCollisionShape()->getAabb(b.local, lo, hi);
        else
            b.compound->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 half = (hi - lo) * 0.5f;
        const btScalar smallest = std::min({half.x(), half.y(), half.z()});
        b.ccdThreshold = smallest * 0.5f;
    }
    body.setCcdMotionThreshold(0.0f);
    body.setCcdSweptSphereRadius(0.0f);
    // A body that cannot turn gets no gyroscopic impulse (from no spin it is zero anyway).
    if ((c & FreezeRotation) != FreezeRotation)
        body.setFlags(body.getFlags() | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    else
        body.setFlags(body.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    body.forceActivationState(DISABLE_DEACTIVATION);
}

void BulletWorld::PrepareBody(BodyData& b, float dt) {
    btRigidBody& body = *b.body;
    Transform& t = b.owner->transform();
    const std::uint64_t stamp = t.worldVersion();
    if (stamp != b.stamp) {
        // Moved by code: the body goes there before the step, keeping its velocity.
        body.setWorldTransform(b.BodyPoseFor(btTransform(ToBt(t.rotation()), ToBt(t.position()))));
        body.setInterpolationWorldTransform(body.getWorldTransform());
        b.stamp = stamp;
    }
    b.moving = false;
    b.startOrigin = body.getWorldTransform().getOrigin();
    if (b.owner->isKinematic()) {
        if (b.hasMove || b.hasTurn) {
            // The solver takes the kinematic velocity from the old pose to this one.
            btTransform next = b.ObjectPose();
            if (b.hasMove) next.setOrigin(b.moveTarget);
            if (b.hasTurn) next.setRotation(b.turnTarget);
            body.setWorldTransform(b.BodyPoseFor(next));
            b.moving = true;
        }
    } else {
        const btScalar invMass = body.getInvMass();
        btVector3 v = body.getLinearVelocity();
        v += (b.force * invMass + b.acceleration) * dt + b.impulse * invMass + b.velocityChange;
        v *= body.getLinearFactor();
        if (b.hasTurn) {
            btTransform turned = b.ObjectPose();
            turned.setRotation(b.turnTarget);
            body.setWorldTransform(b.BodyPoseFor(turned));
            b.moving = true;
        }
        if (b.hasMove && dt > 0.0f) {
            // Carried to the target by a velocity that lasts this step only; friction would eat
            // part of it, so the body slides freely while it is moved.
            b.ownVelocity = v;
            b.moveVelocity = (b.moveTarget - b.ObjectPose().getOrigin()) / dt;
            v += b.moveVelocity;
            body.setFriction(0.0f);
            b.moving = true;
        } else {
            b.moveVelocity.setZero();
        }
        body.setLinearVelocity(v);
    }
    DropPending(b);
}

void BulletWorld::FinishBody(BodyData& b, float dt) {
    btRigidBody& body = *b.body;
    Rigidbody& rb = *b.owner;
    Transform& t = rb.transform();
    if (rb.isKinematic()) {
        if (b.moving) {
            const btTransform pose = b.ObjectPose();
            t.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
        }
    } else {
        if (!b.moveVelocity.isZero()) {
            // Take the carrying velocity back out. Where a contact stopped the move, the part of
            // the move it cancelled must not turn into a velocity the other way.
            btVector3 v = body.getLinearVelocity() - b.moveVelocity;
            for (int i = 0; i < 3; ++i) {
                const btScalar m = b.moveVelocity[i], own = b.ownVelocity[i];
                if (m > 0.0f) v[i] = std::max(v[i], std::min(own, btScalar(0)));
                if (m < 0.0f) v[i] = std::min(v[i], std::max(own, btScalar(0)));
            }
            // The body slid without friction while carried; friction still brakes what the
            // contacts gave it across the ground, so pushes from others die out instead of
            // drifting the body along for ever.
            const btVector3 g = body.getGravity();
            const btScalar g2 = g.length2();
            if (g2 > 0.0f) {
                const btVector3 down = g / std::sqrt(g2);
                const btVector3 across = v - down * v.dot(down);
                const btScalar speed = across.length();
                const btScalar brake = kFriction * std::sqrt(g2) * dt;
                if (speed > 0.0f) v -= across * (std::min(brake, speed) / speed);
            }
            body.setLinearVelocity(v * body.getLinearFactor());
            body.setFriction(kFriction);
            b.moveVelocity.setZero();
        }
        if (b.ccdThreshold > 0.0f) ClampFastMotion(b);
        const btTransform pose = b.ObjectPose();
        if (rb.freezeRotation() && !b.moving) {
            t.SetPosition(FromBt(pose.getOrigin()));
        } else {
            t.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
        }
    }
    b.moving = false;
    b.stamp = t.worldVersion();
}

namespace {
// Closest hit of a swept shape on anything solid but the body itself, approaching the surface.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    const btCollisionObject* me;
    btVector3 motion;
    SweepCallback(const btCollisionObject* self, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), me(self), motion(to - from) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return other != me && other->hasContactResponse() &&
               ClosestConvexResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        if (result.m_hitCollisionObject == me || !result.m_hitCollisionObject->hasContactResponse())
            return 1.0f;
        const btVector3 normal =
            normalInWorldSpace
                ? result.m_hitNormalLocal
                : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        // Moving along or away from the surface (sliding on the floor) is no impact.
        if (normal.dot(motion) >= -0.04f) return 1.0f;
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }
};
}  // namespace

void BulletWorld::ClampFastMotion(BodyData& b) {
    // Bullet's own motion clamping skips compound shapes (and sweeps only a sphere for the others),
    // so continuous bodies sweep their solid colliders along the step's motion here and stop where
    // the first one would strike.
    btRigidBody& body = *b.body;
    btTransform end = body.getWorldTransform();
    const btVector3 motion = end.getOrigin() - b.startOrigin;
    const btScalar threshold = b.ccdThreshold;
    if (motion.length2() <= threshold * threshold) return;
    btTransform start = end;
    start.setOrigin(b.startOrigin);
    btScalar fraction = 1.0f;
    const auto sweep = [&](const btCollisionShape* shape, const btTransform& from, const btTransform& to) {
        if (!shape->isConvex()) return;
        SweepCallback hit(&body, from.getOrigin(), to.getOrigin());
        hit.m_collisionFilterGroup = body.getBroadphaseHandle()->m_collisionFilterGroup;
        hit.m_collisionFilterMask = body.getBroadphaseHandle()->m_collisionFilterMask;
        dynamics_->convexSweepTest(static_cast<const btConvexShape*>(shape), from, to, hit);
        if (hit.hasHit()) fraction = std::min(fraction, hit.m_closestHitFraction);
    };
    if (b.direct) {
        sweep(body.getCollisionShape(), start, end);
    } else {
        const btCompoundShape& compound = *b.compound;
        for (int i = 0; i < compound.getNumChildShapes(); ++i) {
            const btTransform& local = compound.getChildTransform(i);
            sweep(compound.getChildShape(i), start * local, end * local);
        }
    }
    if (fraction >= 1.0f) return;
    end.setOrigin(b.startOrigin + motion * fraction);
    body.setWorldTransform(end);
    body.setInterpolationWorldTransform(end);
}

// ---------------------------------------------------------------------------------------------
// Step

void BulletWorld::Step(float dt) {
    if (dt <= 0.0f) return;
    SyncColliders();
    for (BodyData* b : bodies_)
        if (b->inSim) PrepareBody(*b, dt);
    dynamics_->stepSimulation(dt, 0, dt);
    for (std::size_t i = 0; i < bodies_.size(); ++i)
        if (bodies_[i]->inSim) FinishBody(*bodies_[i], dt);
    DetectTriggers();
    DispatchEvents();
}

// ---------------------------------------------------------------------------------------------
// Triggers

ColliderData* BulletWorld::ColliderOf(const btCollisionObject* object, int childIndex) const {
    const int kind = object->getUserIndex();
    if (kind == kKindStatic || kind == kKindTrigger)
        return static_cast<ColliderData*>(object->getUserPointer());
    if (kind == kKindTileGroup) {
        const auto* g = static_cast<const TileGroup*>(object->getUserPointer());
        if (childIndex < 0 || childIndex >= static_cast<int>(g->tiles.size())) return nullptr;
        return g->tiles[static_cast<std::size_t>(childIndex)];
    }
    if (kind != kKindBody) return nullptr;
    const auto* b = static_cast<const BodyData*>(object->getUserPointer());
    if (childIndex >= 0 && childIndex < static_cast<int>(b->children.size()))
        return b->children[static_cast<std::size_t>(childIndex)];
    return b->children.size() == 1 ? b->children[0] : nullptr;
}

bool BulletWorld::ClearsFilter(const ColliderData& a, const ColliderData& b) const {
    // Two colliders that no body carries never report to each other, nor do two parts of one body.
    if (a.body == nullptr && b.body == nullptr) return false;
    return a.body != b.body;
}

void BulletWorld::DetectTriggers() {
    current_.clear();
    const int count = dispatcher_->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        if (o0->getUserIndex() != kKindTrigger && o1->getUserIndex() != kKindTrigger) continue;
        int touching = -1;
        for (int p = 0; p < m->getNumContacts(); ++p)
            if (m->getContactPoint(p).getDistance() <= 0.0f) {
                touching = p;
                break;
            }
        if (touching < 0) continue;
        const btManifoldPoint& pt = m->getContactPoint(touching);
        ColliderData* a = ColliderOf(o0, pt.m_index0);
        ColliderData* b = ColliderOf(o1, pt.m_index1);
        if (a == nullptr || b == nullptr || a == b || !a->inSim || !b->inSim || !ClearsFilter(*a, *b))
            continue;
        if (a->id > b->id) std::swap(a, b);
        current_.push_back({a->id, b->id, a, b, false});
    }
    auto less = [](const Pair& x, const Pair& y) { return x.ida != y.ida ? x.ida < y.ida : x.idb < y.idb; };
    auto same = [](const Pair& x, const Pair& y) { return x.ida == y.ida && x.idb == y.idb; };
    std::sort(current_.begin(), current_.end(), less);
    current_.erase(std::unique(current_.begin(), current_.end(), same), current_.end());

    // Contacts that ended, then contacts that began, each in pair order.
    merged_.clear();
    std::size_t i = 0, j = 0;
    while (i < pairs_.size() || j < current_.size()) {
        if (j == current_.size() || (i < pairs_.size() && less(pairs_[i], current_[j]))) {
            const Pair& gone = pairs_[i++];
            if (gone.entered) events_.push_back({false, false, gone.ida, gone.idb, gone.a, gone.b});
        } else if (i == pairs_.size() || less(current_[j], pairs_[i])) {
            merged_.push_back(current_[j++]);
        } else {
            merged_.push_back(pairs_[i++]);
            ++j;
        }
    }
    for (const Pair& p : merged_)
        if (!p.entered) events_.push_back({true, false, p.ida, p.idb, p.a, p.b});
    pairs_.swap(merged_);
}

void BulletWorld::DispatchEvents() {
    if (dispatching_) return;
    dispatching_ = true;
    for (std::size_t i = 0; i < events_.size(); ++i) {
        cursor_ = i + 1;
        const Event e = events_[i];
        if (e.cancelled) continue;
        if (e.enter) {
            auto it = std::lower_bound(pairs_.begin(), pairs_.end(), e, [](const Pair& p, const Event& k) {
                return p.ida != k.ida ? p.ida < k.ida : p.idb < k.idb;
            });
            if (it == pairs_.end() || it->ida != e.ida || it->idb != e.idb || it->entered) continue;
            it->entered = true;
        }
        Deliver(e);
    }
    events_.clear();
    cursor_ = 0;
    dispatching_ = false;
}

void BulletWorld::LeavePairs(ColliderData& c, bool destroying) {
    for (;;) {
        auto it =
            std::find_if(pairs_.begin(), pairs_.end(), [&](const Pair& p) { return p.a == &c || p.b == &c; });
        if (it == pairs_.end()) break;
        const Pair p = *it;
        pairs_.erase(it);
        if (!p.entered) continue;  // its enter is still queued and will find no pair
        const Event exit{false, false, p.ida, p.idb, p.a, p.b};
        if (destroying)
            Deliver(exit);
        else
            events_.push_back(exit);
    }
    if (!destroying) return;
    // Nothing may point at it once it is gone: raise its waiting exits now, drop its enters.
    for (std::size_t i = cursor_; i < events_.size(); ++i) {
        Event& e = events_[i];
        if (e.cancelled || (e.a != &c && e.b != &c)) continue;
        e.cancelled = true;
        if (!e.enter) {
            const Event exit = e;
            Deliver(exit);
        }
    }
}

namespace {
void SendTo(const Ref<Collider>& self, const Ref<Collider>& other, bool enter) {
    Collider* s = self.get();
    if (s == nullptr || other.get() == nullptr) return;
    GameObject& go = s->gameObject();
    if (go.IsDestroyPending()) return;
    const Ref<GameObject> alive(go);
    for (std::size_t i = 0; alive && i < go.components().size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(go.components()[i].get());
        if (b == nullptr || b->IsDestroyPending() || !b->isActiveAndEnabled() || !go.activeInHierarchy())
            continue;
        Collider* o = other.get();
        if (o == nullptr) return;
        if (enter)
            b->OnTriggerEnter(*o);
        else
            b->OnTriggerExit(*o);
    }
}
}  // namespace

void BulletWorld::Deliver(const Event& e) {
    const Ref<Collider> a(e.a->owner);
    const Ref<Collider> b(e.b->owner);
    SendTo(a, b, e.enter);
    SendTo(b, a, e.enter);
}

// ---------------------------------------------------------------------------------------------
// Queries

namespace {
struct TileCollector : btDbvt::ICollide {
    const TileGroup* group = nullptr;
    std::vector<ColliderData*>* out = nullptr;
    void Process(const btDbvtNode* leaf) override {
        if (ColliderData* tile = group->tiles[static_cast<std::size_t>(leaf->dataAsInt)])
            out->push_back(tile);
    }
};

struct AabbCollector : btBroadphaseAabbCallback {
    std::vector<ColliderData*>* out = nullptr;
    btDbvtVolume box;
    bool process(const btBroadphaseProxy* proxy) override {
        const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const int kind = obj->getUserIndex();
        if (kind == kKindTileGroup) {
            // Child bounds are world bounds: the group sits at the origin.
            TileCollector tiles;
            tiles.group = static_cast<const TileGroup*>(obj->getUserPointer());
            tiles.out = out;
            const btDbvt* tree =
                static_cast<const btCompoundShape*>(obj->getCollisionShape())->getDynamicAabbTree();
            if (tree != nullptr && tiles.group->standing > 0) tree->collideTV(tree->m_root, box, tiles);
            return true;
        }
        if (kind != kKindStatic && kind != kKindTrigger) return true;
        auto* c = static_cast<ColliderData*>(obj->getUserPointer());
        if (c->body == nullptr) out->push_back(c);  // carried triggers are tested with their body
        return true;
    }
};
}  // namespace

int BulletWorld::OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& results,
                               int layerMask, QueryTriggerInteraction triggers) {
    results.clear();
    if (!(radius >= 0.0f)) return 0;
    candidates_.clear();
    FlushTileGroups();
    AabbCollector collect;
    collect.out = &candidates_;
    const btVector3 c = ToBt(center);
    const btVector3 r(radius, radius, radius);
    collect.box = btDbvtVolume::FromMM(c - r, c + r);
    broadphase_->aabbTest(c - r, c + r, collect);
    for (const BodyData* b : bodies_) {
        if (!b->inSim) continue;
        candidates_.insert(candidates_.end(), b->children.begin(), b->children.end());
        candidates_.insert(candidates_.end(), b->triggers.begin(), b->triggers.end());
    }
    for (ColliderData* cd : candidates_) {
        Collider& col = *cd->owner;
        if (!cd->inSim || !col.enabled() || !col.gameObject().activeInHierarchy()) continue;
        if (cd->asTrigger && triggers == QueryTriggerInteraction::Ignore) continue;
        const int layer = col.gameObject().layer();
        if (layer < 0 || layer >= 32 || (layerMask & (1 << layer)) == 0) continue;
        const Transform& t = col.transform();
        const ShapeDesc shape = ScaledShape(col.Describe(), AbsScale(t));
        if (DistanceToShape(shape, t.TransformPoint(col.center()), t.rotation(), center) <= radius)
            results.push_back(&col);
    }
    std::sort(results.begin(), results.end(),
              [](const Collider* x, const Collider* y) { return x->GetInstanceID() < y->GetInstanceID(); });
    results.erase(std::unique(results.begin(), results.end()), results.end());
    return static_cast<int>(results.size());
}

}  // namespace engine::detail
