// Base of every scene object and component, and the weak handle the game keeps to them.
// An object is alive until its deferred destruction runs at the end of a frame; from then on every
// Ref to it reads empty. Tween cases, pools and hats rely on that to notice a vanished target.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace engine {

class Object;

// Shared by an object and every Ref to it; the object clears it when it goes.
struct LifeToken {
    Object* target = nullptr;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // Unique per process, never reused.
    std::uint64_t GetInstanceID() const { return instanceId_; }
    // False from the moment Destroy was called on it (or on an owner), before the memory goes.
    bool IsDestroyPending() const { return destroyPending_; }

    const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }

protected:
    friend class World;
    friend class GameObject;
    std::string name_;
    bool destroyPending_ = false;

private:
    std::shared_ptr<LifeToken> token_;
    std::uint64_t instanceId_;
};

// Weak handle: reads as empty once its target is destroyed. Copying it never allocates.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target != nullptr) token_ = static_cast<const Object*>(target)->lifeToken();
    }
    Ref(T& target) : Ref(&target) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return token_ && token_->target != nullptr ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool IsAlive() const { return get() != nullptr; }
    void Reset() {
        token_.reset();
        ptr_ = nullptr;
    }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }

private:
    std::shared_ptr<LifeToken> token_;
    T* ptr_ = nullptr;
};

}  // namespace engine
