/*
 * Objects sit in lists, one for a single-type pool and one per entry for a multi-type pool; entry
 * -1 stands for the single list. A request passes through TakeSingleIndex or TakeMultiIndex, which
 * fill an unfilled pool, scan with FindFree and may grow by one object, then Claim, which settles
 * an object taken back by a refill, then SetupPooledObject, which places and switches it. FindFree
 * moves a list's scan start up, trackers pull it down through NoteMaybeFree, and Claim moves the
 * refill start. Indices stay valid because the lists of a filled pool grow at the end until Clear
 * empties them.
 */
#include "framework/pool/pool.h"

#include <cstdlib>
#include <memory>

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#define KORVANE_HAS_CXXABI 1
#endif

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "framework/pool/pool_manager.h"

namespace Korvane {

namespace {
std::string Quoted(const std::string& name) {
    return "\"" + name + "\"";
}
}  // namespace

// Rides on every pooled object and tells its pool when the object stops being active in the
// hierarchy: the only way an object in use becomes free, whichever test the hand-out uses.
class PooledObjectTracker final : public engine::Component {
public:
    PooledObjectTracker(Pool& pool, int entry, int index) : pool_(&pool), entry_(entry), index_(index) {}

protected:
    void OnHierarchyActiveChanged(bool active) override {
        // Going active frees nothing, and the next scan moves the start past such an object by
        // itself, so just the loss of activity is reported.
        if (active) return;
        if (Pool* pool = pool_.get()) pool->NoteMaybeFree(entry_, index_);
    }

private:
    // Held by Ref because the object can outlive its pool; get() then gives null and the report is
    // dropped.
    engine::Ref<Pool> pool_;
    int entry_;
    int index_;
};

std::string ReadableTypeName(const char* mangled) {
#ifdef KORVANE_HAS_CXXABI
    int status = 0;
    // __cxa_demangle returns a buffer from malloc, so the deleter has to be std::free and not
    // delete. A status other than 0 means the name could not be demangled, and the text is then
    // returned as it came.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    if (status == 0 && demangled) return demangled.get();
#endif
    return mangled;
}

// isRuntimeCreated_ depends on what is registered at this moment, so the pool has to be built
// before its own name is registered. AddConfiguredPool overwrites the flag afterwards. No object
// is created here; that waits for Initialize or the first request.
Pool::Pool(const PoolSettings& settings)
    : name_(settings.name),
      type_(settings.type),
      singlePoolPrefab_(settings.singlePoolPrefab),
      multiPoolPrefabsList_(settings.multiPoolPrefabsList),
      size_(settings.size),
      autoSizeIncrement_(settings.autoSizeIncrement),
      objectsContainer_(settings.objectsContainer),
      isRuntimeCreated_(!PoolManager::PoolExists(settings.name)) {
    SetName(name_);
}

Pool::~Pool() = default;

// ---------------------------------------------------------------------------------------------
// Filling

void Pool::Initialize() {
    if (inited_) return;
    if (type_ == PoolType::Multi)
        InitializeMulti();
    else
        InitializeSingle();
}

void Pool::InitializeSingle() {
    pooledObjects_ = ObjectList();
    scanStart_ = 0;
    // Leaving inited_ false makes the next request come back here, so a pool without a template
    // logs on each attempt.
    if (!singlePoolPrefab_.valid()) {
        engine::Log::Error("[PoolManager] There's no attached prefab at pool: " + Quoted(name_));
        return;
    }
    // The test keeps a negative size from turning into a huge size_t; the loop below simply does
    // not run for it.
    if (size_ > 0) pooledObjects_.reserve(static_cast<size_t>(size_));
    for (int i = 0; i < size_; ++i) AddObject(-1, " ");
    inited_ = true;
}

// One entry with a template is enough to count the pool as filled. Entries without one still get
// an empty list, which keeps list numbers equal to entry numbers: with entries A, empty, B the
// objects of B are in list 2.
void Pool::InitializeMulti() {
    multiPooledObjects_ = std::vector<ObjectList>();
    multiScanStart_.assign(multiPoolPrefabsList_.size(), 0);
    multiRefillFrom_.assign(multiPoolPrefabsList_.size(), kNoRefill);
    // A multi-type pool without entries has no template at all; say so, like for an empty entry.
    if (multiPoolPrefabsList_.empty()) LogMissingPrefab();
    multiPooledObjects_.reserve(multiPoolPrefabsList_.size());
    for (size_t entry = 0; entry < multiPoolPrefabsList_.size(); ++entry) {
        multiPooledObjects_.emplace_back();
        if (!multiPoolPrefabsList_[entry].prefab.valid()) {
            LogMissingPrefab();
            continue;
        }
        if (size_ > 0) multiPooledObjects_.back().reserve(static_cast<size_t>(size_));
        for (int i = 0; i < size_; ++i) AddObject(static_cast<int>(entry), " ");
        inited_ = true;
    }
}

void Pool::LogMissingPrefab() const {
    engine::Log::Error("[PoolManager] There's not attached prefab at pool: " + Quoted(name_));
}

// Names end in the running count of copies, read after SpawnObject has raised it: a template
// "Tile" gives "Tile 1" when it is the first copy and "Tile e7" when growth makes the seventh.
int Pool::AddObject(int entry, const char* nameAddition) {
    const engine::Template& prefab =
        entry < 0 ? singlePoolPrefab_ : multiPoolPrefabsList_[static_cast<size_t>(entry)].prefab;
    if (!prefab.valid()) return -1;
    engine::GameObject* object = PoolManager::SpawnObject(prefab, ObjectsContainer());
    if (object == nullptr) return -1;
    object->SetName(object->name() + nameAddition + std::to_string(PoolManager::SpawnedObjectsAmount()));
    // Switched off before the tracker is attached, so a new object starts out free without sending
    // a report about an index it does not have yet.
    object->SetActive(false);
    ObjectList& list = ListOf(entry);
    list.emplace_back(object);
    object->AddComponent<PooledObjectTracker>(*this, entry, static_cast<int>(list.size()) - 1);
    // The hooks run after the object is in its list, one call per object, which lets PoolGeneric
    // append its component at the same index.
    if (entry < 0)
        InitGenericSingleObject(*object);
    else
        InitGenericMultiObject(entry, *object);
    return static_cast<int>(list.size()) - 1;
}

// ---------------------------------------------------------------------------------------------
// Hand-out

int Pool::FindFree(const ObjectList& list, bool useActiveOnHierarchy, int& scanStart, int refillFrom) {
    bool frontRun = true;
    for (size_t i = static_cast<size_t>(scanStart); i < list.size(); ++i) {
        const engine::GameObject* object = list[i].get();
        // Destroyed objects (and those about to be) are never handed out, and never come back.
        const bool gone = object == nullptr || object->IsDestroyPending();
        // Comes before the in-use test because an object taken back by a refill may still be on.
        // Outside a refill refillFrom is kNoRefill, which no real index reaches.
        if (!gone && static_cast<int>(i) >= refillFrom) return static_cast<int>(i);
        // Both activity tests must hold before the start moves past an object. One that is on
        // under a switched-off parent has already left the active hierarchy, so switching it off
        // later would send no report, and a start beyond it would hide it for good.
        if (frontRun && (gone || (object->activeSelf() && object->activeInHierarchy()))) {
            scanStart = static_cast<int>(i) + 1;
            continue;
        }
        // From here on the start stays put, since this object may become free without a report;
        // later objects are still examined but not skipped next time.
        frontRun = false;
        if (gone) continue;
        // The two tests differ for an object that is on under a switched-off parent: the hierarchy
        // test takes it as free, the self test as in use.
        const bool active = useActiveOnHierarchy ? object->activeInHierarchy() : object->activeSelf();
        if (!active) return static_cast<int>(i);
    }
    return -1;
}

void Pool::NoteMaybeFree(int entry, int index) {
    // Clear empties multiScanStart_, so a late report from a destroyed object must not index it.
    // Entry -1 passes, because the size is cast to int before the comparison.
    if (entry >= static_cast<int>(multiScanStart_.size())) return;
    int& scanStart = ScanStartOf(entry);
    // The start is only ever lowered here. A report that turns out to be outdated costs some extra
    // steps in the next scan but cannot make it miss a free object.
    if (index < scanStart) scanStart = index;
}

int Pool::TakeSingleIndex(const PooledObjectSettings& settings) {
    if (!inited_) InitializeSingle();
    if (!inited_) return -1;  // no template: logged by the initialisation
    const int index = FindFree(pooledObjects_, settings.useActiveOnHierarchy(), scanStart_, refillFrom_);
    if (index >= 0) return index;
    return autoSizeIncrement_ ? AddObject(-1, " e") : -1;
}

// On false, entry and index may be unset or hold -1, so callers must not use them.
bool Pool::TakeMultiIndex(const PooledObjectSettings& settings, int poolIndex, int& entry, int& index) {
    if (!inited_) InitializeMulti();
    if (!inited_) return false;  // no entry has a template: logged by the initialisation
    if (poolIndex == -1) poolIndex = WeightedIndexForDraw(engine::Random::Range(1, 101));
    // Also catches negative numbers other than -1, which are not taken as a request for the
    // weighted choice.
    if (poolIndex < 0 || poolIndex >= static_cast<int>(multiPooledObjects_.size())) {
        engine::Log::Error("[PoolManager] There's no entry " + std::to_string(poolIndex) +
                           " at pool: " + Quoted(name_));
        return false;
    }
    entry = poolIndex;
    index = FindFree(multiPooledObjects_[static_cast<size_t>(entry)], settings.useActiveOnHierarchy(),
                     multiScanStart_[static_cast<size_t>(entry)], RefillFromOf(entry));
    if (index >= 0) return true;
    // Reached when another entry had a template and so filled the pool. This entry's list is
    // empty, and the test stands before the growth test so that the message appears whether or not
    // the pool may grow.
    if (!multiPoolPrefabsList_[static_cast<size_t>(entry)].prefab.valid()) {
        LogMissingPrefab();
        return false;
    }
    if (!autoSizeIncrement_) return false;
    index = AddObject(entry, " e");
    return index >= 0;
}

// With weights 50, 30, 20 the running sums are 50, 80, 100: draw 50 picks entry 0, draw 51 entry 1
// and draw 81 entry 2.
int Pool::WeightedIndexForDraw(int draw) const {
    int sum = 0;
    for (size_t i = 0; i < multiPoolPrefabsList_.size(); ++i) {
        sum += multiPoolPrefabsList_[i].weight;
        if (draw <= sum) return static_cast<int>(i);
    }
    engine::Log::Error("[Pool Manager] Random value(" + std::to_string(draw) +
                       ") is out of weights sum range at pool: " + Quoted(name_));
    return 0;
}

// The order matters. The parent is set first because local values are relative to it, a local
// position overrides a world position when both are given, and the switch comes last so that code
// reacting to it finds the object already in place.
void Pool::SetupPooledObject(engine::GameObject& object, const PooledObjectSettings& settings) {
    engine::Transform& transform = object.transform();
    if (settings.applyParrent()) transform.SetParent(settings.parrent(), true);
    // An object handed out where it stands already is not moved (each move of an object with a
    // collider also moves it in the physics world).
    if (settings.applyPosition() && transform.position() != settings.position())
        transform.SetPosition(settings.position());
    if (settings.applyLocalPosition()) transform.SetLocalPosition(settings.localPosition());
    if (settings.applyEulerRotation()) transform.SetEulerAngles(settings.eulerRotation());
    if (settings.applyLocalScale()) transform.SetLocalScale(settings.localScale());
    object.SetActive(settings.activate());
}

// During a refill, indices below refillFrom follow the usual on/off rule and those from it on
// count as taken back. If index 0 is claimed, the mark becomes 1; should object 0 be switched off
// again, the next scan returns it as an ordinary free object and the mark stays at 1.
engine::GameObject* Pool::Claim(int entry, int index, bool activate) {
    engine::GameObject* object = ListOf(entry)[static_cast<size_t>(index)].get();
    int& refillFrom = RefillFromOf(entry);
    if (index >= refillFrom) {
        // Every object before it from the refill's start is gone: the first free one is taken.
        refillFrom = index + 1;
        // The recycler is asked last, and just for an object that is active now and is to be
        // active again. Otherwise, or if it declines, the object is switched off and
        // SetupPooledObject decides its final state.
        const bool recycled =
            activate && recycler_ != nullptr && object->activeInHierarchy() && recycler_(*object, index);
        if (!recycled) object->SetActive(false);
    }
    return object;
}

engine::GameObject* Pool::GetPooledObjectSingleType(const PooledObjectSettings& settings) {
    const int index = TakeSingleIndex(settings);
    if (index < 0) return nullptr;
    engine::GameObject* object = Claim(-1, index, settings.activate());
    SetupPooledObject(*object, settings);
    return object;
}

engine::GameObject* Pool::GetPooledObjectMultiType(const PooledObjectSettings& settings, int poolIndex) {
    int entry = 0;
    int index = 0;
    if (!TakeMultiIndex(settings, poolIndex, entry, index)) return nullptr;
    engine::GameObject* object = Claim(entry, index, settings.activate());
    SetupPooledObject(*object, settings);
    return object;
}

engine::GameObject* Pool::GetPooledObject(const PooledObjectSettings& settings) {
    return type_ == PoolType::Multi ? GetPooledObjectMultiType(settings, -1)
                                    : GetPooledObjectSingleType(settings);
}

engine::GameObject* Pool::GetPooledObject(bool checkTypeActiveSelf, bool activateObject, bool setPosition,
                                          const engine::Vector3& position) {
    // The flag is inverted: checkTypeActiveSelf true means the hierarchy test is not used.
    PooledObjectSettings settings(activateObject, !checkTypeActiveSelf);
    if (setPosition) settings.SetPosition(position);
    return GetPooledObject(settings);
}

engine::GameObject* Pool::GetPooledObject(bool activateObject) {
    return GetPooledObject(true, activateObject, false, engine::Vector3(0.0f));
}

engine::GameObject* Pool::GetPooledObject(const engine::Vector3& position, bool activateObject) {
    return GetPooledObject(true, activateObject, true, position);
}

engine::GameObject* Pool::GetHierarchyPooledObject(bool activateObject) {
    return GetPooledObject(false, activateObject, false, engine::Vector3(0.0f));
}

engine::GameObject* Pool::GetHierarchyPooledObject(const engine::Vector3& position, bool activateObject) {
    return GetPooledObject(false, activateObject, true, position);
}

engine::GameObject* Pool::GetMultiPooledObjectByIndex(int index, const PooledObjectSettings& settings) {
    return GetPooledObjectMultiType(settings, index);
}

// ---------------------------------------------------------------------------------------------
// Other operations

MultiPoolPrefab Pool::MultiPoolPrefabByIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(multiPoolPrefabsList_.size())) {
        engine::Log::Error("[PoolManager] There's no entry " + std::to_string(index) +
                           " at pool: " + Quoted(name_));
        return MultiPoolPrefab(engine::Template(), 0, false);
    }
    return multiPoolPrefabsList_[static_cast<size_t>(index)];
}

