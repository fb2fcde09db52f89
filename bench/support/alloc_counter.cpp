#include "bench/support/alloc_counter.h"

#include <LinearMath/btAlignedAllocator.h>
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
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

// Call stacks recorded while a StackTrace lives, in fixed storage: recording must not allocate.
constexpr int kTraceSlots = 256;
constexpr int kTraceDepth = 24;
std::atomic<bool> g_tracing{false};
std::atomic<int> g_traced{0};
void* g_traces[kTraceSlots][kTraceDepth];
int g_traceDepths[kTraceSlots];
std::size_t g_traceSizes[kTraceSlots];
thread_local bool t_inTrace = false;

void Record(std::size_t size) {
    if (t_inTrace) return;
    const int slot = g_traced.fetch_add(1, std::memory_order_relaxed);
    if (slot >= kTraceSlots) return;
    t_inTrace = true;
    g_traceDepths[slot] = backtrace(g_traces[slot], kTraceDepth);
    g_traceSizes[slot] = size;
    t_inTrace = false;
}

void Count(std::size_t size) {
    g_count.fetch_add(1, std::memory_order_relaxed);
    g_bytes.fetch_add(size, std::memory_order_relaxed);
    if (g_tracing.load(std::memory_order_relaxed)) Record(size);
}

void* BulletAllocate(std::size_t size) {
    Count(size);
    return __libc_malloc(size);
}
void BulletFree(void* p) {
    __libc_free(p);
}

// Bullet's own allocator hooks, set before main: its aligned allocations go through them too, until
// the physics puts its recycling allocator in their place (which takes its blocks from aligned_alloc,
// counted below).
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

StackTrace::StackTrace() {
    if (std::getenv("TT_ALLOC_STACKS") == nullptr) return;
    // The first backtrace loads the unwinder, which allocates: do it before recording.
    void* warm[2];
    backtrace(warm, 2);
    g_traced.store(0, std::memory_order_relaxed);
    g_tracing.store(true, std::memory_order_relaxed);
}

StackTrace::~StackTrace() {
    if (!g_tracing.exchange(false, std::memory_order_relaxed)) return;
    const int total = g_traced.load(std::memory_order_relaxed);
    std::fprintf(stderr, "--- %d allocations traced\n", total);
    std::fflush(stderr);
    for (int i = 0; i < total && i < kTraceSlots; ++i) {
        std::fprintf(stderr, "--- allocation %d, %zu bytes\n", i, g_traceSizes[i]);
        std::fflush(stderr);
        backtrace_symbols_fd(g_traces[i], g_traceDepths[i], STDERR_FILENO);
    }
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
