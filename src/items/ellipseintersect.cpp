// Where ellipses and elliptic arcs meet circles, arcs, ellipses and each other. Every pair is
// reduced to a quartic; each real root is turned back into a point, checked against both
// curves with a residual tolerance and, for arcs, against the arc's angle range.
#include <algorithm>
#include <cmath>

#include "items/ellipsegeom.h"
#include "items/ellipseitem.h"
#include "items/geometry.h"
#include "items/intersect.h"
#include "items/solvers.h"
#include "support/log.h"
#include "support/numbers.h"

namespace {

// The residual tolerance is S / 200000: it scales with a^2 b^2.
constexpr double kResidualDivisor = 200000.0;
// A double root comes out of the quartic a little off, which can put a touching point just
// outside the other curve; a shortfall this small (relative to the square of the radius) is
// taken as touching rather than dropping the point.
constexpr double kTouchingSlack = 1e-7;
// The quartic's roots are sought a little beyond the span of the curve they lie on.
constexpr double kReachMargin = 1.001;

// One candidate point of a root: relative to the receiving ellipse's centre (in the frame
// its form is written in) for the residual, and in drawing coordinates.
struct Candidate {
  double localX = 0.0;
  double localY = 0.0;
  double x = 0.0;
  double y = 0.0;
};

bool PassesRangeTests(const ConicIntersectRules& rules, const Candidate& point, int storedX,
                      int storedY) {
  for (int i = 0; i < rules.testCount; ++i) {
    const ArcRangeTest& test = rules.tests[static_cast<std::size_t>(i)];
    const double px = test.exactPoint ? point.x : storedX;
    const double py = test.exactPoint ? point.y : storedY;
    if (!IsInArcRange(test, px, py)) return false;
  }
  return true;
}

// Two copies of a double root are polished onto the same crossing separately, and where that
// crossing lies on a whole unit they can truncate to neighbouring units: a point within one
// unit of a stored one is the same point.
constexpr int kSamePoint = 1;

// Picks one of a root's two candidates and stores it. The candidate nearer the ellipse (the
// first on a tie) is the root's own: where the curves run close together near a touching
// point both may be within the tolerance, and only the nearer one is a crossing. It wins when
// it lies on the ellipse and is new; one already stored (the second copy of a double root)
// gives way to the other. When the chosen point lies outside an arc's range, the other
// candidate still counts if it is on the ellipse, new and in range: both candidates of a root
// are real crossings (a circle around the ellipse's centre meets it above and below at the
// same x), and an arc may hold only the other.
void TakeRoot(const EllipseForm& form, double tolerance, const Candidate& first,
              const Candidate& second, const ConicIntersectRules& rules, CFoundPoints& found) {
  const double firstResidual = EllipseResidual(form, first.localX, first.localY);
  const double secondResidual = EllipseResidual(form, second.localX, second.localY);
  const bool secondNearer = secondResidual < firstResidual;
  const Candidate& own = secondNearer ? second : first;
  const Candidate& other = secondNearer ? first : second;
  const bool ownOn = std::min(firstResidual, secondResidual) <= tolerance;
  const bool otherOn = std::max(firstResidual, secondResidual) <= tolerance;
  const int ownX = TruncateToInt(own.x);
  const int ownY = TruncateToInt(own.y);
  const int otherX = TruncateToInt(other.x);
  const int otherY = TruncateToInt(other.y);
  const Candidate* chosen = nullptr;
  if (ownOn && !found.HasNear(ownX, ownY, kSamePoint)) {
    chosen = &own;
  } else if (otherOn) {
    chosen = &other;
  }
  if (chosen == nullptr) return;
  int x = chosen == &own ? ownX : otherX;
  int y = chosen == &own ? ownY : otherY;
  if (!PassesRangeTests(rules, *chosen, x, y)) {
    if (chosen != &own || !otherOn || found.HasNear(otherX, otherY, kSamePoint) ||
        !PassesRangeTests(rules, other, otherX, otherY)) {
      return;
    }
    x = otherX;
    y = otherY;
  }
  found.Add(x, y);
}

// The curve that a pair's candidates lie on (the circle, or the other ellipse), in the frame of
// the receiving ellipse's form and relative to its centre: (h + alpha cos t, k + beta sin t).
struct CarrierCurve {
  double h = 0.0;
  double k = 0.0;
  double alpha = 0.0;
  double beta = 0.0;
};

// The carrier's point at t, with the receiving ellipse's signed residual there and its slope
// in t.
struct CarrierPoint {
  double x = 0.0;
  double y = 0.0;
  double residual = 0.0;
  double slope = 0.0;
};

CarrierPoint PointOnCarrier(const EllipseForm& form, const CarrierCurve& curve, double t) {
  const double c = std::cos(t);
  const double s = std::sin(t);
  CarrierPoint point;
  point.x = curve.h + curve.alpha * c;
  point.y = curve.k + curve.beta * s;
  const double alongX = 2.0 * (form.p * point.x + form.q * point.y);
  const double alongY = 2.0 * (form.q * point.x + form.r * point.y);
  point.slope = -alongX * curve.alpha * s + alongY * curve.beta * c;
  point.residual = form.p * point.x * point.x + 2.0 * form.q * point.x * point.y +
                   form.r * point.y * point.y - form.s;
  return point;
}

// A root of the quartic is only as good as the rounding of its coefficients allows, and a
// double root (two crossings that share a coordinate, as on one centre) loses half the digits.
// Newton's steps along the carrier curve itself, where those crossings are simple, bring the
// candidate onto the receiving ellipse. A step is taken only while it brings the residual down
// and moves the candidate's root coordinate (x, or y; the other is free) by no more than the
// room given: a candidate that belongs to no crossing must not be carried to the crossing of
// another root, which would then take this root's place.
void PolishOnCarrier(const EllipseForm& form, double tolerance, const CarrierCurve& curve,
                     double maxShiftX, double maxShiftY, double& x, double& y) {
  constexpr int kSteps = 8;
  constexpr double kNegligible = 1e-9;  // units: a step this short changes no stored point
  // Rounding leaves a candidate of a crossing nowhere near this many tolerances off; one that
  // far off belongs to no crossing of its root.
  constexpr double kPolishReach = 1e4;
  if (curve.alpha == 0.0 || curve.beta == 0.0) return;
  const double size = std::max(std::fabs(curve.alpha), std::fabs(curve.beta));
  double t = std::atan2((y - curve.k) / curve.beta, (x - curve.h) / curve.alpha);
  CarrierPoint here = PointOnCarrier(form, curve, t);
  if (std::fabs(here.residual) > kPolishReach * tolerance) return;
  bool moved = false;
  for (int i = 0; i < kSteps && here.residual != 0.0; ++i) {
    const double step = here.residual / here.slope;
    if (!std::isfinite(step) || std::fabs(step) * size < kNegligible) break;
    const double next = t - step;
    const CarrierPoint there = PointOnCarrier(form, curve, next);
    if (std::fabs(there.x - x) > maxShiftX || std::fabs(there.y - y) > maxShiftY ||
        !(std::fabs(there.residual) < std::fabs(here.residual))) {
      break;
    }
    t = next;
    here = there;
    moved = true;
  }
  if (!moved) return;
  x = here.x;
  y = here.y;
}

// The room a root's candidates have: half the way to the nearest other root (roots come
// ascending), so that a crossing always belongs to the root nearest it.
double RootRoom(const double* roots, int n, int i) {
  double room = HUGE_VAL;
  for (int j = i - 1; j >= 0; --j) {
    if (roots[j] != roots[i]) {
      room = 0.5 * (roots[i] - roots[j]);
      break;
    }
  }
  for (int j = i + 1; j < n; ++j) {
    if (roots[j] != roots[i]) {
      room = std::min(room, 0.5 * (roots[j] - roots[i]));
      break;
    }
  }
  return room;
}

// sqrt of a square-root argument, a tiny shortfall counting as 0; -1 for no point.
double RootOfGap(double gap, double scale) {
  if (gap >= 0.0) return std::sqrt(gap);
  return gap >= -kTouchingSlack * scale ? 0.0 : -1.0;
}

bool HasSize(const EllipseShape& e) {
  return std::isfinite(e.cx) && std::isfinite(e.cy) && std::isfinite(e.rotation) &&
         std::isfinite(e.a) && std::isfinite(e.b) && e.a != 0.0 && e.b != 0.0;
}

bool MakeRoom(int count, const ConicIntersectRules& rules) {
  if (EnsureIntersectionCapacity(count) != 0) return true;
  SetGlitchValue(count);
  ReportGlitch(rules.glitchCode, rules.glitchNumber);
  return false;
}

}  // namespace

