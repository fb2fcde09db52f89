// A named pool of scene objects copied from templates ahead of time, so play never creates or
// destroys tiles, bricks, coins or opponents. An object is free exactly while it is switched off: a
// hand-out switches it on, and switching it off (by anyone) gives it back. There is no busy flag;
// only a refill (BeginRefill .. EndRefill) holds taken-back objects on until they are handed out.
//
// Single-type pools copy one template; multi-type pools copy several, and a hand-out picks one by
// weight (weights are shares of 100). A hand-out scans its list from the front and takes the first
// free object; when none is free a growing pool adds exactly one (named with " e"), else it gives
// nothing. A pool without a template never creates an object: every request logs and gives nothing.
//
// Objects are held by engine::Ref, so an object destroyed by someone else (a scene load, say) is
// skipped rather than handed out. The pool is an engine::Object itself: code that may outlive the
// pool's manager can hold an engine::Ref<Pool>. Hand-out and return allocate nothing unless the pool
// grows. Main thread only.
//
// The scan gives exactly the first free object, but starts past a front run of objects known to be
// in use (on, and on in the hierarchy): each object carries a small component that tells its pool
// when it stops being active in the hierarchy, which every way of freeing it causes. So taking 2,000
// tiles in a row costs 2,000 steps, not 2,000 squared.
#pragma once

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/template.h"
#include "engine/math/math.h"
#include "framework/pool/multi_pool_prefab.h"
#include "framework/pool/pool_settings.h"
#include "framework/pool/pooled_object_settings.h"

namespace Korvane {

class PoolManager;

class Pool : public engine::Object {
public:
    using ObjectList = std::vector<engine::Ref<engine::GameObject>>;

    // Copies the settings. isRuntimeCreated is true when no pool of that name is registered yet.
    explicit Pool(const PoolSettings& settings);
    ~Pool() override;
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    const std::string& Name() const { return name_; }
    PoolType Type() const { return type_; }
    const engine::Template& SinglePoolPrefab() const { return singlePoolPrefab_; }
    int MultiPoolPrefabsAmount() const { return static_cast<int>(multiPoolPrefabsList_.size()); }
    int Size() const { return size_; }
    bool AutoSizeIncrement() const { return autoSizeIncrement_; }
    // Null when there is none or it is gone: objects then live at the scene root.
    engine::Transform* ObjectsContainer() const { return objectsContainer_.get(); }

    bool isRuntimeCreated() const { return isRuntimeCreated_; }
    bool inited() const { return inited_; }
    const std::vector<MultiPoolPrefab>& multiPoolPrefabsList() const { return multiPoolPrefabsList_; }
    // Single-type pools' objects, in hand-out order.
    const ObjectList& pooledObjects() const { return pooledObjects_; }
    // Multi-type pools' objects: one list per entry of multiPoolPrefabsList, in the same order.
    const std::vector<ObjectList>& multiPooledObjects() const { return multiPooledObjects_; }

    // Fills the pool: `size` objects (per entry for multi-type pools). A filled pool is left alone.
    void Initialize();

    // Each returns the handed-out object, or null when the pool has none to give.
    engine::GameObject* GetPooledObject(bool activateObject = true);
    engine::GameObject* GetPooledObject(const engine::Vector3& position, bool activateObject = true);
    engine::GameObject* GetHierarchyPooledObject(bool activateObject = true);
    engine::GameObject* GetHierarchyPooledObject(const engine::Vector3& position, bool activateObject = true);
    engine::GameObject* GetPooledObject(bool checkTypeActiveSelf, bool activateObject, bool setPosition,
                                        const engine::Vector3& position);
    engine::GameObject* GetPooledObject(const PooledObjectSettings& settings);
    // From entry `index` of a multi-type pool instead of the weighted choice.
    engine::GameObject* GetMultiPooledObjectByIndex(int index, const PooledObjectSettings& settings);
    engine::GameObject* GetPooledObjectSingleType(const PooledObjectSettings& settings);
    // poolIndex -1: the weighted choice.
    engine::GameObject* GetPooledObjectMultiType(const PooledObjectSettings& settings, int poolIndex);

