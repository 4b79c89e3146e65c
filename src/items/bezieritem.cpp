/*
 * Implements a drawing item shaped as a cubic Bézier curve, with integer end points and real
 * control points, along with free functions for Bézier arithmetic. The free functions work one
 * axis at a time. They evaluate the curve, convert it to power form, solve for the parameter at a
 * level or at a point, cut out sub-curves and turn the control polygon's length into sample
 * counts. Item methods rebuild a CubicBezier from their fields through GetShape. Queries about a
 * drawing point first map it to a parameter with FindParameter, which gives -1 for a point off the
 * curve. The bounding box is a cache: geometry changes clear m_boxValid, and CalcBoundingBox
 * recomputes it on demand.
 */
#include "items/bezieritem.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "items/geometry.h"
#include "items/intersect.h"
#include "items/solvers.h"
#include "items/transform.h"
#include "items/valuefields.h"
#include "items/viewmapping.h"
#include "platform/drawcontext.h"
#include "support/constants.h"
#include "support/log.h"
#include "support/numbers.h"
#include "support/printer.h"
#include "support/screen.h"
#include "support/uiutil.h"

// Defines each value-field global listed by the macro; ResetBezierValueFields expands the same
// list to reset them.
ZEPH_BEZIER_VALUE_FIELDS(ZEPH_GLOBAL_DEFINE)

void ResetBezierValueFields() { ZEPH_BEZIER_VALUE_FIELDS(ZEPH_GLOBAL_RESET) }

// ---- Cubic Bézier arithmetic ----

double BezierValue(const BezierAxis& p, double t) {
  // Bernstein form of the curve: at t = 0.5 the four weights are 0.125, 0.375, 0.375 and 0.125.
  const double s = 1.0 - t;
  return s * s * s * p[0] + 3.0 * t * s * s * p[1] + 3.0 * t * t * s * p[2] + t * t * t * p[3];
}

std::array<double, 4> BezierPowerForm(const BezierAxis& p) {
  return {p[0], 3.0 * p[1] - 3.0 * p[0], 3.0 * p[2] - 6.0 * p[1] + 3.0 * p[0],
          p[3] - 3.0 * p[2] + 3.0 * p[1] - p[0]};
}

// Derivative of the power form. For p = {0, 1, 2, 3} it is 3 at every t.
double BezierSlope(const BezierAxis& p, double t) {
  const std::array<double, 4> c = BezierPowerForm(p);
  return 3.0 * c[3] * t * t + 2.0 * c[2] * t + c[1];
}

// Subtracting the level from the constant term makes the roots the parameters where this axis
// equals the level. Roots can fall outside [0, 1], so callers filter them; callers here pass room
// for three.
int SolveBezierLevel(const BezierAxis& p, double level, double* roots) {
  std::array<double, 4> c = BezierPowerForm(p);
  c[0] -= level;
  return SolveCubic(c.data(), roots);
}

// Only roots just outside the range are pulled onto an end. Values inside [0, 1] come back
// unchanged.
double SnapBezierParameter(double t) {
  if (t >= -kBezierParameterSnap && t <= 0.0) return 0.0;
  if (t >= 1.0 && t <= 1.0 + kBezierParameterSnap) return 1.0;
  return t;
}

namespace {

// Horner evaluation of a power form, with c[0] as the constant term.
double Polynomial(const double* c, double t) { return ((c[3] * t + c[2]) * t + c[1]) * t + c[0]; }
double PolynomialSlope(const double* c, double t) {
  return (3.0 * c[3] * t + 2.0 * c[2]) * t + c[1];
}

// How far outside [0, 1] a root of a curve equation may fall and still be taken as the curve's
// end: the solvers' rounding.
constexpr double kParameterEndSnap = 1e-7;
// A point off a curve's highest or lowest point by rounding is taken as on the curve when it
// lies this close to the point of its root in x.
constexpr double kPointOnCurve = 1.0;

}  // namespace

// Divides every coefficient by the largest magnitude, which leaves the roots unchanged and makes
// the 1e-12 cut-offs relative. Each root from SolveCubic is then polished by up to four Newton
// steps, and the order of the roots is kept.
int SolveCurveCubic(const double* c, double* roots) {
  double scaled[4] = {c[0], c[1], c[2], c[3]};
  const double size =
      std::max({std::fabs(c[0]), std::fabs(c[1]), std::fabs(c[2]), std::fabs(c[3])});
  // Every t solves an all-zero equation, and non-finite coefficients cannot be scaled, so both
  // cases report no root.
  if (!std::isfinite(size) || size == 0.0) return 0;
  for (double& v : scaled) v /= size;
  // A leading coefficient this small beside the largest is taken as exactly zero, which lowers the
  // equation's degree. The t^2 term is dropped only once the t^3 term is gone.
  if (std::fabs(scaled[3]) < 1e-12) scaled[3] = 0.0;
  if (scaled[3] == 0.0 && std::fabs(scaled[2]) < 1e-12) scaled[2] = 0.0;
  const int n = SolveCubic(scaled, roots);
  for (int i = 0; i < n; ++i) {
    double t = roots[i];
    double f = Polynomial(scaled, t);
    // Stops at a zero residual, at a flat or non-finite slope, or at a step whose residual is not
    // strictly smaller. A NaN residual also stops it, so polishing never leaves a root worse than
    // it found it.
    for (int step = 0; step < 4 && f != 0.0; ++step) {
      const double slope = PolynomialSlope(scaled, t);
      if (slope == 0.0 || !std::isfinite(slope)) break;
      const double next = t - f / slope;
      const double g = Polynomial(scaled, next);
      if (!(std::fabs(g) < std::fabs(f))) break;
      t = next;
      f = g;
    }
    roots[i] = t;
  }
  return n;
}