int IntersectEllipseCircle(const EllipseShape& ellipse, double ox, double oy, double radius,
                           const ConicIntersectRules& rules) {
  if (!HasSize(ellipse) || !std::isfinite(ox) || !std::isfinite(oy) || !std::isfinite(radius)) {
    return 0;
  }
  const EllipseForm form = MakeEllipseForm(ellipse.a, ellipse.b, ellipse.rotation);
  const double p = form.p;
  const double q = form.q;
  const double r = form.r;
  const double s = form.s;
  const double h = ox - ellipse.cx;  // the circle's centre relative to the ellipse's
  const double k = oy - ellipse.cy;
  const double q2 = radius * radius;
  const double d = r - p;
  const double e1 = h * h + k * k - q2;
  const double e2 = h * h - k * k - q2;

  double c[5];
  c[0] = (r * e2 + s) * (r * e2 + s) + 4.0 * r * r * k * k * (h * h - q2);
  c[1] = 4.0 * (q * r * k - r * r * h) * e1 - 4.0 * s * (q * k + r * h);
  c[2] = 2.0 * d * s + 4.0 * r * r * h * h + (2.0 * r * r + 4.0 * q * q) * e1 - 2.0 * p * r * e2 -
         8.0 * q * r * h * k;
  c[3] = -4.0 * d * (q * k + r * h) + 8.0 * q * r * k - 8.0 * q * q * h;
  c[4] = 4.0 * q * q + d * d;
  double roots[4];
  // The circle spans h - radius .. h + radius.
  const int n = SolveQuartic(c, (std::fabs(h) + std::fabs(radius)) * kReachMargin, roots);
  if (n <= 0) return 0;
  if (!MakeRoom(n, rules)) return 0;

  const double tolerance = s / kResidualDivisor;
  const CarrierCurve circle{h, k, radius, radius};
  CFoundPoints found(n);
  for (int i = 0; i < n; ++i) {
    const double x = roots[i];  // relative to the ellipse's centre
    const double across = x + ellipse.cx - ox;
    const double rise = RootOfGap(q2 - across * across, q2);
    if (rise < 0.0) continue;
    Candidate candidates[2];
    for (int j = 0; j < 2; ++j) {
      double px = x;
      double py = k + (j == 0 ? rise : -rise);
      PolishOnCarrier(form, tolerance, circle, RootRoom(roots, n, i), HUGE_VAL, px, py);
      candidates[j] = {px, py, px + ellipse.cx, py + ellipse.cy};
    }
    TakeRoot(form, tolerance, candidates[0], candidates[1], rules, found);
  }
  return found.Count();
}

