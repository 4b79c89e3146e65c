// Where a curve meets an arc, a circle, an ellipse, an elliptic arc or another curve. Unlike
// the closed forms of the other kinds this works numerically: the curve is sampled about once
// per millimetre of its control polygon, and more often where it bends tightly (at least once
// every 10 degrees of turn); a change of sign of the other item's implicit
// equation between two samples (or, for two curves, a crossing of the two sampled polylines)
// is narrowed down by 50 halvings. Because that is costly, the answer of each pair is kept by
// the document both items belong to; any change of either item's geometry drops it.
//
// A line handles its own pairs with a curve; the other kinds pass theirs to the curve.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <tuple>
#include <vector>

#include "items/bezieritem.h"
#include "items/ellipsegeom.h"
#include "items/geometry.h"
#include "items/intersect.h"
#include "support/constants.h"
#include "support/log.h"
#include "support/numbers.h"
#include "support/uiutil.h"

namespace {

constexpr int kGlitchIntersect = 1727;
constexpr int kGlitchNumberArc = 1;
constexpr int kGlitchNumberCircle = 2;
constexpr int kGlitchNumberEllipse = 3;
constexpr int kGlitchNumberEllipseArc = 4;
constexpr int kGlitchNumberCurve = 5;
constexpr int kGlitchNumberNoOutline = 10;

constexpr int kMostWithConic = 6;
constexpr int kMostWithCurve = 10;
constexpr int kHalvings = 50;
constexpr double kUnitsPerSample = 1000.0;  // one sample per millimetre of control polygon
constexpr double kArcRangeWidening = 0.0001;
constexpr double kSegmentTolerance = 0.01;
// Segments of the other curve are looked at in blocks of this many, each with its box, so
// that two long curves are not compared segment by segment where they are far apart.
constexpr int kBlockSegments = 64;

// A routine's answer, and whether the document may keep it (not after a lack of memory).
struct Outcome {
  int count = 0;
  bool keep = true;
};

bool MakeRoom(int capacity, int glitchNumber) {
  if (EnsureIntersectionCapacity(capacity)) return true;
  ReportGlitch(kGlitchIntersect, glitchNumber);
  return false;
}

// The wrap-shift form of the arc range test, widened at both ends: a candidate is raised by
// 2 pi only for an arc that passes angle 0.
bool InArcRangeWrapShift(double angle, double startAngle, double endAngle) {
  const double lo = startAngle - kArcRangeWidening;
  double hi = endAngle + kArcRangeWidening;
  if (endAngle < startAngle) {
    hi += g_twoPi;
    if (angle < lo) angle += g_twoPi;
  }
  return lo <= angle && angle <= hi;
}

// ---- Where a curve is sampled ----

// The most the tangent may turn between two samples. A small, tightly bent curve turns a lot
// within a millimetre: sampled by length alone, its chords stray far from it, so that two such
// curves seem to cross where they do not, or a crossing is missed.
constexpr double kMostTurnPerSample = 10.0 * 3.14159265358979323846 / 180.0;
// A stretch shorter than this (its control polygon, in units) is not divided for its turn: the
// turn of a curve about a cusp never falls, and finer than the rounding gains nothing.
constexpr double kShortestDividedStretch = 4.0;

// The angle between two vectors, 0..pi; 0 when either has no length.
double AngleBetween(double ax, double ay, double bx, double by) {
  if ((ax == 0.0 && ay == 0.0) || (bx == 0.0 && by == 0.0)) return 0.0;
  return std::atan2(std::abs(ax * by - ay * bx), ax * bx + ay * by);
}

// How far the tangent of the curve can turn, at most: its derivative is a quadratic curve whose
// control points are the three legs of the control polygon, and seen from the origin that
// curve sweeps no wider an angle than its control polygon does, the angles between consecutive
// legs (legs of no length left out).
double TurnBound(const CubicBezier& c) {
  double legs[3][2];
  int count = 0;
  for (int k = 0; k < 3; ++k) {
    const double dx = c.x[k + 1] - c.x[k];
    const double dy = c.y[k + 1] - c.y[k];
    if (dx == 0.0 && dy == 0.0) continue;
    legs[count][0] = dx;
    legs[count][1] = dy;
    ++count;
  }
  double turn = 0.0;
  for (int k = 1; k < count; ++k) {
    turn += AngleBetween(legs[k - 1][0], legs[k - 1][1], legs[k][0], legs[k][1]);
  }
  return turn;
}

// Adds the parameters that divide (a, b) of the curve into stretches that turn by no more than
// kMostTurnPerSample each, in order, by halving.
void AddTurnSamples(const CubicBezier& c, double a, double b, int depth,
                    std::vector<double>& samples) {
  constexpr int kDeepest = 16;
  if (depth >= kDeepest) return;
  const CubicBezier stretch = BezierSubCurve(c, a, b);
  if (!(TurnBound(stretch) > kMostTurnPerSample)) return;
  if (!(BezierControlPolygonLength(stretch) >= kShortestDividedStretch)) return;
  const double middle = (a + b) / 2;
  AddTurnSamples(c, a, middle, depth + 1, samples);
  samples.push_back(middle);
  AddTurnSamples(c, middle, b, depth + 1, samples);
}

int SampleCountOf(const CubicBezier& c) {
  return BezierSampleCount(BezierControlPolygonLength(c), kUnitsPerSample);
}

// The parameters at which the curve is sampled, 0 and 1 included: about once a millimetre of
// its control polygon, and within each such step as often as its turn asks. A curve whose
// control polygon is shorter than a millimetre is one step (divided for its turn): with none,
// two such curves that clearly cross met nowhere. None for a curve of no length.
std::vector<double> SampleParameters(const CubicBezier& c) {
  std::vector<double> samples;
  const double length = BezierControlPolygonLength(c);
  int n = SampleCountOf(c);
  if (n <= 0 && std::isfinite(length) && length > 0.0) n = 1;
  if (n <= 0) return samples;
  samples.reserve(static_cast<std::size_t>(n) + 1);
  samples.push_back(0.0);
  for (int i = 1; i <= n; ++i) {
    const double t = static_cast<double>(i) / n;
    AddTurnSamples(c, samples.back(), t, 0, samples);
    samples.push_back(t);
  }
  return samples;
}

// ---- The sign-change search (arcs, circles, ellipses, elliptic arcs) ----

// Samples the curve at the parameters given; wherever f crosses the level between two samples,
// the step is halved 50 times and the last midpoint is offered to keep(x, y), which stores it
// or not. Stops once more than 5 points are stored.
template <typename Function, typename Keep>
void SearchSignChanges(const CubicBezier& c, const std::vector<double>& samples, Function f,
                       double level, Keep keep, const CFoundPoints& results) {
  if (samples.size() < 2) return;
  double previous = f(BezierValue(c.x, samples[0]), BezierValue(c.y, samples[0]));
  for (std::size_t i = 1; i < samples.size(); ++i) {
    const double t = samples[i];
    const double value = f(BezierValue(c.x, t), BezierValue(c.y, t));
    const bool crosses =
        (value >= level && previous <= level) || (value < level && previous >= level);
    if (crosses) {
      double lo = samples[i - 1];
      double hi = t;
      double mx = 0.0;
      double my = 0.0;
      for (int pass = 0; pass < kHalvings; ++pass) {
        const double mid = (lo + hi) / 2;
        mx = BezierValue(c.x, mid);
        my = BezierValue(c.y, mid);
        const double fm = f(mx, my);
        if (fm == level) break;
        const bool sameSide = (fm < level && previous < level) || (fm > level && previous > level);
        if (sameSide) {
          lo = mid;
        } else {
          hi = mid;
        }
      }
      keep(mx, my);
      if (results.Count() > 5) return;
    }
    previous = value;
  }
}

double Square(double v) { return v * v; }

// ---- Curve with arc ----
Outcome WithArc(const CubicBezier& c, const CDrawItem& arc) {
  if (!MakeRoom(kMostWithConic, kGlitchNumberArc)) return {0, false};
  CFoundPoints results(kMostWithConic);
  int asx = 0;
  int asy = 0;
  int aex = 0;
  int aey = 0;
  arc.GetStart(asx, asy);
  arc.GetEnd(aex, aey);
  const auto isCurveEnd = [&c](int x, int y) {
    return (x == c.x[0] && y == c.y[0]) || (x == c.x[3] && y == c.y[3]);
  };
  if (isCurveEnd(asx, asy)) results.Add(asx, asy);
  if (isCurveEnd(aex, aey)) results.Add(aex, aey);
  double cx = 0.0;
  double cy = 0.0;
  double r = 0.0;
  arc.GetCircle(cx, cy, r);
  if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(r)) return {results.Count()};
  const double startAngle = AngleOf(asy - cy, asx - cx);
  const double endAngle = AngleOf(aey - cy, aex - cx);
  const auto f = [cx, cy, r](double x, double y) {
    return Square(x - cx) + Square(y - cy) - Square(r);
  };
  const auto keep = [&](double px, double py) {
    const int x = RoundToInt(px);
    const int y = RoundToInt(py);
    if (!InArcRangeWrapShift(AngleOf(y - cy, x - cx), startAngle, endAngle)) return;
    if (results.HasNear(x, y, 1)) return;
    results.Add(x, y);
  };
  SearchSignChanges(c, SampleParameters(c), f, 0.0, keep, results);
  return {results.Count()};
}

