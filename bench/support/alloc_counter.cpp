#include "bench/support/alloc_counter.h"

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>

// glibc's own allocator under its exported names: the definitions below count and pass on.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void __libc_free(void* p);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);
}

namespace {
std::atomic<std::uint64_t> g_count{0};
std::atomic<std::uint64_t> g_bytes{0};

void Count(std::size_t size) {
    g_count.fetch_add(1, std::memory_order_relaxed);
    g_bytes.fetch_add(size, std::memory_order_relaxed);
}

void* BulletAllocate(std::size_t size) {
    Count(size);
    return __libc_malloc(size);
}
void BulletFree(void* p) {
    __libc_free(p);
}

// Bullet's own allocator hooks, set before main: its aligned allocations go through them too.
const bool g_bulletHooked = [] {
    btAlignedAllocSetCustom(&BulletAllocate, &BulletFree);
    return true;
}();
}  // namespace

namespace tt::bench {
std::uint64_t AllocationCount() {
    return g_count.load(std::memory_order_relaxed);
}
std::uint64_t AllocatedBytes() {
    return g_bytes.load(std::memory_order_relaxed);
}
}  // namespace tt::bench

// The C++ runtime's operator new and delete call these, so they need no replacing.
extern "C" {
void* malloc(std::size_t size) noexcept {
    Count(size);
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
    Count(count * size);
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) noexcept {
    // A realloc of nothing is a malloc; one to size 0 is a free; anything else may move the block.
    if (p == nullptr || size != 0) Count(size);
    return __libc_realloc(p, size);
}
void* reallocarray(void* p, std::size_t count, std::size_t size) noexcept {
    std::size_t total = 0;
    if (__builtin_mul_overflow(count, size, &total)) {
        errno = ENOMEM;
        return nullptr;
    }
    return realloc(p, total);
}
void free(void* p) noexcept {
    __libc_free(p);
}
void* memalign(std::size_t alignment, std::size_t size) noexcept {
    Count(size);
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    Count(size);
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    Count(size);
    void* p = __libc_memalign(alignment, size);
    if (p == nullptr) return ENOMEM;
    *out = p;
    return 0;
}
void* valloc(std::size_t size) noexcept {
    Count(size);
    return __libc_valloc(size);
}
void* pvalloc(std::size_t size) noexcept {
    Count(size);
    return __libc_pvalloc(size);
}
}
