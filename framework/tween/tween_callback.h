// Callbacks of the tween engine. TweenCallback is multicast: every callable added runs, in the order
// added. Each callable is an InlineCallback: stored inside the callback when it fits (a capture of
// a weak reference and a pointer, or of a few pointers, as the game's callbacks hold), so starting a
// case with such a callback takes nothing from the heap; a larger capture lives on the heap. The
// first callable sits in the callback itself, further ones in a list.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/math/math.h"

namespace Korvane {

// One type-erased void() callable, copyable like std::function. Never throws from a move: callables
// whose move may throw are kept on the heap.
class InlineCallback {
public:
    static constexpr std::size_t kInlineBytes = 32;

    InlineCallback() = default;
    InlineCallback(std::nullptr_t) {}
    template <typename F, typename D = std::decay_t<F>,
              typename = std::enable_if_t<std::is_invocable_v<D&> && !std::is_same_v<D, InlineCallback>>>
    InlineCallback(F&& target) {
        if constexpr (std::is_pointer_v<D> || std::is_same_v<D, std::function<void()>>) {
            if (!target) return;
        }
        if constexpr (FitsInside<D>()) {
            ::new (static_cast<void*>(storage_)) D(std::forward<F>(target));
            ops_ = &kInsideOps<D>;
        } else {
            ::new (static_cast<void*>(storage_))
                std::unique_ptr<D>(std::make_unique<D>(std::forward<F>(target)));
            ops_ = &kHeapOps<D>;
        }
    }
    InlineCallback(const InlineCallback& other) : ops_(other.ops_) {
        if (ops_ != nullptr) ops_->copy(other.storage_, storage_);
    }
    InlineCallback(InlineCallback&& other) noexcept : ops_(other.ops_) {
        if (ops_ != nullptr) {
            ops_->move(other.storage_, storage_);
            other.ops_ = nullptr;
        }
    }
    InlineCallback& operator=(const InlineCallback& other) {
        if (this != &other) {
            InlineCallback copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    InlineCallback& operator=(InlineCallback&& other) noexcept {
        if (this != &other) {
            Reset();
            if (other.ops_ != nullptr) {
                other.ops_->move(other.storage_, storage_);
                ops_ = std::exchange(other.ops_, nullptr);
            }
        }
        return *this;
    }
    ~InlineCallback() { Reset(); }

    explicit operator bool() const { return ops_ != nullptr; }
    // Kept inside the object (no heap block of its own). False when empty.
    bool storedInside() const { return ops_ != nullptr && ops_->inside; }
    // Destroys the callable, and with it what it captured.
    void Reset() {
        if (ops_ != nullptr) std::exchange(ops_, nullptr)->destroy(storage_);
    }
    void operator()() const {
        if (ops_ != nullptr) ops_->invoke(const_cast<unsigned char*>(storage_));
    }

private:
    struct Ops {
        void (*invoke)(void* self);
        void (*copy)(const void* from, void* to);
        void (*move)(void* from, void* to);  // leaves `from` destroyed
        void (*destroy)(void* self);
        bool inside;
    };
    template <typename D>
    static constexpr bool FitsInside() {
        return sizeof(D) <= kInlineBytes && alignof(D) <= alignof(std::max_align_t) &&
               std::is_nothrow_move_constructible_v<D>;
    }
    template <typename D>
    static constexpr Ops kInsideOps = {
        [](void* self) { (*static_cast<D*>(self))(); },
        [](const void* from, void* to) { ::new (to) D(*static_cast<const D*>(from)); },
        [](void* from, void* to) {
            ::new (to) D(std::move(*static_cast<D*>(from)));
            static_cast<D*>(from)->~D();
        },
        [](void* self) { static_cast<D*>(self)->~D(); },
        true,
    };
    // A capture too large for the inside: the inside holds its owner.
    template <typename D>
    static constexpr Ops kHeapOps = {
        [](void* self) { (**static_cast<std::unique_ptr<D>*>(self))(); },
        [](const void* from, void* to) {
            ::new (to)
                std::unique_ptr<D>(std::make_unique<D>(**static_cast<const std::unique_ptr<D>*>(from)));
        },
        [](void* from, void* to) {
            auto* owner = static_cast<std::unique_ptr<D>*>(from);
            ::new (to) std::unique_ptr<D>(std::move(*owner));
            owner->~unique_ptr();
        },
        [](void* self) { static_cast<std::unique_ptr<D>*>(self)->~unique_ptr(); },
        false,
    };

    alignas(std::max_align_t) unsigned char storage_[kInlineBytes];
    const Ops* ops_ = nullptr;
};

class TweenCallback {
public:
    TweenCallback() = default;
    TweenCallback(std::nullptr_t) {}
    template <typename F, typename = std::enable_if_t<std::is_invocable_v<F&> &&
                                                      !std::is_same_v<std::decay_t<F>, TweenCallback>>>
    TweenCallback(F&& target) {
        Add(InlineCallback(std::forward<F>(target)));
    }

    // Appends one target; an empty one is ignored.
    void Add(InlineCallback target) {
        if (!target) return;
        if (!first_) {
            first_ = std::move(target);
        } else {
            rest_.push_back(std::move(target));
        }
    }
    void Add(std::function<void()> target) { Add(InlineCallback(std::move(target))); }
    // Appends every target of another callback.
    void Add(TweenCallback&& other) {
        Add(std::move(other.first_));
        for (auto& target : other.rest_) Add(std::move(target));
        other.Clear();
    }

    bool empty() const { return !first_; }
    explicit operator bool() const { return !empty(); }
    int size() const { return first_ ? 1 + static_cast<int>(rest_.size()) : 0; }
    // Every target kept inside the callback or its list (none with a heap block of its own).
    bool storedInside() const {
        if (first_ && !first_.storedInside()) return false;
        for (const auto& target : rest_)
            if (!target.storedInside()) return false;
        return true;
    }
    void Clear() {
        first_.Reset();
        rest_.clear();
    }

    // Runs the targets present when the call starts (targets added meanwhile wait for the next call).
    void Invoke() const {
        if (!first_) return;
        const std::size_t more = rest_.size();
        first_();
        for (std::size_t i = 0; i < more && i < rest_.size(); ++i) rest_[i]();
    }
    void operator()() const { Invoke(); }

private:
    InlineCallback first_;
    std::vector<InlineCallback> rest_;
};

// Receives the current value of a float or colour tween every pass.
using TweenFloatCallback = std::function<void(float)>;
using TweenColorCallback = std::function<void(engine::Color)>;

}  // namespace Korvane
