#pragma once
// The peak memory of a benchmark: the process's high-water mark of resident memory, reset
// before the measured runs (Linux's "clear_refs" 5) and read after them, reported as the
// counter "peak_MB" beside the time. Where the mark cannot be reset the counter is left out,
// as it would carry an earlier benchmark's peak.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <cstring>

namespace peakmemory {

// The high-water mark of resident memory in kB, or -1.
inline long ReadPeakKb() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return -1;
  char line[256];
  long kb = -1;
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::strncmp(line, "VmHWM:", 6) == 0) {
      kb = std::strtol(line + 6, nullptr, 10);
      break;
    }
  }
  std::fclose(status);
  return kb;
}

// Sets the high-water mark back to the memory resident now; false when it cannot.
inline bool ResetPeak() {
  std::FILE* refs = std::fopen("/proc/self/clear_refs", "w");
  if (refs == nullptr) return false;
  const bool reset = std::fputs("5", refs) >= 0;
  return std::fclose(refs) == 0 && reset;
}

// Measures the peak of the runs between its making and Report. Memory freed before (kept by
// the allocator for reuse) is given back first, so that it does not count.
class Scope {
 public:
  Scope() : m_reset(malloc_trim(0) >= 0 && ResetPeak()) {}
  void Report(benchmark::State& state) const {
    const long kb = ReadPeakKb();
    if (m_reset && kb >= 0) state.counters["peak_MB"] = static_cast<double>(kb) / 1024.0;
  }

 private:
  bool m_reset;
};

}  // namespace peakmemory