// Returns 0 or 1 when the rounded point is an end. Otherwise it solves y(t) = y and x(t) = x and
// keeps the root in [0, 1] whose curve point lies nearest (x, y). It returns -1 when nothing
// qualifies.
double BezierParameterOfPoint(const CubicBezier& curve, double x, double y) {
  const int rx = RoundToInt(x);
  const int ry = RoundToInt(y);
  if (rx == curve.x[0] && ry == curve.y[0]) return 0.0;
  if (rx == curve.x[3] && ry == curve.y[3]) return 1.0;
  double found = -1.0;
  double distance = 0.0;
  bool rootInY = false;
  // y is solved first. A later root replaces the best only when strictly nearer, so on a tie the y
  // root wins.
  for (const int axis : {1, 0}) {
    std::array<double, 4> c = BezierPowerForm(axis == 1 ? curve.y : curve.x);
    c[0] -= axis == 1 ? y : x;
    double roots[3];
    const int n = SolveCurveCubic(c.data(), roots);
    for (int i = 0; i < n; ++i) {
      double t = roots[i];
      if (std::fabs(t) <= kParameterEndSnap) t = 0.0;
      if (std::fabs(t - 1.0) <= kParameterEndSnap) t = 1.0;
      if (t < 0.0 || t > 1.0) continue;
      // A root in y is accepted whatever its distance. A point found only through x must lie
      // within kPointOnCurve.
      if (axis == 1) rootInY = true;
      const double d = std::hypot(BezierValue(curve.x, t) - x, BezierValue(curve.y, t) - y);
      if (found < 0.0 || d < distance) {
        found = t;
        distance = d;
      }
    }
  }
  // For example, a point 0.6 beside the curve's lowest point may have no y root but an x root; it
  // is accepted. At a distance of 1.5 the result is -1.
  if (found >= 0.0 && (rootInY || distance <= kPointOnCurve)) return found;
  return -1.0;
}

// Returns the stretch from t0 to t1, reparameterised over [0, 1]. Its ends are curve points, and
// its arms are the end slopes times (t1 - t0) / 3. With t0 = 0 and t1 = 1, q[1] = p0 + 3(p1 -
// p0)/3 = p1, so the original curve comes back.
CubicBezier BezierSubCurve(const CubicBezier& curve, double t0, double t1) {
  const double third = (t1 - t0) / 3.0;
  CubicBezier piece;
  for (const bool onX : {true, false}) {
    const BezierAxis& p = onX ? curve.x : curve.y;
    BezierAxis& q = onX ? piece.x : piece.y;
    q[0] = BezierValue(p, t0);
    q[3] = BezierValue(p, t1);
    q[1] = q[0] + third * BezierSlope(p, t0);
    q[2] = q[3] - third * BezierSlope(p, t1);
  }
  return piece;
}

// Sums the three arms plus the chord from end to end. This is no less than the curve's length,
// since the curve lies inside its control polygon.
double BezierControlPolygonLength(const CubicBezier& c) {
  return Hypot(c.x[1] - c.x[0], c.y[1] - c.y[0]) + Hypot(c.x[2] - c.x[1], c.y[2] - c.y[1]) +
         Hypot(c.x[2] - c.x[3], c.y[2] - c.y[3]) + Hypot(c.x[0] - c.x[3], c.y[0] - c.y[3]);
}

// Truncates length / units, capped at kMaxBezierSamples. Zero, negative, NaN or infinite ratios
// give 0. Example: 9000 / 2000 = 4.5 gives 4.
int BezierSampleCount(double polygonLength, double unitsPerSample) {
  const double n = polygonLength / unitsPerSample;
  if (!std::isfinite(n) || !(n > 0.0)) return 0;
  if (n >= kMaxBezierSamples) return kMaxBezierSamples;
  return TruncateToInt(n);
}

