/*
 * Turns three kinds of source into one pool description: explicit arguments, an existing pool, or
 * chained setters over the defaults. Setters return the object itself, so each call in a chain
 * edits the same description. Nothing is checked or created here; the values take effect when a
 * manager builds a pool from them.
 */
#include "framework/pool/pool_settings.h"

#include "framework/pool/pool.h"

namespace Korvane {

// The parameters share the fields' names: inside the initialisers' parentheses `name` is the
// parameter, already moved from once its field is set.
PoolSettings::PoolSettings(std::string name, engine::Template singlePrefab, int size, bool willGrow,
                           engine::Transform* container)
    : name(std::move(name)),
      type(PoolType::Single),
      singlePoolPrefab(std::move(singlePrefab)),
      size(size),
      autoSizeIncrement(willGrow),
      objectsContainer(container) {}

PoolSettings::PoolSettings(std::string name, std::vector<MultiPoolPrefab> multiPrefabs, int size,
                           bool willGrow, engine::Transform* container)
    : name(std::move(name)),
      type(PoolType::Multi),
      multiPoolPrefabsList(std::move(multiPrefabs)),
      size(size),
      autoSizeIncrement(willGrow),
      objectsContainer(container) {}

// The name is copied too, so a second pool in the same manager needs SetName first.
PoolSettings::PoolSettings(const Pool& pool)
    : name(pool.Name()),
      type(pool.Type()),
      singlePoolPrefab(pool.SinglePoolPrefab()),
      multiPoolPrefabsList(pool.multiPoolPrefabsList()),
      size(pool.Size()),
      autoSizeIncrement(pool.AutoSizeIncrement()),
      objectsContainer(pool.ObjectsContainer()) {}

PoolSettings& PoolSettings::SetName(std::string value) {
    name = std::move(value);
    return *this;
}
PoolSettings& PoolSettings::SetType(PoolType value) {
    type = value;
    return *this;
}
PoolSettings& PoolSettings::SetSinglePrefab(engine::Template value) {
    singlePoolPrefab = std::move(value);
    return *this;
}
PoolSettings& PoolSettings::SetMultiPrefabsList(std::vector<MultiPoolPrefab> value) {
    multiPoolPrefabsList = std::move(value);
    return *this;
}
PoolSettings& PoolSettings::SetSize(int value) {
    size = value;
    return *this;
}
PoolSettings& PoolSettings::SetAutoSizeIncrement(bool value) {
    autoSizeIncrement = value;
    return *this;
}
PoolSettings& PoolSettings::SetObjectsContainer(engine::Transform* value) {
    objectsContainer = value;
    return *this;
}

// Also serves as the default constructor, so its values must stay equal to the field initialisers
// in the header.
PoolSettings& PoolSettings::Reset() {
    name.clear();
    type = PoolType::Single;
    singlePoolPrefab = engine::Template();
    multiPoolPrefabsList = std::vector<MultiPoolPrefab>();
    size = 10;
    autoSizeIncrement = true;
    objectsContainer = nullptr;
    return *this;
}

}  // namespace Korvane
