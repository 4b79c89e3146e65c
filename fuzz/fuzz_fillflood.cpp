// The fill against the flood reference (tests/common/floodreference.h): the first byte chooses
// a mix of drawings (tests/common/floodmixes.h), the next four its seed, and a generator seeded
// from all the bytes three clicks clear of the outlines (and one on each row the drawing asks to
// have clicked, as a door's row). Each click's fill (or its refusal) must
// cover the region the outlines enclose as the reference floods it; a disagreement stops the
// run with the mix, the seed, the click and the drawing on the error output (with
// ZEPH_FUZZ_FLOOD_GO_ON=1 it is counted and the run goes on, for measuring rates). It prints,
// mix by mix, how many drawings and clicks it judged, the disagreements and the glitches the
// searches reported, as it ends.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "common/floodmixes.h"
#include "common/floodreference.h"
#include "fuzzcommon.h"
#include "support/log.h"

namespace {

struct Counts {
  long long drawings = 0;
  long long clicks = 0;
  long long judged = 0;
  long long discounted = 0;
  long long disagreeing = 0;
  long long glitched = 0;
};
Counts g_counts[static_cast<int>(floodref::Mix::kCount) + 1];  // by mix, then all

void SayCounts() {
  for (int m = 0; m <= static_cast<int>(floodref::Mix::kCount); ++m) {
    const Counts& c = g_counts[m];
    std::fprintf(stderr,
                 "fill flood: %s: %lld drawings, %lld clicks, %lld judged, %lld discounted, %lld "
                 "disagreeing, %lld with glitches\n",
                 m < static_cast<int>(floodref::Mix::kCount)
                     ? floodref::MixName(static_cast<floodref::Mix>(m))
                     : "all",
                 c.drawings, c.clicks, c.judged, c.discounted, c.disagreeing, c.glitched);
  }
}

// Counts one thing in its mix's counts and in all.
template <typename Member>
void Count(floodref::Mix mix, Member member) {
  ++(g_counts[static_cast<int>(mix)].*member);
  ++(g_counts[static_cast<int>(floodref::Mix::kCount)].*member);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const int registered = std::atexit(SayCounts);
  (void)registered;
  if (size < 5 || size > 64) return 0;
  const auto mix = static_cast<floodref::Mix>(data[0] % static_cast<int>(floodref::Mix::kCount));
  const std::uint32_t seed =
      static_cast<std::uint32_t>(data[1]) | (static_cast<std::uint32_t>(data[2]) << 8) |
      (static_cast<std::uint32_t>(data[3]) << 16) | (static_cast<std::uint32_t>(data[4]) << 24);
  std::seed_seq bytes(data, data + size);
  std::mt19937 random(bytes);
  std::vector<floodref::ClickRow> rows;
  std::unique_ptr<CZephDoc> doc = floodref::MakeMixDrawing(mix, seed, true, &rows);
  if (!doc) return 0;
  Count(mix, &Counts::drawings);
  static const bool goOn = std::getenv("ZEPH_FUZZ_FLOOD_GO_ON") != nullptr;
  floodref::CFloodReference reference(*doc);
  // The random clicks, then one on each row the drawing asks to have clicked.
  const int clicks = 3 + static_cast<int>(rows.size());
  for (int c = 0; c < clicks; ++c) {
    int x = 0;
    int y = 0;
    if (c < 3) {
      reference.RandomClick(random, x, y);
    } else if (!floodref::ClickOnRow(reference, random, rows[static_cast<std::size_t>(c - 3)], x,
                                     y)) {
      continue;
    }
    const int glitches = g_glitchCount;
    DrawItemPtr fill = doc->FillAreaAtPoint(x, y);
    Count(mix, &Counts::clicks);
    if (g_glitchCount != glitches) Count(mix, &Counts::glitched);
    const floodref::Verdict v = reference.Judge(x, y, fill.get(), random, 100);
    if (v.kind == floodref::Verdict::kNotJudged) continue;
    Count(mix, &Counts::judged);
    if (v.kind == floodref::Verdict::kDiscounted) Count(mix, &Counts::discounted);
    if (v.kind == floodref::Verdict::kDisagree) {
      Count(mix, &Counts::disagreeing);
      std::fprintf(stderr, "fill flood: %s, seed %u, click (%d, %d): %s\n%s\n",
                   floodref::MixName(mix), seed, x, y, v.why.c_str(),
                   floodref::DescribeDrawing(*doc).c_str());
      fuzz::Check(goOn);
    }
  }
  return 0;
}