namespace {

// Codes passed to ReportGlitch, and to LogScope for kCodeFitToCurve, one for each check that can
// fail below.
constexpr int kGlitchCurveWay = 1721;
constexpr int kCodeFitToCurve = 1723;
constexpr int kGlitchTravelDirection = 1725;
constexpr int kGlitchGetControlPoint = 1726;
constexpr int kGlitchScanLine = 1728;
constexpr int kGlitchEndReached = 1730;
constexpr int kGlitchDirectionSense = 1731;
constexpr int kGlitchSetControlPoint = 1734;
constexpr int kGlitchSetHandle = 1735;
constexpr int kGlitchEndDirection = 1736;
constexpr int kGlitchHandleX = 1737;
constexpr int kGlitchHandleY = 1738;

constexpr double kWayStep = 1e-5;        // parameter step that tells which way the curve runs
constexpr double kDirectionStep = 1e-4;  // parameter step of the direction leaving a point
// Bound on |dx/dt| below which IsVerticalAt takes the curve as vertical.
constexpr double kVerticalSlope = 1e-14;

// Sums in 64 bits and clamps, so a move near the int range stops at the limit instead of
// overflowing.
int Add(int a, int b) { return ClampInt64ToInt(static_cast<std::int64_t>(a) + b); }

// The angle of an arm as the values bar shows it: straight up for a vertical or empty arm.
double ArmAngle(double dx, double dy) {
  if (dx == 0.0) return dy >= 0.0 ? g_halfPi : 3.0 * g_halfPi;
  return AngleOf(dy, dx);
}

}  // namespace

// ---- The item ----

CBezierItem::CBezierItem() : CDrawItem(kItemBezier) {}

// Builds a fresh shape from the fields on each call, converting the integer ends to double.
CubicBezier CBezierItem::GetShape() const {
  CubicBezier c;
  c.x = {static_cast<double>(m_startX), m_control1X, m_control2X, static_cast<double>(m_endX)};
  c.y = {static_cast<double>(m_startY), m_control1Y, m_control2Y, static_cast<double>(m_endY)};
  return c;
}

double CBezierItem::GetXAt(double t) const { return BezierValue(GetShape().x, t); }

double CBezierItem::GetYAt(double t) const { return BezierValue(GetShape().y, t); }

// Index 0 is the first control point and 1 the second. Any other index reports a glitch and leaves
// x and y untouched.
void CBezierItem::GetControlPoint(int i, double& x, double& y) const {
  switch (i) {
    case 0:
      x = m_control1X;
      y = m_control1Y;
      return;
    case 1:
      x = m_control2X;
      y = m_control2Y;
      return;
    default:
      SetGlitchValue(i);
      ReportGlitch(kGlitchGetControlPoint, 1);
  }
}

void CBezierItem::GetStart(int& x, int& y) const {
  x = m_startX;
  y = m_startY;
}

void CBezierItem::GetEnd(int& x, int& y) const {
  x = m_endX;
  y = m_endY;
}

double CBezierItem::GetControlPolygonLength() const {
  return BezierControlPolygonLength(GetShape());
}

double CBezierItem::FindParameter(double x, double y) const {
  return BezierParameterOfPoint(GetShape(), x, y);
}

// At an exact end, the direction comes from the arms. Anywhere else it is the derivative at the
// parameter found for the point.
void CBezierItem::GetDerivativeAt(int x, int y, double& dx, double& dy) const {
  // Writes each candidate in turn and stops at the first nonzero one. If all are zero, dx and dy
  // end as 0.
  const auto firstWithDirection = [&dx, &dy](std::initializer_list<std::array<double, 2>> list) {
    for (const auto& v : list) {
      dx = v[0];
      dy = v[1];
      if (dx != 0.0 || dy != 0.0) return;
    }
  };
  const double sx = m_startX;
  const double sy = m_startY;
  const double ex = m_endX;
  const double ey = m_endY;
  // An arm of length 0 gives no direction at its end: the curve then leaves the end towards
  // the other control point (or, failing that, the other end).
  if (x == m_startX && y == m_startY) {
    firstWithDirection({{m_control1X - sx, m_control1Y - sy},
                        {m_control2X - sx, m_control2Y - sy},
                        {ex - sx, ey - sy}});
    return;
  }
  if (x == m_endX && y == m_endY) {
    firstWithDirection({{ex - m_control2X, ey - m_control2Y},
                        {ex - m_control1X, ey - m_control1Y},
                        {ex - sx, ey - sy}});
    return;
  }
  const double t = FindParameter(x, y);
  const CubicBezier c = GetShape();
  dx = BezierSlope(c.x, t);
  dy = BezierSlope(c.y, t);
}

// At an end, a zero derivative reaches out only when both control points and the other end
// coincide with that end.
CSlope& CBezierItem::GetTangentAt(CSlope& out, int x, int y) const {
  double dx = 0.0;
  double dy = 0.0;
  GetDerivativeAt(x, y, dx, dy);
  out.Set(dy, dx);
  return out;
}

