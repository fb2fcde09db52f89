/*
 * Keeps the pools of one registered manager, owned by poolsList_ and looked up by name through
 * poolsDictionary_, which holds plain pointers into that list. The manager registers itself in
 * Awake, or earlier when a lookup or AddPool finds it in the scene; either way InitManager runs
 * once from these paths. Pools create their objects through SpawnObject, whose counter also
 * supplies the number in object names.
 */
#include "framework/pool/pool_manager.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace Korvane {

namespace {
PoolManager* g_instance = nullptr;
// Copies made while no manager was registered (typed pools used on their own).
std::int32_t g_unmanagedSpawned = 0;

// The static local makes the registration happen once. The callback clears the two globals above,
// so the functions that set them call this first.
void EnsureResetRegistered() {
    static const bool registered = [] {
        engine::StaticReset::Register([] {
            g_instance = nullptr;
            g_unmanagedSpawned = 0;
        });
        return true;
    }();
    (void)registered;
}

void LogNameTaken(const std::string& name) {
    engine::Log::Error("[Pool manager] Adding a new pool failed. Name \"" + name + "\" already exists.");
}
}  // namespace

PoolManager::~PoolManager() {
    // Another manager may have registered since; its registration must survive the end of this
    // one.
    if (g_instance == this) g_instance = nullptr;
}

PoolManager* PoolManager::instance() {
    return g_instance;
}

void PoolManager::Awake() {
    EnsureResetRegistered();
    g_instance = this;
    // A manager that GetPoolByName already brought up keeps its pools as they are.
    if (!managerInitialised_) InitManager();
}

void PoolManager::InitManager() {
    EnsureResetRegistered();
    g_instance = this;
    managerInitialised_ = true;
    poolsDictionary_.clear();
    for (const auto& pool : poolsList_) poolsDictionary_.emplace(pool->Name(), pool.get());
    // A second loop, so that all names are registered before the first pool creates objects and
    // code run by that creation can look up any configured pool.
    for (const auto& pool : poolsList_) pool->Initialize();
}

bool PoolManager::Register(Pool& pool) {
    return poolsDictionary_.emplace(pool.Name(), &pool).second;
}

void PoolManager::AddConfiguredPool(const PoolSettings& settings) {
    // Searches the list because the dictionary is still empty before InitManager.
    for (const auto& pool : poolsList_)
        if (pool->Name() == settings.name) {
            LogNameTaken(settings.name);
            return;
        }
    auto pool = std::make_unique<Pool>(settings);
    pool->isRuntimeCreated_ = false;
    // Taken before the move: the unique_ptr changes hands but the pool keeps its address.
    Pool& added = *pool;
    poolsList_.push_back(std::move(pool));
    if (managerInitialised_) {
        Register(added);
        added.Initialize();
    }
}

PoolManager* PoolManager::FindInScene() {
    engine::World* world = engine::World::CurrentOrNull();
    if (world == nullptr) return nullptr;
    for (const auto& object : world->objects()) {
        if (!object->activeInHierarchy() || object->IsDestroyPending()) continue;
        if (auto* manager = object->GetComponent<PoolManager>()) return manager;
    }
    return nullptr;
}

// Makes lookups work before the manager's own Awake has run. InitManager sets managerInitialised_,
// so Awake does not fill the pools again.
PoolManager* PoolManager::RegisteredOrFound() {
    if (g_instance != nullptr) return g_instance;
    PoolManager* found = FindInScene();
    if (found != nullptr) found->InitManager();
    return found;
}

Pool* PoolManager::GetPoolByName(std::string_view name) {
    PoolManager* manager = RegisteredOrFound();
    if (manager == nullptr) return nullptr;
    auto it = manager->poolsDictionary_.find(name);
    return it == manager->poolsDictionary_.end() ? nullptr : it->second;
}

// A taken name logs and gives back the existing pool, ignoring the new settings; null means there
// is no manager.
Pool* PoolManager::AddPool(const PoolSettings& settings) {
    PoolManager* manager = RegisteredOrFound();
    if (manager == nullptr) {
        engine::Log::Error("[PoolManager] There's no pool manager in the scene; pool \"" + settings.name +
                           "\" was not added");
        return nullptr;
    }
    auto it = manager->poolsDictionary_.find(settings.name);
    if (it != manager->poolsDictionary_.end()) {
        LogNameTaken(settings.name);
        return it->second;
    }
    // Built before Register, so the constructor does not find the name and marks the pool as
    // created at run time.
    auto pool = std::make_unique<Pool>(settings);
    Pool& added = *pool;
    manager->poolsList_.push_back(std::move(pool));
    manager->Register(added);
    added.Initialize();
    return &added;
}

bool PoolManager::PoolExists(std::string_view name) {
    if (g_instance == nullptr) return false;
    return g_instance->poolsDictionary_.find(name) != g_instance->poolsDictionary_.end();
}

// The count goes up before the copy is made, so the first copy is number 1 when AddObject reads it
// for the name.
engine::GameObject* PoolManager::SpawnObject(const engine::Template& prefab, engine::Transform* parent) {
    if (!prefab.valid()) {
        engine::Log::Error("[PoolManager] Can't spawn an object from an empty template \"" + prefab.name() +
                           "\"");
        return nullptr;
    }
    EnsureResetRegistered();
    if (g_instance != nullptr)
        ++g_instance->spawnedObjectAmount_;
    else
        ++g_unmanagedSpawned;
    return &engine::Instantiate(prefab, parent);
}

int PoolManager::SpawnedObjectsAmount() {
    return g_instance != nullptr ? g_instance->spawnedObjectAmount_ : g_unmanagedSpawned;
}

bool PoolManager::IsAllPrefabsAssignedAtPool(int index) {
    // With no manager or an index out of range there is no pool to check, and the answer is true.
    if (g_instance == nullptr || index < 0 || index >= static_cast<int>(g_instance->poolsList_.size()))
        return true;
    return g_instance->poolsList_[static_cast<size_t>(index)]->IsAllPrefabsAssigned();
}

void PoolManager::RecalculateWeightsAtPool(int index) {
    if (g_instance == nullptr || index < 0 || index >= static_cast<int>(g_instance->poolsList_.size()))
        return;
    g_instance->poolsList_[static_cast<size_t>(index)]->RecalculateWeights();
}

}  // namespace Korvane