// ---- Curve with circle ----
Outcome WithCircle(const CubicBezier& c, const CDrawItem& circle) {
  if (!MakeRoom(kMostWithConic, kGlitchNumberCircle)) return {0, false};
  CFoundPoints results(kMostWithConic);
  int cx = 0;
  int cy = 0;
  circle.GetCentre(cx, cy);
  const double r = circle.GetRadius();
  const auto f = [cx, cy, r](double x, double y) {
    return Square(x - cx) + Square(y - cy) - Square(r);
  };
  const auto keep = [&results](double px, double py) {
    results.Add(RoundToInt(px), RoundToInt(py));
  };
  SearchSignChanges(c, SampleParameters(c), f, 0.0, keep, results);
  return {results.Count()};
}

// ---- Curve with ellipse and elliptic arc ----
// The ellipse's implicit equation about its centre and the level of its outline: the
// normalised form (level 1) for a rotation of exactly 0, else the quadratic form in the
// products a cos, a sin, b sin, b cos (level a^2 b^2).
struct EllipseEquation {
  double cx;
  double cy;
  double a;
  double b;
  bool upright;
  double p;  // coefficient of X^2
  double q;  // coefficient of X Y
  double r;  // coefficient of Y^2
  double level;

  double operator()(double x, double y) const {
    const double dx = x - cx;
    const double dy = y - cy;
    if (upright) return Square(dx) / Square(a) + Square(dy) / Square(b);
    return p * Square(dx) + q * dx * dy + r * Square(dy);
  }
};