// Turns a screen direction into along or against by checking which way the curve runs a small step
// past the point. For example, if y grows with t, up gives along and down gives against.
// Directions outside up..right report a glitch and return 0.
int CBezierItem::GetCurveWayAt(int x, int y, int direction) const {
  if (direction < kDirectionUp || direction > kDirectionRight) {
    SetGlitchValue(direction);
    ReportGlitch(kGlitchCurveWay, 1);
    return 0;
  }
  const double t = FindParameter(x, y);
  // Compared with the curve's own point at t rather than the (rounded) point given, whose
  // rounding can be larger than the step.
  if (direction == kDirectionUp || direction == kDirectionDown) {
    const bool rises = GetYAt(t + kWayStep) > GetYAt(t);
    if (direction == kDirectionUp) return rises ? kDirectionAlongCurve : kDirectionAgainstCurve;
    return rises ? kDirectionAgainstCurve : kDirectionAlongCurve;
  }
  // Left and right follow the way the curve runs at the point, as up and down do.
  const bool goesRight = GetXAt(t + kWayStep) > GetXAt(t);
  if (direction == kDirectionRight) {
    return goesRight ? kDirectionAlongCurve : kDirectionAgainstCurve;
  }
  return goesRight ? kDirectionAgainstCurve : kDirectionAlongCurve;
}

// The sense sets the sign of the step. Up is returned when y strictly rises across behind, here
// and ahead, and down when it strictly falls. Otherwise, as at a highest or lowest point, x ahead
// decides between left and right. An unknown sense reports a glitch and gives down.
int CBezierItem::GetDirectionAt(int x, int y, int sense) const {
  double step = 0.0;
  if (sense == kDirectionAlongCurve) {
    step = kDirectionStep;
  } else if (sense == kDirectionAgainstCurve) {
    step = -kDirectionStep;
  } else {
    SetGlitchValue(sense);
    ReportGlitch(kGlitchDirectionSense, 1);
    return kDirectionDown;
  }
  const double t = FindParameter(x, y);
  const double here = GetYAt(t);
  const double ahead = GetYAt(t + step);
  const double behind = GetYAt(t - step);
  if (behind < here && here < ahead) return kDirectionUp;
  if (ahead < here && here < behind) return kDirectionDown;
  return GetXAt(t) < GetXAt(t + step) ? kDirectionRight : kDirectionLeft;
}

// Each end's direction is the one leaving that end into the curve: along from the start, against
// from the end.
int CBezierItem::GetEndDirection(int end) const {
  switch (end) {
    case 0:
      return GetDirectionAt(m_startX, m_startY, kDirectionAlongCurve);
    case 1:
      return GetDirectionAt(m_endX, m_endY, kDirectionAgainstCurve);
    default:
      SetGlitchValue(end);
      ReportGlitch(kGlitchEndDirection, 1);
      return 0;
  }
}

int CBezierItem::GetEndAt(int x, int y, std::int16_t tolerance) const {
  return EndAtShared(x, y, tolerance, m_startX, m_startY, m_endX, m_endY);
}

// Only a point that is exactly one of the ends (tolerance 0) can count. Screen directions are
// first turned into along or against. Going along reaches end 1, and going against reaches end 0.
bool CBezierItem::IsEndReachedGoing(int x, int y, int direction) const {
  const int end = GetEndAt(x, y, 0);
  if (end != 0 && end != 1) return false;
  if (direction != kDirectionAlongCurve && direction != kDirectionAgainstCurve) {
    direction = GetCurveWayAt(x, y, direction);
  }
  switch (direction) {
    case kDirectionAlongCurve:
      return end == 1;
    case kDirectionAgainstCurve:
      return end == 0;
    default:
      SetGlitchValue(direction);
      ReportGlitch(kGlitchEndReached, 1);
      return false;
  }
}

// At an end, the arm decides: the curve is vertical there when the control point has the end's x.
// Elsewhere the x derivative at the point's parameter decides.
bool CBezierItem::IsVerticalAt(int x, int y) const {
  if (x == m_startX && y == m_startY) return m_control1X == x;
  if (x == m_endX && y == m_endY) return x == m_control2X;
  const double t = FindParameter(x, y);
  return std::abs(BezierSlope(GetShape().x, t)) < kVerticalSlope;
}

// Measures the length between two points along the curve as a chain of chords. It returns -1 for
// an unknown direction, for a point off the curve, or for a target lying behind in the given
// direction. It returns 0 for equal parameters.
double CBezierItem::GetTravel(int toX, int toY, int fromX, int fromY, int direction) const {
  if (direction != kDirectionAlongCurve && direction != kDirectionAgainstCurve) {
    SetGlitchValue(direction);
    ReportGlitch(kGlitchTravelDirection, 1);
    return -1.0;
  }
  const double t1 = FindParameter(toX, toY);
  const double t2 = FindParameter(fromX, fromY);
  // A point off the curve has no place along it to measure from or to.
  if (t1 < 0.0 || t2 < 0.0) return -1.0;
  // Going along the curve, the from point must not lie after the to point; going against, it must
  // not lie before it.
  if (direction == kDirectionAlongCurve && t2 > t1) return -1.0;
  if (direction == kDirectionAgainstCurve && t2 < t1) return -1.0;
  const bool toFirst = t1 <= t2;
  const double ta = toFirst ? t1 : t2;
  const double tb = toFirst ? t2 : t1;
  if (!(tb > ta)) return 0.0;
  // A stretch shorter than one sample is its chord, never nothing: the walk orders the
  // junctions ahead by their travel, and two near ones of travel 0 would come in any order.
  const int n = std::max(1, BezierSampleCount((tb - ta) * GetControlPolygonLength(), 2000.0));
  const CubicBezier c = GetShape();
  // The chain starts at the given point of the lower parameter and ends at the curve's own point
  // at tb.
  double px = toFirst ? toX : fromX;
  double py = toFirst ? toY : fromY;
  double length = 0.0;
  for (int i = 1; i <= n; ++i) {
    const double t = ta + (tb - ta) * i / n;
    const double qx = BezierValue(c.x, t);
    const double qy = BezierValue(c.y, t);
    length += Hypot(qx - px, qy - py);
    px = qx;
    py = qy;
  }
  return length;
}

