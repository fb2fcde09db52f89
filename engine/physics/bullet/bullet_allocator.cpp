#include "engine/physics/bullet/bullet_allocator.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/core/block_lists.h"

namespace engine::detail {

namespace {

// Each block starts with a header of one alignment unit: the size class (or kFromHeap) and, for a
// block from the heap, where its allocation begins.
constexpr std::size_t kUnit = 16;
constexpr int kClasses = 8;  // 64 B .. 8 KiB, header included
constexpr std::size_t kSmallest = 64;
constexpr int kFromHeap = -1;

struct Header {
    void* base;
    int sizeClass;
};
static_assert(sizeof(Header) <= kUnit);

// Bullet runs on the main thread only (one discrete world per scene, no task scheduler; its
// contact callback is a global too), so the lists take no lock.
BlockLists<kClasses> g_lists;

std::size_t ClassSize(int c) {
    return kSmallest << c;
}

// The heap behind the lists. Bullet passes its blocks around as plain pointers (its allocator hooks
// take and give void*), so no owning type can hold them here.
void* FromHeap(std::size_t alignment, std::size_t size) {
    // NOLINTNEXTLINE(cppcoreguidelines-owning-memory,cppcoreguidelines-no-malloc)
    return std::aligned_alloc(alignment, size);
}
void ToHeap(void* block) {
    // NOLINTNEXTLINE(cppcoreguidelines-owning-memory,cppcoreguidelines-no-malloc)
    std::free(block);
}

void* MakeBlock(std::size_t c) {
    return FromHeap(kUnit, ClassSize(static_cast<int>(c)));
}

}  // namespace

void* RecyclingAllocate(std::size_t size, int alignment) {
    const std::size_t align =
        alignment > static_cast<int>(kUnit) ? static_cast<std::size_t>(alignment) : kUnit;
    if (align == kUnit) {
        for (int c = 0; c < kClasses; ++c) {
            if (size + kUnit > ClassSize(c)) continue;
            const auto sizeClass = static_cast<std::size_t>(c);
            void* block = g_lists.Take(sizeClass, [sizeClass] { return MakeBlock(sizeClass); });
            if (block == nullptr) return nullptr;
            auto* header = static_cast<Header*>(block);
            header->base = block;
            header->sizeClass = c;
            return static_cast<char*>(block) + kUnit;
        }
    }
    // Large or over-aligned: from the heap, with the header just before the aligned start.
    const std::size_t total = ((size + align + align - 1) / align) * align;
    void* base = FromHeap(align, total);
    if (base == nullptr) return nullptr;
    char* start = static_cast<char*>(base) + align;
    auto* header = reinterpret_cast<Header*>(start - kUnit);
    header->base = base;
    header->sizeClass = kFromHeap;
    return start;
}

void RecyclingFree(void* p) {
    if (p == nullptr) return;
    auto* header = reinterpret_cast<Header*>(static_cast<char*>(p) - kUnit);
    const int c = header->sizeClass;
    void* base = header->base;
    if (c == kFromHeap) {
        ToHeap(base);
        return;
    }
    g_lists.Give(static_cast<std::size_t>(c), base);
}

void ReserveRecyclingHeadroom() {
    g_lists.ReserveHeadroom(&MakeBlock);
}

std::size_t RecyclingBlocksMade() {
    return g_lists.Made();
}

std::size_t RecyclingBlocksWaiting() {
    return g_lists.Parked();
}

void UseRecyclingBulletAllocator() {
    btAlignedAllocSetCustomAligned(&RecyclingAllocate, &RecyclingFree);
}

}  // namespace engine::detail
