// Where lines, arcs, circles, ellipses and curves cross, against crossings worked out in long
// double from the very values the routines read: random pairs, and the pairs whose formulas
// are easily ill conditioned (centres level or nearly so, lines nearly vertical, far from the
// origin, huge, small and tightly bent curves), and lines tangent in whole numbers.
//
// Each table checks that every point found lies on both items (within the rounding of the
// stored point), that every clear crossing is found, and prints its worst error in units.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/statereset.h"
#include "items/arcitem.h"
#include "items/bezieritem.h"
#include "items/ellipseitem.h"
#include "items/intersect.h"
#include "items/lineitem.h"
#include "support/constants.h"
#include "support/log.h"
#include "support/numbers.h"

namespace {

using Real = long double;
constexpr Real kPiL = 3.141592653589793238462643383279502884L;

struct Point {
  Real x;
  Real y;
};

Real Distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// A crossing the reference finds: where it is, and whether it must be found (a clear
// crossing, away from the ends of arcs and segments).
struct Expected {
  Point p;
  bool required;
};

// The worst error of a table and what gave it, and the first few failures.
class Tally {
 public:
  Tally(std::string name, Real bound) : m_name(std::move(name)), m_bound(bound) {}
  ~Tally() {
    std::printf("[worst] %s: %.3Lf units over %d points%s\n", m_name.c_str(), m_worst, m_points,
                m_worstCase.empty() ? "" : (" (" + m_worstCase + ")").c_str());
    EXPECT_EQ(m_failures, 0) << m_failures << " failures in " << m_name;
  }
  // The points found (count of them in the result arrays) against the reference. near(p):
  // how far p lies from the two items; a required crossing must have a point within the
  // bound, every point must lie within it of both items.
  void Check(const std::string& what, int count, const std::vector<Expected>& expected,
             const std::function<Real(Point)>& offItems) {
    std::string problems;
    for (int i = 0; i < count; ++i) {
      const Point p{Real(g_intersectX[static_cast<std::size_t>(i)]),
                    Real(g_intersectY[static_cast<std::size_t>(i)])};
      const Real off = offItems(p);
      ++m_points;
      if (off > m_worst) {
        m_worst = off;
        m_worstCase = what;
      }
      if (off > m_bound)
        problems += " (" + Text(p.x) + ", " + Text(p.y) + ") " + Text(off) + " off;";
    }
    for (const Expected& e : expected) {
      if (!e.required) continue;
      bool found = false;
      for (int i = 0; i < count && !found; ++i) {
        found = Distance(e.p, {Real(g_intersectX[static_cast<std::size_t>(i)]),
                               Real(g_intersectY[static_cast<std::size_t>(i)])}) <= m_bound;
      }
      if (!found) problems += " missing (" + Text(e.p.x) + ", " + Text(e.p.y) + ");";
    }
    if (problems.empty()) return;
    if (++m_failures <= 5) ADD_FAILURE() << m_name << ": " << what << ":" << problems;
  }
  void Fail(const std::string& what) {
    if (++m_failures <= 5) ADD_FAILURE() << m_name << ": " << what;
  }
  // One measured distance, which must lie within the bound.
  void Note(const std::string& what, Real off) {
    ++m_points;
    if (off > m_worst) {
      m_worst = off;
      m_worstCase = what;
    }
    if (off > m_bound) Fail(what + ": " + Text(off) + " off");
  }

 private:
  static std::string Text(Real v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.2Lf", v);
    return text;
  }
  std::string m_name;
  Real m_bound;
  Real m_worst = 0;
  std::string m_worstCase;
  int m_points = 0;
  int m_failures = 0;
};

class Random {
 public:
  explicit Random(unsigned seed) : m_engine(seed) {}
  Real Uniform(Real lo, Real hi) {
    return lo + (hi - lo) * Real(m_engine()) / Real(std::mt19937::max());
  }
  int Whole(Real lo, Real hi) { return static_cast<int>(std::lround(Uniform(lo, hi))); }

 private:
  std::mt19937 m_engine;
};

// ---- Circles ----

struct Circle {
  Real cx;
  Real cy;
  Real r;
};

Real OffCircle(const Circle& c, Point p) { return std::fabs(Distance(p, {c.cx, c.cy}) - c.r); }

// The points where two circles meet, along the line of centres, and the sine of the angle at
// which they cross there.
std::vector<Point> MeetCircles(const Circle& c, const Circle& o, Real& sine) {
  const Real dx = o.cx - c.cx;
  const Real dy = o.cy - c.cy;
  const Real d = std::hypot(dx, dy);
  sine = 0;
  if (d == 0) return {};
  const Real a = ((c.r - o.r) * (c.r + o.r) / d + d) / 2;
  const Real h2 = (c.r - a) * (c.r + a);
  if (h2 < 0) return {};
  const Real h = std::sqrt(h2);
  sine = h * d / (c.r * o.r);
  return {{c.cx + (a * dx - h * dy) / d, c.cy + (a * dy + h * dx) / d},
          {c.cx + (a * dx + h * dy) / d, c.cy + (a * dy - h * dx) / d}};
}

std::unique_ptr<CCircleItem> MakeCircle(int cx, int cy, int r) {
  auto circle = std::make_unique<CCircleItem>();
  circle->SetCentre(cx, cy);
  circle->SetRadius(r);
  return circle;
}

// An arc as the Arc tool makes it: ends rounded from the angles about the clicked centre, the
// included angle from that centre, and then its own centre derived from the ends.
std::unique_ptr<CArcItem> MakeArc(Real cx, Real cy, Real r, Real from, Real to) {
  auto arc = std::make_unique<CArcItem>();
  arc->SetStart(static_cast<int>(std::lround(cx + r * std::cos(from))),
                static_cast<int>(std::lround(cy + r * std::sin(from))));
  arc->SetEnd(static_cast<int>(std::lround(cx + r * std::cos(to))),
              static_cast<int>(std::lround(cy + r * std::sin(to))));
  arc->SetAngleFromCentre(double(cx), double(cy));
  arc->Recalculate();
  return arc;
}

Circle CircleOf(const CDrawItem& arc) {
  double cx = 0;
  double cy = 0;
  double r = 0;
  arc.GetCircle(cx, cy, r);
  return {cx, cy, r};
}

// Whether the direction of p from the arc's centre lies within the arc, margin (radians)
// inside its ends.
bool WithinArc(const CDrawItem& arc, Point p, Real margin) {
  const Circle c = CircleOf(arc);
  int sx = 0;
  int sy = 0;
  int ex = 0;
  int ey = 0;
  arc.GetStart(sx, sy);
  arc.GetEnd(ex, ey);
  const auto angle = [&c](Real x, Real y) {
    Real a = std::atan2(y - c.cy, x - c.cx);
    return a < 0 ? a + 2 * kPiL : a;
  };
  const Real s = angle(sx, sy);
  Real e = angle(ex, ey) - s;
  Real a = angle(p.x, p.y) - s;
  if (e < 0) e += 2 * kPiL;
  if (a < 0) a += 2 * kPiL;
  return a >= margin && a <= e - margin;
}

// The arcs (nearly whole circles, open on the side away from each other) about the two
// centres, as the Arc tool makes them.
void CheckArcPair(Tally& tally, Real x1, Real y1, Real r1, Real x2, Real y2, Real r2) {
  const Real away = std::atan2(y1 - y2, x1 - x2);
  // Open on the far sides, by unequal amounts so that the derived centres are not exact.
  const Real gap = std::fmod(std::fabs(x1 * 0.37L + y2 * 0.61L + r1), Real(0.3)) + 0.05L;
  const auto a = MakeArc(x1, y1, r1, away + gap, away - 0.1L + 2 * kPiL);
  const auto b = MakeArc(x2, y2, r2, away + kPiL + 0.1L, away + kPiL - gap + 2 * kPiL);
  if (!a->IsValid() || !b->IsValid()) return;
  const Circle ca = CircleOf(*a);
  const Circle cb = CircleOf(*b);
  Real sine = 0;
  std::vector<Expected> expected;
  for (const Point& p : MeetCircles(ca, cb, sine)) {
    expected.push_back({p, sine >= 0.01L && WithinArc(*a, p, 1e-3L) && WithinArc(*b, p, 1e-3L)});
  }
  char what[160];
  std::snprintf(what, sizeof what, "arcs about (%.3Lf, %.3Lf) r %.0Lf and (%.3Lf, %.3Lf) r %.0Lf",
                ca.cx, ca.cy, ca.r, cb.cx, cb.cy, cb.r);
  const int count = a->IntersectWith(b.get());
  tally.Check(what, count, expected,
              [&](Point p) { return std::max(OffCircle(ca, p), OffCircle(cb, p)); });
}

void CheckCirclePair(Tally& tally, int x1, int y1, int r1, int x2, int y2, int r2) {
  const auto a = MakeCircle(x1, y1, r1);
  const auto b = MakeCircle(x2, y2, r2);
  const Circle ca{Real(x1), Real(y1), Real(r1)};
  const Circle cb{Real(x2), Real(y2), Real(r2)};
  Real sine = 0;
  std::vector<Expected> expected;
  for (const Point& p : MeetCircles(ca, cb, sine)) expected.push_back({p, sine >= 0.01L});
  char what[160];
  std::snprintf(what, sizeof what, "circles (%d, %d) r %d and (%d, %d) r %d", x1, y1, r1, x2, y2,
                r2);
  const int count = a->IntersectWith(b.get());
  tally.Check(what, count, expected,
              [&](Point p) { return std::max(OffCircle(ca, p), OffCircle(cb, p)); });
}

class CrossingReferenceTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetThroughItems(); }
  void TearDown() override {
    EXPECT_EQ(g_glitchCount, 0);
    ResetThroughItems();
  }
};