// Gives the distance from g_cursorPoint to the nearer end or to any interior sample. When fewer
// than two samples fit, only the ends count.
double CBezierItem::GetPickDistance(const CViewMapping*) const {
  const double cx = g_cursorPoint.x;
  const double cy = g_cursorPoint.y;
  double best = std::min(Hypot(cx - m_startX, cy - m_startY), Hypot(cx - m_endX, cy - m_endY));
  const CubicBezier c = GetShape();
  const int n = BezierSampleCount(BezierControlPolygonLength(c), 4000.0);
  for (int i = 1; i < n; ++i) {
    const double t = static_cast<double>(i) / n;
    const double d = Hypot(cx - BezierValue(c.x, t), cy - BezierValue(c.y, t));
    if (d < best) best = d;
  }
  return best;
}

void CBezierItem::GetRightmostPoint(int& x, int& y) const {
  RightmostOfEnds(m_startX, m_startY, m_endX, m_endY, x, y);
}

// Starts from the ends, which lie on the curve, then widens the box over interior samples at i/n.
// Non-finite samples are skipped. This const method writes the box fields, so they are the item's
// mutable cache.
void CBezierItem::ComputeBoundingBox() const {
  m_boxMinX = std::min(m_startX, m_endX);
  m_boxMinY = std::min(m_startY, m_endY);
  m_boxMaxX = std::max(m_startX, m_endX);
  m_boxMaxY = std::max(m_startY, m_endY);
  const CubicBezier c = GetShape();
  const int n = BezierSampleCount(BezierControlPolygonLength(c), 2000.0);
  for (int i = 1; i < n; ++i) {
    const double t = static_cast<double>(i) / n;
    const double x = BezierValue(c.x, t);
    const double y = BezierValue(c.y, t);
    if (!std::isfinite(x) || !std::isfinite(y)) continue;
    m_boxMinX = std::min(m_boxMinX, TruncateToInt(x));
    m_boxMinY = std::min(m_boxMinY, TruncateToInt(y));
    m_boxMaxX = std::max(m_boxMaxX, CeilToInt(x));
    m_boxMaxY = std::max(m_boxMaxY, CeilToInt(y));
  }
  m_boxValid = 1;
}

// Recomputes only after a geometry change cleared the cache. The result goes to g_itemBounds
// rather than being returned.
void CBezierItem::CalcBoundingBox(const CViewMapping*) const {
  if (m_boxValid == 0) ComputeBoundingBox();
  g_itemBounds.minX = m_boxMinX;
  g_itemBounds.minY = m_boxMinY;
  g_itemBounds.maxX = m_boxMaxX;
  g_itemBounds.maxY = m_boxMaxY;
}

// Writes the rounded x of each crossing with the horizontal line y into g_intersectX, after making
// room for three, and returns how many were written. That is at most three, one per root of y(t) =
// y in [0, 1].
int CBezierItem::IntersectScanLine(int y) const {
  if (!EnsureIntersectionCapacity(3)) {
    ReportGlitch(kGlitchScanLine, 8990);
    return 0;
  }
  const CubicBezier c = GetShape();
  double roots[3];
  const int rootCount = SolveBezierLevel(c.y, y, roots);
  int count = 0;
  for (int i = 0; i < rootCount; ++i) {
    const double t = SnapBezierParameter(roots[i]);
    if (!(t >= 0.0 && t <= 1.0)) continue;
    const double x = BezierValue(c.x, t);
    if (!std::isfinite(x)) continue;
    g_intersectX[count++] = RoundToInt(x);
  }
  return count;
}

