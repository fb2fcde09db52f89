// The Bullet side of the physics layer. Only the sources of engine/physics include this file.
//
// Layout: tiles (static solid hexagonal prisms) are children of one static btCompoundShape per patch
// of a storey (a tile group), so the Bullet world holds a few dozen static objects however many
// tiles stand, and a tile switched off simply leaves its group. Every other static collider and
// every trigger is its own btCollisionObject; the solid colliders of a body are the children of that
// body's btCompoundShape. Tiles are btConvexHullShape with the points pulled in by the margin, so
// that a body rests on the true top. Disabled colliders are taken out of the Bullet world, so
// neither the solver nor the broadphase ever sees them.
// Triggers are confirmed from the narrowphase manifolds by a contact at distance <= 0 (manifolds
// also keep near misses a little outside).
#pragma once

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/physics/bullet/hex_capsule_contact.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace engine::detail {

struct BodyData;

enum ObjectKind : int { kKindStatic = 1, kKindTrigger = 2, kKindBody = 3, kKindTileGroup = 4 };

struct TileGroup;

struct ColliderData {
    Collider* owner = nullptr;
    const Transform* transform = nullptr;  // the owner's, kept here for the per-step scan
    BulletWorld* world = nullptr;
    std::uint64_t id = 0;  // the collider's instance id: orders pairs and results
    std::unique_ptr<btCollisionShape> shape;
    ShapeDesc builtDesc{};
    Vector3 builtScale{-1.0f};
    bool shapeDirty = true;
    bool flatTop = false;     // an upright tile: contacts near its top edge push straight up
    float halfHeight = 0.0f;  // of the built shape, in world units
    std::unique_ptr<btCollisionObject> object;  // static or trigger; unused for body children
    BodyData* body = nullptr;                   // while in the simulation: the body it belongs to
    bool inSim = false;
    bool asTrigger = false;
    bool destroying = false;
    // A static collider switched off keeps its broadphase proxy with an empty filter, so that
    // switching it back on (every pickup, at every level load) costs no broadphase insertion; its
    // object leaves Bullet's list of objects meanwhile (AwakeDynamicsWorld::Shelve).
    bool parked = false;
    std::uint64_t stamp = 0;      // of the local poses above it, as last synchronised
    std::uint64_t structure = 0;  // of its chain of parents, as last synchronised
    TileGroup* group = nullptr;   // a tile in the simulation: its group, and its child index there
    int groupIndex = -1;
    // A tile switched off keeps its slot (group, groupIndex) until its group is next brought up to
    // date: back in the same group before that (a level load takes every tile back and lays it
    // again), it takes the slot again, and at the same place with the same shape nothing moves.
    bool slotKept = false;
    std::uint64_t order = 0;  // attach order: moved colliders are brought up to date in it
    // A static collider in the simulation watches its transform (Transform::AddPoseWatcher) and is
    // listed as moved when it or a parent changes; a body's colliders are checked with the body.
    bool watching = false;
    bool moved = false;  // in the world's list of moved colliders
    // The last centre handed to the parent chain (in the parent's space), the parent and its world
    // version then, and what the chain made of it.
    mutable const Transform* pointParent = nullptr;
    mutable std::uint64_t pointParentVersion = 0;
    mutable Vector3 pointInner{0.0f};
    mutable Vector3 point{0.0f};
    // When its chain of parents and its world scale were last found as built: its parent, the
    // parent's world version and its own local scale then. While all three stay, so do the chain
    // and the scale (a coin that only turns is moved without walking its parents again).
    bool chainChecked = false;
    const Transform* checkedParent = nullptr;
    std::uint64_t checkedParentVersion = 0;
    Vector3 checkedScale{0.0f};
    // A box that turns about the vertical through its centre (a spinning coin): once its bounds in
    // the broadphase hold it at every such turn, a change of its transform that is only such a turn
    // (its parent at the same world version, its own position, scale and centre as they were) needs
    // no new bounds. Cleared whenever its object gets bounds another way or a new shape.
    bool turnCovered = false;
    const Transform* turnParent = nullptr;
    std::uint64_t turnParentVersion = 0;
    Vector3 turnPosition{0.0f}, turnScale{0.0f}, turnCentre{0.0f};
    // A sensor that only turned so is placed in Bullet when the narrowphase is about to meet it (it
    // is the one reader of a sensor's pose): until then its Bullet pose waits.
    bool posePending = false;
};

// A compound shape whose bounds the tile group sets itself: the bounds of its standing tiles only.
class TileCompound : public btCompoundShape {
public:
    TileCompound() : btCompoundShape(true, 16) {}
    void SetBounds(const btVector3& lo, const btVector3& hi) {
        m_localAabbMin = lo;
        m_localAabbMax = hi;
    }
};

// The standing tiles of one patch of a storey, as the children of one static compound shape placed
// at the origin (child poses are world poses). Child i is tiles[i]. A tile that leaves frees its
// slot when the group is next brought up to date (until then the slot waits for it: see
// ColliderData::slotKept); a free slot waits far below the level with a placeholder shape until
// another tile takes it: the compound never loses a child, so the contacts of every other tile in
// it carry on, and a dropped or rebuilt tile costs no allocation.
struct TileGroup {
    std::int64_t key = 0;
    std::unique_ptr<TileCompound> compound;
    std::unique_ptr<btCollisionObject> object;
    std::vector<ColliderData*> tiles;  // nullptr: a free slot; else its tile, standing or kept
    std::vector<int> freeSlots;
    // Slots kept for tiles that left, in leaving order; an entry whose tile came back (or whose slot
    // was freed another way) is passed by.
    std::vector<int> keptSlots;
    int standing = 0;
    bool parked = true;   // no standing tile: in the Bullet world with an empty filter
    bool dirty = false;   // children changed since its bounds were last brought up to date
    bool placed = false;  // a child was placed since its bounds were last worked out
    // Boxes of children moved since the compound's tree was last brought up to date, in order.
    // Up to one per child they are applied one by one, as Bullet would have at each move; more (a
    // level load takes every tile back and hands it out again, two moves each) and the tree is
    // built once from the children instead of being re-sorted for every move.
    std::vector<std::pair<int, btDbvtVolume>> movedBoxes;
};

struct BodyData {
    Rigidbody* owner = nullptr;
    BulletWorld* world = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderData*> children;  // solid colliders, in compound child order
    std::vector<ColliderData*> triggers;  // triggers that follow this body
    bool inSim = false;
    bool destroying = false;
    std::uint64_t stamp = 0;
    // A body with one solid collider that never turns by contact (a character) is that collider's
    // shape itself, placed where the collider is: Bullet then meets each tile with one convex test
    // instead of going through a compound of one child. The Bullet body sits at the collider
    // (`local` in the object's frame); the object's pose is the body's pose times `toObject`.
    bool direct = false;
    btTransform local = btTransform::getIdentity();
    btTransform toObject = btTransform::getIdentity();
    // The continuous detection threshold: this code sweeps the colliders itself, so Bullet's own
    // clamping and predictive contacts (which a convex body would get) stay off.
    btScalar ccdThreshold = 0.0f;

    btTransform ObjectPose() const {
        return direct ? body->getWorldTransform() * toObject : body->getWorldTransform();
    }
    btTransform BodyPoseFor(const btTransform& objectPose) const {
        return direct ? objectPose * local : objectPose;
    }
    // Pending until the next step.
    btVector3 force{0, 0, 0}, acceleration{0, 0, 0}, impulse{0, 0, 0}, velocityChange{0, 0, 0};
    bool hasMove = false;
    btVector3 moveTarget{0, 0, 0};
    bool hasTurn = false;
    btQuaternion turnTarget{0, 0, 0, 1};
    // Within a step.
    btVector3 startOrigin{0, 0, 0};
    bool moving = false;
    btVector3 ownVelocity{0, 0, 0}, moveVelocity{0, 0, 0};
};

// Bullet's island pass over the objects that can move by contact (the bodies that are not kinematic
// and the sensors they carry) instead of over every object: the same island tags, union-find and
// solver order as Bullet's walk of its whole list gives, since that walk numbers exactly these in
// the list's order. Resting objects keep the tag -1 they were given when they joined the world.
class AwakeIslandManager : public btSimulationIslandManager {
public:
    explicit AwakeIslandManager(const std::vector<BodyData*>& bodies);
    void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override;
    void storeIslandActivationState(btCollisionWorld* world) override;

private:
    const std::vector<BodyData*>& bodies_;
    std::vector<btCollisionObject*> moving_;  // in the world's order, for this step
};

// Bullet's world with two passes that walk every object cut down to what this layer keeps: only the
// bodies (kinematic ones included) and the sensors they carry move, so only they have bounds and
// kinematic states to bring up to date; the hundreds of resting objects are passed by.
class AwakeDynamicsWorld : public btDiscreteDynamicsWorld {
public:
    AwakeDynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                       btConstraintSolver* solver, btCollisionConfiguration* config,
                       const std::vector<BodyData*>& bodies, BulletWorld& owner);

    void updateAabbs() override;
    // A parked object keeps its broadphase proxy (an empty filter: nothing pairs with it) but leaves
    // Bullet's list of objects, so that the passes over every object (islands, activation) pass it
    // by; back on, it rejoins the list at its end.
    void Shelve(btCollisionObject& obj);
    void Unshelve(btCollisionObject& obj);
    // Bullet's own, with the waiting poses of paired sensors placed between the broadphase and the
    // narrowphase.
    void performDiscreteCollisionDetection() override;

protected:
    void saveKinematicState(btScalar timeStep) override;

private:
    const std::vector<BodyData*>& bodies_;
    BulletWorld& owner_;
};

