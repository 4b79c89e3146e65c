// Intersections of curves, checked against points found independently on a dense sampling of
// the curve, and the document's cache of the answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "common/statereset.h"
#include "items/bezier_test_support.h"
#include "items/bezieritem.h"
#include "items/ellipseitem.h"
#include "items/fakedocument.h"
#include "items/geometry.h"
#include "items/intersect.h"
#include "items/lineitem.h"
#include "support/constants.h"
#include "support/log.h"
#include "support/numbers.h"

namespace {

using curvetest::CTestArc;
using curvetest::CTestCircle;
using curvetest::CTestText;
using curvetest::DenseSamples;
using curvetest::MakeCurve;
using curvetest::PointD;

// Every test here reads its results through globals such as g_intersectX, g_intersectY and
// g_glitchCount, so ResetThroughItems runs both before and after each test. A test then sees
// nothing the previous one left, and leaves nothing for the next.
class BezierIntersectTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetThroughItems(); }
  void TearDown() override { ResetThroughItems(); }
};

// An intersection call returns only the count; the points sit in g_intersectX and g_intersectY,
// which the next call reuses. So the copy must be taken straight after the call whose answer is
// wanted, which is why each test wraps the call itself in Results.
std::vector<PointD> Results(int count) {
  std::vector<PointD> points;
  for (int i = 0; i < count; ++i)
    points.push_back({double(g_intersectX[i]), double(g_intersectY[i])});
  return points;
}

// Where f (zero on the other item's outline) changes sign along a dense sampling of the
// curve, interpolated linearly; accept filters the points (arc ranges).
std::vector<PointD> DenseZeros(const CDrawItem& curve, const std::function<double(PointD)>& f,
                               const std::function<bool(PointD)>& accept = nullptr) {
  // The wave's control polygon is about 358000 units long, and a cubic is never longer than its
  // polygon. So 200000 steps put neighbouring samples under 1.8 units apart, and linear
  // interpolation between them is well inside the 1.5-unit tolerance used against it.
  const std::vector<PointD> dense = DenseSamples(curve, 200000);
  std::vector<PointD> zeros;
  for (std::size_t i = 0; i + 1 < dense.size(); ++i) {
    const double a = f(dense[i]);
    const double b = f(dense[i + 1]);
    // A pair counts only when f changes sign, and an f of exactly zero counts as non-negative. A
    // sample lying on the outline therefore pairs with its negative neighbour but not its positive
    // one, so each crossing is counted once. A curve that only touches the outline gives no sign
    // change and is not found here.
    if ((a < 0) == (b < 0)) continue;
    // This is the root of the straight line through the two values. For example, a = 2 and b = -6
    // give u = 2 / 8 = 0.25, a quarter of the way on. Because the signs differ, a - b is never
    // zero.
    const double u = a / (a - b);
    const PointD p{dense[i].x + u * (dense[i + 1].x - dense[i].x),
                   dense[i].y + u * (dense[i + 1].y - dense[i].y)};
    // accept defaults to an empty std::function, which tests false, so without a filter every zero
    // is kept.
    if (!accept || accept(p)) zeros.push_back(p);
  }
  return zeros;
}

// The same points, whatever the order, each within tolerance of its partner.
void ExpectSamePoints(std::vector<PointD> found, const std::vector<PointD>& expected,
                      double tolerance, const char* name) {
  // The counts must match before any pairing starts. As a fatal assertion inside this helper, a
  // failure here ends only the helper; the calling test goes on with its next check.
  ASSERT_EQ(found.size(), expected.size()) << name;
  for (const PointD& e : expected) {
    // Pairing is greedy: each expected point takes the nearest found point still unclaimed, and
    // that point is then erased. One found point therefore cannot stand for two expected ones.
    // found is taken by value, so erasing never touches the caller's vector, and with equal sizes
    // it is never empty here.
    auto nearest = std::min_element(found.begin(), found.end(), [&e](PointD a, PointD b) {
      return std::hypot(a.x - e.x, a.y - e.y) < std::hypot(b.x - e.x, b.y - e.y);
    });
    EXPECT_LE(std::hypot(nearest->x - e.x, nearest->y - e.y), tolerance)
        << name << ": expected " << e.x << ", " << e.y;
    found.erase(nearest);
  }
}

