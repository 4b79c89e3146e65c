// The fill search through its index against the plain search, in which every pass walks the
// whole item list and the continuations are bubble sorted: the same fill (outline and holes,
// edge by edge) or the same message, on drawings made to test the index's shortcuts —
// near-collinear and overlapping lines, steep lines, repeated circles and arcs, ellipses and
// curves, plans whose rooms share walls, islands, long random lines — and the bounds on the
// work of a search.
#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "document/doc_fixture.h"
#include "document/document.h"
#include "document/fillsearch.h"
#include "items/boundaryloop.h"
#include "items/drawitem.h"
#include "items/floodedge.h"
#include "support/log.h"
#include "support/strings.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A fill's outline and holes as text, edge by edge; "none" for no fill.
std::string FillText(const CDrawItem* fill) {
  if (fill == nullptr || fill->GetBoundary() == nullptr) return "none";
  std::string text;
  const auto add = [&](const CBoundaryLoop& loop) {
    text += "loop";
    for (int i = 0; i < loop.GetCount(); ++i) {
      const CFloodEdge* e = loop.GetEdge(i);
      text += " " + std::to_string(e->GetKind()) + ":" + std::to_string(e->GetStartX()) + "," +
              std::to_string(e->GetStartY()) + "-" + std::to_string(e->GetEndX()) + "," +
              std::to_string(e->GetEndY());
    }
    text += "\n";
  };
  add(*fill->GetBoundary());
  for (int h = 0; h < fill->GetHoleCount(); ++h) add(*fill->GetHole(h));
  return text;
}

class FillIndexTest : public DocumentTest {
 protected:
  void TearDown() override {
    SetPlainFillSearchForTest(false);
    SetSearchWorkLimitForTest(0);
    SetPathNodeLimitForTest(0);
    DocumentTest::TearDown();
  }

