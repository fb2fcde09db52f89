// Recycled memory for tween cases. Cases are made with std::allocate_shared over this allocator, so
// the case and its reference count share one block, and blocks go back to a free list per size class
// when the last holder lets go. After warm-up, starting and finishing cases never reaches the heap.
// Main thread only, like the rest of the tween engine; blocks are never handed back to the system.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

namespace Korvane {

namespace case_memory {
void* Allocate(std::size_t size);
void Free(void* block, std::size_t size);
// Blocks currently parked in the free lists (for tests and benchmarks).
std::size_t FreeBlockCount();
// Tops every size class up, now, to a quarter more blocks than were ever in use at once (and a few
// spare): a match's busiest moment varies from match to match, and this keeps the next one from
// reaching the heap. Called where allocating is fine, such as a level load.
void ReserveHeadroom();
// Blocks made so far, in use or parked (for tests and benchmarks).
std::size_t MadeBlockCount();
}  // namespace case_memory

template <typename T>
struct CaseAllocator {
    using value_type = T;
    CaseAllocator() = default;
    template <typename U>
    CaseAllocator(const CaseAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(case_memory::Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) { case_memory::Free(p, n * sizeof(T)); }
    template <typename U>
    friend bool operator==(const CaseAllocator&, const CaseAllocator<U>&) {
        return true;
    }
};

}  // namespace Korvane
