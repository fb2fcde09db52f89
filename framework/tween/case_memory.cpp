/*
 * Hands out blocks from free lists by size, with the heap behind them. Allocate and Free both work
 * out the list from the size, so Free must be given the size that Allocate got.
 */
#include "framework/tween/case_memory.h"

#include "engine/core/block_lists.h"

namespace Korvane::case_memory {

namespace {

// Size classes of 32 bytes up to 1 KiB cover every case kind; larger ones use the heap directly.
constexpr std::size_t kStep = 32;
constexpr std::size_t kClassCount = 32;
static_assert(kStep >= alignof(std::max_align_t));

engine::BlockLists<kClassCount> g_lists;

std::size_t ClassOf(std::size_t size) {
    // Rounds up to whole steps and counts from zero: 32 bytes give 0, 33 give 1 and 1024 give 31.
    // Size 0 wraps to a huge index and so takes the heap path.
    return (size + kStep - 1) / kStep - 1;
}

void* MakeBlock(std::size_t c) {
    return ::operator new((c + 1) * kStep);
}

}  // namespace

void* Allocate(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (c >= kClassCount) return ::operator new(size);
    return g_lists.Take(c, [c] { return MakeBlock(c); });
}

void Free(void* block, std::size_t size) {
    if (block == nullptr) return;
    const std::size_t c = ClassOf(size);
    if (c >= kClassCount) {
        ::operator delete(block);
        return;
    }
    g_lists.Give(c, block);
}

void ReserveHeadroom() {
    g_lists.ReserveHeadroom(&MakeBlock);
}

std::size_t FreeBlockCount() {
    return g_lists.Parked();
}

std::size_t MadeBlockCount() {
    return g_lists.Made();
}

}  // namespace Korvane::case_memory