  int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); }

  // The fill (or the message) of one search, as text.
  std::string Search(CZephDoc& doc, int x, int y, bool plain) {
    SetPlainFillSearchForTest(plain);
    presenter.Clear();
    DrawItemPtr fill = doc.FillAreaAtPoint(x, y);
    SetPlainFillSearchForTest(false);
    std::string text = FillText(fill.get());
    for (const auto& shown : presenter.shown()) text += " message " + shown.text.toStdString();
    return text;
  }

  // Both searches at every point; the number of points filled.
  int ExpectSameFills(CZephDoc& doc, const std::vector<std::pair<int, int>>& points) {
    int filled = 0;
    for (const auto& [x, y] : points) {
      SCOPED_TRACE(testing::Message() << "click " << x << ", " << y);
      const std::string indexed = Search(doc, x, y, false);
      const std::string plain = Search(doc, x, y, true);
      EXPECT_EQ(indexed, plain);
      if (indexed.rfind("loop", 0) == 0) ++filled;
    }
    return filled;
  }

  // One indexed search's fill or message, with how many records it writes to the log and a
  // hash of every one in order (a search writes more than the ring holds).
  std::string SearchWithLog(CZephDoc& doc, int x, int y) {
    const std::int64_t before = g_logActionCount;
    s_recordHash = 1469598103934665603ULL;
    SetLogRecordObserverForTest(&HashRecord);
    std::string text = Search(doc, x, y, false);
    SetLogRecordObserverForTest(nullptr);
    return text + " records " + std::to_string(g_logActionCount - before) + " hash " +
           std::to_string(s_recordHash);
  }

  static void HashRecord(int code, int value) {
    s_recordHash = (s_recordHash ^ static_cast<std::uint32_t>(code)) * 1099511628211ULL;
    s_recordHash = (s_recordHash ^ static_cast<std::uint32_t>(value)) * 1099511628211ULL;
  }
  static inline std::uint64_t s_recordHash = 0;

  std::vector<std::pair<int, int>> RandomPoints(int count, int lo, int hi) {
    std::vector<std::pair<int, int>> points;
    for (int i = 0; i < count; ++i) points.emplace_back(Uniform(lo, hi) | 1, Uniform(lo, hi) | 1);
    return points;
  }

  static constexpr int kWidth = 400000;
  static constexpr int kHeight = 280000;

  // The drawing's area framed, with `count` random items in it: item i a line running
  // anywhere in the area where isLine(i), else a circle of radius rMin to rMax.
  template <typename IsLine>
  void FramedLinesAndCircles(CZephDoc& doc, int count, IsLine isLine, int rMin, int rMax) {
    Rect(doc, 0, 0, kWidth, kHeight);
    for (int i = 0; i < count; ++i) {
      if (isLine(i)) {
        Add(doc, MakeLine(Uniform(0, kWidth), Uniform(0, kHeight), Uniform(0, kWidth),
                          Uniform(0, kHeight)));
      } else {
        Add(doc, MakeCircle(Uniform(0, kWidth), Uniform(0, kHeight), Uniform(rMin, rMax)));
      }
    }
  }

  // compare(x, y) at eight random clicks (and the `more` given) under each bound on a walk's
  // junctions (none, 300 and 3000), each click searched once first: the path-node store grows
  // (and says so in the log) the first time a walk needs it.
  template <typename Compare>
  void AtClicksUnderBounds(CZephDoc& doc, Compare compare,
                           const std::vector<std::pair<int, int>>& more = {}) {
    for (const int limit : {0, 300, 3000}) {
      SetPathNodeLimitForTest(limit);
      std::vector<std::pair<int, int>> points = RandomPoints(8, 20000, 260000);
      points.insert(points.end(), more.begin(), more.end());
      for (const auto& [x, y] : points) {
        SCOPED_TRACE(testing::Message() << "click " << x << ", " << y << ", bound " << limit);
        Search(doc, x, y, false);
        compare(x, y);
      }
    }
    SetPathNodeLimitForTest(0);
  }

  // Every click under every bound gives the same fill and records with a shortcut of the
  // search on as off: `use(on)` turns it on and off.
  template <typename Use>
  void ExpectSameWithAndWithout(CZephDoc& doc, Use use,
                                const std::vector<std::pair<int, int>>& more = {}) {
    const auto logOf = [&](int x, int y, bool on) {
      use(on);
      std::string text = SearchWithLog(doc, x, y);
      use(true);
      return text;
    };
    AtClicksUnderBounds(
        doc, [&](int x, int y) { EXPECT_EQ(logOf(x, y, true), logOf(x, y, false)); }, more);
  }

  // The drawing's area framed, with `count` overlapping shapes in it: item k an ellipse of
  // any turn where isEllipse(k), else a circle.
  template <typename IsEllipse>
  void FramedEllipsesAndCircles(CZephDoc& doc, int count, IsEllipse isEllipse) {
    Rect(doc, 0, 0, kWidth, kHeight);
    for (int k = 0; k < count; ++k) {
      const int a = Uniform(5000, 40000);
      const int cx = Uniform(a, kWidth - a);
      const int cy = Uniform(a, kHeight - a);
      if (isEllipse(k)) {
        DrawItemPtr ellipse = CreateItem(kItemEllipse);
        ellipse->SetCentre(cx, cy);
        ellipse->SetSemiAxes(a, a * Uniform(30, 100) / 100);
        ellipse->SetRotation(Uniform(0, 179) * kPi / 180);
        Add(doc, std::move(ellipse));
      } else {
        Add(doc, MakeCircle(cx, cy, a / 2));
      }
    }
  }

  static void Rect(CZephDoc& doc, int x0, int y0, int x1, int y1) {
    Add(doc, MakeLine(x0, y0, x1, y0));
    Add(doc, MakeLine(x1, y0, x1, y1));
    Add(doc, MakeLine(x1, y1, x0, y1));
    Add(doc, MakeLine(x0, y1, x0, y0));
  }

  std::mt19937 random{20260611};
};

TEST_F(FillIndexTest, LongRandomLinesAndCirclesGiveThePlainSearchsFills) {
  CZephDoc doc;
  for (int i = 0; i < 160; ++i) {
    if (i % 5 < 3) {
      Add(doc,
          MakeLine(Uniform(0, 400000), Uniform(0, 280000), Uniform(0, 400000), Uniform(0, 280000)));
    } else {
      Add(doc, MakeCircle(Uniform(0, 400000), Uniform(0, 280000), Uniform(500, 40000)));
    }
  }
  EXPECT_GT(ExpectSameFills(doc, RandomPoints(12, 0, 400000)), 4);
}

