// What one fill search keeps, it keeps for itself: the lanes its walks read are held until the
// search ends, nothing of one search reaches the next, and the shortcuts never change the
// answer. Drawings where that once failed, each clicked every way (common/filldifferential.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/filldifferential.h"
#include "document/doc_fixture.h"
#include "document/document.h"
#include "items/boundaryloop.h"
#include "items/intersect.h"

namespace {

using filldiff::Click;
using filldiff::Drawing;
using filldiff::Shape;
using Kind = filldiff::Shape::Kind;

Shape Line(double x1, double y1, double x2, double y2) { return {Kind::kLine, {x1, y1, x2, y2}}; }
Shape Circle(double cx, double cy, double r) { return {Kind::kCircle, {cx, cy, r}}; }
Shape Curve(double sx, double sy, double c1x, double c1y, double c2x, double c2y, double ex,
            double ey) {
  return {Kind::kCurve, {sx, sy, c1x, c1y, c2x, c2y, ex, ey}};
}
std::vector<Shape> Rect(double x0, double y0, double x1, double y1) {
  return {Line(x0, y0, x1, y0), Line(x1, y0, x1, y1), Line(x1, y1, x0, y1), Line(x0, y1, x0, y0)};
}

struct ScopeCase {
  const char* name;
  std::vector<Shape> shapes;
  Click click;
  int times;  // clicks in a row
};

class FillScopeTest : public DocumentTest {
 protected:
  // Every search of the click, as many times in a row as the case says, in a new document, in
  // the same document again, and with the plain search, agrees; the fill of the last search
  // (null for a message). The documents have answered every pair's crossings once, as the
  // editor asks them, the first in list order and the second the other way round, and before
  // each search the intersection flags say "touching", as a line touching a circle leaves
  // them: no answer may depend on what was asked before.
  DrawItemPtr ExpectOneAnswer(const ScopeCase& c) {
    Drawing drawing;
    drawing.shapes = c.shapes;
    const auto make = [&](CZephDoc& doc, bool reversed) {
      EXPECT_EQ(filldiff::Build(doc, drawing), static_cast<int>(c.shapes.size()));
      for (int i = 0; i < doc.GetItemCount(); ++i) {
        for (int j = i + 1; j < doc.GetItemCount(); ++j) {
          if (reversed) {
            doc.GetItem(j)->IntersectWith(doc.GetItem(i));
          } else {
            doc.GetItem(i)->IntersectWith(doc.GetItem(j));
          }
        }
      }
    };
    const auto fill = [&](CZephDoc& doc, filldiff::Search search) {
      EXPECT_EQ(EnsureIntersectionCapacity(16), 1);
      std::fill(g_intersectFlags.begin(), g_intersectFlags.end(), 1);
      return filldiff::FillAt(doc, c.click, search);
    };
    filldiff::FillOutcome first;
    {
      CZephDoc fresh;
      make(fresh, false);
      first = fill(fresh, filldiff::Search::kShipped);
    }
    CZephDoc doc;
    make(doc, true);
    filldiff::FillOutcome last;
    for (int k = 0; k < c.times; ++k) {
      last = fill(doc, filldiff::Search::kShipped);
      EXPECT_EQ(last.loops + last.messages, first.loops + first.messages) << "search " << k + 1;
    }
    const filldiff::FillOutcome plain = fill(doc, filldiff::Search::kPlain);
    EXPECT_EQ(plain.loops + plain.messages, first.loops + first.messages) << "the plain search";
    return std::move(last.fill);
  }
};

// A walk round a circle holds a block written from the circle's round lane while a line of the
// same search gets its lane: the round lanes stay until the search ends.
TEST_F(FillScopeTest, TheLanesAWalkReadsStayUntilTheSearchEnds) {
  const ScopeCase c{"two circles and a line",
                    {Circle(257094, 41798, 34117), Circle(270111, 52740, 19694),
                     Line(207847, 56671, 235783, 56671)},
                    {279039, 21873},
                    3};
  const DrawItemPtr fill = ExpectOneAnswer(c);
  ASSERT_NE(fill, nullptr);
  EXPECT_TRUE(fill->GetBoundary()->ContainsPoint(c.click.x, c.click.y, 0));
}

// The kept crossings of one search are not the next one's.
TEST_F(FillScopeTest, ASecondSearchOfTheSameClickGivesTheSameFill) {
  const std::vector<ScopeCase> cases = {
      {"a circle against a rectangle's side, a curve and a line",
       [] {
         std::vector<Shape> shapes = Rect(190458, 37488, 265044, 164709);
         shapes.push_back(Circle(239050, 101098, 25994));
         shapes.push_back(Curve(238535, 123153, 233793.62008791423, 89832.686019162924,
                                285417.6474259817, 91354.943846572554, 255588, 88010));
         shapes.push_back(Line(249714, 42260, 249714, 139736));
         return shapes;
       }(),
       {258435, 153541},
       3},
      {"a circle on the line halving a square, and a curve",
       [] {
         std::vector<Shape> shapes = Rect(196879, 44514, 292131, 139766);
         shapes.push_back(Line(196879, 92140, 292131, 92140));
         shapes.push_back(Circle(244505, 115953, 23813));
         shapes.push_back(Curve(270701, 122127, 286958.33774730045, 84026.450562177721,
                                273201.77408646181, 78634.745221177989, 231087, 103290));
         return shapes;
       }(),
       {229832, 77895},
       2},
      {"two curves crossing among others",
       {Curve(2264406, -21122751, 2263228.4804139598, -21119066.422415342, 2266057.8861226016,
              -21119519.425716519, 2265944, -21123275),
        Curve(2264379, -21122034, 2268692.7145693102, -21120336.524352081, 2266188.9478118517,
              -21123188.151944414, 2261883, -21121799),
        Curve(2262692, -21118759, 2270190.4229561547, -21121904.786888972, 2269892.7923536808,
              -21123382.05150985, 2269852, -21119514),
        Shape{Kind::kEllipse, {2263355, -21120941, 2680, 2067, 6.2380463949169931}},
        Line(2265265, -21120903, 2264208, -21122142), Line(2264653, -21119934, 2263782, -21122396)},
       {2262880, -21120809},
       2},
  };
  for (const ScopeCase& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectOneAnswer(c);
  }
}

// Two curves cross at the same points whichever is asked about the other: the crossings are
// rounded from one curve's samples, and a document asked the other way round first answers as
// a new one.
TEST_F(FillScopeTest, TwoCurvesCrossAsTheyDoWhicheverWasAskedFirst) {
  const Shape first = Curve(2264406, -21122751, 2263228.4804139598, -21119066.422415342,
                            2266057.8861226016, -21119519.425716519, 2265944, -21123275);
  const Shape second = Curve(2264379, -21122034, 2268692.7145693102, -21120336.524352081,
                             2266188.9478118517, -21123188.151944414, 2261883, -21121799);
  const auto crossings = [&](bool otherWayFirst) {
    Drawing drawing;
    drawing.shapes = {first, second};
    CZephDoc doc;
    EXPECT_EQ(filldiff::Build(doc, drawing), 2);
    if (otherWayFirst) doc.GetItem(1)->IntersectWith(doc.GetItem(0));
    const int n = doc.GetItem(0)->IntersectWith(doc.GetItem(1));
    std::vector<int> points;
    for (int k = 0; k < n; ++k) {
      points.insert(points.end(), {g_intersectX[static_cast<std::size_t>(k)],
                                   g_intersectY[static_cast<std::size_t>(k)],
                                   g_intersectFlags[static_cast<std::size_t>(k)]});
    }
    return points;
  };
  const std::vector<int> fresh = crossings(false);
  EXPECT_FALSE(fresh.empty());
  EXPECT_EQ(crossings(true), fresh);
}

// A line of a unit or two beside lines ten metres long: the index's comparisons of their
// directions stay within their numbers.
TEST_F(FillScopeTest, ATinyLineBesideLongOnesIsComparedWithoutOverflow) {
  for (const Shape& tiny :
       {Line(5000000, 5000000, 5000001, 5000000), Line(5000000, 5000000, 5000000, 5000002),
        Line(7000000, 3000000, 7000001, 3000001)}) {
    SCOPED_TRACE(testing::Message()
                 << tiny.v[0] << ", " << tiny.v[1] << " - " << tiny.v[2] << ", " << tiny.v[3]);
    std::vector<Shape> shapes = Rect(0, 0, 10000000, 10000000);
    shapes.push_back(tiny);
    const DrawItemPtr fill = ExpectOneAnswer({"a 10 m square", shapes, {2500000, 2500000}, 1});
    ASSERT_NE(fill, nullptr);
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    fill->GetBoundary()->GetBoundingBox(minX, minY, maxX, maxY);
    EXPECT_EQ(minX, 0);
    EXPECT_EQ(maxX, 10000000);
    EXPECT_EQ(minY, 0);
    EXPECT_EQ(maxY, 10000000);
  }
}

}  // namespace
