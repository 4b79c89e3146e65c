// The fill differential over seeded random drawings (common/filldifferential.h): every click
// gives one fill, or one message, whether searched in a new document, in the document that
// took the drawing's earlier clicks, there again, or with the plain search and every shortcut
// off; and where the drawing is small enough for the flood reference's grids, that fill is the
// region the outlines enclose. ZEPH_FILL_DIFFERENTIAL_SEEDS=first:count runs other seeds; the
// fuzz target fuzz_filldifferential runs the same comparison for as long as it is given.
#include <gtest/gtest.h>

#include <QByteArray>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/filldifferential.h"
#include "document/doc_fixture.h"

namespace {

class FillDifferentialTest : public DocumentTest {};

TEST_F(FillDifferentialTest, EverySearchOfAClickGivesTheSameFill) {
  std::uint64_t first = 1;
  std::uint64_t count = 40;
  const QByteArray chosen = qgetenv("ZEPH_FILL_DIFFERENTIAL_SEEDS");
  if (!chosen.isEmpty()) {
    const qsizetype colon = chosen.indexOf(':');
    first = chosen.left(colon).toULongLong();
    count = colon < 0 ? 1 : chosen.mid(colon + 1).toULongLong();
  }
  constexpr int kClicks = 6;
  filldiff::Counts counts;
  int failed = 0;
  for (std::uint64_t seed = first; seed < first + count && failed < 3; ++seed) {
    filldiff::CDice dice(seed);
    const std::string difference =
        filldiff::CheckDrawing(dice, kClicks, filldiff::FloodCheck(counts), counts);
    if (!difference.empty()) {
      ++failed;
      ADD_FAILURE() << "seed " << seed << ", " << difference;
    }
  }
  // The drawings are of every size and the clicks give fills and messages both.
  if (chosen.isEmpty()) {
    EXPECT_EQ(counts.drawings, static_cast<std::int64_t>(count));
    EXPECT_GT(counts.fills, counts.clicks / 5);
    EXPECT_GT(counts.refusals, counts.clicks / 10);
    // The reference judges a good share of the clicks, some in drawings with no near miss.
    EXPECT_GT(counts.judged, counts.clicks / 10);
    EXPECT_GT(counts.gapless, 0);
  }
  std::printf("%s\n", filldiff::Describe(counts).c_str());
}

}  // namespace
