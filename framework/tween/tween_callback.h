// Callbacks of the tween engine. TweenCallback is multicast: every callable added runs, in the order
// added. The first target is stored inline (no vector), so the common case of one completion
// callback costs no allocation beyond what std::function itself needs for a large capture (small
// captures such as `this` plus a pointer are stored inside the std::function).
#pragma once

#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/math/math.h"

namespace Korvane {

class TweenCallback {
public:
    TweenCallback() = default;
    TweenCallback(std::nullptr_t) {}
    template <typename F, typename = std::enable_if_t<std::is_invocable_v<F&> &&
                                                      !std::is_same_v<std::decay_t<F>, TweenCallback>>>
    TweenCallback(F&& target) {
        Add(std::function<void()>(std::forward<F>(target)));
    }

    // Appends one target; an empty std::function is ignored.
    void Add(std::function<void()> target) {
        if (!target) return;
        if (!first_) {
            first_ = std::move(target);
        } else {
            rest_.push_back(std::move(target));
        }
    }
    // Appends every target of another callback.
    void Add(TweenCallback&& other) {
        Add(std::move(other.first_));
        for (auto& target : other.rest_) Add(std::move(target));
        other.Clear();
    }

    bool empty() const { return !first_; }
    explicit operator bool() const { return !empty(); }
    int size() const { return first_ ? 1 + static_cast<int>(rest_.size()) : 0; }
    void Clear() {
        first_ = nullptr;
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
    std::function<void()> first_;
    std::vector<std::function<void()>> rest_;
};

// Receives the current value of a float or colour tween every pass.
using TweenFloatCallback = std::function<void(float)>;
using TweenColorCallback = std::function<void(engine::Color)>;

}  // namespace Korvane
