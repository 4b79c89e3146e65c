// The fill differential (tests/common/filldifferential.h): the input's bytes choose a random
// drawing of lines, circles, arcs, ellipses, elliptic arcs and curves and the clicks over it
// (a generator seeded from the bytes goes on where they run out); every click is filled with
// the search as shipped in a new document, in the document that took the earlier clicks,
// there again, and with the plain search with every shortcut off, and for a drawing small
// enough for the flood reference's grids (tests/common/floodreference.h) judged against the
// flood of its outlines. Any difference between their fills or messages, or a fill the flood
// disagrees with, stops the run, with the drawing and the click on the error output.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/filldifferential.h"
#include "fuzzcommon.h"

namespace {

filldiff::Counts g_counts;

// What the process compared, said as it ends.
void SayCounts() {
  std::fprintf(stderr, "fill differential: %s\n", filldiff::Describe(g_counts).c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const int registered = std::atexit(SayCounts);
  (void)registered;
  if (size > 4096) return 0;
  filldiff::CDice dice(data, size);
  const std::string difference =
      filldiff::CheckDrawing(dice, 3, filldiff::FloodCheck(g_counts), g_counts);
  if (!difference.empty()) {
    std::fprintf(stderr, "fill differential: %s\n", difference.c_str());
    fuzz::Check(false);
  }
  return 0;
}
