#pragma once
// Heap allocation counter for benchmarks. Linking lurkabout_bench_alloc replaces the global operator new
// (through engine/heap), so every allocation in the process is counted.
#include <cstdint>

namespace bench {

// Allocations since the process started.
std::uint64_t AllocationCount();

// Reports allocations per iteration between construction and Report().
class AllocScope {
  public:
    AllocScope() : start_(AllocationCount()) {}
    std::uint64_t Since() const { return AllocationCount() - start_; }

  private:
    std::uint64_t start_;
};

}  // namespace bench