// An arch from (0, 0) to (100000, 0), and a wave that crosses the x axis twice between.
std::unique_ptr<CBezierItem> Arch() { return MakeCurve(0, 0, 0, 60000, 100000, 60000, 100000, 0); }
std::unique_ptr<CBezierItem> Wave() {
  return MakeCurve(-10000, 20000, 40000, -60000, 60000, 100000, 110000, 10000);
}

// AngleOf takes the y offset first, as elsewhere in these tests; the result is the point's polar
// angle about (cx, cy).
double AngleAbout(PointD p, double cx, double cy) { return AngleOf(p.y - cy, p.x - cx); }

// Counter-clockwise from start to end.
bool InSweep(double angle, double start, double end) {
  // For example, start 5.0 and end 1.2 wrap past 0, so sweep = 1.2 - 5.0 + 2π ≈ 2.483. An angle of
  // 0.3 gives offset 0.3 - 5.0 + 2π ≈ 1.583, which lies inside. The offset is corrected by one
  // turn at most, so angle must lie less than a turn below start. Both bounds are included, and
  // start == end admits only that angle.
  const double sweep = end >= start ? end - start : end - start + g_twoPi;
  double offset = angle - start;
  if (offset < 0) offset += g_twoPi;
  return offset <= sweep;
}

// ---- Against dense sampling, kind by kind ----

TEST_F(BezierIntersectTest, CurveAndLine) {
  auto wave = Wave();
  struct Case {
    const char* name;
    int x1, y1, x2, y2;
  };
  const Case cases[] = {{"across", -20000, 15000, 120000, 15000},
                        {"slanted", -20000, -30000, 120000, 50000},
                        {"steep", 30000, -40000, 50000, 60000},
                        {"short", 20000, 0, 25000, 5000}};
  for (const Case& c : cases) {
    CLineItem line;
    line.SetStart(c.x1, c.y1);
    line.SetEnd(c.x2, c.y2);
    const double dx = c.x2 - c.x1;
    const double dy = c.y2 - c.y1;
    // side is the cross product of the point's offset from the line's start with the line's
    // direction. It is zero on the infinite line and has opposite signs on its two sides, which is
    // what DenseZeros needs.
    const auto side = [&](PointD p) { return (p.x - c.x1) * dy - (p.y - c.y1) * dx; };
    const auto onSegment = [&](PointD p) {
      // u is the point's projection as a fraction of the segment, so zeros where the curve meets
      // the line beyond either end are dropped. Every case has distinct ends, so the divisor is
      // never zero.
      const double u = ((p.x - c.x1) * dx + (p.y - c.y1) * dy) / (dx * dx + dy * dy);
      return u >= 0 && u <= 1;
    };
    // One reference serves both directions: the curve and the line must report the same points, in
    // any order.
    const std::vector<PointD> expected = DenseZeros(*wave, side, onSegment);
    // The curve passes a line to the line, whichever item is asked.
    ExpectSamePoints(Results(wave->IntersectWith(&line)), expected, 1.5, c.name);
    ExpectSamePoints(Results(line.IntersectWith(wave.get())), expected, 1.5, c.name);
  }
}

TEST_F(BezierIntersectTest, CurveAndCircle) {
  auto wave = Wave();
  struct Case {
    const char* name;
    int cx, cy, r;
  };
  // The circles range from a large one about the middle of the wave to one far off. "far" lies
  // wholly beyond the wave's x range, so both the reference and the answer must be empty, which
  // the size check alone confirms.
  const Case cases[] = {{"four times", 50000, 20000, 30000},
                        {"around an end", -10000, 20000, 5000},
                        {"inside", 50000, 20000, 1000},
                        {"far", 500000, 0, 1000}};
  for (const Case& c : cases) {
    CTestCircle circle(c.cx, c.cy, c.r);
    // f is the signed distance to the circle: negative inside, zero on it.
    const auto f = [&c](PointD p) { return std::hypot(p.x - c.cx, p.y - c.cy) - c.r; };
    ExpectSamePoints(Results(wave->IntersectWith(&circle)), DenseZeros(*wave, f), 1.5, c.name);
    // Asked the other way round, the circle passes the pair to the curve.
    ExpectSamePoints(Results(circle.IntersectWith(wave.get())), DenseZeros(*wave, f), 1.5, c.name);
  }
}