TEST_F(FillIndexTest, NearlyCollinearAndOverlappingLinesSettleAsInThePlainSearch) {
  CZephDoc doc;
  // A grid of rooms, whose walls the lines below cross and run along.
  for (int k = 0; k <= 5; ++k) {
    Add(doc, MakeLine(-100000, -100000 + 40000 * k, 100000, -100000 + 40000 * k));
    Add(doc, MakeLine(-100000 + 40000 * k, -100000, -100000 + 40000 * k, 100000));
  }
  for (int k = 0; k < 12; ++k) {
    // A line and, on and beside it, copies, reversed copies, overlapping and contained
    // pieces, pieces a unit or two off, short pieces and steep neighbours; some along walls.
    const int dx = Uniform(-30000, 30000);
    const int dy = k % 4 == 0 ? 0 : (k % 4 == 1 ? 1 : Uniform(-30000, 30000));
    const int x0 = Uniform(-40000, 40000) - dx / 2;
    const int y0 = (k % 4 == 0 ? -60000 + 40000 * Uniform(0, 3) : Uniform(-40000, 40000)) - dy / 2;
    const auto at = [&](double t, int off) {
      return std::pair{static_cast<int>(std::lround(x0 + dx * t)) + off,
                       static_cast<int>(std::lround(y0 + dy * t))};
    };
    Add(doc, MakeLine(x0, y0, x0 + dx, y0 + dy));
    const auto piece = [&](double a, double b, int off) {
      const auto [ax, ay] = at(a, off);
      const auto [bx, by] = at(b, off);
      if (ax != bx || ay != by) Add(doc, MakeLine(ax, ay, bx, by));
    };
    piece(1.0, 0.0, 0);
    piece(0.2, 0.6, 0);
    piece(0.5, 1.3, 0);
    piece(-0.3, 0.1, 1);
    piece(0.4, 0.41, 0);
    piece(0.7, 0.7001, 2);
    piece(0.1, 0.9, Uniform(-2, 2));
    // Steep lines: one unit across over a long way.
    const int sx = k % 3 == 0 ? -60000 + 40000 * Uniform(0, 3) : Uniform(-90000, 90000);
    const int sy = Uniform(-90000, 0);
    Add(doc, MakeLine(sx, sy, sx + 1, sy + 80000));
    Add(doc, MakeLine(sx, sy + 20000, sx + 1, sy + 60000));
    Add(doc, MakeLine(sx + 1, sy + 70000, sx + 2, sy + 90000));
  }
  EXPECT_GT(ExpectSameFills(doc, RandomPoints(14, -99000, 99000)), 4);
}

TEST_F(FillIndexTest, RepeatedCirclesArcsEllipsesAndCurvesSettleAsInThePlainSearch) {
  CZephDoc doc;
  Rect(doc, -100000, -100000, 100000, 100000);
  for (int k = 0; k < 10; ++k) {
    const int cx = Uniform(-60000, 60000);
    const int cy = Uniform(-60000, 60000);
    const int r = Uniform(2000, 30000);
    // Circles of the same centre a unit apart in radius, and arcs on them that overlap.
    Add(doc, MakeCircle(cx, cy, r));
    if (k % 2 == 0) Add(doc, MakeCircle(cx, cy, r));
    Add(doc, MakeCircle(cx, cy, r + 1));
    for (int a = 0; a < 3; ++a) {
      const double from = Uniform(0, 359) * kPi / 180;
      const double sweep = Uniform(30, 300) * kPi / 180;
      Add(doc, MakeArc(static_cast<int>(std::lround(cx + r * std::cos(from))),
                       static_cast<int>(std::lround(cy + r * std::sin(from))),
                       static_cast<int>(std::lround(cx + r * std::cos(from + sweep))),
                       static_cast<int>(std::lround(cy + r * std::sin(from + sweep))), sweep));
    }
    // Ellipses and elliptic arcs, each twice.
    for (int twice = 0; twice < 2; ++twice) {
      DrawItemPtr ellipse = CreateItem(kItemEllipse);
      ellipse->SetCentre(cx + 1000, cy - 2000);
      ellipse->SetSemiAxes(r, r / 2 + 7);
      ellipse->SetRotation(0.3 * k);
      Add(doc, std::move(ellipse));
      DrawItemPtr arc = CreateItem(kItemEllipseArc);
      arc->SetStart(cx + r, cy);
      arc->SetEnd(cx, cy + r / 3);
      arc->SetCentreExact(cx, cy);
      arc->SetRadii(r, r / 3.0);
      Add(doc, std::move(arc));
    }
    // A curve, its copy and its reverse.
    for (int copy = 0; copy < 3; ++copy) {
      DrawItemPtr curve = CreateItem(kItemBezier);
      const bool reversed = copy == 2;
      curve->SetStart(reversed ? cx + r : cx - r, cy);
      curve->SetEnd(reversed ? cx - r : cx + r, cy);
      curve->SetControlPoint(reversed ? 1 : 0, cx - r / 2.0, cy + r);
      curve->SetControlPoint(reversed ? 0 : 1, cx + r / 2.0, cy - r);
      Add(doc, std::move(curve));
    }
  }
  EXPECT_GT(ExpectSameFills(doc, RandomPoints(14, -99000, 99000)), 4);
}

