#pragma once
// The most heap memory a piece of code holds at once, as the address sanitizer's allocator
// counts every allocation and release (in every thread, the system's libraries' too). Only in
// a build with the sanitizer; elsewhere it is not known.
#include <atomic>
#include <cstddef>
#include <functional>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZEPH_PEAK_HEAP 1
#include <sanitizer/allocator_interface.h>
#endif
#endif

namespace zeph::testing {

#ifdef ZEPH_PEAK_HEAP
namespace peakheap {
inline std::atomic<long long> held{0};
inline std::atomic<long long> peak{0};
inline void Allocated(const volatile void*, std::size_t size) {
  const long long now = held.fetch_add(static_cast<long long>(size)) + static_cast<long long>(size);
  long long before = peak.load();
  while (now > before && !peak.compare_exchange_weak(before, now)) {
  }
}
inline void Freed(const volatile void* pointer) {
  held.fetch_sub(static_cast<long long>(__sanitizer_get_allocated_size(pointer)));
}
}  // namespace peakheap
#endif

// To be called once at the start of main, before any other thread runs.
inline void StartCountingHeap() {
#ifdef ZEPH_PEAK_HEAP
  __sanitizer_install_malloc_and_free_hooks(&peakheap::Allocated, &peakheap::Freed);
#endif
}

// The most bytes held at once while run ran, above what was held when it began; -1 when not
// counted (no sanitizer, or StartCountingHeap not called).
inline long long PeakHeapDuring(const std::function<void()>& run) {
#ifdef ZEPH_PEAK_HEAP
  const long long start = peakheap::held.load();
  peakheap::peak.store(start);
  run();
  const long long peak = peakheap::peak.load();
  // Nothing was counted: the hooks are not installed.
  if (peak == start && peakheap::held.load() == start) return -1;
  return peak - start;
#else
  run();
  return -1;
#endif
}

}  // namespace zeph::testing