TEST_F(BezierIntersectTest, CurveAndArc) {
  auto wave = Wave();
  struct Case {
    const char* name;
    double cx, cy, r, from, to;
  };
  // The second case starts at 5.0 and ends at 1.2, so its sweep wraps through angle 0. CTestArc
  // rounds its ends to whole units, while the reference filter uses the case's exact angles.
  const Case cases[] = {{"upper half", 50000, 20000, 30000, 0.0, kPi},
                        {"passing angle 0", 50000, 20000, 30000, 5.0, 1.2},
                        {"lower quarter", 50000, 20000, 30000, kPi, 1.5 * kPi}};
  for (const Case& c : cases) {
    CTestArc arc(c.cx, c.cy, c.r, c.from, c.to);
    const auto f = [&c](PointD p) { return std::hypot(p.x - c.cx, p.y - c.cy) - c.r; };
    const auto inArc = [&c](PointD p) { return InSweep(AngleAbout(p, c.cx, c.cy), c.from, c.to); };
    // Only the curve is asked here; the reverse direction is covered for full circles above.
    ExpectSamePoints(Results(wave->IntersectWith(&arc)), DenseZeros(*wave, f, inArc), 1.5, c.name);
  }
}

TEST_F(BezierIntersectTest, ACurveEndingOnAnArcEndRecordsThatEndOnce) {
  // The arc of the circle about (100000, 0) from (100000, 20000) to (80000, 0); the curve
  // ends at the arc's end.
  CTestArc arc(100000, 0, 20000, g_halfPi, kPi);
  auto curve = MakeCurve(0, 0, 20000, 40000, 60000, 40000, 80000, 0);
  ASSERT_EQ(curve->IntersectWith(&arc), 1);
  EXPECT_EQ(g_intersectX[0], 80000);
  EXPECT_EQ(g_intersectY[0], 0);
}

TEST_F(BezierIntersectTest, CurveAndEllipse) {
  auto wave = Wave();
  struct Case {
    const char* name;
    int cx, cy, a, b;
    double rotation;
  };
  // The third case turns the ellipse by 1e-12 radians: a rotation that is nonzero yet practically
  // upright. The last case is a small ellipse turned by 2 radians near the wave's middle.
  const Case cases[] = {{"upright", 50000, 20000, 40000, 15000, 0.0},
                        {"turned", 50000, 20000, 40000, 15000, 0.6},
                        {"turned a hair", 50000, 20000, 40000, 15000, 1e-12},
                        {"small", 30000, 0, 3000, 2000, 2.0}};
  for (const Case& c : cases) {
    CEllipseItem ellipse;
    ellipse.SetCentre(c.cx, c.cy);
    ellipse.SetSemiAxes(c.a, c.b);
    ellipse.SetRotation(c.rotation);
    // The offset from the centre is turned back by the rotation into the ellipse's own axes, then
    // scaled by the semi-axes. The result is zero on the outline and negative inside. For example,
    // upright, (90000, 20000) gives u = 1, v = 0 and f = 0.
    const auto f = [&c](PointD p) {
      const double x = p.x - c.cx;
      const double y = p.y - c.cy;
      const double u = (x * std::cos(c.rotation) + y * std::sin(c.rotation)) / c.a;
      const double v = (-x * std::sin(c.rotation) + y * std::cos(c.rotation)) / c.b;
      return u * u + v * v - 1;
    };
    ExpectSamePoints(Results(wave->IntersectWith(&ellipse)), DenseZeros(*wave, f), 1.5, c.name);
    ExpectSamePoints(Results(ellipse.IntersectWith(wave.get())), DenseZeros(*wave, f), 1.5, c.name);
  }
}