TEST_F(FillIndexTest, PlansWithSharedWallsDoorsAndIslandsGiveThePlainSearchsFills) {
  CZephDoc doc;
  constexpr int kRoom = 28000;
  constexpr int u = kRoom / 28;
  std::vector<std::pair<int, int>> points;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      const int x = column * kRoom;
      const int y = row * kRoom;
      // Each room with its own walls (inner walls twice), furniture, a door whose swing
      // meets the wall tangentially, and a few islands.
      if (row != 3) Rect(doc, x, y, x + kRoom, y + kRoom);
      Rect(doc, x + 4 * u, y + 4 * u, x + 12 * u, y + 10 * u);
      Add(doc, MakeCircle(x + 8 * u, y + 20 * u, 3 * u));
      Add(doc, MakeArc(x + 6 * u, y + kRoom, x, y + kRoom - 6 * u, kPi / 2));
      Add(doc, MakeLine(x, y + kRoom - 6 * u, x + 2 * u, y + kRoom - 6 * u));
      Add(doc, MakeLine(x + 27 * u, y + 18 * u, x + 27 * u, y + 26 * u));
      for (int k = 0; k < 3; ++k) Add(doc, MakeCircle(x + (15 + 4 * k) * u, y + 20 * u, u));
      points.emplace_back(x + kRoom / 2 + 3, y + kRoom * 17 / 28 + 5);
      points.emplace_back(x + 3 * u + 1, y + 2 * u + 3);
    }
  }
  EXPECT_GT(ExpectSameFills(doc, points), 8);
}

// A search that has done more work than it may stops with the message that the fill could
// not be made, never with the one that there is no boundary; so does one whose walks reach
// their bound of junctions.
TEST_F(FillIndexTest, ASearchStoppedByItsBoundsSaysItCouldNotFill) {
  CZephDoc doc;
  Rect(doc, 0, 0, 10000, 10000);
  for (int k = 1; k < 10; ++k) Add(doc, MakeLine(k * 1000, 0, k * 1000, 10000));
  ASSERT_NE(Search(doc, 5500, 5500, false).rfind("loop", 0), std::string::npos);
  const std::int64_t work = GetLastSearchWorkForTest();
  EXPECT_GT(work, 0);
  SetSearchWorkLimitForTest(work / 2);
  const std::string stopped = Search(doc, 5500, 5500, false);
  EXPECT_EQ(stopped, "none message " + LoadProgramString(369).toStdString());
  // The plain search is not bounded.
  EXPECT_EQ(Search(doc, 5500, 5500, true).rfind("loop", 0), 0u);
  SetSearchWorkLimitForTest(0);
  SetPathNodeLimitForTest(2);
  EXPECT_EQ(Search(doc, 5500, 5500, false), stopped);
  SetPathNodeLimitForTest(0);
  EXPECT_EQ(Search(doc, 5500, 5500, false).rfind("loop", 0), 0u);
  // Without a boundary the message stays that there is none.
  EXPECT_EQ(Search(doc, 50000, 5500, false),
            "none message " + LoadProgramString(368).toStdString());
}