// The lens of two arcs of 70 mm whose centres, 100 mm apart, were clicked on one row, with ends
// in many directions: each pair of derived centres differs a little in height.
TEST_F(CrossingReferenceTest, ArcsDrawnWithLevelCentresMeetAtTheLensCorners) {
  const Real deg = kPiL / 180;
  const Real h = std::sqrt(Real(70000) * 70000 - Real(50000) * 50000);
  int lenses = 0;
  int wrong = 0;
  Real worst = 0;
  for (int from1 = -100; from1 <= -70; from1 += 2) {
    for (int to1 = 48; to1 <= 76; to1 += 4) {
      for (int from2 = 86; from2 <= 114; from2 += 4) {
        const int to2 = 255 + (from1 + to1 + from2) % 15;
        const auto first = MakeArc(250000, 212000, 70000, from1 * deg, to1 * deg);
        const auto second = MakeArc(350000, 212000, 70000, from2 * deg, to2 * deg);
        ++lenses;
        const int count = first->IntersectWith(second.get());
        std::vector<Point> found;
        for (int i = 0; i < count; ++i) {
          found.push_back({Real(g_intersectX[static_cast<std::size_t>(i)]),
                           Real(g_intersectY[static_cast<std::size_t>(i)])});
        }
        std::sort(found.begin(), found.end(), [](Point a, Point b) { return a.y > b.y; });
        if (count != 2) {
          ++wrong;
          continue;
        }
        const Real off = std::max(Distance(found[0], {300000, 212000 + h}),
                                  Distance(found[1], {300000, 212000 - h}));
        worst = std::max(worst, off);
        if (off > 50) ++wrong;  // the centres lie within some ten units of those clicked
      }
    }
  }
  std::printf("[worst] arc-arc lenses of 70 mm, centres on one row: %.3Lf units, %d of %d wrong\n",
              worst, wrong, lenses);
  EXPECT_EQ(wrong, 0) << "of " << lenses << " lenses";
}

TEST_F(CrossingReferenceTest, ArcsAndCircles) {
  Random random(7401);
  {
    Tally tally("arc-arc random", 2);
    for (int i = 0; i < 400; ++i) {
      CheckArcPair(tally, random.Whole(-200000, 200000), random.Whole(-200000, 200000),
                   random.Whole(5000, 150000), random.Whole(-200000, 200000),
                   random.Whole(-200000, 200000), random.Whole(5000, 150000));
    }
  }
  {
    // Centres clicked on one row (or column) of a drawing: the derived centres differ by a
    // fraction of a unit.
    Tally tally("arc-arc level and nearly level centres", 2);
    for (int i = 0; i < 400; ++i) {
      const int x = random.Whole(-300000, 300000);
      const int y = random.Whole(-300000, 300000);
      const int gap = random.Whole(1000, 150000);
      const int r1 = random.Whole(std::max(5000, gap / 2 + 500), 160000);
      const int r2 = random.Whole(std::max(5000, gap / 2 + 500), 160000);
      if (i % 2 == 0) {
        CheckArcPair(tally, x, y, r1, x + gap, y, r2);
      } else {
        CheckArcPair(tally, x, y, r1, x, y + gap, r2);
      }
    }
  }
  {
    Tally tally("arc-arc far from the origin", 2);
    for (int i = 0; i < 200; ++i) {
      const int x = random.Whole(30000000, 45000000) * (i % 2 == 0 ? 1 : -1);
      const int y = random.Whole(-25000000, 25000000);
      const int gap = random.Whole(1000, 100000);
      CheckArcPair(tally, x, y, random.Whole(gap / 2 + 500, 120000), x + gap,
                   y + (i % 3 == 0 ? 0 : random.Whole(-100000, 100000)),
                   random.Whole(gap / 2 + 500, 120000));
    }
  }
  {
    Tally tally("arc-arc huge", 3);
    for (int i = 0; i < 200; ++i) {
      const int gap = random.Whole(1000000, 40000000);
      const int y = random.Whole(-100, 100);
      CheckArcPair(tally, -gap / 2, 0, random.Whole(gap / 2 + 100000, 90000000), gap / 2,
                   i % 2 == 0 ? 0 : y, random.Whole(gap / 2 + 100000, 90000000));
    }
  }
  {
    Tally tally("circle-circle random, level, far, huge", 2);
    for (int i = 0; i < 1200; ++i) {
      const int kind = i % 4;
      const int scale = kind == 3 ? 40000000 : 200000;
      const int x = kind == 2 ? random.Whole(30000000, 45000000) : random.Whole(-scale, scale);
      const int y = random.Whole(-scale / 2, scale / 2);
      const int gap = random.Whole(1000, scale);
      const int dy = kind == 1 ? random.Whole(-3, 3) : random.Whole(-scale, scale);
      CheckCirclePair(tally, x, y, random.Whole(gap / 2 + 10, scale), x + gap, y + dy,
                      random.Whole(gap / 2 + 10, scale));
    }
  }
}

// ---- Lines with circles, arcs, ellipses and elliptic arcs ----

struct Line {
  int x1;
  int y1;
  int x2;
  int y2;
};

std::unique_ptr<CLineItem> MakeLine(const Line& l) {
  auto line = std::make_unique<CLineItem>();
  line->SetStart(l.x1, l.y1);
  line->SetEnd(l.x2, l.y2);
  line->SetLineStyle(1);
  return line;
}

Real OffLine(const Line& l, Point p) {
  const Real dx = Real(l.x2) - l.x1;
  const Real dy = Real(l.y2) - l.y1;
  return std::fabs((p.x - l.x1) * dy - (p.y - l.y1) * dx) / std::hypot(dx, dy);
}

// Where along the line (0 at its start, 1 at its end) a point lies.
Real AlongLine(const Line& l, Point p) {
  const Real dx = Real(l.x2) - l.x1;
  const Real dy = Real(l.y2) - l.y1;
  return ((p.x - l.x1) * dx + (p.y - l.y1) * dy) / (dx * dx + dy * dy);
}

// The conic P X^2 + 2 Q X Y + R Y^2 = S about (cx, cy), as the routines hold it.
struct Conic {
  Real cx;
  Real cy;
  Real p;
  Real q;
  Real r;
  Real s;
  Real Value(Point pt) const {
    const Real x = pt.x - cx;
    const Real y = pt.y - cy;
    return p * x * x + 2 * q * x * y + r * y * y - s;
  }
  // To first order, enough within a few units of the curve.
  Real Off(Point pt) const {
    const Real x = pt.x - cx;
    const Real y = pt.y - cy;
    return std::fabs(Value(pt)) / std::hypot(2 * (p * x + q * y), 2 * (q * x + r * y));
  }
};

Conic CircleConic(Real cx, Real cy, Real radius) { return {cx, cy, 1, 0, 1, radius * radius}; }

// The true ellipse, its axis vectors not rounded.
Conic EllipseConic(double cx, double cy, double a, double b, double rotation) {
  const Real a1 = Real(a) * std::cos(Real(rotation));
  const Real a2 = Real(a) * std::sin(Real(rotation));
  const Real b1 = -Real(b) * std::sin(Real(rotation));
  const Real b2 = Real(b) * std::cos(Real(rotation));
  return {cx,
          cy,
          a2 * a2 + b2 * b2,
          -(a1 * a2 + b1 * b2),
          a1 * a1 + b1 * b1,
          Real(a) * a * Real(b) * b};
}

// Where the whole line meets the conic, and the sine of the angle between them there.
std::vector<std::pair<Point, Real>> MeetLine(const Line& l, const Conic& c) {
  const Real dx = Real(l.x2) - l.x1;
  const Real dy = Real(l.y2) - l.y1;
  const Real length = std::hypot(dx, dy);
  const Real ux = dx / length;
  const Real uy = dy / length;
  const Real ax = l.x1 - c.cx;
  const Real ay = l.y1 - c.cy;
  const Real along = ax * ux + ay * uy;
  const Real fx = ax - along * ux;
  const Real fy = ay - along * uy;
  const Real qa = c.p * ux * ux + 2 * c.q * ux * uy + c.r * uy * uy;
  const Real qb = c.p * fx * ux + c.q * (fx * uy + fy * ux) + c.r * fy * uy;
  const Real qc = c.p * fx * fx + 2 * c.q * fx * fy + c.r * fy * fy - c.s;
  const Real d = qb * qb - qa * qc;
  if (d < 0) return {};
  std::vector<std::pair<Point, Real>> points;
  for (const Real sign : {1.0L, -1.0L}) {
    const Real t = (-qb + sign * std::sqrt(d)) / qa;
    const Point p{c.cx + fx + t * ux, c.cy + fy + t * uy};
    const Real gx = c.p * (p.x - c.cx) + c.q * (p.y - c.cy);
    const Real gy = c.q * (p.x - c.cx) + c.r * (p.y - c.cy);
    points.push_back({p, std::fabs(gx * ux + gy * uy) / std::hypot(gx, gy)});
  }
  return points;
}