TEST_F(BezierIntersectTest, CurveAndEllipticArc) {
  auto wave = Wave();
  struct Case {
    const char* name;
    double from, to;
  };
  // The centre is off the whole-unit grid and is given through SetCentreExact, while the ends
  // below are rounded. The ends handed to the item therefore lie up to about 0.7 units off the
  // true ellipse.
  const double cx = 50000.5;
  const double cy = 20000.25;
  const double a = 40000;
  const double b = 15000;
  const double rotation = 0.6;
  // The second case runs from 4.0 to 2.0 and so wraps through angle 0; the third spans only 0.8
  // radians of eccentric angle.
  const Case cases[] = {{"most", 0.5, 5.5}, {"passing angle 0", 4.0, 2.0}, {"a little", 0.1, 0.9}};
  for (const Case& c : cases) {
    // Ends on the ellipse at the given eccentric angles.
    const auto pointAt = [&](double e) {
      const double u = a * std::cos(e);
      const double v = b * std::sin(e);
      return PointD{cx + u * std::cos(rotation) - v * std::sin(rotation),
                    cy + u * std::sin(rotation) + v * std::cos(rotation)};
    };
    const PointD start = pointAt(c.from);
    const PointD end = pointAt(c.to);
    CEllipseArcItem arc;
    arc.SetCentreExact(cx, cy);
    arc.SetRadii(a, b);
    arc.SetRotation(rotation);
    arc.SetStart(RoundToInt(start.x), RoundToInt(start.y));
    arc.SetEnd(RoundToInt(end.x), RoundToInt(end.y));
    const auto f = [&](PointD p) {
      const double x = p.x - cx;
      const double y = p.y - cy;
      const double u = (x * std::cos(rotation) + y * std::sin(rotation)) / a;
      const double v = (-x * std::sin(rotation) + y * std::cos(rotation)) / b;
      return u * u + v * v - 1;
    };
    // The sweep test uses the polar angles, about the centre, of the rounded ends the item was
    // actually given. Along an ellipse the polar angle about its centre rises with the eccentric
    // angle, so this polar interval picks out the same stretch as the eccentric one.
    const double startAngle = AngleOf(RoundToInt(start.y) - cy, RoundToInt(start.x) - cx);
    const double endAngle = AngleOf(RoundToInt(end.y) - cy, RoundToInt(end.x) - cx);
    const auto inArc = [&](PointD p) {
      return InSweep(AngleAbout(p, cx, cy), startAngle, endAngle);
    };
    ExpectSamePoints(Results(wave->IntersectWith(&arc)), DenseZeros(*wave, f, inArc), 1.5, c.name);
    ExpectSamePoints(Results(arc.IntersectWith(wave.get())), DenseZeros(*wave, f, inArc), 1.5,
                     c.name);
  }
}

// The crossings of two dense polylines.
std::vector<PointD> DenseCrossings(const CDrawItem& a, const CDrawItem& b) {
  // Each curve gets 3000 steps, coarser than DenseZeros, because every pair of segments is tried.
  // The x-extent test skips pairs whose segments cannot meet.
  const std::vector<PointD> p = DenseSamples(a, 3000);
  const std::vector<PointD> q = DenseSamples(b, 3000);
  std::vector<PointD> crossings;
  for (std::size_t i = 0; i + 1 < p.size(); ++i) {
    const double minX = std::min(p[i].x, p[i + 1].x);
    const double maxX = std::max(p[i].x, p[i + 1].x);
    for (std::size_t j = 0; j + 1 < q.size(); ++j) {
      if (std::max(q[j].x, q[j + 1].x) < minX || std::min(q[j].x, q[j + 1].x) > maxX) continue;
      const double rx = p[i + 1].x - p[i].x;
      const double ry = p[i + 1].y - p[i].y;
      const double sx = q[j + 1].x - q[j].x;
      const double sy = q[j + 1].y - q[j].y;
      const double den = rx * sy - ry * sx;
      if (den == 0) continue;
      // u is the fraction along the p segment and v along the q segment where the two lines meet.
      // With (a, b) × (c, d) = ad - bc, u = ((q - p) × s) / (r × s) and v = ((q - p) × r) / (r ×
      // s).
      const double u = ((q[j].x - p[i].x) * sy - (q[j].y - p[i].y) * sx) / den;
      const double v = ((q[j].x - p[i].x) * ry - (q[j].y - p[i].y) * rx) / den;
      // The ranges are half-open, so a crossing exactly at a shared sample vertex is taken from
      // one segment only, not twice.
      if (u >= 0 && u < 1 && v >= 0 && v < 1)
        crossings.push_back({p[i].x + u * rx, p[i].y + u * ry});
    }
  }
  return crossings;
}