void Pool::ReturnToPoolEverything(bool resetParrent) {
    engine::Transform* container = ObjectsContainer();
    const auto returnList = [&](const ObjectList& list) {
        for (const auto& ref : list) {
            engine::GameObject* object = ref.get();
            if (object == nullptr) continue;
            // Moved before the switch-off; a null container puts the object at the scene root.
            if (resetParrent) object->transform().SetParent(container, true);
            object->SetActive(false);
        }
    };
    if (type_ == PoolType::Multi)
        for (const ObjectList& list : multiPooledObjects_) returnList(list);
    else
        returnList(pooledObjects_);
}

// No object is touched here. Moving the marks to 0 is enough for FindFree to treat the lists as
// free, and an unfilled multi-type pool has no marks to move.
void Pool::BeginRefill() {
    // Everything is free from the front now, as after a full return.
    refillFrom_ = scanStart_ = 0;
    for (int& from : multiRefillFrom_) from = 0;
    for (int& start : multiScanStart_) start = 0;
}

void Pool::EndRefill() {
    const auto returnRest = [](const ObjectList& list, int& refillFrom) {
        // Read afresh each turn: a callback of a switch-off may hand objects out.
        for (; refillFrom < static_cast<int>(list.size()); ++refillFrom)
            if (engine::GameObject* object = list[static_cast<size_t>(refillFrom)].get())
                object->SetActive(false);
        // Ends the refill for this list, so later scans go by the on/off state alone.
        refillFrom = kNoRefill;
    };
    if (type_ == PoolType::Multi)
        for (size_t entry = 0; entry < multiPooledObjects_.size(); ++entry)
            returnRest(multiPooledObjects_[entry], multiRefillFrom_[entry]);
    else
        returnRest(pooledObjects_, refillFrom_);
}