    // A copy of the entry; an index out of range logs and gives an entry without template.
    MultiPoolPrefab MultiPoolPrefabByIndex(int index) const;
    // Switches every object off; with resetParrent each first goes back under the container,
    // keeping its world position.
    void ReturnToPoolEverything(bool resetParrent);
    // Takes every object back as ReturnToPoolEverything(false) does, but leaves those still on
    // switched on until they are handed out again or EndRefill comes. Meanwhile hand-outs give
    // exactly the objects they would give after a full return, each switched off and then set up as
    // it goes: a level load that hands most objects out again at once walks each of them while its
    // memory is at hand, instead of switching them all off first and walking them all again.
    void BeginRefill();
    // Switches off every object of the refill still not handed out again.
    void EndRefill();
    // How the owner makes an object that a refill took back while it was on ready to be handed out
    // on again without switching it off and on: what that switch would do to it, done directly (a
    // tile leaves the physics world, its routines stop). False has the object switched off after
    // all. Without a recycler such objects are switched off. `index` is the object's place in its
    // list (in the entry's list for a multi-type pool), as pooledObjects() gives it.
    using Recycler = bool (*)(engine::GameObject& object, int index);
    void SetRecycler(Recycler recycler) { recycler_ = recycler; }
    // Puts every object back under the container, keeping world positions; nothing is switched off.
    void ResetParrents();
    // Destroys every object and empties the lists. The next request fills the pool again.
    void Clear();
    // Shares 100 minus the locked weights evenly among the unlocked entries, the remainder going to
    // the first ones. With every entry locked nothing changes.
    void RecalculateWeights();
    bool IsAllPrefabsAssigned() const;

    // The entry a draw r in 1..100 picks: the first whose running weight sum reaches r. A draw past
    // the sum logs and picks entry 0.
    int WeightedIndexForDraw(int draw) const;

protected:
    // Called for every new object, right after it is added to its list.
    virtual void InitGenericSingleObject(engine::GameObject& /*object*/) {}
    virtual void InitGenericMultiObject(int /*poolIndex*/, engine::GameObject& /*object*/) {}
    // Called at the end of Clear.
    virtual void OnPoolCleared() {}

    // Index in pooledObjects of the object to hand out (growing if allowed), or -1. Not set up yet.
    int TakeSingleIndex(const PooledObjectSettings& settings);
    // Entry and index in that entry's list of the object to hand out, or false. Not set up yet.
    bool TakeMultiIndex(const PooledObjectSettings& settings, int poolIndex, int& entry, int& index);
    static void SetupPooledObject(engine::GameObject& object, const PooledObjectSettings& settings);

private:
    friend class PoolManager;

    void InitializeSingle();
    void InitializeMulti();
    // Adds one copy of the single template (entry -1) or of entry `entry`; its index, or -1 when
    // there is no template.
    int AddObject(int entry, const char* nameAddition);
    ObjectList& ListOf(int entry) {
        return entry < 0 ? pooledObjects_ : multiPooledObjects_[static_cast<size_t>(entry)];
    }
    int& ScanStartOf(int entry) {
        return entry < 0 ? scanStart_ : multiScanStart_[static_cast<size_t>(entry)];
    }
    int& RefillFromOf(int entry) {
        return entry < 0 ? refillFrom_ : multiRefillFrom_[static_cast<size_t>(entry)];
    }
    // First free index at or after the list's scan start, moving the scan start over the front run
    // of objects that are in use or gone; -1 when none is free. Objects from `refillFrom` on are
    // free whether on or off (a refill took them back).
    static int FindFree(const ObjectList& list, bool useActiveOnHierarchy, int& scanStart, int refillFrom);
    // The object at `index` of entry `entry` is being handed out (switched on if `activate`): one a
    // refill took back while it was on is switched off first, as a full return would have done, or
    // recycled when it is to be on again.
    engine::GameObject* Claim(int entry, int index, bool activate);
    // Called by an object's tracker when it leaves the hierarchy's active part.
    void NoteMaybeFree(int entry, int index);
    void LogMissingPrefab() const;

    friend class PooledObjectTracker;

    std::string name_;
    PoolType type_;
    engine::Template singlePoolPrefab_;
    std::vector<MultiPoolPrefab> multiPoolPrefabsList_;
    int size_;
    bool autoSizeIncrement_;
    engine::Ref<engine::Transform> objectsContainer_;
    bool isRuntimeCreated_ = false;
    bool inited_ = false;
    ObjectList pooledObjects_;
    std::vector<ObjectList> multiPooledObjects_;
    // Every object below these indices is in use or gone.
    int scanStart_ = 0;
    std::vector<int> multiScanStart_;
    // During a refill, the objects from these indices on were taken back and not handed out since
    // (kNoRefill otherwise).
    static constexpr int kNoRefill = 0x7fffffff;
    int refillFrom_ = kNoRefill;
    std::vector<int> multiRefillFrom_;
    Recycler recycler_ = nullptr;
};

// Readable name of a C++ type for log lines ("Korvane::Pool" rather than its mangled form).
std::string ReadableTypeName(const char* mangled);

}  // namespace Korvane