// False for an ellipse without size or with values that are not finite: it meets nothing.
bool MakeEllipseEquation(double cx, double cy, double a, double b, double rotation,
                         EllipseEquation& e) {
  if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(a) || !std::isfinite(b) ||
      !std::isfinite(rotation) || a == 0.0 || b == 0.0) {
    return false;
  }
  e.cx = cx;
  e.cy = cy;
  e.a = a;
  e.b = b;
  e.upright = rotation == 0.0;
  const double c = std::cos(rotation);
  const double s = std::sin(rotation);
  const double a1 = a * c;
  const double a2 = a * s;
  const double b1 = -b * s;
  const double b2 = b * c;
  e.p = Square(a2) + Square(b2);
  e.q = -2.0 * (a1 * a2 + b1 * b2);
  e.r = Square(a1) + Square(b1);
  e.level = e.upright ? 1.0 : Square(a) * Square(b);
  return true;
}

Outcome WithEllipse(const CubicBezier& c, const CDrawItem& ellipse) {
  if (!MakeRoom(kMostWithConic, kGlitchNumberEllipse)) return {0, false};
  CFoundPoints results(kMostWithConic);
  const EllipseShape shape = ShapeOfEllipse(ellipse);
  EllipseEquation e{};
  if (!MakeEllipseEquation(shape.cx, shape.cy, shape.a, shape.b, shape.rotation, e)) return {0};
  const auto keep = [&results](double px, double py) {
    results.Add(RoundToInt(px), RoundToInt(py));
  };
  SearchSignChanges(c, SampleParameters(c), e, e.level, keep, results);
  return {results.Count()};
}

Outcome WithEllipseArc(const CubicBezier& c, const CDrawItem& arc) {
  if (!MakeRoom(kMostWithConic, kGlitchNumberEllipseArc)) return {0, false};
  CFoundPoints results(kMostWithConic);
  const EllipseShape shape = ShapeOfEllipseArc(arc);
  EllipseEquation e{};
  if (!MakeEllipseEquation(shape.cx, shape.cy, shape.a, shape.b, shape.rotation, e)) return {0};
  const ArcRangeTest range = ArcRangeOf(arc, kArcRangeStartShift, true);
  const auto keep = [&](double px, double py) {
    // The exact point is judged, before rounding.
    if (!IsInArcRange(range, px, py)) return;
    results.Add(RoundToInt(px), RoundToInt(py));
  };
  SearchSignChanges(c, SampleParameters(c), e, e.level, keep, results);
  return {results.Count()};
}