// The crossings a search keeps for its walks change nothing the search does: on long lines
// that the walks come back to, with circles for holes, each click gives the same fill, the same
// activity-log records (every expansion's count of continuations among them) and, with a low
// bound on a walk's junctions, stops at the same walks, as a search that finds every crossing
// afresh.
TEST_F(FillIndexTest, KeptCrossingsChangeNeitherTheFillsNorTheLog) {
  CZephDoc doc;
  Rect(doc, 0, 0, 400000, 280000);
  for (int i = 0; i < 150; ++i) {
    if (i % 3 != 2) {
      Add(doc,
          MakeLine(Uniform(0, 400000), Uniform(0, 280000), Uniform(0, 400000), Uniform(0, 280000)));
    } else {
      Add(doc, MakeCircle(Uniform(0, 400000), Uniform(0, 280000), Uniform(500, 8000)));
    }
  }
  const auto logOf = [&](int x, int y, bool keep) {
    SetKeptCrossingsForTest(keep);
    std::string text = SearchWithLog(doc, x, y);
    SetKeptCrossingsForTest(true);
    return text;
  };
  int holed = 0;
  std::size_t kept = 0;
  for (const int limit : {0, 300}) {
    SetPathNodeLimitForTest(limit);
    for (const auto& [x, y] : RandomPoints(10, 20000, 260000)) {
      SCOPED_TRACE(testing::Message() << "click " << x << ", " << y << ", bound " << limit);
      // The path-node store grows (and says so in the log) the first time a walk needs it.
      Search(doc, x, y, false);
      const std::string keeping = logOf(x, y, true);
      kept = std::max(kept, GetLastKeptCrossingsForTest());
      EXPECT_EQ(keeping, logOf(x, y, false));
      if (keeping.find("\nloop") != std::string::npos) ++holed;
    }
  }
  SetPathNodeLimitForTest(0);
  EXPECT_GT(kept, 0u);  // the crossings were kept
  EXPECT_GT(holed, 2);  // and asked about inside the outer boundary
}

// Continuations counted where a walk comes back to a long line, and written into the store
// only as the walk takes them, change nothing either: with lines through common points (whose
// continuations travel equally far and are ordered by their tangents), lines touching circles,
// and a bound on a walk's junctions met part way, each click gives the same fill and the same
// records as making every continuation at once.
TEST_F(FillIndexTest, ContinuationsWrittenAsTakenChangeNeitherTheFillsNorTheLog) {
  CZephDoc doc;
  FramedLinesAndCircles(
      doc, 300, [](int i) { return i % 5 != 4; }, 500, 20000);
  for (int k = 0; k < 12; ++k) {
    // Three long lines through one point.
    const int cx = Uniform(40000, kWidth - 40000);
    const int cy = Uniform(40000, kHeight - 40000);
    for (int j = 0; j < 3; ++j) {
      const int dx = Uniform(-40000, 40000);
      const int dy = Uniform(-40000, 40000);
      Add(doc, MakeLine(cx - dx, cy - dy, cx + dx, cy + dy));
    }
    // A line touching a circle from above.
    const int r = Uniform(2000, 20000);
    Add(doc, MakeCircle(cx, cy, r));
    Add(doc, MakeLine(cx - 3 * r, cy + r, cx + 3 * r, cy + r));
  }
  const std::int64_t before = GetLazyExpansionCountForTest();
  ExpectSameWithAndWithout(doc, [](bool lazy) { SetLazyContinuationsForTest(lazy); });
  EXPECT_GT(GetLazyExpansionCountForTest(), before);  // some were counted, not made
}

// While the outer boundary is sought, a line's neighbours lying wholly behind its junction are
// passed over (and met later for a lane), and a closed item's continuations wait for their
// directions until taken; a circle's crossings keep their angles about its centre. With lines
// crossing at points on circles (continuations of a circle at equal travel, ordered by their
// tangents), lines touching circles and a bound on a walk's junctions met part way, each click
// gives the same fill and the same records as meeting every neighbour, making every
// continuation at once and working out every travel afresh.
TEST_F(FillIndexTest, NeighboursPassedBehindAndWaitingContinuationsChangeNeitherFillsNorLog) {
  CZephDoc doc;
  FramedLinesAndCircles(
      doc, 300, [](int i) { return i % 5 < 3; }, 500, 20000);
  for (int k = 0; k < 12; ++k) {
    // Two long lines crossing on a circle, straight below its centre.
    const int cx = Uniform(40000, kWidth - 40000);
    const int cy = Uniform(40000, kHeight - 40000);
    const int r = Uniform(2000, 20000);
    Add(doc, MakeCircle(cx, cy, r));
    for (int j = 0; j < 2; ++j) {
      const int dx = Uniform(-40000, 40000);
      const int dy = Uniform(-40000, 40000);
      Add(doc, MakeLine(cx - dx, cy - r - dy, cx + dx, cy - r + dy));
    }
    // A line touching it from above.
    Add(doc, MakeLine(cx - 3 * r, cy + r, cx + 3 * r, cy + r));
  }
  const auto logOf = [&](int x, int y, bool pass, bool keepAngles) {
    SetPassingBehindForTest(pass);
    SetKeptAnglesForTest(keepAngles);
    std::string text = SearchWithLog(doc, x, y);
    SetPassingBehindForTest(true);
    SetKeptAnglesForTest(true);
    return text;
  };
  const std::int64_t passedBefore = GetPassedBehindForTest();
  const std::int64_t waitingBefore = GetWaitingClosedContinuationsForTest();
  const std::int64_t metBefore = GetPairsMetForLanesForTest();
  AtClicksUnderBounds(doc, [&](int x, int y) {
    const std::string plain = logOf(x, y, false, false);
    EXPECT_EQ(logOf(x, y, true, true), plain);
    EXPECT_EQ(logOf(x, y, false, true), plain);
  });
  EXPECT_GT(GetPassedBehindForTest(), passedBefore);
  EXPECT_GT(GetWaitingClosedContinuationsForTest(), waitingBefore);
  EXPECT_GT(GetPairsMetForLanesForTest(), metBefore);
}

