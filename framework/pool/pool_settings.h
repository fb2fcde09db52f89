// The description a pool is built from (PoolManager::AddPool). Setters chain, so a pool reads as one
// expression: PoolSettings().SetName("Hat").SetSinglePrefab(hat).SetSize(1).
#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/template.h"
#include "engine/core/transform.h"
#include "framework/pool/multi_pool_prefab.h"

namespace Korvane {

class Pool;

struct PoolSettings {
    // The same values as Reset gives.
    PoolSettings() { Reset(); }
    // A single-type pool of copies of `singlePrefab`.
    PoolSettings(std::string name, engine::Template singlePrefab, int size, bool willGrow,
                 engine::Transform* container);
    // A multi-type pool over `multiPrefabs`, used as given.
    PoolSettings(std::string name, std::vector<MultiPoolPrefab> multiPrefabs, int size, bool willGrow,
                 engine::Transform* container);
    // Every field of an existing pool; the entry list is a copy.
    explicit PoolSettings(const Pool& pool);

    PoolSettings& SetName(std::string value);
    PoolSettings& SetType(PoolType value);
    PoolSettings& SetSinglePrefab(engine::Template value);
    PoolSettings& SetMultiPrefabsList(std::vector<MultiPoolPrefab> value);
    PoolSettings& SetSize(int value);
    PoolSettings& SetAutoSizeIncrement(bool value);
    PoolSettings& SetObjectsContainer(engine::Transform* value);
    // Empty name, Single, no template, no entries, size 10, growing, no container.
    PoolSettings& Reset();

    // Unique among the manager's pools.
    std::string name;
    PoolType type = PoolType::Single;
    engine::Template singlePoolPrefab;
    std::vector<MultiPoolPrefab> multiPoolPrefabsList;
    // Objects made at initialisation (per entry for multi-type pools).
    int size = 10;
    // Whether the pool adds an object when none is free.
    bool autoSizeIncrement = true;
    // Where the pool's objects live; none (or gone) means the scene root.
    engine::Ref<engine::Transform> objectsContainer;
};

}  // namespace Korvane
