// Heap allocation counter for benchmarks. The benchmark binary defines the C allocator itself
// (malloc, calloc, realloc, free and the aligned forms, as glibc allows a program to), so every
// allocation in the process is counted: the C++ runtime's operator new, Bullet, the C library's own
// (strdup, fopen) and any other library's. Bullet's allocator hooks point at the same counter.
// Read the count before and after the measured work.
#pragma once

#include <cstdint>

namespace tt::bench {

// Allocations (malloc, calloc, a realloc that is not a plain shrink or a free, the aligned forms)
// since the process started, on every thread.
std::uint64_t AllocationCount();
std::uint64_t AllocatedBytes();

// Counts allocations made during its lifetime.
class AllocationScope {
public:
    AllocationScope() : start_(AllocationCount()) {}
    std::uint64_t count() const { return AllocationCount() - start_; }

private:
    std::uint64_t start_;
};

// Finding allocations: with TT_ALLOC_STACKS set in the environment, the call stacks of the first
// allocations made while a StackTrace lives (at most a few hundred, on any thread) are printed to
// standard error when it ends, so a benchmark that should allocate nothing shows who did. Without
// the variable it costs one flag test per allocation.
class StackTrace {
public:
    StackTrace();
    ~StackTrace();
    StackTrace(const StackTrace&) = delete;
    StackTrace& operator=(const StackTrace&) = delete;
};

}  // namespace tt::bench