// An ellipse's crossings keep their angles about its centre as a circle's do: among
// overlapping ellipses and circles, where regions hold clusters of them as holes and the
// walks go round ellipses again and again, each click gives the same fill and the same records
// as working out every travel afresh, and the plain search's fill.
TEST_F(FillIndexTest, EllipsesKeepingTheirCrossingsAnglesChangeNeitherFillsNorLog) {
  CZephDoc doc;
  FramedEllipsesAndCircles(doc, 90, [](int k) { return k % 5 < 3; });
  int holes = 0;
  AtClicksUnderBounds(doc, [&](int x, int y) {
    SetKeptAnglesForTest(false);
    const std::string afresh = SearchWithLog(doc, x, y);
    SetKeptAnglesForTest(true);
    const std::string kept = SearchWithLog(doc, x, y);
    EXPECT_EQ(kept, afresh);
    if (kept.rfind("loop", 0) == 0)
      holes += static_cast<int>(std::count(kept.begin(), kept.end(), '\n')) - 1;
  });
  // Some regions hold clusters as holes.
  EXPECT_GT(holes, 0);
  EXPECT_GT(ExpectSameFills(doc, RandomPoints(6, 20000, 260000)), 2);
}

// A circle's or an ellipse's continuations counted from its crossings in order of their angles
// and written as the walk takes them change nothing either: among overlapping ellipses and
// circles whose clusters are holes (so that walks come back to items their earlier walks left
// lasting marks on), circles too small for the junction's window of angles, and three circles
// through one point (two crossings of each at one point travel alike, and their tangents
// order them) or as nearly as whole units allow (crossings at one another's junctions), each
// click under each bound gives the same fill and the same records as making
// every continuation at once.
TEST_F(FillIndexTest, RoundContinuationsWrittenAsTakenChangeNeitherFillsNorLog) {
  CZephDoc doc;
  FramedEllipsesAndCircles(doc, 70, [](int k) { return k % 2 == 0; });
  std::vector<std::pair<int, int>> more;
  for (int k = 0; k < 6; ++k) {
    // Centres 5r from the point along (1, 0), (0, 1) and (3, 4) / 5: no two circles touch.
    const int r = Uniform(1000, 6000);
    const int px = Uniform(40000, kWidth - 40000);
    const int py = Uniform(40000, kHeight - 40000);
    Add(doc, MakeCircle(px + 5 * r, py, 5 * r));
    Add(doc, MakeCircle(px, py + 5 * r, 5 * r));
    Add(doc, MakeCircle(px + 3 * r, py + 4 * r, 5 * r));
    more.emplace_back((px + 3 * r) | 1, (py + 2 * r) | 1);
    // Small circles crossing one another there.
    for (int j = 0; j < 4; ++j) Add(doc, MakeCircle(px + 20 * j - 30, py - 200, 20));
    // Three circles through a point as nearly as whole units allow: their crossings lie a
    // unit or two apart, at one another's junctions.
    const int qx = Uniform(40000, kWidth - 40000);
    const int qy = Uniform(40000, kHeight - 40000);
    const double turn = Uniform(0, 359) * kPi / 180;
    for (const double t : {turn, turn + 2.0, turn + 4.0}) {
      Add(doc, MakeCircle(qx + static_cast<int>(std::lround(5 * r * std::cos(t))),
                          qy + static_cast<int>(std::lround(5 * r * std::sin(t))), 5 * r));
    }
    more.emplace_back((qx + 7) | 1, (qy + 3) | 1);
  }
  std::int64_t counted = 0;
  std::int64_t runs = 0;
  std::int64_t whole = 0;
  GetRoundLaneCountsForTest(counted, runs, whole);
  ExpectSameWithAndWithout(
      doc, [](bool lazy) { SetLazyContinuationsForTest(lazy); }, more);
  std::int64_t countedAfter = 0;
  std::int64_t runsAfter = 0;
  GetRoundLaneCountsForTest(countedAfter, runsAfter, whole);
  EXPECT_GT(countedAfter, counted);
  EXPECT_GT(runsAfter, runs);
}