// ---- Curve with curve ----

// Where the lines through two segments cross; false for parallel ones.
bool CrossingOfLines(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                     double y4, double& x, double& y) {
  const double d1x = x2 - x1;
  const double d1y = y2 - y1;
  const double d2x = x4 - x3;
  const double d2y = y4 - y3;
  const double den = d2x * d1y - d1x * d2y;
  if (den == 0.0) return false;
  const double m0 = y3 * d2x - x3 * d2y;
  const double o = y1 * d1x - x1 * d1y;
  y = (m0 * d1y - o * d2y) / den;
  x = (m0 * d1x - o * d2x) / den;
  return true;
}

// The other curve's samples (their parameters and points), and the box of each block of its
// segments.
struct Polyline {
  std::vector<double> t;
  std::vector<double> x;
  std::vector<double> y;
  std::vector<double> blockMinX;
  std::vector<double> blockMinY;
  std::vector<double> blockMaxX;
  std::vector<double> blockMaxY;
  int segments = 0;
};

// False when memory runs out.
bool SamplePolyline(const CDrawItem& curve, const CubicBezier& shape, Polyline& line) {
  try {
    line.t = SampleParameters(shape);
    const std::size_t points = line.t.size();
    line.segments = points > 0 ? static_cast<int>(points) - 1 : 0;
    line.x.resize(points);
    line.y.resize(points);
    const int blocks = (line.segments + kBlockSegments - 1) / kBlockSegments;
    line.blockMinX.resize(blocks);
    line.blockMinY.resize(blocks);
    line.blockMaxX.resize(blocks);
    line.blockMaxY.resize(blocks);
  } catch (const std::bad_alloc&) {
    return false;
  }
  const auto m = static_cast<std::size_t>(line.segments);
  for (std::size_t j = 0; j < line.t.size(); ++j) {
    line.x[j] = curve.GetXAt(line.t[j]);
    line.y[j] = curve.GetYAt(line.t[j]);
  }
  for (std::size_t b = 0; b < line.blockMinX.size(); ++b) {
    const std::size_t first = b * kBlockSegments;
    const std::size_t last = std::min<std::size_t>(first + kBlockSegments, m);
    const auto [minX, maxX] =
        std::minmax_element(line.x.begin() + first, line.x.begin() + last + 1);
    const auto [minY, maxY] =
        std::minmax_element(line.y.begin() + first, line.y.begin() + last + 1);
    line.blockMinX[b] = *minX;
    line.blockMaxX[b] = *maxX;
    line.blockMinY[b] = *minY;
    line.blockMaxY[b] = *maxY;
  }
  return true;
}

struct Point {
  double x;
  double y;
};

bool Meet(const Point& a, const Point& b, const Point& c, const Point& d) {
  return SegmentsIntersect(a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y);
}

// A piece of a curve: its parameters and the points there.
struct Piece {
  double ta;
  double tb;
  Point a;
  Point b;
};