// Returns 1 with a point where the curve meets itself, and 0 otherwise. A closed curve reports its
// shared end.
int CBezierItem::FindSelfIntersection(int& x, int& y) const {
  if (m_startX == m_endX && m_startY == m_endY) {
    x = m_startX;
    y = m_startY;
    return 1;
  }
  const CubicBezier c = GetShape();
  const std::array<double, 4> px = BezierPowerForm(c.x);
  const std::array<double, 4> py = BezierPowerForm(c.y);
  // For a loop at t and u, let h = t + u and k = tu. Then (P(t) - P(u)) / (t - u) = c1 + c2 h + c3
  // (h^2 - k) is zero on both axes. Eliminating k between the axes gives h. d is zero when both
  // t^3 coefficients are, so the l chosen below is never zero.
  const double d = py[3] * px[2] - px[3] * py[2];
  if (d == 0.0 || !std::isfinite(d)) return 0;
  // h is the sum of the two parameters at which the curve passes one point twice.
  const double h = (px[3] * py[1] - py[3] * px[1]) / d;
  const std::array<double, 4>& p = px[3] != 0.0 ? px : py;
  const double l = p[3];
  // l (z^2 - h z + k), where k comes from either axis's equation. Its roots are t and u; for
  // example, t = 0.2 and u = 0.7 give h = 0.9 and k = 0.14.
  const double quadratic[3] = {l * h * h + p[2] * h + p[1], -l * h, l};
  double roots[2];
  const int count = SolveQuadratic(quadratic, roots);
  if (count == 0) return 0;
  if (count == 1 && roots[0] != 0.5) return 0;
  // Both parameters must lie strictly inside (0, 1). The point reported is the curve's point at
  // the first.
  if (count == 2 && !(roots[0] > 0.0 && roots[0] < 1.0 && roots[1] > 0.0 && roots[1] < 1.0)) {
    return 0;
  }
  x = RoundToInt(BezierValue(c.x, roots[0]));
  y = RoundToInt(BezierValue(c.y, roots[0]));
  return 1;
}

// Refuses ends or control points out of range and any curve that meets itself.
bool CBezierItem::IsValid() const {
  if (!IsValidX(m_startX) || !IsValidX(m_endX)) return false;
  if (!IsValidY(m_startY) || !IsValidY(m_endY)) return false;
  // Control points come from files as well: NaN, infinity and far-off values are refused.
  if (!IsValidXReal(m_control1X) || !IsValidXReal(m_control2X)) return false;
  if (!IsValidYReal(m_control1Y) || !IsValidYReal(m_control2Y)) return false;
  int x = 0;
  int y = 0;
  return FindSelfIntersection(x, y) == 0;
}

// An invalid curve gets its two control points swapped once. Nothing is changed if either undo
// record is refused, and validity is not checked again afterwards.
void CBezierItem::Normalise() {
  if (IsValid()) return;
  // Both control points are recorded, so that an undo gives the curve back as it was drawn.
  if (!BeginChange(UndoKind::kControlPoint0) || !BeginChange(UndoKind::kControlPoint1)) return;
  std::swap(m_control1X, m_control2X);
  std::swap(m_control1Y, m_control2Y);
  GeometryEdited();
}

// Returns 1 for a Bézier with exactly the same ends and nearly equal control points. A reversed
// curve also matches: the ends swap and the control points swap with them. A null item or another
// type gives 0.
int CBezierItem::Compare(const CDrawItem* other) const {
  if (other == nullptr || other->GetType() != kItemBezier) return 0;
  int ax = 0;
  int ay = 0;
  int bx = 0;
  int by = 0;
  double c1x = 0.0;
  double c1y = 0.0;
  double c2x = 0.0;
  double c2y = 0.0;
  other->GetStart(ax, ay);
  other->GetEnd(bx, by);
  other->GetControlPoint(0, c1x, c1y);
  other->GetControlPoint(1, c2x, c2y);
  const auto near = [](double ax, double ay, double bx, double by) {
    return NearlyEqual(ax, bx) && NearlyEqual(ay, by);
  };
  const bool same = ax == m_startX && ay == m_startY && bx == m_endX && by == m_endY &&
                    near(c1x, c1y, m_control1X, m_control1Y) &&
                    near(c2x, c2y, m_control2X, m_control2Y);
  const bool reversed = ax == m_endX && ay == m_endY && bx == m_startX && by == m_startY &&
                        near(c1x, c1y, m_control2X, m_control2Y) &&
                        near(c2x, c2y, m_control1X, m_control1Y);
  return (same || reversed) ? 1 : 0;
}

// CopyBaseAttributes is called whatever the other item's type; geometry and pen width come only
// from a Bézier. Fields are written directly, with no undo record, and the box cache is then
// cleared.
void CBezierItem::CopyFrom(const CDrawItem* other) {
  CopyBaseAttributes(other);
  if (other == nullptr || other->GetType() != kItemBezier) return;
  other->GetStart(m_startX, m_startY);
  other->GetEnd(m_endX, m_endY);
  other->GetControlPoint(0, m_control1X, m_control1Y);
  other->GetControlPoint(1, m_control2X, m_control2Y);
  m_penWidth = other->GetPenWidth();
  GeometryEdited();
}

// Piece index shapes the piece between g_splitParam[index] and g_splitParam[index + 1], so that
// list needs index + 2 entries.
DrawItemPtr CBezierItem::CreatePiece(int index) const {
  return MakeSplitPiece(index, kItemBezier, [this, index](CDrawItem& piece) {
    const auto i = static_cast<std::size_t>(index);
    ShapePiece(piece, g_splitParam[i], g_splitParam[i + 1]);
  });
}

