// Bytes that operator new hands out while a measurement counts them: those still held at
// the end and the most held at once. The benchmark program replaces the global operator
// new and delete for this; outside a count they cost one relaxed load more.
#pragma once

#include <cstddef>

struct TAllocationCount {
    size_t Held = 0;  // allocated during the count and not yet freed at its end
    size_t Peak = 0;  // the most held at any moment of it
};

// Counts what Run allocates and frees, from the moment it is called.
template <class Run>
TAllocationCount CountAllocations(Run run);

namespace qev_bench_detail {
void StartCounting();
TAllocationCount StopCounting();
}  // namespace qev_bench_detail

template <class Run>
TAllocationCount CountAllocations(Run run)
{
    qev_bench_detail::StartCounting();
    run();
    return qev_bench_detail::StopCounting();
}
