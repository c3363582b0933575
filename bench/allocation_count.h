// Counts heap allocations, for the benchmarks that must make none in steady state.
// Interposes malloc, calloc, realloc and the aligned allocators for the whole process,
// so that operator new and the C libraries (cairo, pango, GLib, libcurl) are all
// counted: include it in exactly one file of each benchmark.
// Only the main thread's allocations count, since every measured path runs there; a
// background thread (the URL loader's) allocating meanwhile is not the path's cost.
#pragma once

#include <benchmark/benchmark.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>

// glibc's allocator under its own names: what the interposers below hand on to.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);
}

namespace bench_support {
inline std::atomic<std::size_t> allocations{0};
// Zero until the benchmark's static initialisation has run: what the loader and the
// libraries allocate before it does not count.
inline const pthread_t mainThread = pthread_self();

inline void counted() {
  if (pthread_equal(pthread_self(), mainThread)) allocations.fetch_add(1, std::memory_order_relaxed);
}

// Sets the "allocs" counter: the allocations since `before`, less `untimed`, per iteration.
inline void countAllocations(benchmark::State& state, std::size_t before, std::size_t untimed = 0) {
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations.load() - before - untimed),
                                                benchmark::Counter::kAvgIterations);
}
}  // namespace bench_support

extern "C" {
void* malloc(std::size_t size) noexcept {
  bench_support::counted();
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
  bench_support::counted();
  return __libc_calloc(count, size);
}
// Counted whether or not the block moves: a realloc in a steady path is a fault either way.
void* realloc(void* p, std::size_t size) noexcept {
  bench_support::counted();
  return __libc_realloc(p, size);
}
void free(void* p) noexcept { __libc_free(p); }
void* memalign(std::size_t alignment, std::size_t size) noexcept {
  bench_support::counted();
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
  bench_support::counted();
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
  if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
  bench_support::counted();
  void* p = __libc_memalign(alignment, size);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
}
