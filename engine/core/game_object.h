// A scene object: name, tag, physics layer, a Transform and components. Owned by the world and tied
// to a scene; created active. SetActive cascades to descendants: OnDisable / OnEnable run on every
// behaviour whose activeInHierarchy changes. Pools rely on this: an object is free exactly while it
// is switched off.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;

namespace detail {
// dynamic_cast<T*> of a component, remembering for each class of component met whether it holds a
// T and where: a scene asks the same few classes for the same few types again and again, and a
// cast that fails walks the class's bases, comparing type names. The answer depends on the
// object's class alone (a component has one Component part), so it is kept by its type_info.
// Each thread keeps its own.
template <typename T>
T* ComponentCast(Component* component) {
    if constexpr (std::is_base_of_v<T, Component>) {
        return component;
    } else {
        constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;
        struct Known {
            const std::type_info* type = nullptr;
            std::ptrdiff_t offset = kNone;  // from the Component part to the T part, or kNone
        };
        constexpr std::size_t kSlots = 8;
        thread_local Known known[kSlots];
        const std::type_info* type = &typeid(*component);
        Known& slot = known[(reinterpret_cast<std::uintptr_t>(type) >> 4) % kSlots];
        char* const base = reinterpret_cast<char*>(component);
        if (slot.type != type) {
            T* cast = dynamic_cast<T*>(component);
            slot.type = type;
            slot.offset = cast != nullptr ? reinterpret_cast<char*>(cast) - base : kNone;
        }
        return slot.offset != kNone ? reinterpret_cast<T*>(base + slot.offset) : nullptr;
    }
}
}  // namespace detail

class GameObject : public Object {
public:
    ~GameObject() override;

    // Creates an active object in the active scene (or in its parent's scene).
    static GameObject& Create(std::string name, Transform* parent = nullptr);
    // Same, with a Transform subclass (RectTransform for UI objects).
    // `name` is moved on; the copy warning is wrong about templates.
    template <typename TransformT>
    // NOLINTNEXTLINE(performance-unnecessary-value-param)
    static GameObject& CreateWith(std::string name, Transform* parent = nullptr) {
        static_assert(std::is_base_of_v<Transform, TransformT>);
        return CreateInternal(std::move(name), parent, std::make_unique<TransformT>());
    }

    Transform& transform() const { return *transform_; }
    Scene* scene() const { return scene_; }

    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);

    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        Attach(std::move(owned));
        return ref;
    }

    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = detail::ComponentCast<T>(c.get()); t != nullptr && !c->IsDestroyPending()) return t;
        return nullptr;
    }

    template <typename T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (auto* t = detail::ComponentCast<T>(c.get()); t != nullptr && !c->IsDestroyPending())
                out.push_back(t);
    }

    // Depth first, this object first; inactive objects only with includeInactive.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_->children())
            if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }

    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        GetComponents<T>(out);
        for (Transform* child : transform_->children())
            child->gameObject().GetComponentsInChildren<T>(out, includeInactive);
    }

    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren<T>(out, includeInactive);
        return out;
    }

    template <typename T>
    T* GetComponentInParent() const {
        for (const Transform* t = transform_; t != nullptr; t = t->parent())
            if (T* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // First active object with that name in any loaded scene; nullptr when none.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);

private:
    friend class World;
    friend class Transform;
    GameObject() = default;
    static GameObject& CreateInternal(std::string name, Transform* parent,
                                      std::unique_ptr<Transform> transform);
    void Attach(std::unique_ptr<Component> component);
    void RefreshActiveInHierarchy();
    void SetScene(Scene* scene);

    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    std::size_t storageIndex_ = 0;
};

template <typename T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

// Deferred to the end of the frame (after LateUpdate and rendering). Destroying an object destroys
// its descendants. Calling it twice is harmless.
void Destroy(GameObject& object);
void Destroy(Component& component);
// Immediate form, for teardown code that must not wait for the frame's end.
void DestroyImmediate(GameObject& object);

}  // namespace engine
