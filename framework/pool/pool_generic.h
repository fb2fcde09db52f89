// A pool that also hands out a component T of each object, kept in lists parallel to the object
// lists so a hand-out never searches components. An object whose template lacks T is logged when it
// is made; asking for it hands out nothing and leaves the object free.
#pragma once

#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/log.h"
#include "framework/pool/pool.h"

namespace Korvane {

template <typename T>
class PoolGeneric : public Pool {
public:
    using Pool::Pool;

    // The same choices as GetPooledObject; null when no object (or no T) is available.
    T* GetPooledComponent(bool activateObject = true) {
        return GetPooledComponent(true, activateObject, false, engine::Vector3(0.0f));
    }
    T* GetPooledComponent(const engine::Vector3& position, bool activateObject = true) {
        return GetPooledComponent(true, activateObject, true, position);
    }
    T* GetPooledComponent(bool checkTypeActiveSelf, bool activateObject, bool setPosition,
                          const engine::Vector3& position) {
        PooledObjectSettings settings(activateObject, !checkTypeActiveSelf);
        if (setPosition) settings.SetPosition(position);
        return GetPooledComponent(settings);
    }
    T* GetPooledComponent(const PooledObjectSettings& settings) {
        return Type() == PoolType::Multi ? GetPooledComponentMultiType(settings, -1)
                                         : GetPooledComponentSingleType(settings);
    }

    T* GetPooledComponentSingleType(const PooledObjectSettings& settings) {
        const int index = TakeSingleIndex(settings);
        if (index < 0) return nullptr;
        T* component = pooledComponents_[static_cast<size_t>(index)];
        if (component == nullptr) return nullptr;
        SetupPooledObject(*pooledObjects()[static_cast<size_t>(index)].get(), settings);
        return component;
    }

    // poolIndex -1: the weighted choice.
    T* GetPooledComponentMultiType(const PooledObjectSettings& settings, int poolIndex) {
        int entry = 0;
        int index = 0;
        if (!TakeMultiIndex(settings, poolIndex, entry, index)) return nullptr;
        T* component = multiPooledComponents_[static_cast<size_t>(entry)][static_cast<size_t>(index)];
        if (component == nullptr) return nullptr;
        SetupPooledObject(*multiPooledObjects()[static_cast<size_t>(entry)][static_cast<size_t>(index)].get(),
                          settings);
        return component;
    }

    // Parallel to pooledObjects and multiPooledObjects; null where an object lacks T. An entry is
    // valid only while its object is alive.
    const std::vector<T*>& pooledComponents() const { return pooledComponents_; }
    const std::vector<std::vector<T*>>& multiPooledComponents() const { return multiPooledComponents_; }

protected:
    void InitGenericSingleObject(engine::GameObject& object) override {
        pooledComponents_.push_back(Find(object));
    }

    void InitGenericMultiObject(int poolIndex, engine::GameObject& object) override {
        while (static_cast<int>(multiPooledComponents_.size()) <= poolIndex)
            multiPooledComponents_.emplace_back();
        multiPooledComponents_[static_cast<size_t>(poolIndex)].push_back(Find(object));
    }

    void OnPoolCleared() override {
        pooledComponents_.clear();
        for (auto& list : multiPooledComponents_) list.clear();
        multiPooledComponents_.clear();
    }

private:
    T* Find(engine::GameObject& object) const {
        T* component = object.GetComponent<T>();
        if (component == nullptr)
            engine::Log::Error("There's no attached component of type: " +
                               ReadableTypeName(typeid(T).name()) + " on prefab at pool called: " + Name());
        return component;
    }

    std::vector<T*> pooledComponents_;
    std::vector<std::vector<T*>> multiPooledComponents_;
};

}  // namespace Korvane
