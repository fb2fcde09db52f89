// Resumable per-frame routines on C++20 coroutines. A behaviour method returns engine::Routine and
// is started with StartCoroutine; it runs at once up to its first co_await, then resumes in the
// frame loop after Update. A routine belongs to its host and dies with it (switch-off or destroy).
//
//     engine::Routine Fade() {
//         while (alpha > 0) { alpha -= Time::deltaTime(); co_await engine::NextFrame{}; }
//     }
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class Behaviour;

enum class RoutineWait : std::uint8_t { None, NextFrame, ScaledTime, RealTime, Predicate };

// Coroutine frames come from a small free-list allocator, so routines started every frame do not
// reach the global heap in steady state.
void* AllocateRoutineFrame(std::size_t size);
void FreeRoutineFrame(void* ptr, std::size_t size);
// Makes sure at least `count` frames of `size` bytes wait in the free lists, making the missing ones
// now: a burst of that many routines at once (a storey's tiles all fading) then takes nothing from
// the heap. Frames too large for the lists are not kept, so nothing is reserved for them.
void ReserveRoutineFrames(std::size_t size, std::size_t count);
// Frames of `size`'s class waiting in the free lists (0 for sizes the lists do not keep).
std::size_t FreeRoutineFrames(std::size_t size);

namespace detail {
std::size_t LastRoutineFrameSize();
}  // namespace detail

// The frame size of the routine `make` returns: the routine is made, never started, and dropped,
// so its frame goes straight back to the free lists. What ReserveRoutineFrames takes for it.
template <typename Make>
std::size_t RoutineFrameSize(Make&& make) {
    { auto routine = std::forward<Make>(make)(); }
    return detail::LastRoutineFrameSize();
}

class Routine {
public:
    struct promise_type {
        RoutineWait wait = RoutineWait::None;
        double until = 0.0;
        std::function<bool()> predicate;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
        static void* operator new(std::size_t size) { return AllocateRoutineFrame(size); }
        static void operator delete(void* ptr, std::size_t size) { FreeRoutineFrame(ptr, size); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle Release() { return std::exchange(handle_, {}); }
    bool valid() const { return static_cast<bool>(handle_); }

private:
    Handle handle_;
};

// Id of a started routine; 0 is "none". Stopping a finished or unknown routine is harmless.
struct Coroutine {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(Coroutine, Coroutine) = default;
};

namespace detail {
double ScaledTimeNow();
double RealTimeNow();
}  // namespace detail

// co_await NextFrame{}: resume in the next frame's routine pass.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = RoutineWait::NextFrame; }
    void await_resume() const noexcept {}
};

// co_await WaitForSeconds{t}: resume once t seconds of scaled time have passed.
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = RoutineWait::ScaledTime;
        h.promise().until = detail::ScaledTimeNow() + seconds;
    }
    void await_resume() const noexcept {}
};

// co_await WaitForSecondsRealtime{t}: resume once t seconds of unscaled time have passed.
struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = RoutineWait::RealTime;
        h.promise().until = detail::RealTimeNow() + seconds;
    }
    void await_resume() const noexcept {}
};

// co_await WaitUntil{pred}: resume in the first routine pass where pred() is true.
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate && predicate(); }
    void await_suspend(Routine::Handle h) {
        h.promise().wait = RoutineWait::Predicate;
        h.promise().predicate = std::move(predicate);
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