// Where a walk comes back to an item its earlier walks left lasting marks on, the neighbours
// crossing it only beyond those marks (or behind or at the junction) are passed over unread,
// the item's marks are asked once an expansion for every crossing, and a neighbour's only
// when it has a lasting one: each click gives the same fill and the same records as reading
// every neighbour and asking the marks at every crossing. Walks stopped by the bounds on
// their junctions leave rejected starts marked for the next walks; rectangles nested in one
// another, clicked between the two, give holes, and upright sides whose crossings lie at
// their junctions' own x, where the marks are measured over y.
TEST_F(FillIndexTest, NeighboursPastLastingMarksPassedOverChangeNeitherFillsNorLog) {
  CZephDoc doc;
  FramedLinesAndCircles(
      doc, 150, [](int i) { return i % 3 != 2; }, 500, 8000);
  std::vector<std::pair<int, int>> between;
  for (int k = 0; k < 6; ++k) {
    const int x = Uniform(20000, kWidth - 60000);
    const int y = Uniform(20000, kHeight - 60000);
    const int w = Uniform(10000, 40000);
    const int h = Uniform(10000, 40000);
    Rect(doc, x, y, x + w, y + h);
    Rect(doc, x + w / 4, y + h / 4, x + 3 * w / 4, y + 3 * h / 4);
    between.emplace_back((x + w / 8) | 1, (y + h / 2) | 1);
  }
  const std::int64_t passedBefore = GetPassedPastMarksForTest();
  const std::int64_t stoppedBefore = GetStoppedByMarksAheadForTest();
  ExpectSameWithAndWithout(
      doc, [](bool pass) { SetPassingPastMarksForTest(pass); }, between);
  EXPECT_GT(GetPassedPastMarksForTest(), passedBefore);
  EXPECT_GT(GetStoppedByMarksAheadForTest(), stoppedBefore);
}

// While holes are sought, the neighbours of a line, arc or circle that cross it only away from
// the outer boundary (outside its rows, and once every row is found to be asked without a
// word to the log, outside its box) are passed over, here eagerly: small circles inside the
// regions of long lines give holes, and each click gives the same fill and the same records
// as looking at every neighbour.
TEST_F(FillIndexTest, NeighboursAwayFromTheOuterBoundaryPassedOverChangeNeitherFillsNorLog) {
  CZephDoc doc;
  FramedLinesAndCircles(
      doc, 600, [](int i) { return i % 3 == 0; }, 100, 800);
  const auto logOf = [&](int x, int y, bool pass, bool eager) {
    SetPassingAwayFromOuterForTest(pass, eager);
    std::string text = SearchWithLog(doc, x, y);
    SetPassingAwayFromOuterForTest(true);
    return text;
  };
  const std::int64_t passedBefore = GetPassedAwayFromOuterForTest();
  const std::int64_t byBoxBefore = GetSearchesPassingByBoxForTest();
  int holed = 0;
  for (const auto& [x, y] : RandomPoints(16, 20000, 260000)) {
    SCOPED_TRACE(testing::Message() << "click " << x << ", " << y);
    // The path-node store grows (and says so in the log) the first time a walk needs it.
    Search(doc, x, y, false);
    const std::string looking = logOf(x, y, false, false);
    EXPECT_EQ(logOf(x, y, true, false), looking);
    EXPECT_EQ(logOf(x, y, true, true), looking);
    if (looking.find("\nloop") != std::string::npos) ++holed;
  }
  EXPECT_GT(holed, 2);
  EXPECT_GT(GetPassedAwayFromOuterForTest(), passedBefore);
  EXPECT_GT(GetSearchesPassingByBoxForTest(), byBoxBefore);
}

}  // namespace
