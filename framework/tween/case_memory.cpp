#include "framework/tween/case_memory.h"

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

std::array<FreeNode*, kClassCount> g_free{};
std::size_t g_freeCount = 0;

std::size_t ClassOf(std::size_t size) {
    return (size + kStep - 1) / kStep - 1;
}

}  // namespace

void* Allocate(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (c >= kClassCount) return ::operator new(size);
    if (FreeNode* node = g_free[c]) {
        g_free[c] = node->next;
        --g_freeCount;
        return node;
    }
    return ::operator new((c + 1) * kStep);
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
}

std::size_t FreeBlockCount() {
    return g_freeCount;
}

}  // namespace Korvane::case_memory
