// Heap allocation counter for benchmarks: the benchmark binary replaces the global operator new
// and delete with counting versions. Read the count before and after the measured work.
#pragma once

#include <cstdint>

namespace tt::bench {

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

}  // namespace tt::bench
