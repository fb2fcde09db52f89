// Multicast callback: subscribers are added and removed by the id Add returns; invoking an event
// without subscribers does nothing. Subscribers may add or remove subscribers (themselves included)
// while the event runs: removed ones are skipped at once, added ones run from the next invocation.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

using SubscriptionId = std::uint64_t;

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    SubscriptionId Add(Handler handler) {
        const SubscriptionId id = ++lastId_;
        handlers_.push_back({id, std::move(handler)});
        return id;
    }

    // Removing an unknown or already removed id is harmless.
    void Remove(SubscriptionId id) {
        for (auto& entry : handlers_) {
            if (entry.id == id) {
                entry.id = 0;
                hasHoles_ = true;
            }
        }
        if (depth_ == 0) Compact();
    }

    bool HasSubscribers() const {
        for (const auto& entry : handlers_)
            if (entry.id != 0) return true;
        return false;
    }

    int SubscriberCount() const {
        int n = 0;
        for (const auto& entry : handlers_) n += entry.id != 0 ? 1 : 0;
        return n;
    }

    void Invoke(Args... args) {
        if (handlers_.empty()) return;
        ++depth_;
        const size_t count = handlers_.size();
        for (size_t i = 0; i < count; ++i) {
            if (handlers_[i].id == 0) continue;
            // Copy: the handler may add subscribers, which can move the vector's storage.
            Handler h = handlers_[i].fn;
            h(args...);
        }
        --depth_;
        if (depth_ == 0) Compact();
    }

    void Clear() {
        for (auto& entry : handlers_) entry.id = 0;
        hasHoles_ = true;
        if (depth_ == 0) Compact();
    }

private:
    struct Entry {
        SubscriptionId id;
        Handler fn;
    };

    void Compact() {
        if (!hasHoles_) return;
        std::erase_if(handlers_, [](const Entry& e) { return e.id == 0; });
        hasHoles_ = false;
    }

    std::vector<Entry> handlers_;
    SubscriptionId lastId_ = 0;
    int depth_ = 0;
    bool hasHoles_ = false;
};

using SimpleEvent = Event<>;

}  // namespace engine