int IntersectEllipseEllipse(const EllipseShape& receiving, const EllipseShape& other,
                            const ConicIntersectRules& rules) {
  if (!HasSize(receiving) || !HasSize(other)) return 0;
  // The second ellipse gives the frame; the first is turned relative to it.
  EllipseShape first = receiving;
  EllipseShape second = other;
  if (IsNearlyZero(first.rotation) || first.rotation < second.rotation) {
    SwapDoubles(first.rotation, second.rotation);
    SwapDoubles(first.cx, second.cx);
    SwapDoubles(first.cy, second.cy);
    SwapDoubles(first.a, second.a);
    SwapDoubles(first.b, second.b);
  }
  const double relative = first.rotation - second.rotation;
  const double cs = std::cos(second.rotation);
  const double sn = std::sin(second.rotation);
  const double ex = first.cx - second.cx;
  const double ey = first.cy - second.cy;
  const double u = ex * cs + ey * sn;
  const double v = -ex * sn + ey * cs;
  const EllipseForm form = MakeEllipseForm(first.a, first.b, relative);
  const double p = form.p;
  const double q = form.q;
  const double r = form.r;
  const double s = form.s;

  // In this frame the second ellipse is x^2 = a2 - rho y^2.
  const double a2 = second.a * second.a;
  const double rho = a2 / (second.b * second.b);
  const double t = r * v * v + 2.0 * q * u * v + p * u * u - s;
  const double g = r * v + q * u;
  const double h = p * u + q * v;

  double c[5];
  c[0] = p * p * a2 * a2 + 2.0 * p * t * a2 + t * t - 4.0 * a2 * h * h;
  c[1] = -4.0 * p * g * a2 - 4.0 * g * t + 8.0 * q * h * a2;
  c[2] = -2.0 * p * p * rho * a2 - 2.0 * p * rho * t + 2.0 * p * r * a2 + 2.0 * r * t +
         4.0 * g * g + 4.0 * h * h * rho - 4.0 * q * q * a2;
  c[3] = 4.0 * p * g * rho - 4.0 * r * g - 8.0 * q * h * rho;
  c[4] = p * p * rho * rho - 2.0 * p * r * rho + r * r + 4.0 * q * q * rho;
  double roots[4];
  // The second ellipse spans -b .. b in y.
  const int n = SolveQuartic(c, std::fabs(second.b) * kReachMargin, roots);
  if (n <= 0) return 0;
  if (!MakeRoom(n, rules)) return 0;

  const double tolerance = s / kResidualDivisor;
  const CarrierCurve carrier{-u, -v, second.a, second.b};
  CFoundPoints found(n);
  for (int i = 0; i < n; ++i) {
    const double half = RootOfGap(a2 - rho * roots[i] * roots[i], a2);
    if (half < 0.0) continue;
    Candidate candidates[2];
    for (int j = 0; j < 2; ++j) {
      double localX = (j == 0 ? half : -half) - u;
      double localY = roots[i] - v;
      PolishOnCarrier(form, tolerance, carrier, HUGE_VAL, RootRoom(roots, n, i), localX, localY);
      const double x = localX + u;
      const double y = localY + v;
      candidates[j] = {localX, localY, x * cs - y * sn + second.cx, x * sn + y * cs + second.cy};
    }
    TakeRoot(form, tolerance, candidates[0], candidates[1], rules, found);
  }
  return found.Count();
}