// The tolerance is 2.0 here, wider than elsewhere, to go with the coarser reference. Each pair is
// asked both ways, and no glitch may be logged over all the cases.
TEST_F(BezierIntersectTest, CurveAndCurve) {
  struct Case {
    const char* name;
    std::unique_ptr<CBezierItem> a;
    std::unique_ptr<CBezierItem> b;
  };
  // The cases own their curves through unique_ptr, so the array is not const and the loop takes
  // each case by non-const reference.
  Case cases[] = {
      {"wave and arch", Wave(), Arch()},
      {"arch and flat", Arch(), MakeCurve(-5000, 30000, 30000, 30000, 70000, 30000, 105000, 30000)},
      {"nine crossings", MakeCurve(0, 0, 200000, 200000, -100000, 200000, 100000, 0),
       MakeCurve(0, 100000, 200000, -100000, -100000, -100000, 100000, 100000)},
      {"apart", Arch(), MakeCurve(0, -10000, 30000, -50000, 70000, -50000, 100000, -10000)},
  };
  for (Case& c : cases) {
    const std::vector<PointD> expected = DenseCrossings(*c.a, *c.b);
    ExpectSamePoints(Results(c.a->IntersectWith(c.b.get())), expected, 2.0, c.name);
    ExpectSamePoints(Results(c.b->IntersectWith(c.a.get())), expected, 2.0, c.name);
  }
  EXPECT_EQ(g_glitchCount, 0);
}

TEST_F(BezierIntersectTest, EdgeCases) {
  // A control polygon under a millimetre is sampled all the same: the circle across it twice,
  // the arch at their shared start.
  auto tiny = MakeCurve(0, 0, 100, 100, 200, 100, 300, 0);
  // The polygon (0, 0), (100, 100), (200, 100), (300, 0) is about 141 + 100 + 141 = 383 units
  // long.
  ASSERT_LT(tiny->GetControlPolygonLength(), 1000.0);
  CTestCircle through(150, 0, 100);
  EXPECT_EQ(tiny->IntersectWith(&through), 2);
  EXPECT_EQ(tiny->IntersectWith(Arch().get()), 1);

  // A circle touching the arch at its top from above, where no sample falls: nothing.
  auto arch = MakeCurve(0, 0, 0, 60500, 100000, 60500, 100000, 0);  // top (50000, 45375)
  // The raised arch peaks at 0.75 × 60500 = 45375, since both inner Bernstein weights are 0.375 at
  // t = 0.5. The circle's lowest point is 55375 - 10000 = 45375, so the two only touch, at (50000,
  // 45375).
  CTestCircle touching(50000, 55375, 10000);
  EXPECT_EQ(arch->IntersectWith(&touching), 0);

  // A curve lying on itself crosses "everywhere": the first 10 are kept.
  auto same = Arch();
  // These are two distinct objects with the same geometry: a fresh Arch() asks, the stored one is
  // asked.
  EXPECT_EQ(Arch()->IntersectWith(same.get()), 10);

  // Items without an outline are glitches and meet nothing.
  CTestText text;
  EXPECT_EQ(Arch()->IntersectWith(&text), 0);
  // The first recorded glitch carries the text item's type code among its values.
  EXPECT_EQ(g_firstGlitchCode, 1727);
  EXPECT_EQ(g_firstGlitchNumber, 10);
  EXPECT_EQ(g_firstGlitchValues[0], kItemText);
  // A null item gives 0 points.
  EXPECT_EQ(Arch()->IntersectWith(nullptr), 0);
}

