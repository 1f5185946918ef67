/*
 * Replaces the global operator new and delete so that, while a flag is up, block sizes go into
 * shared atomic totals, which StartCounting clears before raising the flag and StopCounting reads
 * after lowering it.
 */
#include "AllocationCounter.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> counting{false};
// Signed: what was allocated before the count and freed during it makes Held go down.
std::atomic<long long> held{0};
std::atomic<long long> peak{0};

void* Allocate(size_t size)
{
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    if (counting.load(std::memory_order_relaxed)) {
        // The block's usable size, not the requested one: Free can ask for it again and take off
        // the same amount.
        long long now = held.fetch_add((long long)malloc_usable_size(p), std::memory_order_relaxed) +
                        (long long)malloc_usable_size(p);
        long long seen = peak.load(std::memory_order_relaxed);
        // A failed exchange reloads seen, so the loop also ends once another thread has stored a
        // peak as high.
        while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
        }
    }
    return p;
}

void Free(void* p)
{
    if (p && counting.load(std::memory_order_relaxed))
        held.fetch_sub((long long)malloc_usable_size(p), std::memory_order_relaxed);
    std::free(p);
}

}  // namespace

namespace qev_bench_detail {

void StartCounting()
{
    held = 0;
    peak = 0;
    counting = true;
}

TAllocationCount StopCounting()
{
    counting = false;
    // Freeing 100 older bytes alone leaves held at -100, which size_t would turn into a huge
    // number; this gives 0.
    return {size_t(std::max(0LL, held.load())), size_t(std::max(0LL, peak.load()))};
}

}  // namespace qev_bench_detail

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete(void* p, size_t) noexcept { Free(p); }
void operator delete[](void* p, size_t) noexcept { Free(p); }