// ---- The items' routines ----

namespace {

constexpr int kGlitchEllipseIntersect = 1804;
constexpr int kGlitchEllipseArcIntersect = 1826;
constexpr int kNumberCircle = 8990;
constexpr int kNumberArc = 8991;
constexpr int kNumberEllipse = 8992;
constexpr int kNumberWrongKind = 9001;

ConicIntersectRules RulesOf(int glitchCode, int glitchNumber) {
  ConicIntersectRules rules;
  rules.glitchCode = glitchCode;
  rules.glitchNumber = glitchNumber;
  return rules;
}

void AddTest(ConicIntersectRules& rules, const ArcRangeTest& test) {
  rules.tests[static_cast<std::size_t>(rules.testCount++)] = test;
}

int IntersectWithCircleOf(const EllipseShape& shape, const CDrawItem& circle,
                          const ConicIntersectRules& rules) {
  int ox = 0;
  int oy = 0;
  circle.GetCentre(ox, oy);
  return IntersectEllipseCircle(shape, ox, oy, circle.GetRadius(), rules);
}

int IntersectWithArcCircle(const EllipseShape& shape, const CDrawItem& arc,
                           const ConicIntersectRules& rules) {
  double ox = 0.0;
  double oy = 0.0;
  double radius = 0.0;
  arc.GetCircle(ox, oy, radius);
  return IntersectEllipseCircle(shape, ox, oy, radius, rules);
}

}  // namespace

EllipseShape ShapeOfEllipse(const CDrawItem& item) {
  int cx = 0;
  int cy = 0;
  int a = 0;
  int b = 0;
  item.GetCentre(cx, cy);
  item.GetSemiAxes(a, b);
  return {static_cast<double>(cx), static_cast<double>(cy), static_cast<double>(a),
          static_cast<double>(b), item.GetRotation()};
}