// Each case is also checked with the segments swapped, so the answer may not depend on argument
// order. Meeting at an end and a T junction count as one. A 0.1 gap, parallel lines, collinear
// overlap, disjoint boxes, lines crossing beyond the segments and a NaN coordinate all give 0.
TEST_F(BezierIntersectTest, SegmentsIntersect) {
  struct Case {
    const char* name;
    double x1, y1, x2, y2, x3, y3, x4, y4;
    int expected;
  };
  const Case cases[] = {
      {"crossing", 0, 0, 10, 10, 0, 10, 10, 0, 1},
      {"meeting at an end", 0, 0, 10, 0, 10, 0, 20, 5, 1},
      {"T", 0, 0, 10, 0, 5, 0, 5, 10, 1},
      {"just short", 0, 0, 10, 0, 10.1, -5, 10.1, 5, 0},
      {"parallel", 0, 0, 10, 0, 0, 1, 10, 1, 0},
      {"collinear overlap", 0, 0, 10, 0, 5, 0, 15, 0, 0},
      {"boxes apart", 0, 0, 10, 10, 20, 20, 30, 5, 0},
      {"lines cross beyond", 0, 0, 10, 0, 20, -5, 21, 5, 0},
      {"not finite", 0, 0, 10, 10, 0, 10, std::nan(""), 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SegmentsIntersect(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4), c.expected)
        << c.name;
    EXPECT_EQ(SegmentsIntersect(c.x3, c.y3, c.x4, c.y4, c.x1, c.y1, c.x2, c.y2), c.expected)
        << c.name;
  }
}

// ---- The document's cache ----

// Asks the curve in the document for its crossings with other, as the cache should answer.
void CheckCachedPair(CFakeDocument& document, CBezierItem& wave, CDrawItem& other,
                     const std::function<void(int dy)>& moveOther, const char* name) {
  // Counting from the entries already held keeps the check right when earlier pairs in the same
  // test have filled the cache.
  const int entries = document.cache.GetEntryCount();
  const std::vector<PointD> first = Results(wave.IntersectWith(&other));
  ASSERT_FALSE(first.empty()) << name;
  EXPECT_EQ(document.cache.GetEntryCount(), entries + 1) << name;
  // The same answer again, from either item, without a second entry.
  ExpectSamePoints(Results(wave.IntersectWith(&other)), first, 0.0, name);
  ExpectSamePoints(Results(other.IntersectWith(&wave)), first, 0.0, name);
  EXPECT_EQ(document.cache.GetEntryCount(), entries + 1) << name;

  // What the cache holds is what is answered: a planted answer shows nothing is recomputed.
  document.cache.Drop(wave.GetSerial());
  // This makes room for index 0 before it is written.
  ASSERT_TRUE(EnsureIntersectionCapacity(1));
  g_intersectX[0] = 42;
  g_intersectY[0] = 43;
  document.cache.Add(1, other.GetSerial(), wave.GetSerial());
  ASSERT_EQ(wave.IntersectWith(&other), 1) << name;
  EXPECT_EQ(g_intersectX[0], 42) << name;

  // Moving either item drops the entry: the answer is computed afresh where they now meet,
  // the same as for a curve outside the document (which is never cached).
  auto loose = Wave();
  // The other item moves up 1000 units. The comparison below would fail if the planted (42, 43)
  // were still served.
  moveOther(1000);
  const std::vector<PointD> moved = Results(loose->IntersectWith(&other));
  ExpectSamePoints(Results(wave.IntersectWith(&other)), moved, 0.0, name);
  // The wave moves, and loose moves by the same offset so it stays a valid reference.
  wave.MoveBy(0, 3000);
  loose->MoveBy(0, 3000);
  const std::vector<PointD> both = Results(loose->IntersectWith(&other));
  ExpectSamePoints(Results(wave.IntersectWith(&other)), both, 0.0, name);
  // The first point's height must differ between the two layouts, so the second comparison cannot
  // have passed on a stale answer.
  EXPECT_NE(both.front().y, moved.front().y) << name;
  // Both moves are undone, so the wave is back in place for the next pair.
  wave.MoveBy(0, -3000);
  moveOther(-1000);
}

