#include "framework/tween/case_memory.h"

#include <algorithm>
#include <array>

namespace Korvane::case_memory {

namespace {

// Size classes of 32 bytes up to 1 KiB cover every case kind; larger ones use the heap directly.
constexpr std::size_t kStep = 32;
constexpr std::size_t kClassCount = 32;
static_assert(kStep >= alignof(std::max_align_t));

struct FreeNode {
    FreeNode* next;
};

// Headroom on top of a class's peak: a quarter of it and this many blocks.
constexpr std::size_t kSpareBlocks = 4;

std::array<FreeNode*, kClassCount> g_free{};
std::size_t g_freeCount = 0;
std::array<std::size_t, kClassCount> g_made{};    // blocks made per class
std::array<std::size_t, kClassCount> g_parked{};  // of those, in the free list
std::array<std::size_t, kClassCount> g_peak{};    // most in use at once

std::size_t ClassOf(std::size_t size) {
    return (size + kStep - 1) / kStep - 1;
}

}  // namespace

void* Allocate(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (c >= kClassCount) return ::operator new(size);
    void* block;
    if (FreeNode* node = g_free[c]) {
        g_free[c] = node->next;
        --g_freeCount;
        --g_parked[c];
        block = node;
    } else {
        block = ::operator new((c + 1) * kStep);
        ++g_made[c];
    }
    g_peak[c] = std::max(g_peak[c], g_made[c] - g_parked[c]);
    return block;
}

void Free(void* block, std::size_t size) {
    if (block == nullptr) return;
    const std::size_t c = ClassOf(size);
    if (c >= kClassCount) {
        ::operator delete(block);
        return;
    }
    auto* node = static_cast<FreeNode*>(block);
    node->next = g_free[c];
    g_free[c] = node;
    ++g_freeCount;
    ++g_parked[c];
}

void ReserveHeadroom() {
    for (std::size_t c = 0; c < kClassCount; ++c) {
        if (g_peak[c] == 0) continue;
        const std::size_t target = g_peak[c] + g_peak[c] / 4 + kSpareBlocks;
        while (g_made[c] < target) {
            ++g_made[c];
            Free(::operator new((c + 1) * kStep), (c + 1) * kStep);
        }
    }
}

std::size_t FreeBlockCount() {
    return g_freeCount;
}

std::size_t MadeBlockCount() {
    std::size_t made = 0;
    for (const std::size_t n : g_made) made += n;
    return made;
}

}  // namespace Korvane::case_memory