// Where c and o cross near the pieces p of c and q of o: from where the two chords cross, Newton
// steps on c(t) = o(s), each kept within a piece's own length of the pieces. False when the
// steps leave the curves more than a unit apart: the chords meet where the curves do not (two
// chords of curves that pass close by, or a crossing that the halving lost to a neighbouring
// piece, which is then found from there).
bool CrossingOnCurves(const CubicBezier& c, const CubicBezier& o, const Piece& p, const Piece& q,
                      double& t, double& s) {
  constexpr int kSteps = 16;
  constexpr double kMeetingGap = 1.0;
  double lambda = 0.5;
  double mu = 0.5;
  const double ex = p.b.x - p.a.x;
  const double ey = p.b.y - p.a.y;
  const double fx = q.b.x - q.a.x;
  const double fy = q.b.y - q.a.y;
  const double den = ex * fy - ey * fx;
  if (den != 0.0) {
    const double gx = q.a.x - p.a.x;
    const double gy = q.a.y - p.a.y;
    lambda = std::clamp((gx * fy - gy * fx) / den, 0.0, 1.0);
    mu = std::clamp((gx * ey - gy * ex) / den, 0.0, 1.0);
  }
  t = p.ta + lambda * (p.tb - p.ta);
  s = q.ta + mu * (q.tb - q.ta);
  const auto reach = [](double a, double b, double& lo, double& hi) {
    const double length = std::abs(b - a);
    lo = std::max(0.0, std::min(a, b) - length);
    hi = std::min(1.0, std::max(a, b) + length);
  };
  double tLo = 0.0;
  double tHi = 1.0;
  double sLo = 0.0;
  double sHi = 1.0;
  reach(p.ta, p.tb, tLo, tHi);
  reach(q.ta, q.tb, sLo, sHi);
  const auto gap = [&](double ct, double os) {
    return std::hypot(BezierValue(c.x, ct) - BezierValue(o.x, os),
                      BezierValue(c.y, ct) - BezierValue(o.y, os));
  };
  for (int step = 0; step < kSteps; ++step) {
    const double rx = BezierValue(c.x, t) - BezierValue(o.x, s);
    const double ry = BezierValue(c.y, t) - BezierValue(o.y, s);
    const double cx = BezierSlope(c.x, t);
    const double cy = BezierSlope(c.y, t);
    const double ox = BezierSlope(o.x, s);
    const double oy = BezierSlope(o.y, s);
    // c'(t) dt - o'(s) ds = -r
    const double det = ox * cy - cx * oy;
    if (!(std::abs(det) > 0.0) || !std::isfinite(det)) break;
    const double dt = (rx * oy - ry * ox) / det;
    const double ds = (rx * cy - ry * cx) / det;
    if (!std::isfinite(dt) || !std::isfinite(ds)) break;
    const double nt = std::clamp(t + dt, tLo, tHi);
    const double ns = std::clamp(s + ds, sLo, sHi);
    const bool settled = nt == t && ns == s;
    t = nt;
    s = ns;
    if (settled) break;
  }
  return gap(t, s) <= kMeetingGap;
}

// Of two curves, the one sampled: the first in a fixed order of their defining points, so that
// they cross at the same points whichever is asked about the other (and whichever order the
// document cached), not at points rounded from one curve's samples or the other's.
bool SampledFirst(const CubicBezier& a, const CubicBezier& b) {
  return std::tie(a.x, a.y) <= std::tie(b.x, b.y);
}

Outcome WithCurve(const CubicBezier& c, const CDrawItem& other) {
  if (!MakeRoom(kMostWithCurve, kGlitchNumberCurve)) return {0, false};
  CFoundPoints results(kMostWithCurve);
  int osx = 0;
  int osy = 0;
  int oex = 0;
  int oey = 0;
  CubicBezier o;
  other.GetStart(osx, osy);
  other.GetEnd(oex, oey);
  o.x[0] = osx;
  o.y[0] = osy;
  o.x[3] = oex;
  o.y[3] = oey;
  other.GetControlPoint(0, o.x[1], o.y[1]);
  other.GetControlPoint(1, o.x[2], o.y[2]);
  Polyline line;
  const std::vector<double> samples = SampleParameters(c);
  if (!SamplePolyline(other, o, line)) {
    ShowOutOfMemory();
    return {0, false};
  }
  const int m = line.segments;
  const auto at = [&c](double t) { return Point{BezierValue(c.x, t), BezierValue(c.y, t)}; };
  const auto otherAt = [&other](double t) { return Point{other.GetXAt(t), other.GetYAt(t)}; };

  Point start = at(0.0);
  for (std::size_t i = 1; i < samples.size(); ++i) {
    const double ti = samples[i];
    const Point end = at(ti);
    Point prev = start;
    Point cur = end;
    const int blocks = static_cast<int>(line.blockMinX.size());
    for (int block = 0; block < blocks; ++block) {
      // Every segment of a block beyond the current piece's extent on one axis is rejected
      // by SegmentsIntersect anyway.
      if (line.blockMinX[block] > std::max(prev.x, cur.x) ||
          line.blockMaxX[block] < std::min(prev.x, cur.x) ||
          line.blockMinY[block] > std::max(prev.y, cur.y) ||
          line.blockMaxY[block] < std::min(prev.y, cur.y)) {
        continue;
      }
      const int lastJ = std::min((block + 1) * kBlockSegments, m);
      for (int j = block * kBlockSegments; j < lastJ; ++j) {
        Point u{line.x[j], line.y[j]};
        Point w{line.x[j + 1], line.y[j + 1]};
        if (!Meet(prev, cur, u, w)) continue;
        // Halve both pieces in turn, keeping the half that still meets the other piece.
        double ta = samples[i - 1];
        double tb = ti;
        double sa = line.t[static_cast<std::size_t>(j)];
        double sb = line.t[static_cast<std::size_t>(j) + 1];
        for (int pass = 0; pass < kHalvings; ++pass) {
          const double tm = (ta + tb) / 2;
          const Point mid = at(tm);
          if (Meet(prev, mid, u, w)) {
            cur = mid;
            tb = tm;
          } else if (Meet(mid, cur, u, w)) {
            prev = mid;
            ta = tm;
          } else {
            break;
          }
          const double sm = (sa + sb) / 2;
          const Point otherMid = otherAt(sm);
          if (Meet(u, otherMid, prev, cur)) {
            w = otherMid;
            sb = sm;
          } else if (Meet(otherMid, w, prev, cur)) {
            u = otherMid;
            sa = sm;
          } else {
            break;
          }
        }
        // The halving stops where neither half of a curved piece meets the other's chord,
        // up to half a sample step from the crossing: the point is found on the curves.
        double t = 0.0;
        double s = 0.0;
        const bool met = CrossingOnCurves(c, o, {ta, tb, prev, cur}, {sa, sb, u, w}, t, s);
        const Point p = at(t);
        const Point q = otherAt(s);
        const int x = RoundToInt((p.x + q.x) / 2);
        const int y = RoundToInt((p.y + q.y) / 2);
        // The rest of this step is searched along the whole step again: from where the halving
        // left its start, a second crossing with another piece earlier in the step was lost.
        prev = start;
        cur = end;
        // Neighbouring pieces of both polylines can meet about one crossing: it is kept once.
        if (!met || results.HasNear(x, y, 1)) continue;
        results.Add(x, y);
        if (results.Count() > 9) return {results.Count()};
      }
    }
    start = end;
  }
  return {results.Count()};
}