// Reshapes a piece whose ends lie on this curve to follow it between their parameters. If either
// end is off the curve, a glitch is reported with detail 1 for the start or 2 for the end, and the
// piece is left unchanged.
void CBezierItem::FitToCurve(CDrawItem* piece,
                             int /*coarse: the stretch is exact either way*/) const {
  if (piece == nullptr) return;
  LogScope trace(kCodeFitToCurve);
  int sx = 0;
  int sy = 0;
  int ex = 0;
  int ey = 0;
  piece->GetStart(sx, sy);
  piece->GetEnd(ex, ey);
  const double t0 = FindParameter(sx, sy);
  if (!(t0 >= 0.0 && t0 <= 1.0)) {
    SetGlitchValue(sx);
    SetGlitchValue(sy);
    ReportGlitch(kCodeFitToCurve, 1);
    trace.Exit(kLogFailed, 1);
    return;
  }
  const double t1 = FindParameter(ex, ey);
  if (!(t1 >= 0.0 && t1 <= 1.0)) {
    SetGlitchValue(ex);
    SetGlitchValue(ey);
    ReportGlitch(kCodeFitToCurve, 2);
    trace.Exit(kLogFailed, 2);
    return;
  }
  ShapePiece(*piece, t0, t1);
  trace.Exit();
}

void CBezierItem::ShapePiece(CDrawItem& piece, double t0, double t1) const {
  int sx = 0;
  int sy = 0;
  int ex = 0;
  int ey = 0;
  piece.GetStart(sx, sy);
  piece.GetEnd(ex, ey);
  // The arms of the exact stretch, from the ends as they were rounded: the piece leaves and
  // reaches them in this curve's own directions.
  const CubicBezier exact = BezierSubCurve(GetShape(), t0, t1);
  piece.SetControlPoint(0, sx + (exact.x[1] - exact.x[0]), sy + (exact.y[1] - exact.y[0]));
  piece.SetControlPoint(1, ex + (exact.x[2] - exact.x[3]), ey + (exact.y[2] - exact.y[3]));
}

// Draws with a pen whose width uses printer factors only when printing and not thin. Control
// points are rounded before mapping to the device. The pen and any XOR mode set here are restored
// afterwards.
void CBezierItem::Draw(zeph::CDrawContext* dc, const CViewMapping* mapping, int colourMode,
                       int thin) const {
  if (dc == nullptr || mapping == nullptr) return;
  const bool printing = dc->IsPrinting();
  const int printerFactors = (printing && thin == 0) ? 1 : 0;
  // A printer without colour prints every item in black, highlighted or not.
  if (printing && IsColourPrinter(dc, 1) == 0) colourMode = static_cast<int>(g_colourTable[0]);
  const auto colour = static_cast<zeph::ColourRef>(ResolveDrawColour(colourMode, GetColour()));
  const zeph::RasterOp oldOp =
      colourMode == kDrawXor ? dc->SetRasterOp(zeph::RasterOp::kXor) : dc->GetRasterOp();
  zeph::DcPen pen;
  pen.style = zeph::PenStyle::kSolid;
  pen.width = GetDevicePenWidth(m_penWidth, printerFactors);
  pen.colour = colour;
  const zeph::DcPen oldPen = dc->SelectPen(pen);

  // The mapping receives the printer context only when printing.
  const zeph::CDrawContext* printer = printing ? dc : nullptr;
  const std::array<zeph::DcPoint, 4> points = {{
      {mapping->DrawingToDeviceX(m_startX, printer), mapping->DrawingToDeviceY(m_startY, printer)},
      {mapping->DrawingToDeviceX(RoundToInt(m_control1X), printer),
       mapping->DrawingToDeviceY(RoundToInt(m_control1Y), printer)},
      {mapping->DrawingToDeviceX(RoundToInt(m_control2X), printer),
       mapping->DrawingToDeviceY(RoundToInt(m_control2Y), printer)},
      {mapping->DrawingToDeviceX(m_endX, printer), mapping->DrawingToDeviceY(m_endY, printer)},
  }};
  dc->PolyBezier(points);

  dc->SelectPen(oldPen);
  if (colourMode == kDrawXor) dc->SetRasterOp(oldOp);
}

// ---- Setters ----

void CBezierItem::GeometryEdited() {
  // Every geometric change must go through here, or clear m_boxValid itself, or CalcBoundingBox
  // would return a stale box.
  m_boxValid = 0;
  GeometryChanged();
}

void CBezierItem::SetStart(int x, int y) {
  // The cache is cleared only when UpdatePoint reports a change.
  if (UpdatePoint(m_startX, m_startY, x, y, UndoKind::kStart) > 0) m_boxValid = 0;
}

void CBezierItem::SetEnd(int x, int y) {
  if (UpdatePoint(m_endX, m_endY, x, y, UndoKind::kEnd) > 0) m_boxValid = 0;
}