void Pool::ResetParrents() {
    engine::Transform* container = ObjectsContainer();
    const auto reparent = [&](const ObjectList& list) {
        for (const auto& ref : list)
            if (engine::GameObject* object = ref.get()) object->transform().SetParent(container, true);
    };
    if (type_ == PoolType::Multi)
        for (const ObjectList& list : multiPooledObjects_) reparent(list);
    else
        reparent(pooledObjects_);
}

void Pool::Clear() {
    const auto destroyList = [](ObjectList& list) {
        for (const auto& ref : list)
            if (engine::GameObject* object = ref.get()) engine::Destroy(*object);
        list.clear();
    };
    if (type_ == PoolType::Multi) {
        for (ObjectList& list : multiPooledObjects_) destroyList(list);
        multiPooledObjects_.clear();
        multiScanStart_.clear();
    } else {
        destroyList(pooledObjects_);
    }
    scanStart_ = 0;
    // InitializeSingle does not reset this mark, so a refill under way when the pool is cleared
    // has to end here.
    refillFrom_ = kNoRefill;
    multiRefillFrom_.clear();
    // The lists are empty now; the next request fills the pool afresh.
    inited_ = false;
    // PoolGeneric drops its component lists in this hook. If they stayed, the next fill would
    // append behind the old pointers and component n would no longer belong to object n.
    OnPoolCleared();
}