// The line with the item whose outline is the conic; within(p) says whether a point of the
// conic lies on the item (an arc's range) with a margin.
void CheckLine(Tally& tally, const Line& l, CDrawItem& item, const Conic& c,
               const std::function<bool(Point)>& within, const std::string& what) {
  std::vector<Expected> expected;
  for (const auto& [p, sine] : MeetLine(l, c)) {
    const Real t = AlongLine(l, p);
    expected.push_back({p, sine >= 0.01L && t > 1e-3L && t < 1 - 1e-3L && within(p)});
  }
  const auto line = MakeLine(l);
  const int count = line->IntersectWith(&item);
  char text[120];
  std::snprintf(text, sizeof text, " with the line (%d, %d)-(%d, %d)", l.x1, l.y1, l.x2, l.y2);
  tally.Check(what + text, count, expected,
              [&](Point p) { return std::max(OffLine(l, p), c.Off(p)); });
}

// A line through a point near the conic's centre (within reach of the outline), running in
// the direction given, long enough to cross.
Line LineThrough(Random& random, Real cx, Real cy, Real reach, Real dx, Real dy) {
  const Real px = cx + random.Uniform(-reach, reach);
  const Real py = cy + random.Uniform(-reach, reach);
  const Real scale = 3 * reach / std::hypot(dx, dy);
  return {static_cast<int>(std::lround(px - dx * scale)),
          static_cast<int>(std::lround(py - dy * scale)),
          static_cast<int>(std::lround(px + dx * scale)),
          static_cast<int>(std::lround(py + dy * scale))};
}

// Directions: any; level; a few units off the vertical; a few units off the level.
struct Heading {
  const char* name;
  std::function<std::pair<Real, Real>(Random&)> make;
};
const std::vector<Heading>& Headings() {
  static const std::vector<Heading> headings = {
      {"random",
       [](Random& r) {
         const Real a = r.Uniform(0, kPiL);
         return std::pair{std::cos(a), std::sin(a)};
       }},
      {"level",
       [](Random&) {
         return std::pair{Real(1), Real(0)};
       }},
      {"vertical",
       [](Random&) {
         return std::pair{Real(0), Real(1)};
       }},
      {"nearly vertical",
       [](Random& r) {
         return std::pair{Real(r.Whole(1, 5)) * (r.Whole(0, 1) ? 1 : -1) / 100000, Real(1)};
       }},
      {"nearly level",
       [](Random& r) {
         return std::pair{Real(1), Real(r.Whole(1, 5)) * (r.Whole(0, 1) ? 1 : -1) / 100000};
       }},
  };
  return headings;
}

// Places: near the origin at school sizes; far from it; huge.
struct Place {
  const char* name;
  Real cx;
  Real cy;
  Real lo;
  Real hi;
};
const std::vector<Place>& Places() {
  static const std::vector<Place> places = {
      {"near the origin", 120000, 80000, 3000, 150000},
      {"far from the origin", 42000000, -27000000, 3000, 150000},
      {"huge", 1000000, -2000000, 5000000, 60000000},
  };
  return places;
}

TEST_F(CrossingReferenceTest, LinesWithCirclesAndArcs) {
  Random random(7402);
  for (const Place& place : Places()) {
    for (const Heading& heading : Headings()) {
      Tally circles(std::string("line-circle ") + heading.name + ", " + place.name, 1);
      Tally arcs(std::string("line-arc ") + heading.name + ", " + place.name, 1);
      for (int i = 0; i < 150; ++i) {
        const int cx = static_cast<int>(std::lround(place.cx + random.Uniform(-1000, 1000)));
        const int cy = static_cast<int>(std::lround(place.cy + random.Uniform(-1000, 1000)));
        const int radius = random.Whole(place.lo, place.hi);
        const auto [dx, dy] = heading.make(random);
        const Line l = LineThrough(random, cx, cy, radius * 1.1L, dx, dy);
        const auto circle = MakeCircle(cx, cy, radius);
        CheckLine(
            circles, l, *circle, CircleConic(cx, cy, radius), [](Point) { return true; }, "circle");
        const Real from = random.Uniform(0, 2 * kPiL);
        const auto arc = MakeArc(cx, cy, radius, from, from + random.Uniform(0.5L, 6));
        if (!arc->IsValid()) continue;
        const Circle c = CircleOf(*arc);
        CheckLine(
            arcs, l, *arc, CircleConic(c.cx, c.cy, c.r),
            [&](Point p) { return WithinArc(*arc, p, 1e-3L); }, "arc");
      }
    }
  }
}

std::unique_ptr<CEllipseItem> MakeEllipse(int cx, int cy, int a, int b, double rotation) {
  auto ellipse = std::make_unique<CEllipseItem>();
  ellipse->SetCentre(cx, cy);
  ellipse->SetSemiAxes(a, b);
  ellipse->SetRotation(rotation);
  return ellipse;
}

std::unique_ptr<CEllipseArcItem> MakeEllipseArc(double cx, double cy, double a, double b,
                                                double rotation, Real from, Real to) {
  auto arc = std::make_unique<CEllipseArcItem>();
  arc->SetCentreExact(cx, cy);
  arc->SetRadii(a, b);
  arc->SetRotation(rotation);
  const auto at = [&](Real t) {
    const Real x = a * std::cos(t);
    const Real y = b * std::sin(t);
    return std::pair{
        static_cast<int>(std::lround(cx + x * std::cos(rotation) - y * std::sin(rotation))),
        static_cast<int>(std::lround(cy + x * std::sin(rotation) + y * std::cos(rotation)))};
  };
  const auto [sx, sy] = at(from);
  const auto [ex, ey] = at(to);
  arc->SetStart(sx, sy);
  arc->SetEnd(ex, ey);
  arc->SetPenWidth(1);
  return arc;
}

// Whether a point lies on the elliptic arc, by its direction from the centre, with a margin.
bool WithinEllipseArc(const CEllipseArcItem& arc, Point p, Real margin) {
  double cx = 0;
  double cy = 0;
  arc.GetCentreExact(cx, cy);
  int sx = 0;
  int sy = 0;
  int ex = 0;
  int ey = 0;
  arc.GetStart(sx, sy);
  arc.GetEnd(ex, ey);
  const auto angle = [&](Real x, Real y) {
    Real a = std::atan2(y - cy, x - cx);
    return a < 0 ? a + 2 * kPiL : a;
  };
  const Real s = angle(sx, sy);
  Real e = angle(ex, ey) - s;
  Real a = angle(p.x, p.y) - s;
  if (e < 0) e += 2 * kPiL;
  if (a < 0) a += 2 * kPiL;
  return a >= margin && a <= e - margin;
}

TEST_F(CrossingReferenceTest, LinesWithEllipsesAndEllipticArcs) {
  Random random(7403);
  for (const Place& place : Places()) {
    for (const Heading& heading : Headings()) {
      Tally ellipses(std::string("line-ellipse ") + heading.name + ", " + place.name, 1);
      Tally arcs(std::string("line-elliptic arc ") + heading.name + ", " + place.name, 1);
      for (int i = 0; i < 150; ++i) {
        const int cx = static_cast<int>(std::lround(place.cx + random.Uniform(-1000, 1000)));
        const int cy = static_cast<int>(std::lround(place.cy + random.Uniform(-1000, 1000)));
        const int a = random.Whole(place.lo, place.hi);
        const int b = random.Whole(std::max(place.lo, a / 5.0L), a);
        const double rotation = i % 3 == 0 ? 0.0 : double(random.Uniform(0, kPiL));
        const auto [dx, dy] = heading.make(random);
        const Line l = LineThrough(random, cx, cy, b * 1.1L, dx, dy);
        const auto ellipse = MakeEllipse(cx, cy, a, b, rotation);
        CheckLine(
            ellipses, l, *ellipse, EllipseConic(cx, cy, a, b, rotation), [](Point) { return true; },
            "ellipse");
        const Real from = random.Uniform(0, 2 * kPiL);
        const double ecx = cx + double(random.Uniform(-0.5L, 0.5L));
        const double ecy = cy + double(random.Uniform(-0.5L, 0.5L));
        const auto arc =
            MakeEllipseArc(ecx, ecy, a, b, rotation, from, from + random.Uniform(0.5L, 6));
        CheckLine(
            arcs, l, *arc, EllipseConic(ecx, ecy, a, b, rotation),
            [&](Point p) { return WithinEllipseArc(*arc, p, 1e-3L); }, "elliptic arc");
      }
    }
  }
}

