// The scene's registry of named pools. The pools listed in the scene's configuration are filled when
// the manager is created; the store adds its own at run time with AddPool. Callers look pools up by
// name once and keep them (level pools "Platform", "Brick", "Coin", "Enemy").
//
// The pools belong to the manager and go with it (a scene load). Holders that may outlive the scene
// keep an engine::Ref<Pool>, which reads empty once the pool is gone. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/template.h"
#include "framework/pool/pool.h"
#include "framework/pool/pool_settings.h"

namespace Korvane {

class PoolManager : public engine::Behaviour {
public:
    PoolManager() = default;
    ~PoolManager() override;

    // The current manager: the last one created (or found by GetPoolByName); null when none.
    static PoolManager* instance();

    // Scene configuration: a pool of the scene's list. Before the manager's creation step it waits
    // to be filled then; afterwards it is registered and filled at once. A taken name logs the
    // AddPool error and is left out.
    void AddConfiguredPool(const PoolSettings& settings);
    // The configured pools, then those added at run time.
    const std::vector<std::unique_ptr<Pool>>& poolsList() const { return poolsList_; }
    int spawnedObjectAmount() const { return spawnedObjectAmount_; }

    // The pool of that name, or null. With no manager registered yet, the first active manager in
    // the loaded scenes is registered and initialised first.
    static Pool* GetPoolByName(std::string_view name);
    // Creates, registers, fills and returns a new pool. A taken name logs an error and returns the
    // registered pool unchanged. Null (logged) when there is no manager in the scene.
    static Pool* AddPool(const PoolSettings& settings);
    // False when no manager is registered.
    static bool PoolExists(std::string_view name);
    // Counts and copies the template under `parent` (null: the scene root). Null, uncounted and
    // logged for an empty template.
    static engine::GameObject* SpawnObject(const engine::Template& prefab, engine::Transform* parent);
    // Objects created by the current manager's pools (the first one is 1).
    static int SpawnedObjectsAmount();

    // For configuration tooling: IsAllPrefabsAssigned of the pool at that list index (true past the
    // end), and RecalculateWeights on it.
    static bool IsAllPrefabsAssignedAtPool(int index);
    static void RecalculateWeightsAtPool(int index);

    void Awake() override;

private:
    // Registers as instance, builds the dictionary and fills the configured pools, once.
    void InitManager();
    static PoolManager* FindInScene();
    static PoolManager* RegisteredOrFound();
    bool Register(Pool& pool);

    std::vector<std::unique_ptr<Pool>> poolsList_;
    std::map<std::string, Pool*, std::less<>> poolsDictionary_;
    std::int32_t spawnedObjectAmount_ = 0;
    bool managerInitialised_ = false;
};

}  // namespace Korvane