// With four entries, one locked at 30, the rest is 70 for three entries: share 23, extra 1, giving
// 24, 23, 23.
void Pool::RecalculateWeights() {
    std::vector<MultiPoolPrefab> entries = multiPoolPrefabsList_;
    int rest = 100;
    int unlocked = static_cast<int>(entries.size());
    for (const MultiPoolPrefab& entry : entries) {
        if (entry.isWeightLocked) {
            rest -= entry.weight;
            --unlocked;
        }
    }
    // Covers an empty list as well as a fully locked one; the division below would otherwise be by
    // zero.
    if (unlocked < 1) return;
    const int share = rest / unlocked;
    int extra = rest % unlocked;
    for (MultiPoolPrefab& entry : entries) {
        if (entry.isWeightLocked) continue;
        entry.weight = extra > 0 ? share + 1 : share;
        --extra;
    }
    multiPoolPrefabsList_ = std::move(entries);
}

bool Pool::IsAllPrefabsAssigned() const {
    if (type_ == PoolType::Multi) {
        // Without this test the loop would find nothing missing in an empty list and report true.
        if (multiPoolPrefabsList_.empty()) return false;
        for (const MultiPoolPrefab& entry : multiPoolPrefabsList_)
            if (!entry.prefab.valid()) return false;
        return true;
    }
    return singlePoolPrefab_.valid();
}

}  // namespace Korvane
