#pragma once
// Calls of malloc since the benchmark program began, counted in event_bus_bench.cpp; every
// operator new ends up there, so a benchmark reads its allocations from the difference.

#include <atomic>
#include <cstddef>

namespace qb_bench {
std::atomic<std::size_t>& MallocCalls();
}  // namespace qb_bench