// One wave is paired in turn with a circle, a second curve and an ellipse; each pair adds its own
// entry.
TEST_F(BezierIntersectTest, TheCacheAnswersUntilEitherItemChanges) {
  CFakeDocument document;
  auto wave = Wave();
  wave->SetDocument(&document);
  CTestCircle circle(50000, 20000, 30000);
  circle.SetDocument(&document);
  CheckCachedPair(
      document, *wave, circle, [&](int dy) { circle.MoveBy(0, dy); }, "circle");
  auto arch = Arch();
  arch->SetDocument(&document);
  CheckCachedPair(
      document, *wave, *arch, [&](int dy) { arch->MoveBy(0, dy); }, "curve");
  CEllipseItem ellipse;
  ellipse.SetCentre(50000, 20000);
  ellipse.SetSemiAxes(40000, 15000);
  ellipse.SetRotation(0.6);
  ellipse.SetDocument(&document);
  CheckCachedPair(
      document, *wave, ellipse, [&](int dy) { ellipse.MoveBy(0, dy); }, "ellipse");

  // Pairs with a line are the line's, and are not cached.
  CLineItem line;
  line.SetStart(-20000, 15000);
  line.SetEnd(120000, 15000);
  line.SetDocument(&document);
  // This is the baseline for the line and text cases below.
  const int entries = document.cache.GetEntryCount();
  EXPECT_GT(wave->IntersectWith(&line), 0);
  EXPECT_EQ(document.cache.GetEntryCount(), entries);

  // Items without an outline: the empty answer is kept too.
  CTestText text;
  text.SetDocument(&document);
  EXPECT_EQ(wave->IntersectWith(&text), 0);
  // The line added nothing and the text added one empty entry, hence entries + 1.
  EXPECT_EQ(document.cache.GetEntryCount(), entries + 1);
  // Every item leaves the document, in the reverse of the order it joined, before the locals are
  // destroyed.
  for (CDrawItem* item : {static_cast<CDrawItem*>(&text), static_cast<CDrawItem*>(&line),
                          static_cast<CDrawItem*>(&ellipse), static_cast<CDrawItem*>(arch.get()),
                          static_cast<CDrawItem*>(&circle), static_cast<CDrawItem*>(wave.get())}) {
    item->SetDocument(nullptr);
  }
}

TEST_F(BezierIntersectTest, AnswersOfAGoneItemAreNeverServedForANewOne) {
  CFakeDocument document;
  auto wave = Wave();
  wave->SetDocument(&document);
  auto circle = std::make_unique<CTestCircle>(50000, 20000, 30000);
  circle->SetDocument(&document);
  // This answer is nonzero. The replacement circle, far from the curve, must get 0, so the
  // destroyed circle's entry is not reused, even if the new object sits at the same memory.
  const int before = wave->IntersectWith(circle.get());
  ASSERT_GT(before, 0);
  circle.reset();
  // A new circle, perhaps at the same address, far from the curve.
  circle = std::make_unique<CTestCircle>(900000, 0, 1000);
  circle->SetDocument(&document);
  EXPECT_EQ(wave->IntersectWith(circle.get()), 0);
  circle->SetDocument(nullptr);
  wave->SetDocument(nullptr);
}

// An entry is made only when both items are in the document. A document curve with a loose circle,
// and a loose curve with a document circle, each leave the cache empty.
TEST_F(BezierIntersectTest, ItemsOutsideTheDocumentAreNotCached) {
  CFakeDocument document;
  auto wave = Wave();
  wave->SetDocument(&document);
  CTestCircle circle(50000, 20000, 30000);  // in no document
  wave->IntersectWith(&circle);
  EXPECT_EQ(document.cache.GetEntryCount(), 0);
  auto loose = Wave();
  CTestCircle inside(50000, 20000, 30000);
  inside.SetDocument(&document);
  loose->IntersectWith(&inside);
  EXPECT_EQ(document.cache.GetEntryCount(), 0);
  inside.SetDocument(nullptr);
  wave->SetDocument(nullptr);
}

}  // namespace
