// The fill search against the flood reference (common/floodreference.h): random drawings of
// every mix pupils make (common/floodmixes.h), made with no gap the grids could close, clicked
// at random points clear of the outlines (and on the rows a drawing asks to have clicked, as a
// door's row). Every click the reference judges must agree, and no search may report a glitch;
// a failure prints the drawing and the fill's loops, to be traced.
// ZEPH_FLOOD_DRAWINGS=n runs n drawings a mix (a longer run), and
// ZEPH_FLOOD_FIRST_SEED the first seed; ZEPH_FLOOD_TALLY=1 only counts and prints.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "common/floodmixes.h"
#include "common/floodreference.h"
#include "document/doc_fixture.h"
#include "document/document.h"
#include "document/fillsearch.h"
#include "drawings.h"
#include "support/log.h"

namespace {

int EnvInt(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::atoi(value) : fallback;
}

struct Tally {
  std::map<std::string, int> glitches;  // by code and number
  int clicks = 0;
  int judged = 0;
  int disagree = 0;
  int discounted = 0;
  int glitched = 0;  // clicks whose search reported a glitch
};

class FloodReferenceTest : public DocumentTest {
 protected:
  // Clicks `clicks` random points clear of the outlines of each drawing of the mix.
  Tally Run(floodref::Mix mix, int drawings, int clicks, bool fail) {
    Tally tally;
    const int first = EnvInt("ZEPH_FLOOD_FIRST_SEED", 1);
    for (int seed = first; seed < first + drawings; ++seed) {
      std::vector<floodref::ClickRow> rows;
      std::unique_ptr<CZephDoc> doc =
          floodref::MakeMixDrawing(mix, static_cast<std::uint32_t>(seed), true, &rows);
      floodref::CFloodReference reference(*doc);
      std::mt19937 random(static_cast<std::uint32_t>(seed) * 7919U + 17U);
      // The random clicks, then one on each row the drawing asks to have clicked.
      for (int c = 0; c < clicks + static_cast<int>(rows.size()); ++c) {
        int x = 0;
        int y = 0;
        if (c < clicks) {
          reference.RandomClick(random, x, y);
        } else if (!floodref::ClickOnRow(reference, random,
                                         rows[static_cast<std::size_t>(c - clicks)], x, y)) {
          continue;
        }
        presenter.Clear();
        const int glitches = g_glitchCount;
        DrawItemPtr fill = doc->FillAreaAtPoint(x, y);
        ++tally.clicks;
        const bool glitched = g_glitchCount != glitches;
        if (glitched) ++tally.glitched;
        std::string glitchText;
        for (const auto& shown : presenter.shown()) {
          if (!shown.text.startsWith(QStringLiteral("Glitch number "))) continue;
          const std::string code = shown.text.mid(14).section(QLatin1Char('\n'), 0, 0).toStdString();
          ++tally.glitches[code];
          glitchText += " " + code;
        }
        const floodref::Verdict v = reference.Judge(x, y, fill.get(), random, 100);
        if (v.kind == floodref::Verdict::kNotJudged) continue;
        ++tally.judged;
        if (v.kind == floodref::Verdict::kDiscounted) ++tally.discounted;
        const bool wrong = v.kind == floodref::Verdict::kDisagree;
        if (wrong) ++tally.disagree;
        if ((wrong || glitched) && (fail || EnvInt("ZEPH_FLOOD_PRINT", 0) != 0)) {
          const std::string text = std::string(floodref::MixName(mix)) + ", seed " +
                                   std::to_string(seed) + ", click (" + std::to_string(x) +
                                   ", " + std::to_string(y) + "): " +
                                   (wrong ? v.why : "glitches" + glitchText) +
                                   "\n" + floodref::DescribeDrawing(*doc) +
                                   "fill: " + benchdrawings::FillText(fill.get());
          if (fail) {
            ADD_FAILURE() << text;
          } else {
            std::printf("%s\n", text.c_str());
          }
        }
      }
    }
    std::string codes;
    for (const auto& [code, n] : tally.glitches) codes += " [" + code + "] " + std::to_string(n);
    std::printf("%-28s %4d clicks, %4d judged, %3d disagree, %3d discounted, %3d with glitches%s\n",
                floodref::MixName(mix), tally.clicks, tally.judged, tally.disagree,
                tally.discounted, tally.glitched, codes.c_str());
    return tally;
  }
};

TEST_F(FloodReferenceTest, EveryMixAgreesOnFixedSeeds) {
  const bool countOnly = EnvInt("ZEPH_FLOOD_TALLY", 0) != 0;
  // Each glitch comes to the presenter, which tells what it was.
  g_showGlitch = true;
  const int drawings = EnvInt("ZEPH_FLOOD_DRAWINGS", 4);
  SetPlainFillSearchForTest(EnvInt("ZEPH_FLOOD_PLAIN", 0) != 0);
  SetLazyContinuationsForTest(EnvInt("ZEPH_FLOOD_EAGER", 0) == 0);
  const int only = EnvInt("ZEPH_FLOOD_MIX", -1);
  for (int m = 0; m < static_cast<int>(floodref::Mix::kCount); ++m) {
    if (only >= 0 && m != only) continue;
    const Tally tally = Run(static_cast<floodref::Mix>(m), drawings, 6, !countOnly);
    if (!countOnly) EXPECT_GT(tally.judged, tally.clicks / 2) << floodref::MixName(static_cast<floodref::Mix>(m));
  }
}

}  // namespace