// Setting the same values adds no undo record. A refused BeginChange leaves the point as it was.
void CBezierItem::SetControlPoint(int i, double x, double y) {
  double* px = nullptr;
  double* py = nullptr;
  UndoKind kind = UndoKind::kControlPoint0;
  switch (i) {
    case 0:
      px = &m_control1X;
      py = &m_control1Y;
      break;
    case 1:
      px = &m_control2X;
      py = &m_control2Y;
      kind = UndoKind::kControlPoint1;
      break;
    default:
      SetGlitchValue(i);
      ReportGlitch(kGlitchSetControlPoint, 1);
      return;
  }
  if (*px == x && *py == y) return;
  if (!BeginChange(kind)) return;
  *px = x;
  *py = y;
  GeometryEdited();
}

// Keeps the arm's length and turns it to the given angle in radians. An arm of length 0 stays on
// its end point.
void CBezierItem::SetControlAngle(int i, double angle) {
  if ((i != 0 && i != 1) || !std::isfinite(angle)) return;
  const double px = i == 0 ? m_startX : m_endX;
  const double py = i == 0 ? m_startY : m_endY;
  const double cx = i == 0 ? m_control1X : m_control2X;
  const double cy = i == 0 ? m_control1Y : m_control2Y;
  const double d = Hypot(cx - px, cy - py);
  SetControlPoint(i, px + d * std::cos(angle), py + d * std::sin(angle));
}

// Keeps the arm's direction and sets its length. A vertical or empty arm takes g_halfPi, or 3
// g_halfPi when it points towards lower y. Example: arm (0, -5) with length 2 becomes (0, -2).
void CBezierItem::SetControlLength(int i, double length) {
  if ((i != 0 && i != 1) || !(length > 0.0) || !std::isfinite(length)) return;
  const double px = i == 0 ? m_startX : m_endX;
  const double py = i == 0 ? m_startY : m_endY;
  const double cx = i == 0 ? m_control1X : m_control2X;
  const double cy = i == 0 ? m_control1Y : m_control2Y;
  double angle = 0.0;
  if (cx != px) {
    angle = AngleOf(cy - py, cx - px);
  } else {
    angle = cy >= py ? g_halfPi : 3.0 * g_halfPi;
  }
  SetControlPoint(i, px + length * std::cos(angle), py + length * std::sin(angle));
}

void CBezierItem::SetHandle(int handle, int x, int y) {
  SetEndHandle(handle, handle, x, y, kGlitchSetHandle);
}

int CBezierItem::GetHandleX(int handle) const {
  return HandleCoordinate(handle, handle, {m_startX, m_endX}, kGlitchHandleX);
}

int CBezierItem::GetHandleY(int handle) const {
  return HandleCoordinate(handle, handle, {m_startY, m_endY}, kGlitchHandleY);
}

// A refused BeginMove moves nothing. Integer ends are clamped by Add, while the real control
// points are simply shifted.
void CBezierItem::MoveBy(int dx, int dy) {
  if (!BeginMove(dx, dy)) return;
  m_startX = Add(m_startX, dx);
  m_startY = Add(m_startY, dy);
  m_endX = Add(m_endX, dx);
  m_endY = Add(m_endY, dy);
  m_control1X += dx;
  m_control1Y += dy;
  m_control2X += dx;
  m_control2Y += dy;
  GeometryEdited();
}

// Ends go through the integer transform and control points through the exact one. No undo record
// is made here.
void CBezierItem::Transform(const CTransform& transform) {
  transform.TransformPoint(m_startX, m_startY);
  transform.TransformPoint(m_endX, m_endY);
  transform.TransformPointExact(m_control1X, m_control1Y);
  transform.TransformPointExact(m_control2X, m_control2Y);
  GeometryEdited();
}

void CBezierItem::SetPenWidth(int width) {
  UpdateField(m_penWidth, ClampPenWidth(width), UndoKind::kPenWidth, false);
}

// Publishes each arm as a length and an angle from its own end; the second arm is measured from
// the end point. These are the same terms SetControlLength and SetControlAngle take.
void CBezierItem::PublishProperties() const {
  PublishFieldIds({kFieldColourObject, kFieldControl0, kFieldControl1});
  g_valueColour = GetColour();
  g_valueObject = GetObjectNumber();
  const double a0x = m_control1X - m_startX;
  const double a0y = m_control1Y - m_startY;
  const double a1x = m_control2X - m_endX;
  const double a1y = m_control2Y - m_endY;
  g_valueControlLength0 = Hypot(a0x, a0y);
  g_valueControlAngle0 = ArmAngle(a0x, a0y);
  g_valueControlLength1 = Hypot(a1x, a1y);
  g_valueControlAngle1 = ArmAngle(a1x, a1y);
}

// Publishes the integer end points for the information fields.
void CBezierItem::PublishInformation() const {
  PublishFieldIds({kFieldStart, kFieldEnd});
  g_valueStartX = m_startX;
  g_valueStartY = m_startY;
  g_valueEndX = m_endX;
  g_valueEndY = m_endY;
}
