/*
 * Replaces the global operator new and delete so that C++ allocations pass through Counted and
 * Uncounted, which wrap malloc and free and keep three shared atomic totals. Both sides measure a
 * block with malloc_usable_size, so a free takes off what its allocation added. HeapCounter only
 * reads those totals, or restarts the peak from the live count.
 */
#include "engine/heap/HeapCounter.h"

#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

// Constant-initialised and trivially destroyed, so they can count before the first constructor
// runs and after the last destructor.
std::atomic<std::uint64_t> g_allocations{0};
std::atomic<std::int64_t> g_live{0};
std::atomic<std::int64_t> g_peak{0};

void* Counted(std::size_t size) {
    // malloc(0) may return null, which would be taken for running out of memory, so an empty
    // request asks for one byte.
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    const auto bytes = static_cast<std::int64_t>(malloc_usable_size(p));
    const std::int64_t live = g_live.fetch_add(bytes, std::memory_order_relaxed) + bytes;
    std::int64_t peak = g_peak.load(std::memory_order_relaxed);
    // A failed exchange reloads peak, so the loop ends once this thread's value is stored or
    // another thread has stored one at least as high. With live 150 and peak 120, 150 is stored.
    while (live > peak && !g_peak.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
    }
    return p;
}

void Uncounted(void* p) noexcept {
    if (p == nullptr) {
        return;
    }
    // The size must be read before free, while the block is still valid.
    g_live.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}

// Made before the program's other objects, so it is the last to go: by then every object of the process has
// been destroyed and every exit handler has run, and what is still allocated is what a leak checker would
// report as never freed.
struct LeftAtExit {
    ~LeftAtExit() {
        const char* path = std::getenv("LURKABOUT_HEAP_AT_EXIT");
        if (path == nullptr || *path == '\0') {
            return;
        }
        if (std::FILE* f = std::fopen(path, "a")) {
            std::fprintf(f, "%lld\n", static_cast<long long>(g_live.load(std::memory_order_relaxed)));
            std::fclose(f);
        }
    }
};
__attribute__((init_priority(101))) LeftAtExit g_leftAtExit;

}  // namespace

namespace engine {

std::uint64_t HeapCounter::Allocations() {
    return g_allocations.load(std::memory_order_relaxed);
}
std::int64_t HeapCounter::LiveBytes() {
    return g_live.load(std::memory_order_relaxed);
}
std::int64_t HeapCounter::PeakBytes() {
    return g_peak.load(std::memory_order_relaxed);
}
void HeapCounter::ResetPeak() {
    g_peak.store(g_live.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

}  // namespace engine

void* operator new(std::size_t size) {
    return Counted(size);
}
void* operator new[](std::size_t size) {
    return Counted(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Counted(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Counted(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept {
    Uncounted(p);
}
void operator delete[](void* p) noexcept {
    Uncounted(p);
}
// The size passed in is ignored because the totals use the allocator's usable size, not the
// requested one.
void operator delete(void* p, std::size_t) noexcept {
    Uncounted(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Uncounted(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    Uncounted(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    Uncounted(p);
}