// The answer for the other item's kind.
// `c` is the shape of `self`.
Outcome IntersectByType(const CDrawItem& self, const CubicBezier& c, const CDrawItem& other) {
  const int type = other.GetType();
  Outcome outcome;
  switch (type) {
    case kItemArc:
      outcome = WithArc(c, other);
      break;
    case kItemCircle:
      outcome = WithCircle(c, other);
      break;
    case kItemEllipse:
      outcome = WithEllipse(c, other);
      break;
    case kItemEllipseArc:
      outcome = WithEllipseArc(c, other);
      break;
    case kItemBezier: {
      const CubicBezier o = static_cast<const CBezierItem&>(other).GetShape();
      outcome = SampledFirst(c, o) ? WithCurve(c, other) : WithCurve(o, self);
      break;
    }
    default:
      // Fills, dimensions and texts have no outline to cross.
      SetGlitchValue(type);
      ReportGlitch(kGlitchIntersect, kGlitchNumberNoOutline);
      break;
  }
  return outcome;
}

}  // namespace

bool SegmentsIntersect(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                       double y4) {
  // Per axis: the second segment wholly beyond one end of the first one's range.
  const auto apart = [](double a1, double a2, double b1, double b2) {
    const double lo = std::min(a1, a2);
    const double hi = std::max(a1, a2);
    return (b1 > hi && b2 > hi) || (b1 < lo && b2 < lo);
  };
  if (apart(x1, x2, x3, x4) || apart(y1, y2, y3, y4)) return false;
  double x = 0.0;
  double y = 0.0;
  if (!CrossingOfLines(x1, y1, x2, y2, x3, y3, x4, y4, x, y)) return false;
  const double d1x = x2 - x1;
  const double d1y = y2 - y1;
  const double d2x = x4 - x3;
  const double d2y = y4 - y3;
  const bool onFirst = (x - x1) * d1x + (y - y1) * d1y >= -kSegmentTolerance &&
                       (x - x2) * d1x + (y - y2) * d1y <= kSegmentTolerance;
  const bool onSecond = (x - x3) * d2x + (y - y3) * d2y >= -kSegmentTolerance &&
                        (x - x4) * d2x + (y - y4) * d2y <= kSegmentTolerance;
  return onFirst && onSecond;
}

int CBezierItem::IntersectWith(CDrawItem* other) {
  if (other == nullptr) return 0;
  const int type = other->GetType();
  if (type == kItemLine) return other->IntersectWith(this);
  const int cached = FindCachedIntersectionsWith(other);
  if (cached >= 0) return cached;
  const CubicBezier c = GetShape();
  Outcome outcome;
  // The samples are lists of their own: without memory for them nothing is found, nor kept.
  try {
    outcome = IntersectByType(*this, c, *other);
  } catch (const std::bad_alloc&) {
    ShowOutOfMemory();
    outcome = {0, false};
  }
  if (outcome.keep) CacheIntersectionsWith(outcome.count, other);
  return outcome.count;
}