class BulletWorld {
public:
    BulletWorld();
    ~BulletWorld();
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    void AttachCollider(Collider& collider);
    void RefreshCollider(Collider& collider);  // enabled, trigger flag, activity or shape changed
    void DetachCollider(Collider& collider);
    // The collider's world pose changed (its transform or a parent moved): the next step or query
    // brings its Bullet object up to date.
    void ColliderMoved(ColliderData& c);

    void AttachBody(Rigidbody& body);
    void RefreshBody(Rigidbody& body);        // activity changed
    void ApplyBodySettings(Rigidbody& body);  // mass, kinematic, gravity, constraints, detection mode
    void DetachBody(Rigidbody& body);

    void Step(float dt);
    // Brings the compounds' trees of the tile groups up to date now rather than at the next step.
    void UpdateTileTrees();

    int OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& results, int layerMask,
                      QueryTriggerInteraction triggers);

    Vector3 gravity() const { return gravity_; }
    void SetGravity(const Vector3& g);

    int staticColliderCount() const;
    int bodyCount() const;
    int triggerContactCount() const { return static_cast<int>(pairs_.size()); }

    // Places the sensors whose pose waits and that take part in a broadphase pair now.
    void PlacePairedSensors();

private:
    struct Pair {
        std::uint64_t ida, idb;
        ColliderData* a;
        ColliderData* b;
        bool entered;
    };
    struct Event {
        bool enter;
        bool cancelled;
        std::uint64_t ida, idb;
        ColliderData* a;
        ColliderData* b;
    };

    void Refresh(ColliderData& c, bool poseChanged);
    void Insert(ColliderData& c, BodyData* body, bool trigger);
    void Remove(ColliderData& c);
    void Unpark(ColliderData& c, int group, int mask);
    void RemoveObjectForGood(ColliderData& c);
    // Pairs a proxy that took part in nothing with the bodies and sensors it overlaps now.
    void PairWithBodies(btCollisionObject& obj);

    void InsertTile(ColliderData& c);
    // Takes the tile out of its group and frees its slot now.
    void RemoveTile(ColliderData& c);
    // Takes the tile out of its group, keeping its slot for it until the group is brought up to date.
    void LeaveTile(ColliderData& c);
    // Frees the slot kept for a tile that left.
    void FreeKeptSlot(ColliderData& c);
    // Frees slot `slot` of the group if it is still kept for the tile that left it (an entry of
    // keptSlots whose tile came back, or whose slot was freed another way, is passed by).
    void FreeKeptSlotAt(TileGroup& g, int slot);
    // Frees the slots still kept in the group, in leaving order.
    void FreeKeptSlots(TileGroup& g);
    void MoveTile(ColliderData& c);
    // Places child `slot` of the group; its box in the compound's tree follows at UpdateTree.
    static void PlaceChild(TileGroup& g, int slot, const btTransform& pose);
    static void UpdateTree(TileGroup& g);
    TileGroup& GroupAt(const btVector3& point);
    // Brings the bounds of changed groups up to date (before a step or a query).
    void FlushTileGroups();
    // A resting object moved or changed: its bounds in the broadphase are moved only when it left
    // them, and then with room to spare, so a spinning coin or a group losing a tile leaves the
    // broadphase alone (each move takes a proxy out of the tree of resting ones and back).
    void UpdateStaticBounds(btCollisionObject& obj);
    // A static collider of its own that only moved or turned: its object follows, and its bounds
    // too, unless it only turned about the vertical within bounds that cover every such turn.
    void MoveStaticObject(ColliderData& c);
    // Whether its transform changed by a turn about the vertical alone since it was found covered.
    static bool OnlyTurned(const ColliderData& c);
    // Builds the shape if its description or scale changed; hands back the one it replaced, which
    // the caller keeps until Bullet no longer refers to it.
    std::unique_ptr<btCollisionShape> EnsureShape(ColliderData& c, const Vector3& scale);
    btTransform ColliderPose(const ColliderData& c) const;
    BodyData* ResolveBody(const ColliderData& c) const;
    std::uint64_t ColliderStamp(const ColliderData& c) const;
    void SyncColliders();

    void RebuildCompound(BodyData& b);
    void AddBodyToWorld(BodyData& b);
    void RemoveBodyFromWorld(BodyData& b);
    void DropPending(BodyData& b);
    void UpdateMassAndFlags(BodyData& b);
    void PrepareBody(BodyData& b, float dt);
    void FinishBody(BodyData& b, float dt);
    void ClampFastMotion(BodyData& b);

    void DetectTriggers();
    void DispatchEvents();
    void LeavePairs(ColliderData& c, bool destroying);
    void Deliver(const Event& e);
    ColliderData* ColliderOf(const btCollisionObject* object, int childIndex) const;
    bool ClearsFilter(const ColliderData& a, const ColliderData& b) const;

    HexCapsuleAlgorithm::CreateFunc hexCapsule_;
    TileGroupCapsuleAlgorithm::CreateFunc groupCapsule_, capsuleGroup_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<AwakeDynamicsWorld> dynamics_;
    Vector3 gravity_{0.0f, -9.81f, 0.0f};

    std::vector<ColliderData*> colliders_;            // every attached collider, in attach order
    std::uint64_t attached_ = 0;                      // colliders attached so far
    std::vector<ColliderData*> moved_;                // moved since the last step, unordered
    std::vector<ColliderData*> syncing_;              // scratch: the ones being synchronised
    std::vector<BodyData*> bodies_;                   // every attached body, in attach order
    std::vector<std::unique_ptr<TileGroup>> groups_;  // in creation order
    std::vector<TileGroup*> dirtyGroups_;
    std::unordered_map<std::int64_t, TileGroup*> groupByKey_;
    TileGroup* lastGroup_ = nullptr;                    // the one GroupAt found last
    std::unique_ptr<btConvexHullShape> freeSlotShape_;  // what a free slot holds

    std::vector<Pair> pairs_;    // trigger contacts now, sorted by (ida, idb)
    std::vector<Pair> current_;  // scratch: contacts found by this step
    std::vector<Pair> merged_;   // scratch
    std::vector<Event> events_;  // trigger callbacks waiting to be raised
    std::size_t cursor_ = 0;     // events before this index were raised already
    bool dispatching_ = false;
    std::vector<ColliderData*> candidates_;  // scratch for queries
};

}  // namespace engine::detail