// Lines passing very thin ellipses (100 to 5,000 times as long as wide), near the origin and
// far from it, mostly beyond their tips, where the outline bends most tightly: a line that
// misses the outline by more than 2 units meets nothing, and one that crosses it meets it where
// it crosses. Break and Extend cut and stop where these say.
TEST_F(CrossingReferenceTest, LinesMissingThinEllipsesDoNotTouchThem) {
  Random random(7411);
  // An ellipse of 100 mm x 0.05 mm about (20 m, 15 m) and a vertical line 2 mm beyond its tip.
  {
    const auto ellipse = MakeEllipse(20000000, 15000000, 100000, 50, 0.0);
    const Line l{20102000, 14900000, 20102000, 15100000};
    EXPECT_EQ(MakeLine(l)->IntersectWith(ellipse.get()), 0);
  }
  // The same ellipse turned, and lines across its long axis 100 to 500 units beyond its tip
  // (missing it) and as far short of it (crossing it twice, near the tip).
  for (const double turn : {0.5235987755982988, 0.35, 1.1, 2.0, 2.7}) {
    const double cx = 20000000.0;
    const double cy = 15000000.0;
    const auto ellipse = MakeEllipse(20000000, 15000000, 100000, 50, turn);
    const double ux = std::cos(turn);
    const double uy = std::sin(turn);
    for (const int beyond : {-500, -100, 100, 300, 500}) {
      const double fx = cx + (100000 + beyond) * ux;
      const double fy = cy + (100000 + beyond) * uy;
      const Line l{static_cast<int>(std::lround(fx - 1000 * uy)),
                   static_cast<int>(std::lround(fy + 1000 * ux)),
                   static_cast<int>(std::lround(fx + 1000 * uy)),
                   static_cast<int>(std::lround(fy - 1000 * ux))};
      EXPECT_EQ(MakeLine(l)->IntersectWith(ellipse.get()), beyond < 0 ? 2 : 0)
          << "turned " << turn << ", " << beyond << " units beyond the tip";
    }
  }
  const Place places[] = {Places()[0], Places()[1]};
  for (const Place& place : places) {
    Tally missing(std::string("line past a thin ellipse, ") + place.name, 2);
    Tally crossing(std::string("line across a thin ellipse, ") + place.name, 2);
    for (int i = 0; i < 400; ++i) {
      const int cx = static_cast<int>(std::lround(place.cx + random.Uniform(-1000, 1000)));
      const int cy = static_cast<int>(std::lround(place.cy + random.Uniform(-1000, 1000)));
      const int a = random.Whole(20000, 150000);
      const Real ratio = std::exp(random.Uniform(std::log(100.0L), std::log(5000.0L)));
      const int b = std::max(1, static_cast<int>(std::lround(a / ratio)));
      const double rotation =
          i % 4 == 0 ? 0.0 : (i % 4 == 1 ? double(kPiL / 2) : double(random.Uniform(0, kPiL)));
      const auto ellipse = MakeEllipse(cx, cy, a, b, rotation);
      const Conic c = EllipseConic(cx, cy, a, b, rotation);
      // The line's normal: along the long axis, give or take a little (past the tip), or any.
      const Real along =
          i % 3 == 2 ? random.Uniform(0, 2 * kPiL)
                     : rotation + random.Uniform(-0.02L, 0.02L) + (random.Whole(0, 1) ? kPiL : 0);
      const Real nx = std::cos(along);
      const Real ny = std::sin(along);
      // How far the outline reaches along the normal, and the line that far plus a gap out,
      // in whole numbers.
      const Real reach = std::sqrt(c.s * (c.r * nx * nx - 2 * c.q * nx * ny + c.p * ny * ny) /
                                   (c.p * c.r - c.q * c.q));
      const Real gap = random.Whole(0, 2) == 0 ? random.Uniform(-3000, 0) : random.Uniform(0, 5000);
      const Real fx = cx + (reach + gap) * nx;
      const Real fy = cy + (reach + gap) * ny;
      const Line l{static_cast<int>(std::lround(fx - 2 * a * ny)),
                   static_cast<int>(std::lround(fy + 2 * a * nx)),
                   static_cast<int>(std::lround(fx + 2 * a * ny)),
                   static_cast<int>(std::lround(fy - 2 * a * nx))};
      char what[160];
      std::snprintf(what, sizeof what,
                    "ellipse (%d, %d) %d x %d turned %.6f, line (%d, %d)-(%d, %d)", cx, cy, a, b,
                    rotation, l.x1, l.y1, l.x2, l.y2);
      const std::vector<std::pair<Point, Real>> meets = MeetLine(l, c);
      const auto line = MakeLine(l);
      const int count = line->IntersectWith(ellipse.get());
      // How far from where the line truly meets the outline (the distance to a conic this thin
      // is not known to first order near its tips); nothing may be found where it misses.
      const auto off = [&](Point p) {
        Real nearest = 1e30L;
        for (const auto& [q, sine] : meets) nearest = std::min(nearest, Distance(p, q));
        return nearest;
      };
      if (meets.empty()) {
        // The line as drawn in whole numbers misses: by how much, along its normal.
        const Real ldx = Real(l.x2) - l.x1;
        const Real ldy = Real(l.y2) - l.y1;
        const Real length = std::hypot(ldx, ldy);
        const Real mx = -ldy / length;
        const Real my = ldx / length;
        const Real lineReach = std::fabs((cx - l.x1) * mx + (cy - l.y1) * my);
        const Real outline = std::sqrt(c.s * (c.r * mx * mx - 2 * c.q * mx * my + c.p * my * my) /
                                       (c.p * c.r - c.q * c.q));
        if (lineReach - outline <= 2) continue;
        missing.Check(what, count, {}, off);
      } else {
        std::vector<Expected> expected;
        for (const auto& [p, sine] : meets) expected.push_back({p, sine >= 0.01L});
        crossing.Check(what, count, expected, off);
      }
    }
  }
}

