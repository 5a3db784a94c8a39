/*
 * Passes the engine's heap allocation count on to the benchmarks unchanged.
 */
#include "AllocCounter.h"

#include "engine/heap/HeapCounter.h"

namespace bench {
std::uint64_t AllocationCount() {
    return engine::HeapCounter::Allocations();
}
}  // namespace bench
