// Counts heap allocations, for the benchmarks that must make none in steady state.
// Replaces the global operator new: include it in exactly one file of each benchmark.
#pragma once

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

// The counting operator new below is malloc-based, so free() is its matching release;
// GCC cannot see that through the replacement.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace bench_support {
inline std::atomic<std::size_t> allocations{0};

// Sets the "allocs" counter: the allocations since `before`, less `untimed`, per iteration.
inline void countAllocations(benchmark::State& state, std::size_t before, std::size_t untimed = 0) {
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations.load() - before - untimed),
                                                benchmark::Counter::kAvgIterations);
}
}  // namespace bench_support

void* operator new(std::size_t n) {
  bench_support::allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
