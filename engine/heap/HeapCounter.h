#pragma once
// Counts the process's heap: allocations made, bytes live and the most bytes live at once. Linking this
// library replaces the global operator new and delete with counting ones, so whatever links it (the game's
// executable for its stats overlay, the benchmarks, the heap tests) counts every allocation of C++ code in
// the process; nothing else pays for it. Sizes are what the allocator hands out for each request, so the
// counts are the same on every run of the same program. With LURKABOUT_HEAP_AT_EXIT naming a file, the
// bytes still allocated at the very end of the process (after every other object's destructor) are appended
// to it: what a leak checker reports as never freed, for a test that it does not grow with a run.
#include <cstdint>

namespace engine {

class HeapCounter {
  public:
    // Allocations since the process started.
    static std::uint64_t Allocations();
    // Bytes allocated and not yet freed.
    static std::int64_t LiveBytes();
    // The most bytes live at once since the start or the last ResetPeak.
    static std::int64_t PeakBytes();
    // Starts a new peak from the bytes live now.
    static void ResetPeak();
};

}  // namespace engine