EllipseShape ShapeOfEllipseArc(const CDrawItem& item) {
  EllipseShape shape;
  item.GetCentreExact(shape.cx, shape.cy);
  item.GetRadii(shape.a, shape.b);
  shape.rotation = item.GetRotation();
  return shape;
}

ArcRangeTest ArcRangeOf(const CDrawItem& item, int form, bool exactPoint) {
  ArcRangeTest test;
  test.form = form;
  test.exactPoint = exactPoint;
  if (item.GetType() == kItemArc) {
    double radius = 0.0;
    item.GetCircle(test.cx, test.cy, radius);
  } else {
    item.GetCentreExact(test.cx, test.cy);
  }
  int x = 0;
  int y = 0;
  item.GetStart(x, y);
  test.startAngle = AngleOf(y - test.cy, x - test.cx);
  item.GetEnd(x, y);
  test.endAngle = AngleOf(y - test.cy, x - test.cx);
  return test;
}

bool IsInArcRange(const ArcRangeTest& test, double x, double y) {
  const double angle = AngleOf(y - test.cy, x - test.cx);
  return test.form == kArcRangeEndShift
             ? IsAngleInArcEndShift(angle, test.startAngle, test.endAngle)
             : IsAngleInArcStartShift(angle, test.startAngle, test.endAngle);
}

int CEllipseItem::IntersectWith(CDrawItem* other) {
  if (other == nullptr) return 0;
  const EllipseShape shape = ShapeOfEllipse(*this);
  switch (other->GetType()) {
    case kItemLine:
    case kItemBezier:
      return other->IntersectWith(this);
    case kItemCircle:
      return IntersectWithCircleOf(shape, *other, RulesOf(kGlitchEllipseIntersect, kNumberCircle));
    case kItemArc: {
      ConicIntersectRules rules = RulesOf(kGlitchEllipseIntersect, kNumberArc);
      AddTest(rules, ArcRangeOf(*other, kArcRangeEndShift, false));
      return IntersectWithArcCircle(shape, *other, rules);
    }
    case kItemEllipse:
      return IntersectEllipseEllipse(shape, ShapeOfEllipse(*other),
                                     RulesOf(kGlitchEllipseIntersect, kNumberEllipse));
    case kItemEllipseArc: {
      ConicIntersectRules rules = RulesOf(kGlitchEllipseIntersect, kNumberEllipse);
      AddTest(rules, ArcRangeOf(*other, kArcRangeStartShift, true));
      return IntersectEllipseEllipse(shape, ShapeOfEllipseArc(*other), rules);
    }
    default:
      SetGlitchValue(other->GetType());
      ReportGlitch(kGlitchEllipseIntersect, kNumberWrongKind);
      return 0;
  }
}

int CEllipseArcItem::IntersectWith(CDrawItem* other) {
  if (other == nullptr) return 0;
  const EllipseShape shape = ShapeOfEllipseArc(*this);
  switch (other->GetType()) {
    case kItemLine:
    case kItemBezier:
    case kItemEllipse:
      return other->IntersectWith(this);
    case kItemCircle: {
      ConicIntersectRules rules = RulesOf(kGlitchEllipseArcIntersect, kNumberCircle);
      AddTest(rules, ArcRangeOf(*this, kArcRangeStartShift, true));
      return IntersectWithCircleOf(shape, *other, rules);
    }
    case kItemArc: {
      ConicIntersectRules rules = RulesOf(kGlitchEllipseArcIntersect, kNumberArc);
      AddTest(rules, ArcRangeOf(*other, kArcRangeEndShift, false));
      AddTest(rules, ArcRangeOf(*this, kArcRangeStartShift, false));
      return IntersectWithArcCircle(shape, *other, rules);
    }
    case kItemEllipseArc: {
      ConicIntersectRules rules = RulesOf(kGlitchEllipseArcIntersect, kNumberEllipse);
      AddTest(rules, ArcRangeOf(*other, kArcRangeEndShift, true));
      AddTest(rules, ArcRangeOf(*this, kArcRangeStartShift, true));
      return IntersectEllipseEllipse(shape, ShapeOfEllipseArc(*other), rules);
    }
    default:
      SetGlitchValue(other->GetType());
      ReportGlitch(kGlitchEllipseArcIntersect, kNumberWrongKind);
      return 0;
  }
}
