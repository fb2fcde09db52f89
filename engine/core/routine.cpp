#include "engine/core/routine.h"

#include <array>
#include <new>

namespace engine {

namespace {
// Frames are bucketed by 64-byte size classes up to 1 KiB; freed frames are kept for reuse.
// Routines only run on the main thread, so the lists need no lock.
constexpr std::size_t kClassSize = 64;
constexpr std::size_t kClassCount = 16;
struct FreeNode {
    FreeNode* next;
};
std::array<FreeNode*, kClassCount> g_free{};
std::array<std::size_t, kClassCount> g_freeCount{};
std::size_t g_lastSize = 0;

std::size_t ClassOf(std::size_t size) {
    return (size + kClassSize - 1) / kClassSize - 1;
}
}  // namespace

void* AllocateRoutineFrame(std::size_t size) {
    g_lastSize = size;
    const std::size_t c = ClassOf(size);
    if (c >= kClassCount) return ::operator new(size);
    if (FreeNode* node = g_free[c]) {
        g_free[c] = node->next;
        --g_freeCount[c];
        return node;
    }
    return ::operator new((c + 1) * kClassSize);
}

void FreeRoutineFrame(void* ptr, std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (c >= kClassCount) {
        ::operator delete(ptr);
        return;
    }
    auto* node = static_cast<FreeNode*>(ptr);
    node->next = g_free[c];
    g_free[c] = node;
    ++g_freeCount[c];
}

void ReserveRoutineFrames(std::size_t size, std::size_t count) {
    const std::size_t c = ClassOf(size);
    if (c >= kClassCount) return;
    while (g_freeCount[c] < count) FreeRoutineFrame(::operator new((c + 1) * kClassSize), size);
}

std::size_t FreeRoutineFrames(std::size_t size) {
    const std::size_t c = ClassOf(size);
    return c < kClassCount ? g_freeCount[c] : 0;
}

namespace detail {
std::size_t LastRoutineFrameSize() {
    return g_lastSize;
}
}  // namespace detail

}  // namespace engine