// Lines tangent in whole numbers touch: one point, flagged as touching.
TEST_F(CrossingReferenceTest, LinesTangentInWholeNumbersTouch) {
  struct Case {
    const char* name;
    int cx;
    int cy;
    int a;
    int b;
    Line line;
    int x;
    int y;
  };
  const Case cases[] = {
      {"circle, level line over its top",
       5000,
       3000,
       2000,
       2000,
       {1000, 5000, 9000, 5000},
       5000,
       5000},
      {"circle, vertical line at its right",
       5000,
       3000,
       2000,
       2000,
       {7000, -1000, 7000, 9000},
       7000,
       3000},
      {"circle, line of slope 3/4",
       0,
       0,
       5000,
       5000,
       {3000 - 4000, 4000 + 3000, 3000 + 8000, 4000 - 6000},
       3000,
       4000},
      {"circle far off, level line under it",
       41000000,
       -26000000,
       35000,
       35000,
       {40900000, -26035000, 41100000, -26035000},
       41000000,
       -26035000},
      {"circle far off, vertical line at its left",
       -43000000,
       24000000,
       20000,
       20000,
       {-43020000, 23000000, -43020000, 25000000},
       -43020000,
       24000000},
      {"ellipse, level line over its top",
       2000,
       1000,
       9000,
       4000,
       {-9000, 5000, 12000, 5000},
       2000,
       5000},
      {"ellipse, vertical line at its right",
       2000,
       1000,
       9000,
       4000,
       {11000, -9000, 11000, 9000},
       11000,
       1000},
      {"ellipse far off, vertical line at its left",
       44000000,
       29000000,
       30000,
       12000,
       {43970000, 28000000, 43970000, 29900000},
       43970000,
       29000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto line = MakeLine(c.line);
    std::unique_ptr<CDrawItem> item;
    if (c.a == c.b) {
      item = MakeCircle(c.cx, c.cy, c.a);
    } else {
      item = MakeEllipse(c.cx, c.cy, c.a, c.b, 0.0);
    }
    ASSERT_EQ(line->IntersectWith(item.get()), 1);
    EXPECT_EQ(g_intersectX[0], c.x);
    EXPECT_EQ(g_intersectY[0], c.y);
    EXPECT_EQ(g_intersectFlags[0], 1);
  }
}

// A quarter arc drawn from whole-number ends, tangent to two walls at its ends (a door swing
// in a corner of a room), meets each wall at its own end: its centre, worked out from the ends,
// may lie a unit in the last place off, which must not turn the touching into a miss. Without
// the meeting the fill of the room finds no closed boundary.
TEST_F(CrossingReferenceTest, WallsTangentToAnArcAtItsEndsMeetItThere) {
  constexpr int kRoom = 1400000;
  constexpr int kSwing = 300000;
  // Rooms whose arcs come out with their centres off by a unit in the last place.
  const std::pair<int, int> corners[] = {
      {0, 1400000}, {0, -1400000}, {0, -29400000}, {-700000, -2100000}, {-700000, -29400000}};
  for (const auto& [x, y] : corners) {
    auto arc = std::make_unique<CArcItem>();
    arc->SetStart(x + kSwing, y + kRoom);
    arc->SetEnd(x, y + kRoom - kSwing);
    arc->SetAngle(kPi / 2);
    arc->Recalculate();
    ASSERT_TRUE(arc->IsValid());
    const struct {
      const char* name;
      Line wall;
      int x;
      int y;
    } walls[] = {
        {"left wall through the end", {x, y + kRoom, x, y}, x, y + kRoom - kSwing},
        {"bottom wall through the start",
         {x, y + kRoom, x + kRoom, y + kRoom},
         x + kSwing,
         y + kRoom},
    };
    for (const auto& w : walls) {
      SCOPED_TRACE(std::string(w.name) + " of the room at (" + std::to_string(x) + ", " +
                   std::to_string(y) + ")");
      const auto line = MakeLine(w.wall);
      const int count = line->IntersectWith(arc.get());
      EXPECT_EQ(count, 1);
      if (count < 1) continue;
      EXPECT_EQ(g_intersectX[0], w.x);
      EXPECT_EQ(g_intersectY[0], w.y);
    }
  }
}

// An arc that starts where it touches a circle, from outside or from inside, meets the circle
// at its start, whichever way it is asked, with the touching point in whole numbers
// (Pythagorean triples) anywhere in the drawing and the arc's other end anywhere on its own
// circle. An arc whose circle lies inside the circle, or holds it, meets it nowhere.
TEST_F(CrossingReferenceTest, ArcsTouchingACircleAtTheirStartMeetItThere) {
  const int triples[][3] = {{3, 4, 5}, {5, 12, 13}, {20, 21, 29}};
  enum Place { kOutside, kInside, kWithin, kAround };
  int cases = 0;
  int wrong = 0;
  for (const auto& [p, q, hypotenuse] : triples) {
    for (const int k : {8000, 24000}) {
      const int a = p * k;
      const int b = q * k;
      const int r = hypotenuse * k;
      const std::pair<int, int> directions[] = {{a, b},  {b, a},  {-a, b},  {-b, a},
                                                {a, -b}, {b, -a}, {-a, -b}, {-b, -a},
                                                {r, 0},  {0, r},  {-r, 0},  {0, -r}};
      for (const auto& [x, y] : {std::pair{0, 0}, std::pair{-9100000, 13300000}}) {
        for (const Place place : {kOutside, kInside, kWithin, kAround}) {
          for (const auto& [ux, uy] : directions) {
            // The circle about (x, y) of r, u pointing from its centre to the touching point.
            // The arc's centre and the scale of its radius against r, as a fraction n / 4.
            const int n = place == kOutside ? 4 : place == kInside ? 2 : place == kWithin ? 1 : 8;
            const int centreX = x + (place == kOutside  ? 2 * ux
                                     : place != kWithin ? ux / 2
                                                        : ux / 4);
            const int centreY = y + (place == kOutside  ? 2 * uy
                                     : place != kWithin ? uy / 2
                                                        : uy / 4);
            const int side = place == kOutside ? -1 : 1;  // the start faces the circle
            const int sx = centreX + side * ux * n / 4;
            const int sy = centreY + side * uy * n / 4;
            const bool touching = place == kOutside || place == kInside;
            for (const auto& [vx, vy] : directions) {
              const int ex = centreX + vx * n / 4;
              const int ey = centreY + vy * n / 4;
              if (ex == sx && ey == sy) continue;
              auto arc = std::make_unique<CArcItem>();
              arc->SetStart(sx, sy);
              arc->SetEnd(ex, ey);
              arc->SetAngleFromCentre(centreX, centreY);
              arc->Recalculate();
              if (!arc->IsValid()) continue;
              const auto circle = MakeCircle(x, y, r);
              for (const bool fromCircle : {false, true}) {
                ++cases;
                const int count = fromCircle ? circle->IntersectWith(arc.get())
                                             : arc->IntersectWith(circle.get());
                bool found = false;
                for (int i = 0; i < count; ++i) {
                  found = found || (std::abs(g_intersectX[static_cast<std::size_t>(i)] - sx) <= 1 &&
                                    std::abs(g_intersectY[static_cast<std::size_t>(i)] - sy) <= 1);
                }
                if ((touching ? found : count == 0) || ++wrong > 5) continue;
                ADD_FAILURE() << (touching ? "misses" : "meets") << " the circle about (" << x
                              << ", " << y << ") of " << r << ": the arc about (" << centreX << ", "
                              << centreY << ") from (" << sx << ", " << sy << ") to (" << ex << ", "
                              << ey << "), " << count << " points";
              }
            }
          }
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0) << "of " << cases;
}

// ---- Lines with lines ----

TEST_F(CrossingReferenceTest, LinesWithLines) {
  Random random(7404);
  for (const Place& place : Places()) {
    for (const char* kind : {"random", "nearly parallel", "nearly vertical"}) {
      Tally tally(std::string("line-line ") + kind + ", " + place.name, 1);
      for (int i = 0; i < 300; ++i) {
        const Real reach = place.hi;
        const Real a = random.Uniform(0, kPiL);
        Real b = random.Uniform(0, kPiL);
        if (std::string(kind) == "nearly parallel") b = a + random.Uniform(0.002L, 0.02L);
        std::pair<Real, Real> da{std::cos(a), std::sin(a)};
        std::pair<Real, Real> db{std::cos(b), std::sin(b)};
        if (std::string(kind) == "nearly vertical") {
          da = {Real(random.Whole(1, 5)) / 100000, 1};
        }
        const Line l = LineThrough(random, place.cx, place.cy, reach, da.first, da.second);
        const Real mx = (Real(l.x1) + l.x2) / 2;
        const Real my = (Real(l.y1) + l.y2) / 2;
        const Line m = LineThrough(random, mx, my, reach / 4, db.first, db.second);
        // The exact crossing: products of whole numbers are exact in long double.
        const Real ex = Real(m.x2) - m.x1;
        const Real ey = Real(m.y2) - m.y1;
        const Real dx = Real(l.x2) - l.x1;
        const Real dy = Real(l.y2) - l.y1;
        const Real det = ex * dy - dx * ey;
        std::vector<Expected> expected;
        if (det != 0) {
          const Real t =
              ((Real(m.x1) - l.x1) * ey - (Real(m.y1) - l.y1) * ex) / (dx * ey - dy * ex);
          const Point p{l.x1 + t * dx, l.y1 + t * dy};
          const Real u = AlongLine(m, p);
          expected.push_back({p, t > 1e-3L && t < 1 - 1e-3L && u > 1e-3L && u < 1 - 1e-3L});
        }
        const auto first = MakeLine(l);
        const auto second = MakeLine(m);
        const int count = first->IntersectWith(second.get());
        char what[160];
        std::snprintf(what, sizeof what, "(%d, %d)-(%d, %d) with (%d, %d)-(%d, %d)", l.x1, l.y1,
                      l.x2, l.y2, m.x1, m.y1, m.x2, m.y2);
        tally.Check(what, count, expected, [&](Point p) {
          return expected.empty() ? Real(0) : Distance(p, expected[0].p);
        });
      }
    }
  }
}

// ---- Curves ----

struct Bezier {
  Real x[4];
  Real y[4];
  Point At(Real t) const {
    const Real s = 1 - t;
    return {s * s * s * x[0] + 3 * t * s * s * x[1] + 3 * t * t * s * x[2] + t * t * t * x[3],
            s * s * s * y[0] + 3 * t * s * s * y[1] + 3 * t * t * s * y[2] + t * t * t * y[3]};
  }
  Point Slope(Real t) const {
    const Real s = 1 - t;
    return {3 * (s * s * (x[1] - x[0]) + 2 * s * t * (x[2] - x[1]) + t * t * (x[3] - x[2])),
            3 * (s * s * (y[1] - y[0]) + 2 * s * t * (y[2] - y[1]) + t * t * (y[3] - y[2]))};
  }
  // The distance from p to the curve's stretch between parameters from and to: the nearest of
  // dense samples, then narrowed.
  Real Off(Point p, Real from = 0, Real to = 1, int kSamples = 2000) const {
    const auto at = [&](int i) { return from + (to - from) * i / kSamples; };
    int best = 0;
    Real bestDistance = Distance(p, At(from));
    for (int i = 1; i <= kSamples; ++i) {
      const Real d = Distance(p, At(at(i)));
      if (d < bestDistance) {
        bestDistance = d;
        best = i;
      }
    }
    Real lo = at(std::max(0, best - 1));
    Real hi = at(std::min(kSamples, best + 1));
    for (int k = 0; k < 100; ++k) {
      const Real m1 = lo + (hi - lo) / 3;
      const Real m2 = hi - (hi - lo) / 3;
      if (Distance(p, At(m1)) < Distance(p, At(m2))) {
        hi = m2;
      } else {
        lo = m1;
      }
    }
    return Distance(p, At((lo + hi) / 2));
  }
};

struct CurveShape {
  int sx;
  int sy;
  double c1x;
  double c1y;
  double c2x;
  double c2y;
  int ex;
  int ey;
};

std::unique_ptr<CBezierItem> MakeCurve(const CurveShape& c) {
  auto curve = std::make_unique<CBezierItem>();
  curve->SetStart(c.sx, c.sy);
  curve->SetEnd(c.ex, c.ey);
  curve->SetControlPoint(0, c.c1x, c.c1y);
  curve->SetControlPoint(1, c.c2x, c.c2y);
  curve->SetPenWidth(1);
  return curve;
}

Bezier BezierOf(const CurveShape& c) {
  return {{Real(c.sx), c.c1x, c.c2x, Real(c.ex)}, {Real(c.sy), c.c1y, c.c2y, Real(c.ey)}};
}

// A curve within size of (x, y), its control points up to bend times that further out.
CurveShape RandomCurve(Random& random, Real x, Real y, Real size, Real bend) {
  const auto at = [&](Real spread) {
    return std::pair{x + random.Uniform(-spread, spread), y + random.Uniform(-spread, spread)};
  };
  const auto [sx, sy] = at(size);
  const auto [c1x, c1y] = at(size * bend);
  const auto [c2x, c2y] = at(size * bend);
  const auto [ex, ey] = at(size);
  return {static_cast<int>(std::lround(sx)),
          static_cast<int>(std::lround(sy)),
          double(c1x),
          double(c1y),
          double(c2x),
          double(c2y),
          static_cast<int>(std::lround(ex)),
          static_cast<int>(std::lround(ey))};
}

// A point on a grid of the spacing given, up to steps spacings from (x, y) either way.
std::pair<int, int> GridPoint(Random& random, Real x, Real y, int grid, int steps) {
  const auto on = [&](Real c) {
    return static_cast<int>(std::lround(c / grid) + random.Whole(-steps, steps)) * grid;
  };
  const int gx = on(x);
  return {gx, on(y)};
}

// A curve drawn on a grid: its ends and control points on grid points.
CurveShape GridCurve(Random& random, Real x, Real y, int grid, int steps) {
  const auto [sx, sy] = GridPoint(random, x, y, grid, steps);
  const auto [c1x, c1y] = GridPoint(random, x, y, grid, steps);
  const auto [c2x, c2y] = GridPoint(random, x, y, grid, steps);
  const auto [ex, ey] = GridPoint(random, x, y, grid, steps);
  return {sx, sy, double(c1x), double(c1y), double(c2x), double(c2y), ex, ey};
}

// Grid-drawn families: curves a few grid spacings across, near the origin and far from it.
struct GridFamily {
  const char* name;
  Real x;
  Real y;
  int grid;
  int steps;
  int count;
};

// The stretch of the curve between parameters from and to, as a curve of its own.
Bezier Stretch(const Bezier& c, Real from, Real to) {
  const Real third = (to - from) / 3;
  const Point p0 = c.At(from);
  const Point p3 = c.At(to);
  const Point d0 = c.Slope(from);
  const Point d3 = c.Slope(to);
  return {{p0.x, p0.x + third * d0.x, p3.x - third * d3.x, p3.x},
          {p0.y, p0.y + third * d0.y, p3.y - third * d3.y, p3.y}};
}

// The places (parameter pairs) where the stretches [a0, a1] of a and [b0, b1] of b come within
// a hundredth of a unit: both halved for as long as the boxes of their control points overlap.
void MeetStretches(const Bezier& a, Real a0, Real a1, const Bezier& b, Real b0, Real b1, int depth,
                   std::vector<std::pair<Real, Real>>& out) {
  if (out.size() > 5000) return;
  const Bezier sa = Stretch(a, a0, a1);
  const Bezier sb = Stretch(b, b0, b1);
  const auto [ax0, ax1] = std::minmax({sa.x[0], sa.x[1], sa.x[2], sa.x[3]});
  const auto [ay0, ay1] = std::minmax({sa.y[0], sa.y[1], sa.y[2], sa.y[3]});
  const auto [bx0, bx1] = std::minmax({sb.x[0], sb.x[1], sb.x[2], sb.x[3]});
  const auto [by0, by1] = std::minmax({sb.y[0], sb.y[1], sb.y[2], sb.y[3]});
  constexpr Real kNear = 0.01L;
  if (ax0 > bx1 + kNear || bx0 > ax1 + kNear || ay0 > by1 + kNear || by0 > ay1 + kNear) return;
  const bool smallA = std::max(ax1 - ax0, ay1 - ay0) < kNear;
  const bool smallB = std::max(bx1 - bx0, by1 - by0) < kNear;
  if ((smallA && smallB) || depth > 60) {
    out.push_back({(a0 + a1) / 2, (b0 + b1) / 2});
    return;
  }
  const Real am = (a0 + a1) / 2;
  const Real bm = (b0 + b1) / 2;
  if (smallA) {
    MeetStretches(a, a0, a1, b, b0, bm, depth + 1, out);
    MeetStretches(a, a0, a1, b, bm, b1, depth + 1, out);
  } else if (smallB) {
    MeetStretches(a, a0, am, b, b0, b1, depth + 1, out);
    MeetStretches(a, am, a1, b, b0, b1, depth + 1, out);
  } else {
    MeetStretches(a, a0, am, b, b0, bm, depth + 1, out);
    MeetStretches(a, a0, am, b, bm, b1, depth + 1, out);
    MeetStretches(a, am, a1, b, b0, bm, depth + 1, out);
    MeetStretches(a, am, a1, b, bm, b1, depth + 1, out);
  }
}

// Where two curves meet, in long double: every place where they come within a hundredth of a
// unit, once. The clear crossings away from their ends, with no other within lone units, must
// be found.
std::vector<Expected> CurveCrossings(const Bezier& a, const Bezier& b, Real lone = 3000) {
  std::vector<std::pair<Real, Real>> places;
  MeetStretches(a, 0, 1, b, 0, 1, 0, places);
  std::vector<Expected> found;
  for (auto [t, s] : places) {
    for (int k = 0; k < 30; ++k) {
      const Point r{a.At(t).x - b.At(s).x, a.At(t).y - b.At(s).y};
      const Point c = a.Slope(t);
      const Point o = b.Slope(s);
      const Real det = o.x * c.y - c.x * o.y;
      if (det == 0) break;
      const Real nt = t + (r.x * o.y - r.y * o.x) / det;
      const Real ns = s + (r.x * c.y - r.y * c.x) / det;
      // Steps that leave the curves or move further than the place's size stop (touching).
      if (!(nt >= 0 && nt <= 1 && ns >= 0 && ns <= 1)) break;
      t = nt;
      s = ns;
    }
    const Point p = a.At(t);
    bool seen = false;
    for (const Expected& e : found) seen = seen || Distance(e.p, p) < 0.05L;
    if (seen) continue;
    const Point c = a.Slope(t);
    const Point o = b.Slope(s);
    const Real sine =
        std::fabs(c.x * o.y - c.y * o.x) / (std::hypot(c.x, c.y) * std::hypot(o.x, o.y));
    const bool clear = sine >= 0.05L && t > 0.01L && t < 0.99L && s > 0.01L && s < 0.99L;
    found.push_back({p, clear});
  }
  // Two crossings within a sample step of each other can both lie between the same samples of
  // the routine, which then sees neither or one: only lone ones must be found.
  for (Expected& e : found) {
    for (const Expected& other : found) {
      if (&other != &e && Distance(e.p, other.p) < lone) e.required = false;
    }
  }
  return found;
}

// Where the two curves meet against the reference: the clear crossings with no other within
// lone units must be found; each point found must lie on both curves (or, byCrossing, near a
// true crossing) within the tally's bound.
void CheckCurvePair(Tally& tally, const CurveShape& a, const CurveShape& b, Real lone,
                    bool byCrossing) {
  const auto first = MakeCurve(a);
  const auto second = MakeCurve(b);
  const Bezier ba = BezierOf(a);
  const Bezier bb = BezierOf(b);
  std::vector<Expected> expected = CurveCrossings(ba, bb, lone);
  const int count = first->IntersectWith(second.get());
  // Ten points at most: then not every crossing need be among them.
  if (count >= 10) {
    for (Expected& e : expected) e.required = false;
  }
  char what[200];
  std::snprintf(what, sizeof what,
                "(%d, %d) (%.0f, %.0f) (%.0f, %.0f) (%d, %d) with (%d, %d) (%.0f, %.0f) (%.0f, "
                "%.0f) (%d, %d)",
                a.sx, a.sy, a.c1x, a.c1y, a.c2x, a.c2y, a.ex, a.ey, b.sx, b.sy, b.c1x, b.c1y, b.c2x,
                b.c2y, b.ex, b.ey);
  tally.Check(what, count, expected, [&](Point p) {
    if (!byCrossing) return std::max(ba.Off(p), bb.Off(p));
    Real nearest = 1e30L;
    for (const Expected& e : expected) nearest = std::min(nearest, Distance(p, e.p));
    return nearest;
  });
}

TEST_F(CrossingReferenceTest, CurvesWithCurves) {
  Random random(7405);
  struct Family {
    const char* name;
    Real x;
    Real y;
    Real size;
    Real bend;
    int pairs;
  };
  const Family families[] = {
      {"random", 100000, 50000, 60000, 1.5L, 60},
      {"small and tightly bent", 20000, 10000, 5000, 4, 200},
      {"small and tightly bent, far from the origin", 43000000, -28000000, 5000, 4, 100},
  };
  for (const Family& f : families) {
    Tally tally(std::string("curve-curve ") + f.name, 2);
    for (int i = 0; i < f.pairs; ++i) {
      const CurveShape a = RandomCurve(random, f.x, f.y, f.size, f.bend);
      const CurveShape b = RandomCurve(random, f.x, f.y, f.size, f.bend);
      CheckCurvePair(tally, a, b, 3000, false);
    }
  }
}

// Small curves drawn on a fine grid, their control polygons a few millimetres across and often
// tightly bent: every point found lies within 2 units of a true crossing, and every clear one
// is found.
TEST_F(CrossingReferenceTest, SmallGridDrawnCurvesMeetWhereTheyTrulyCross) {
  Random random(7410);
  const GridFamily families[] = {
      {"3 mm on a 0.5 mm grid", 20000, 10000, 500, 3, 150},
      {"4 mm on a 1 mm grid", 20000, 10000, 1000, 2, 150},
      {"3 mm on a 0.5 mm grid, far from the origin", 43000000, -28000000, 500, 3, 100},
  };
  for (const GridFamily& f : families) {
    Tally tally(std::string("small curves ") + f.name, 2);
    for (int i = 0; i < f.count; ++i) {
      const CurveShape a = GridCurve(random, f.x, f.y, f.grid, f.steps);
      const CurveShape b = GridCurve(random, f.x, f.y, f.grid, f.steps);
      if (!MakeCurve(a)->IsValid() || !MakeCurve(b)->IsValid()) continue;
      CheckCurvePair(tally, a, b, 40, true);
    }
  }
}

// Two curves drawn within a millimetre that cross clearly once near (185.9, 633.5).
TEST_F(CrossingReferenceTest, TinyCurvesMeetWhereTheyCross) {
  Tally tally("tiny curves", 2);
  CheckCurvePair(tally, {15, 917, 419.2, 76.2, 837.2, 612.6, 126, 26},
                 {263, 769, 245.5, 776.9, 98.6, 406.1, 1, 393}, 40, true);
}

TEST_F(CrossingReferenceTest, CurvesWithLinesAndCircles) {
  Random random(7406);
  for (const Place& place : Places()) {
    if (place.hi > 1e6) continue;  // curves are sampled once a millimetre: no huge ones here
    for (const Heading& heading : Headings()) {
      Tally lines(std::string("line-curve ") + heading.name + ", " + place.name, 1);
      Tally circles(std::string("curve-circle ") + place.name, 2);
      for (int i = 0; i < 60; ++i) {
        const CurveShape c = RandomCurve(random, place.cx, place.cy, 40000, 1.5L);
        const auto curve = MakeCurve(c);
        const Bezier bc = BezierOf(c);
        const auto [dx, dy] = heading.make(random);
        const Line l = LineThrough(random, place.cx, place.cy, 40000, dx, dy);
        // Where the line crosses the curve: sign changes of the side of the line.
        std::vector<Expected> expected;
        const Real ldx = Real(l.x2) - l.x1;
        const Real ldy = Real(l.y2) - l.y1;
        const auto side = [&](Real t) {
          const Point p = bc.At(t);
          return ((p.x - l.x1) * ldy - (p.y - l.y1) * ldx) / std::hypot(ldx, ldy);
        };
        constexpr int kSamples = 2000;
        for (int k = 0; k < kSamples; ++k) {
          Real lo = Real(k) / kSamples;
          Real hi = Real(k + 1) / kSamples;
          if ((side(lo) < 0) == (side(hi) < 0)) continue;
          for (int n = 0; n < 80; ++n) {
            const Real mid = (lo + hi) / 2;
            if ((side(mid) < 0) == (side(lo) < 0)) {
              lo = mid;
            } else {
              hi = mid;
            }
          }
          const Point p = bc.At(lo);
          const Point d = bc.Slope(lo);
          const Real sine =
              std::fabs(d.x * ldy - d.y * ldx) / (std::hypot(d.x, d.y) * std::hypot(ldx, ldy));
          const Real t = AlongLine(l, p);
          expected.push_back(
              {p, sine >= 0.05L && lo > 1e-3L && lo < 1 - 1e-3L && t > 1e-3L && t < 1 - 1e-3L});
        }
        const auto line = MakeLine(l);
        char what[200];
        std::snprintf(
            what, sizeof what,
            "curve (%d, %d) (%.0f, %.0f) (%.0f, %.0f) (%d, %d) with line (%d, %d)-(%d, %d)", c.sx,
            c.sy, c.c1x, c.c1y, c.c2x, c.c2y, c.ex, c.ey, l.x1, l.y1, l.x2, l.y2);
        lines.Check(what, line->IntersectWith(curve.get()), expected,
                    [&](Point p) { return std::max(OffLine(l, p), bc.Off(p)); });

        const int cx = static_cast<int>(std::lround(place.cx + random.Uniform(-20000, 20000)));
        const int cy = static_cast<int>(std::lround(place.cy + random.Uniform(-20000, 20000)));
        const int r = random.Whole(5000, 40000);
        const auto circle = MakeCircle(cx, cy, r);
        const Circle cc{Real(cx), Real(cy), Real(r)};
        circles.Check(what, curve->IntersectWith(circle.get()), {},
                      [&](Point p) { return std::max(OffCircle(cc, p), bc.Off(p)); });
      }
    }
  }
}

// ---- Where Break cuts: a point's parameter along the item ----

// A point of the item, rounded as a crossing is stored, taken back to the item through its
// parameter: how far that lands from the point. at(p) is the item's point at parameter p.
void CheckParameter(Tally& tally, const CDrawItem& item, Point onItem,
                    const std::function<Point(Real)>& at, const std::string& what) {
  const int x = static_cast<int>(std::lround(onItem.x));
  const int y = static_cast<int>(std::lround(onItem.y));
  const double p = item.GetParameterAt(x, y);
  if (!(p >= 0.0 && p <= 1.0)) {
    tally.Fail(what + ": no parameter");
    return;
  }
  g_intersectX[0] = x;
  g_intersectY[0] = y;
  const Point back = at(p);
  tally.Check(what, 1, {}, [&](Point q) { return Distance(q, back); });
}

TEST_F(CrossingReferenceTest, BreakCutPointsLieWhereTheirParametersSay) {
  ASSERT_TRUE(EnsureIntersectionCapacity(1));
  Random random(7407);
  for (const Place& place : Places()) {
    for (const Heading& heading : Headings()) {
      Tally tally(std::string("line parameter ") + heading.name + ", " + place.name, 1);
      for (int i = 0; i < 200; ++i) {
        const auto [dx, dy] = heading.make(random);
        const Line l = LineThrough(random, place.cx, place.cy, place.hi, dx, dy);
        const auto line = MakeLine(l);
        const auto at = [&l](Real p) {
          return Point{l.x1 + p * (Real(l.x2) - l.x1), l.y1 + p * (Real(l.y2) - l.y1)};
        };
        CheckParameter(tally, *line, at(random.Uniform(0.01L, 0.99L)), at, "line");
      }
    }
    Tally arcs(std::string("arc parameter, ") + place.name, 1);
    for (int i = 0; i < 300; ++i) {
      const Real from = random.Uniform(0, 2 * kPiL);
      const auto arc = MakeArc(place.cx, place.cy, random.Uniform(place.lo, place.hi), from,
                               from + random.Uniform(0.3L, 6));
      if (!arc->IsValid()) continue;
      const Circle c = CircleOf(*arc);
      int sx = 0;
      int sy = 0;
      int ex = 0;
      int ey = 0;
      arc->GetStart(sx, sy);
      arc->GetEnd(ex, ey);
      const Real s = std::atan2(sy - c.cy, sx - c.cx);
      Real sweep = std::atan2(ey - c.cy, ex - c.cx) - s;
      if (sweep <= 0) sweep += 2 * kPiL;
      const auto at = [&](Real p) {
        return Point{c.cx + c.r * std::cos(s + p * sweep), c.cy + c.r * std::sin(s + p * sweep)};
      };
      CheckParameter(arcs, *arc, at(random.Uniform(0.01L, 0.99L)), at, "arc");
    }
    if (place.hi > 1e6) continue;
    Tally curves(std::string("curve parameter, ") + place.name, 1);
    for (int i = 0; i < 300; ++i) {
      const CurveShape c = RandomCurve(random, place.cx, place.cy, 40000, 1.5L);
      const auto curve = MakeCurve(c);
      const Bezier b = BezierOf(c);
      const auto at = [&b](Real p) { return b.At(p); };
      CheckParameter(curves, *curve, at(random.Uniform(0.01L, 0.99L)), at, "curve");
    }
  }
}

// ---- Break of a curve: where it is cut and the pieces it is cut into ----

Bezier BezierOfItem(const CDrawItem& curve) {
  int sx = 0;
  int sy = 0;
  int ex = 0;
  int ey = 0;
  double c1x = 0;
  double c1y = 0;
  double c2x = 0;
  double c2y = 0;
  curve.GetStart(sx, sy);
  curve.GetEnd(ex, ey);
  curve.GetControlPoint(0, c1x, c1y);
  curve.GetControlPoint(1, c2x, c2y);
  return BezierOf({sx, sy, c1x, c1y, c2x, c2y, ex, ey});
}

// How far the piece strays from the curve's stretch between parameters from and to, and that
// stretch from the piece: the larger.
Real PieceApart(const CDrawItem& piece, const Bezier& curve, Real from, Real to) {
  const Bezier own = BezierOfItem(piece);
  Real worst = 0;
  constexpr int kSamples = 24;
  for (int i = 0; i <= kSamples; ++i) {
    worst = std::max(worst, curve.Off(own.At(Real(i) / kSamples), from, to, 200));
    worst = std::max(worst, own.Off(curve.At(from + (to - from) * i / kSamples), 0, 1, 200));
  }
  return worst;
}

// The split list of the curve as Break makes it: the start, every crossing with the other item
// at its parameter, in order along the curve (one point per parameter, none outside the
// curve), and the end.
void MakeSplitList(CBezierItem& curve, CDrawItem& other) {
  g_splitCount = 0;
  ASSERT_TRUE(ReserveSplitList(1));
  int x = 0;
  int y = 0;
  curve.GetStart(x, y);
  g_splitX[0] = x;
  g_splitY[0] = y;
  g_splitParam[0] = 0.0;
  g_splitCount = 1;
  ASSERT_EQ(curve.AddSplitPoints(&other), 1);
  struct Cut {
    int x;
    int y;
    double parameter;
  };
  std::vector<Cut> cuts;
  for (int i = 0; i < g_splitCount; ++i) {
    const auto k = static_cast<std::size_t>(i);
    cuts.push_back({g_splitX[k], g_splitY[k], g_splitParam[k]});
  }
  std::stable_sort(cuts.begin() + 1, cuts.end(),
                   [](const Cut& a, const Cut& b) { return a.parameter < b.parameter; });
  std::vector<Cut> kept{cuts[0]};
  for (std::size_t i = 1; i < cuts.size(); ++i) {
    if (cuts[i].parameter > kept.back().parameter && cuts[i].parameter <= 1.0) {
      kept.push_back(cuts[i]);
    }
  }
  if (kept.back().parameter < 1.0) {
    curve.GetEnd(x, y);
    kept.push_back({x, y, 1.0});
  }
  ASSERT_TRUE(ReserveSplitList(static_cast<int>(kept.size())));
  g_splitCount = 0;
  for (const Cut& cut : kept) {
    const auto k = static_cast<std::size_t>(g_splitCount++);
    g_splitX[k] = cut.x;
    g_splitY[k] = cut.y;
    g_splitParam[k] = cut.parameter;
  }
}

// Grid-drawn curves crossed by grid-drawn lines and curves, cut as Break cuts them: every cut
// lies on the curve where its parameter says (within 2 units), and every piece, offered or
// kept (a run of pieces), is the curve's own stretch between its cuts.
TEST_F(CrossingReferenceTest, BreakOfGridDrawnCurvesCutsOnThemAndKeepsEveryPieceOnThem) {
  Random random(7409);
  const GridFamily families[] = {
      {"5 mm grid", 100000, 80000, 5000, 6, 120},
      {"10 mm grid", 100000, 80000, 10000, 6, 120},
      {"1 mm grid", 20000, 10000, 1000, 3, 120},
      {"10 mm grid, far from the origin", 43000000, -28000000, 10000, 6, 80},
  };
  for (const GridFamily& f : families) {
    Tally cuts(std::string("break cut, ") + f.name, 2);
    Tally pieces(std::string("break piece, ") + f.name, 2);
    for (int i = 0; i < f.count; ++i) {
      const CurveShape c = GridCurve(random, f.x, f.y, f.grid, f.steps);
      const auto curve = MakeCurve(c);
      if (!curve->IsValid()) continue;
      const Bezier reference = BezierOf(c);
      // Every other one a line, vertical, level or slanting, else a curve.
      std::unique_ptr<CDrawItem> other;
      std::function<Real(Point)> offOther;
      Line l{};
      CurveShape o{};
      if (i % 2 == 0) {
        const auto [x1, y1] = GridPoint(random, f.x, f.y, f.grid, f.steps + 2);
        auto [x2, y2] = GridPoint(random, f.x, f.y, f.grid, f.steps + 2);
        if (i % 6 == 0) x2 = x1;
        if (i % 6 == 2) y2 = y1;
        if (x1 == x2 && y1 == y2) continue;
        l = {x1, y1, x2, y2};
        other = MakeLine(l);
        offOther = [&l](Point p) { return OffLine(l, p); };
      } else {
        o = GridCurve(random, f.x, f.y, f.grid, f.steps);
        auto made = MakeCurve(o);
        if (!made->IsValid()) continue;
        other = std::move(made);
        offOther = [o](Point p) { return BezierOf(o).Off(p); };
      }
      char what[200];
      std::snprintf(what, sizeof what,
                    "curve (%d, %d) (%.0f, %.0f) (%.0f, %.0f) (%d, %d), other %s (%d, %d)-(%d, %d)",
                    c.sx, c.sy, c.c1x, c.c1y, c.c2x, c.c2y, c.ex, c.ey,
                    i % 2 == 0 ? "line" : "curve", i % 2 == 0 ? l.x1 : o.sx,
                    i % 2 == 0 ? l.y1 : o.sy, i % 2 == 0 ? l.x2 : o.ex, i % 2 == 0 ? l.y2 : o.ey);
      MakeSplitList(*curve, *other);
      const std::vector<double> at(g_splitParam.begin(), g_splitParam.begin() + g_splitCount);
      for (int k = 1; k + 1 < g_splitCount; ++k) {
        const auto n = static_cast<std::size_t>(k);
        const Point cut{Real(g_splitX[n]), Real(g_splitY[n])};
        cuts.Note(what, std::max({Distance(reference.At(at[n]), cut), reference.Off(cut),
                                  offOther(cut)}));
      }
      for (int k = 0; k + 1 < g_splitCount; ++k) {
        const auto n = static_cast<std::size_t>(k);
        const DrawItemPtr piece = curve->CreatePiece(k);
        ASSERT_NE(piece, nullptr);
        pieces.Note(std::string(what) + " piece " + std::to_string(k),
                    PieceApart(*piece, reference, at[n], at[n + 1]));
      }
      // The run of every piece between the first cut and the last, kept as one stretch.
      if (g_splitCount > 3) {
        const std::size_t last = static_cast<std::size_t>(g_splitCount) - 2;
        auto run = MakeCurve(c);
        run->SetStart(g_splitX[1], g_splitY[1]);
        run->SetEnd(g_splitX[last], g_splitY[last]);
        curve->FitToCurve(run.get(), 0);
        pieces.Note(std::string(what) + " run", PieceApart(*run, reference, at[1], at[last]));
      }
    }
  }
}

// ---- Ellipses with circles, away from the origin ----

TEST_F(CrossingReferenceTest, EllipsesWithCircles) {
  Random random(7408);
  for (const Place& place : Places()) {
    Tally tally(std::string("ellipse-circle, ") + place.name, 3);
    for (int i = 0; i < 300; ++i) {
      const int cx = static_cast<int>(std::lround(place.cx + random.Uniform(-1000, 1000)));
      const int cy = static_cast<int>(std::lround(place.cy + random.Uniform(-1000, 1000)));
      const int a = random.Whole(place.lo, place.hi);
      const int b = random.Whole(std::max(place.lo, a / 5.0L), a);
      const double rotation = i % 3 == 0 ? 0.0 : double(random.Uniform(0, kPiL));
      const int ox = static_cast<int>(std::lround(cx + random.Uniform(-a, a)));
      const int oy = static_cast<int>(std::lround(cy + random.Uniform(-b, b)));
      const int r = random.Whole(b / 2.0L, a * 1.2L);
      const auto ellipse = MakeEllipse(cx, cy, a, b, rotation);
      const auto circle = MakeCircle(ox, oy, r);
      const Conic e = EllipseConic(cx, cy, a, b, rotation);
      const Circle c{Real(ox), Real(oy), Real(r)};
      char what[160];
      std::snprintf(what, sizeof what,
                    "ellipse (%d, %d) %d x %d turned %.4f with circle (%d, %d) r %d", cx, cy, a, b,
                    rotation, ox, oy, r);
      tally.Check(what, ellipse->IntersectWith(circle.get()), {},
                  [&](Point p) { return std::max(e.Off(p), OffCircle(c, p)); });
    }
  }
}

}  // namespace
