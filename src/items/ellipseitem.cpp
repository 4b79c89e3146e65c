/*
 * Implements the closed ellipse item, kept in whole units with a rotation, and the elliptic-arc
 * item, kept with an exact centre and radii and whole-unit start and end points, plus an undo
 * record that swaps an arc's geometry. Both kinds turn their fields into a Shape and share helpers
 * built on SumsOf, the coefficients of the ellipse's implicit form, from which extents, tangents,
 * scan-line crossings, turning sense and direction codes are derived. Angles are polar angles
 * about the centre and grow from an arc's start to its end, so counterclockwise travel runs toward
 * the end point. Whenever an arc's sweep passes angle 0, its range tests, travel, parameter, pick
 * distance and bounds move angles up a full turn. Setters go through UpdatePoint, UpdateField or
 * BeginChange and then GeometryChanged, while items built from a circle or arc store their fields
 * directly.
 */
#include "items/ellipseitem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "items/geometry.h"
#include "items/intersect.h"
#include "items/transform.h"
#include "items/valuefields.h"
#include "items/viewmapping.h"
#include "support/constants.h"
#include "support/log.h"
#include "support/numbers.h"
#include "support/uiutil.h"

// The one field list is expanded here to define the globals and in ResetEllipseValueFields to
// reset them, so both always cover the same set.
ZEPH_ELLIPSE_VALUE_FIELDS(ZEPH_GLOBAL_DEFINE)

void ResetEllipseValueFields() {
  ZEPH_ELLIPSE_VALUE_FIELDS(ZEPH_GLOBAL_RESET)
}

namespace {

constexpr int kGlitchEllipseTurn = 1801;
constexpr int kGlitchEllipseTravel = 1802;
constexpr int kGlitchEllipseScanLine = 1805;
constexpr int kGlitchEllipseDirection = 1806;
constexpr int kGlitchEllipseSetHandle = 1807;
constexpr int kGlitchEllipseHandleX = 1808;
constexpr int kGlitchEllipseHandleY = 1809;
constexpr int kGlitchArcTrimNotArc = 1821;
constexpr int kGlitchArcTurn = 1822;
constexpr int kGlitchArcMerge = 1823;
constexpr int kGlitchArcTravel = 1824;
constexpr int kGlitchArcScanLine = 1827;
constexpr int kGlitchArcEndReached = 1828;
constexpr int kGlitchArcDirection = 1829;
constexpr int kGlitchArcEndDirection = 1831;
constexpr int kGlitchArcHandleX = 1832;
constexpr int kGlitchArcHandleY = 1833;
constexpr int kGlitchSetHandleShared = 1711;
constexpr int kGlitchOutOfResults = 8990;
constexpr int kLogUndoCapture = 1921;
constexpr int kLogUndoSwap = 1922;

// Slack in radians by which an angle may lie beyond an arc's start or end and still count for
// travel; kPickSlack serves picking, and kAngleSlack serves the range and parameter tests.
constexpr double kTravelSlack = 1e-4;
constexpr double kPickSlack = 1e-4;
constexpr double kAngleSlack = 1e-7;

// One ellipse in doubles, for the bodies both kinds share.
struct Shape {
  // cx, cy are the centre, a and b the semi-axes along and across the rotated axis, and th the
  // rotation in radians as passed to cos and sin.
  double cx;
  double cy;
  double a;
  double b;
  double th;
};

// How the components of the axis vectors U = (a cos, a sin), V = (-b sin, b cos) are taken.
enum class Components { kExact, kRounded, kOutward };

// The coefficients of Sy dx^2 + 2 K dx dy + Sx dy^2 = a^2 b^2.
struct Sums {
  // For exact components Sx = a²cos²th + b²sin²th and Sy = a²sin²th + b²cos²th, the squared
  // half-width and half-height, and K = -(a² - b²) sin th cos th; an unturned ellipse with a = 5,
  // b = 3 gives Sx = 25, Sy = 9, K = 0.
  double sx;
  double sy;
  double k;
};

// Sx adds the squared x parts of U and V, Sy their squared y parts, and K is minus the sum of
// their products; kRounded rounds each component to a whole unit before squaring, kOutward passes
// each through CeilToWhole.
Sums SumsOf(const Shape& e, Components mode) {
  double p = e.a * std::cos(e.th);
  double q = e.a * std::sin(e.th);
  double r = e.b * std::sin(e.th);
  double s = e.b * std::cos(e.th);
  if (mode == Components::kRounded) {
    p = RoundToWhole(p);
    q = RoundToWhole(q);
    r = RoundToWhole(r);
    s = RoundToWhole(s);
  } else if (mode == Components::kOutward) {
    p = CeilToWhole(p);
    q = CeilToWhole(q);
    r = CeilToWhole(r);
    s = CeilToWhole(s);
  }
  return {p * p + r * r, q * q + s * s, -(p * q - r * s)};
}

// A zero denominator gives 0 instead of a division, so a degenerate sum yields a zero offset.
double Ratio(double n, double d) { return d != 0.0 ? n / d : 0.0; }

// Half-width W and half-height H (the square roots of Sx and Sy for exact components).
void ExtentsOf(const Shape& e, const Sums& m, double& w, double& h) {
  // For exact components det = (ps + qr)² = a²b², so the factor is 1 and W = sqrt(Sx); with
  // altered components the factor rescales the extents to the true a²b². A det of zero or less, as
  // with a zero axis, falls back to the plain roots.
  const double det = m.sx * m.sy - m.k * m.k;
  const double ab2 = e.a * e.a * e.b * e.b;
  if (det > 0.0) {
    w = std::sqrt(m.sx * ab2 / det);
    h = std::sqrt(m.sy * ab2 / det);
  } else {
    w = std::sqrt(m.sx);
    h = std::sqrt(m.sy);
  }
}

// Depends only on the centre and the point; rotation and axes play no part, so points on one ray
// share an angle.
double PolarAngle(const Shape& e, double x, double y) { return AngleOf(y - e.cy, x - e.cx); }

// (gx, gy) is half the gradient of the implicit form at the point's offset; along the curve dy/dx
// = -gx/gy, which the pair (-gx, gy) carries. At the top of an unturned ellipse dx = 0 and K = 0,
// so gx = 0 and the tangent is flat.
void TangentAt(const Shape& e, int x, int y, CSlope& out) {
  const Sums m = SumsOf(e, Components::kRounded);
  const double dx = x - e.cx;
  const double dy = y - e.cy;
  const double gx = m.sy * dx + m.k * dy;
  const double gy = m.k * dx + m.sx * dy;
  out.Set(-gx, gy);  // across the gradient
}

// The sense (4 or 5) that moves the point in the linear direction; glitch for others.
int TurnAt(const Shape& e, int x, int y, int direction, int glitch) {
  const Sums m = SumsOf(e, Components::kExact);
  double w = 0.0;
  double h = 0.0;
  ExtentsOf(e, m, w, h);
  // d is the polar angle of the topmost point, at offset (-K H / Sy, H) where the gradient has no
  // x part; c is that of the rightmost point, at (W, -K W / Sx) where it has no y part. Each
  // offset is rounded to whole units first.
  const double d = AngleOf(RoundToInt(h), -RoundToInt(Ratio(m.k * h, m.sy)));
  const double c = AngleOf(-RoundToInt(Ratio(m.k * w, m.sx)), RoundToInt(w));
  const double beta = PolarAngle(e, x, y);
  bool clockwise = false;
  // Angles in the half-turn [d, d + pi) form the half that runs from the top toward increasing
  // angle; there clockwise travel climbs. Unturned with a = 5, b = 3, d = pi / 2, so going up from
  // the point at angle pi is clockwise.
  switch (direction) {
    case kDirectionUp:
      clockwise = d <= beta && beta < d + kPi;
      break;
    case kDirectionDown:
      clockwise = beta < d || beta >= d + kPi;
      break;
    case kDirectionLeft:
      // c may lie on either side of pi, so the half-turn following c is tested directly when c is
      // below pi and with the wrap past a full turn otherwise.
      clockwise = c < kPi ? (beta <= c || beta > c + kPi) : (c - kPi <= beta && beta < c);
      break;
    case kDirectionRight:
      clockwise = c < kPi ? (c <= beta && beta < c + kPi) : (beta <= c - kPi || beta > c);
      break;
    // Only the four linear directions can be turned into a sense; any other code is reported and
    // counterclockwise is returned.
    default:
      SetGlitchValue(direction);
      ReportGlitch(glitch, 1);
      return kDirectionCounterClockwise;
  }
  return clockwise ? kDirectionClockwise : kDirectionCounterClockwise;
}

// The travel along the curve for a swept angle: the mean semi-axis times the angle.
double TravelOf(const Shape& e, double sweep) {
  // Approximates arc length by the mean semi-axis times the swept angle, rounded: a = 5, b = 3
  // over a quarter turn gives 4 × 1.5708 ≈ 6.28, returned as 6.
  return static_cast<double>(RoundToInt((e.a + e.b) * sweep / 2.0));
}

// The radius of the ellipse in the direction of P, and the distance of P from the centre.
void RadiusToward(const Shape& e, double px, double py, double& rho, double& d) {
  // phi is P's angle from the rotated axis and rho = ab / sqrt((b cos phi)² + (a sin phi)²), which
  // is a along the axis and b across it (5 and 3 for a = 5, b = 3); a zero denominator leaves rho
  // at 0.
  d = Hypot(px - e.cx, py - e.cy);
  const double phi = std::atan2(py - e.cy, px - e.cx) - e.th;
  const double across = Hypot(e.b * std::cos(phi), e.a * std::sin(phi));
  rho = across != 0.0 ? std::fabs(e.a * e.b) / across : 0.0;
}

// Offsets X (relative to the centre) where the line y = Y crosses; 0 or 2 roots (the
// smaller first), equal for a tangent line.
int ScanLineRoots(const Shape& e, double y, double roots[2]) {
  const double c = std::cos(e.th);
  const double s = std::sin(e.th);
  const double p = RoundToWhole(e.a * c);
  const double q = RoundToWhole(e.a * s);
  const double r = RoundToWhole(e.b * s);
  const double t = RoundToWhole(e.b * c);
  // Putting dy = Y - cy into Sy dx² + 2K dx dy + Sx dy² = a²b² leaves a quadratic in dx with qa =
  // Sy, qb = 2K dy and qc = Sx dy² - a²b², components rounded. Unturned a = 5, b = 3 through the
  // centre gives qa = 9, qc = -225 and roots -5 and 5; at dy = 3 both roots are 0.
  const double rise = y - e.cy;
  const double qa = q * q + t * t;
  const double qb = -2.0 * (p * q - r * t) * rise;
  const double qc = (p * p + r * r) * rise * rise - e.a * e.a * e.b * e.b;
  const double disc = qb * qb - 4.0 * qa * qc;
  // A negative or NaN discriminant, or a zero leading term, means the row misses; the negated
  // comparison is what catches NaN.
  if (!(disc >= 0.0) || qa == 0.0) return 0;
  const double root = std::sqrt(disc);
  roots[0] = (-qb - root) / (2.0 * qa);
  roots[1] = (-qb + root) / (2.0 * qa);
  return 2;
}

bool IsVertical(const Shape& e, int x, int y) {
  const Sums m = SumsOf(e, Components::kRounded);
  // The tangent is vertical where the gradient's y part, K dx + Sx dy, is zero; here it need only
  // round to 0.
  return RoundToInt(m.k * (x - e.cx) + m.sx * (y - e.cy)) == 0;
}

// The direction code of travel in sense 4 or 5 at (x, y), given the top and bottom points.
int DirectionAt(const Shape& e, int x, int y, int sense, int topX, int topY, int bottomX,
                int bottomY, int glitch) {
  // Only the two senses have a direction; any other value is reported and returned unchanged.
  if (sense != kDirectionClockwise && sense != kDirectionCounterClockwise) {
    SetGlitchValue(sense);
    ReportGlitch(glitch, 1);
    return sense;
  }
  const bool clockwise = sense == kDirectionClockwise;
  // A point counts as the top or bottom by its x alone, matched against the rounded extreme
  // points.
  const bool atTop = x == topX;
  const bool atBottom = x == bottomX;
  // Away from the extremes travel is vertical: on the half from the top toward increasing angle
  // clockwise goes up, as in TurnAt.
  if (!atTop && !atBottom) {
    const double beta = PolarAngle(e, x, y);
    const double d = PolarAngle(e, topX, topY);
    const bool leftHalf = d <= beta && beta < d + kPi;
    return leftHalf == clockwise ? kDirectionUp : kDirectionDown;
  }
  bool right = false;  // sense 4 at the top goes right
  if (atTop && !atBottom) {
    right = true;
  } else if (atTop && atBottom) {
    // When top and bottom share an x, as both sit at cx on an unturned ellipse, the nearer in y
    // wins: for top (0, 3) and bottom (0, -3) the point (0, 3) has gaps 0 and 6, so it is the top.
    right = static_cast<double>(topY) - y < static_cast<double>(y) - bottomY;
  }
  if (!clockwise) right = !right;
  return right ? kDirectionRight : kDirectionLeft;
}

// Adds in 64 bits and clamps to the int range, so a coordinate near the limit saturates instead of
// wrapping.
int Add(int a, int b) { return ClampInt64ToInt(static_cast<std::int64_t>(a) + b); }

// INT_MIN, whose negation does not fit in an int, is negated in 64 bits and clamped.
int Magnitude(int v) { return v < 0 ? ClampInt64ToInt(-static_cast<std::int64_t>(v)) : v; }

// A semi-axis must be finite, nonzero and no larger in size than kMaxSemiAxis; its sign is not
// checked.
bool IsValidSemiAxis(double v) {
  return std::isfinite(v) && v != 0.0 && std::fabs(v) <= kMaxSemiAxis;
}

// Whether an angle lies in [low, high] taken modulo a full turn (low in [0, 2 pi)).
bool InSweep(double angle, double low, double high) {
  // high may pass a full turn for a sweep through angle 0, so the angle is also tried one turn on:
  // with low 5.5 and high 7.0, angle 0.3 passes as 0.3 + 2 pi ≈ 6.58.
  angle = NormaliseAngle(angle, 0);
  return (low <= angle && angle <= high) || (low <= angle + g_twoPi && angle + g_twoPi <= high);
}

// Copies the state bits of source (selected, undo mark, hidden, not shown).
void CopyState(CDrawItem& target, const CDrawItem& source) {
  // Each bit is set or cleared explicitly, so the target ends up matching the source whatever it
  // held before.
  const std::uint8_t state = source.GetState();
  target.SetSelected((state & kStateSelected) != 0 ? 1 : 0);
  (state & kStateUndoMark) != 0 ? target.SetUndoMark() : target.ClearUndoMark();
  (state & kStateHidden) != 0 ? target.SetHidden() : target.ClearHidden();
  (state & kStateInvisible) != 0 ? target.SetInvisible() : target.ClearInvisible();
}

// Puts an elliptic-arc piece on the ellipse it was cut from.
auto OnEllipse(double cx, double cy, double a, double b, double rotation) {
  // The values are captured by copy, so the callable does not refer back to the item; every piece
  // it is applied to gets the same centre, radii and rotation.
  return [=](CDrawItem& piece) {
    piece.SetCentreExact(cx, cy);
    piece.SetRadii(a, b);
    piece.SetRotation(rotation);
  };
}

}  // namespace

// ======================================================================================
// CEllipseItem
// ======================================================================================

CEllipseItem::CEllipseItem() : CDrawItem(kItemEllipse) {}

namespace {
// The closed ellipse stores whole-unit centre and semi-axes, widened to doubles here.
Shape ShapeOf(const CEllipseItem& e) {
  int cx = 0;
  int cy = 0;
  int a = 0;
  int b = 0;
  e.GetCentre(cx, cy);
  e.GetSemiAxes(a, b);
  return {static_cast<double>(cx), static_cast<double>(cy), static_cast<double>(a),
          static_cast<double>(b), e.GetRotation()};
}
}  // namespace

void CEllipseItem::GetSemiAxes(int& a, int& b) const {
  a = m_semiA;
  b = m_semiB;
}

void CEllipseItem::GetCentre(int& x, int& y) const {
  x = m_centreX;
  y = m_centreY;
}

void CEllipseItem::SetCentre(int x, int y) {
  UpdatePoint(m_centreX, m_centreY, x, y, UndoKind::kCentre);
}

// Semi-axes are stored as magnitudes, with Magnitude keeping INT_MIN from overflowing.
void CEllipseItem::SetSemiAxes(int a, int b) {
  UpdatePoint(m_semiA, m_semiB, Magnitude(a), Magnitude(b), UndoKind::kSemiAxes);
}

void CEllipseItem::SetRotation(double rotation) {
  UpdateField(m_rotation, rotation, UndoKind::kRotation, true);
}

void CEllipseItem::SetPenWidth(int width) {
  UpdateField(m_penWidth, ClampPenWidth(width), UndoKind::kPenWidth, false);
}

void CEllipseItem::MoveBy(int dx, int dy) {
  // A refused move changes nothing; otherwise the centre saturates through Add rather than
  // wrapping.
  if (!BeginMove(dx, dy)) return;
  m_centreX = Add(m_centreX, dx);
  m_centreY = Add(m_centreY, dy);
  GeometryChanged();
}

void CEllipseItem::MoveHandle(int handle, int dx, int dy) { MoveHandleShared(handle, dx, dy); }

// The closed ellipse has a single handle, its centre, matching the one-entry lists in GetHandleX
// and GetHandleY.
void CEllipseItem::SetHandle(int handle, int x, int y) {
  if (CheckHandle(handle, 1, handle, kGlitchEllipseSetHandle)) SetCentre(x, y);
}

int CEllipseItem::GetHandleX(int handle) const {
  return HandleCoordinate(handle, handle, {m_centreX}, kGlitchEllipseHandleX);
}

int CEllipseItem::GetHandleY(int handle) const {
  return HandleCoordinate(handle, handle, {m_centreY}, kGlitchEllipseHandleY);
}

CSlope& CEllipseItem::GetTangentAt(CSlope& out, int x, int y) const {
  TangentAt(ShapeOf(*this), x, y, out);
  return out;
}

double CEllipseItem::GetParameterAt(int x, int y) const {
  // The parameter is the polar angle as a fraction of a turn, measured from angle 0 rather than
  // the rotated axis: a point at angle pi gives 0.5.
  return AngleOf(static_cast<double>(y) - m_centreY, static_cast<double>(x) - m_centreX) / g_twoPi;
}

int CEllipseItem::GetTurnAt(int x, int y, int direction) const {
  return TurnAt(ShapeOf(*this), x, y, direction, kGlitchEllipseTurn);
}

double CEllipseItem::GetTravel(int toX, int toY, int fromX, int fromY, int sense) const {
  // Going through the angle lets GetTravelToAngle reuse its cached starting angle for each target.
  return GetTravelToAngle(GetAngleOf(toX, toY), fromX, fromY, sense);
}

double CEllipseItem::GetAngleOf(int x, int y) const { return PolarAngle(ShapeOf(*this), x, y); }

double CEllipseItem::GetTravelToAngle(double toAngle, int fromX, int fromY, int sense) const {
  if (sense != kDirectionClockwise && sense != kDirectionCounterClockwise) {
    SetGlitchValue(sense);
    ReportGlitch(kGlitchEllipseTravel, 1);
    return -1.0;
  }
  const Shape e = ShapeOf(*this);
  // An expansion asks for the travel from one junction to each crossing in turn: the
  // junction's angle is worked out once for as long as it is asked about.
  struct FromAngle {
    bool valid = false;
    double x = 0.0;
    double y = 0.0;
    double cx = 0.0;
    double cy = 0.0;
    double angle = 0.0;
  };
  // The cache is shared by every ellipse, but PolarAngle depends only on the centre and the point,
  // so keying on those two is enough.
  static FromAngle from;
  const double fx = fromX;
  const double fy = fromY;
  if (!from.valid || from.x != fx || from.y != fy || from.cx != e.cx || from.cy != e.cy)
    from = {true, fx, fy, e.cx, e.cy, PolarAngle(e, fx, fy)};
  // Counterclockwise travel runs toward increasing angle; a negative sweep is brought into one
  // turn, so 0.5 to 0.2 counterclockwise gives -0.3 + 2 pi ≈ 5.98, and equal angles give 0.
  double sweep = sense == kDirectionCounterClockwise ? toAngle - from.angle : from.angle - toAngle;
  if (sweep < 0.0) sweep += g_twoPi;
  return TravelOf(e, sweep);
}

double CEllipseItem::GetPickDistance(const CViewMapping*) const {
  double rho = 0.0;
  double d = 0.0;
  RadiusToward(ShapeOf(*this), g_cursorPoint.x, g_cursorPoint.y, rho, d);
  // Near the centre the ellipse is picked by its centre.
  if (rho / 2.0 > d) return d;
  // Elsewhere the score is the gap along the ray from the centre, not the distance to the nearest
  // point of the curve.
  return std::fabs(d - rho);
}

double CEllipseItem::GetDistanceTo(int x, int y) const {
  double rho = 0.0;
  double d = 0.0;
  RadiusToward(ShapeOf(*this), x, y, rho, d);
  return std::fabs(d - rho);
}

void CEllipseItem::GetRightmostPoint(int& x, int& y) const {
  const Shape e = ShapeOf(*this);
  const Sums m = SumsOf(e, Components::kExact);
  double w = 0.0;
  double h = 0.0;
  ExtentsOf(e, m, w, h);
  // The rightmost point sits at offset (W, -K W / Sx), where the gradient has no y part; both
  // parts are rounded and added with saturation.
  x = Add(m_centreX, RoundToInt(w));
  y = Add(m_centreY, -RoundToInt(Ratio(m.k * w, m.sx)));
}

void CEllipseItem::CalcBoundingBox(const CViewMapping*) const {
  const Shape e = ShapeOf(*this);
  // Components pass through CeilToWhole and the half extents are rounded up before the box is laid
  // around the centre in g_itemBounds.
  const Sums m = SumsOf(e, Components::kOutward);
  double w = 0.0;
  double h = 0.0;
  ExtentsOf(e, m, w, h);
  const int halfW = CeilToInt(w);
  const int halfH = CeilToInt(h);
  g_itemBounds.minX = Add(m_centreX, -halfW);
  g_itemBounds.minY = Add(m_centreY, -halfH);
  g_itemBounds.maxX = Add(m_centreX, halfW);
  g_itemBounds.maxY = Add(m_centreY, halfH);
}

int CEllipseItem::IntersectScanLine(int y) const {
  double roots[2];
  if (ScanLineRoots(ShapeOf(*this), y, roots) == 0) return 0;
  // Room for two results is secured before writing into g_intersectX; failing that the glitch is
  // reported and no crossing is returned.
  if (EnsureIntersectionCapacity(2) == 0) {
    ReportGlitch(kGlitchEllipseScanLine, kGlitchOutOfResults);
    return 0;
  }
  int count = 0;
  for (const double root : roots) {
    // Both roots are rounded to whole units, so two close crossings can also land on one x and be
    // stored once.
    const int x = RoundToInt(m_centreX + root);
    if (count == 1 && g_intersectX[0] == x) continue;  // a tangent line crosses once
    g_intersectX[static_cast<std::size_t>(count++)] = x;
  }
  return count;
}

bool CEllipseItem::ContainsPoint(int x, int y) const {
  double roots[2];
  if (ScanLineRoots(ShapeOf(*this), y, roots) == 0) return false;
  // Inside means within the closed span between the row's two crossings, ends included; x is
  // compared against the unrounded crossings.
  return m_centreX + roots[0] <= x && x <= m_centreX + roots[1];
}

bool CEllipseItem::IsValid() const {
  return IsValidX(m_centreX) && IsValidY(m_centreY) && IsValidSemiAxis(m_semiA) &&
         IsValidSemiAxis(m_semiB) && std::isfinite(m_rotation);
}

bool CEllipseItem::IsVerticalAt(int x, int y) const { return IsVertical(ShapeOf(*this), x, y); }

int CEllipseItem::GetDirectionAt(int x, int y, int sense) const {
  const Shape e = ShapeOf(*this);
  const Sums m = SumsOf(e, Components::kExact);
  double w = 0.0;
  double h = 0.0;
  ExtentsOf(e, m, w, h);
  const int offsetX = RoundToInt(Ratio(m.k * h, m.sy));
  const int offsetY = RoundToInt(h);
  return DirectionAt(e, x, y, sense, Add(m_centreX, -offsetX), Add(m_centreY, offsetY),
                     Add(m_centreX, offsetX), Add(m_centreY, -offsetY), kGlitchEllipseDirection);
}

int CEllipseItem::Compare(const CDrawItem* other) const {
  // Gives 1 only for the same centre, semi-axes and, within NearlyEqual, rotation; anything else,
  // including another item type, gives 0.
  if (other == nullptr || other->GetType() != kItemEllipse) return 0;
  int cx = 0;
  int cy = 0;
  int a = 0;
  int b = 0;
  other->GetCentre(cx, cy);
  other->GetSemiAxes(a, b);
  return cx == m_centreX && cy == m_centreY && a == m_semiA && b == m_semiB &&
                 NearlyEqual(other->GetRotation(), m_rotation)
             ? 1
             : 0;
}

void CEllipseItem::CopyFrom(const CDrawItem* other) {
  // Base attributes are copied even from an item of another type; geometry and pen width follow
  // only from an ellipse.
  CopyBaseAttributes(other);
  if (other == nullptr || other->GetType() != GetType()) return;
  other->GetCentre(m_centreX, m_centreY);
  other->GetSemiAxes(m_semiA, m_semiB);
  m_rotation = other->GetRotation();
  m_penWidth = other->GetPenWidth();
}

void CEllipseItem::SetFromCircle(const CDrawItem* circle) {
  if (circle == nullptr) return;
  // A new ellipse has no document yet, so these are plain stores.
  SetColour(circle->GetColour());
  SetObjectNumber(circle->GetObjectNumber());
  circle->GetCentre(m_centreX, m_centreY);
  // A circle becomes an unturned ellipse with both semi-axes equal to its radius's magnitude.
  m_semiA = Magnitude(circle->GetRadius());
  m_semiB = m_semiA;
  m_rotation = 0.0;
  m_penWidth = circle->GetPenWidth();
  CopyState(*this, *circle);
}

DrawItemPtr CEllipseItem::CreatePiece(int index) const {
  return MakeSplitPiece(index, kItemEllipseArc,
                        OnEllipse(m_centreX, m_centreY, m_semiA, m_semiB, m_rotation));
}

void CEllipseItem::PublishProperties() const {
  // The closed ellipse publishes its rotation besides colour and object; the arc publishes only
  // colour and object.
  PublishFieldIds({kFieldColourObject, kFieldRotation});
  g_valueColour = GetColour();
  g_valueObject = GetObjectNumber();
  g_valueRotation = m_rotation;
}

void CEllipseItem::PublishInformation() const {
  PublishFieldIds({kFieldEllipseCentre, kFieldRadii});
  g_valueCentreX = m_centreX;
  g_valueCentreY = m_centreY;
  g_valueRadiusA = m_semiA;
  g_valueRadiusB = m_semiB;
}

// ======================================================================================
// CEllipseArcItem
// ======================================================================================

CEllipseArcItem::CEllipseArcItem() : CDrawItem(kItemEllipseArc) {}

namespace {
// The arc's centre and radii are already doubles; only its ends are whole units.
Shape ShapeOf(const CEllipseArcItem& e) {
  double cx = 0.0;
  double cy = 0.0;
  double a = 0.0;
  double b = 0.0;
  e.GetCentreExact(cx, cy);
  e.GetRadii(a, b);
  return {cx, cy, a, b, e.GetRotation()};
}

// The start and end angles of an elliptic arc about its own centre.
void AnglesOf(const CDrawItem& arc, double& start, double& end) {
  // Reads any item through the CDrawItem interface, so Compare and the overlap routines take
  // another arc's angles the same way StartAngle and EndAngle take this one's.
  double cx = 0.0;
  double cy = 0.0;
  int sx = 0;
  int sy = 0;
  int ex = 0;
  int ey = 0;
  arc.GetCentreExact(cx, cy);
  arc.GetStart(sx, sy);
  arc.GetEnd(ex, ey);
  start = AngleOf(sy - cy, sx - cx);
  end = AngleOf(ey - cy, ex - cx);
}
}  // namespace

double CEllipseArcItem::StartAngle() const {
  return AngleOf(m_startY - m_centreY, m_startX - m_centreX);
}

double CEllipseArcItem::EndAngle() const { return AngleOf(m_endY - m_centreY, m_endX - m_centreX); }

void CEllipseArcItem::GetStart(int& x, int& y) const {
  x = m_startX;
  y = m_startY;
}

void CEllipseArcItem::GetEnd(int& x, int& y) const {
  x = m_endX;
  y = m_endY;
}

void CEllipseArcItem::GetCentreExact(double& x, double& y) const {
  x = m_centreX;
  y = m_centreY;
}

void CEllipseArcItem::GetRadii(double& a, double& b) const {
  a = m_radiusA;
  b = m_radiusB;
}

void CEllipseArcItem::SetStart(int x, int y) {
  UpdatePoint(m_startX, m_startY, x, y, UndoKind::kStart);
}

void CEllipseArcItem::SetEnd(int x, int y) { UpdatePoint(m_endX, m_endY, x, y, UndoKind::kEnd); }

void CEllipseArcItem::SetCentreExact(double x, double y) {
  // An unchanged centre returns before BeginChange, so no change is recorded; a refused
  // BeginChange leaves the centre as it was.
  if (x == m_centreX && y == m_centreY) return;
  if (!BeginChange(UndoKind::kCentreExact)) return;
  m_centreX = x;
  m_centreY = y;
  GeometryChanged();
}

void CEllipseArcItem::SetRadii(double a, double b) {
  a = std::fabs(a);
  b = std::fabs(b);
  // Magnitudes are compared with the stored radii before BeginChange, so the same radii with a
  // flipped sign record no change.
  if (a == m_radiusA && b == m_radiusB) return;
  if (!BeginChange(UndoKind::kRadii)) return;
  m_radiusA = a;
  m_radiusB = b;
  GeometryChanged();
}

void CEllipseArcItem::SetRotation(double rotation) {
  UpdateField(m_rotation, rotation, UndoKind::kRotation, true);
}

void CEllipseArcItem::SetPenWidth(int width) {
  UpdateField(m_penWidth, ClampPenWidth(width), UndoKind::kPenWidth, false);
}

void CEllipseArcItem::MoveBy(int dx, int dy) {
  if (!BeginMove(dx, dy)) return;
  m_startX = Add(m_startX, dx);
  m_startY = Add(m_startY, dy);
  m_endX = Add(m_endX, dx);
  m_endY = Add(m_endY, dy);
  // The whole-unit ends saturate through Add; the exact centre takes a plain double sum.
  m_centreX += dx;
  m_centreY += dy;
  GeometryChanged();
}

void CEllipseArcItem::MoveHandle(int handle, int dx, int dy) {
  if (dx == 0 && dy == 0) return;
  if (!CheckHandle(handle, 2, handle, kGlitchArcHandleX)) return;
  if (!BeginChange(UndoKind::kEllipseArcGeometry)) return;
  // Handle 0 moves the start and 1 the end; the other end stays fixed and the whole arc is turned
  // and scaled about it.
  const int fixedX = handle == 0 ? m_endX : m_startX;
  const int fixedY = handle == 0 ? m_endY : m_startY;
  const int movedX = handle == 0 ? m_startX : m_endX;
  const int movedY = handle == 0 ? m_startY : m_endY;
  const double reachX = static_cast<double>(movedX) - fixedX;
  const double reachY = static_cast<double>(movedY) - fixedY;
  const double newReachX = reachX + dx;
  const double newReachY = reachY + dy;
  // Turn and scale the whole arc about the fixed end so the moved end follows.
  CTransform turn;
  // The turn is the change in the moved end's bearing from the fixed end, in degrees: fixed (0,
  // 0), moved (10, 0) and a drag of (0, 10) give 45 degrees, and the scale below is sqrt(200) / 10
  // ≈ 1.414.
  turn.SetRotation((AngleOf(newReachY, newReachX) - AngleOf(reachY, reachX)) * g_degreesPerRadian,
                   fixedX, fixedY);
  Transform(turn);
  const double reach = Hypot(reachX, reachY);
  // Coinciding ends have no length to scale, so only the turn is applied.
  if (reach != 0.0) {
    CTransform scale;
    scale.SetEnlargement(Hypot(newReachX, newReachY) / reach, fixedX, fixedY);
    Transform(scale);
  }
  // The two transformations round the end twice; the handle lands where it was put.
  const int targetX = Add(movedX, dx);
  const int targetY = Add(movedY, dy);
  (handle == 0 ? m_startX : m_endX) = targetX;
  (handle == 0 ? m_startY : m_endY) = targetY;
  GeometryChanged();
}

void CEllipseArcItem::SetHandle(int handle, int x, int y) {
  SetEndHandle(handle, handle, x, y, kGlitchSetHandleShared);
}

int CEllipseArcItem::GetHandleX(int handle) const {
  return HandleCoordinate(handle, handle, {m_startX, m_endX}, kGlitchArcHandleX);
}

int CEllipseArcItem::GetHandleY(int handle) const {
  return HandleCoordinate(handle, handle, {m_startY, m_endY}, kGlitchArcHandleY);
}

void CEllipseArcItem::Reverse() {
  std::swap(m_startX, m_endX);
  std::swap(m_startY, m_endY);
}

CSlope& CEllipseArcItem::GetTangentAt(CSlope& out, int x, int y) const {
  TangentAt(ShapeOf(*this), x, y, out);
  return out;
}

double CEllipseArcItem::GetParameterAt(int x, int y) const {
  if (x == m_startX && y == m_startY) return 0.0;
  if (x == m_endX && y == m_endY) return 1.0;
  // Between the ends the parameter grows linearly with angle; for a sweep through angle 0 the end
  // and any angle below the start move up a turn. Start 5.5, end 0.5 and angle 0.2 become 6.78 and
  // 6.48, giving 0.98 / 1.28 ≈ 0.77.
  double angle = AngleOf(y - m_centreY, x - m_centreX);
  const double start = StartAngle();
  double end = EndAngle();
  // Angles within kAngleSlack of an end give exactly 0 or 1.
  if (std::fabs(angle - start) < kAngleSlack) return 0.0;
  if (std::fabs(angle - end) < kAngleSlack) return 1.0;
  if (end <= start) end += g_twoPi;
  if (angle < start) angle += g_twoPi;
  return (angle - start) / (end - start);
}

int CEllipseArcItem::GetEndAt(int x, int y, std::int16_t tolerance) const {
  return EndAtShared(x, y, tolerance, m_startX, m_startY, m_endX, m_endY);
}

bool CEllipseArcItem::IsEndReachedGoing(int x, int y, int direction) const {
  const int end = GetEndAt(x, y, 0);
  if (end != 0 && end != 1) return false;
  int sense = direction;
  // A linear direction is first turned into a sense at the point.
  if (sense != kDirectionClockwise && sense != kDirectionCounterClockwise) {
    sense = GetTurnAt(x, y, direction);
  }
  // Angles grow from start to end, so clockwise travel finishes at the start (0) and
  // counterclockwise at the end (1).
  if (sense == kDirectionClockwise) return end == 0;
  if (sense == kDirectionCounterClockwise) return end == 1;
  SetGlitchValue(sense);
  ReportGlitch(kGlitchArcEndReached, 1);
  return false;
}

int CEllipseArcItem::GetEndDirection(int end) const {
  // The direction of travel leaving each end into the arc: counterclockwise from the start,
  // clockwise from the end.
  if (end == 0) return GetDirectionAt(m_startX, m_startY, kDirectionCounterClockwise);
  if (end == 1) return GetDirectionAt(m_endX, m_endY, kDirectionClockwise);
  SetGlitchValue(end);
  ReportGlitch(kGlitchArcEndDirection, 1);
  return 0;
}

int CEllipseArcItem::GetTurnAt(int x, int y, int direction) const {
  return TurnAt(ShapeOf(*this), x, y, direction, kGlitchArcTurn);
}

double CEllipseArcItem::GetTravel(int toX, int toY, int fromX, int fromY, int sense) const {
  if (sense != kDirectionClockwise && sense != kDirectionCounterClockwise) {
    SetGlitchValue(sense);
    ReportGlitch(kGlitchArcTravel, 1);
    return -1.0;
  }
  const Shape e = ShapeOf(*this);
  double to = PolarAngle(e, toX, toY);
  double from = PolarAngle(e, fromX, fromY);
  const double start = StartAngle();
  const double end = EndAngle();
  const double low = start - kTravelSlack;
  const double high = end + kTravelSlack;
  const bool counterClockwise = sense == kDirectionCounterClockwise;
  double sweep = 0.0;
  if (start < end) {
    // Both angles must lie within the slack-widened range and travel must not run backwards;
    // otherwise -1 says the arc does not carry the travel.
    if (to < low || to > high || from < low || from > high) return -1.0;
    if (counterClockwise) {
      if (from > to) return -1.0;
      sweep = to - from;
    } else {
      if (from < to) return -1.0;
      sweep = from - to;
    }
  } else {
    // The arc passes angle 0.
    if ((high < to && to < low) || (high < from && from < low)) return -1.0;
    // Angles at or below high belong to the part after angle 0 and move up a turn: with start 5.5
    // and end 0.5, from 6.0 to 0.3 counterclockwise becomes 6.0 to 6.58, a sweep of about 0.58.
    if (to <= high) to += g_twoPi;
    if (from <= high) from += g_twoPi;
    if (counterClockwise) {
      if (to < from) return -1.0;
      sweep = to - from;
    } else {
      if (to > from) return -1.0;
      sweep = from - to;
    }
  }
  return TravelOf(e, sweep);
}

double CEllipseArcItem::GetPickDistance(const CViewMapping*) const {
  const Shape e = ShapeOf(*this);
  const double px = g_cursorPoint.x;
  const double py = g_cursorPoint.y;
  double angle = AngleOf(py - e.cy, px - e.cx);
  const double start = StartAngle();
  const double end = EndAngle();
  const double low = start - kPickSlack;
  const double high = end + kPickSlack;
  // Within the slack-widened range the radial gap is the score, without the closed ellipse's
  // centre rule; beyond it the distance to the nearer end point is used.
  bool beside = false;
  if (start <= end) {
    beside = low <= angle && angle <= high;
  } else {
    if (angle < end) angle += g_twoPi;
    beside = low <= angle && angle <= high + g_twoPi;
  }
  if (beside) {
    double rho = 0.0;
    double d = 0.0;
    RadiusToward(e, px, py, rho, d);
    return std::fabs(d - rho);
  }
  return std::min(Hypot(px - m_startX, py - m_startY), Hypot(px - m_endX, py - m_endY));
}

bool CEllipseArcItem::IsAngleInArc(double angle) const {
  const double start = StartAngle();
  const double end = EndAngle();
  const double low = start - kAngleSlack;
  const double high = end + kAngleSlack;
  // For a sweep through angle 0, angles below the end move up a turn before being compared with
  // the widened range.
  if (start <= end) return low <= angle && angle <= high;
  if (angle < end) angle += g_twoPi;
  return low <= angle && angle <= high + g_twoPi;
}

void CEllipseArcItem::GetRightmostPoint(int& x, int& y) const {
  const Shape e = ShapeOf(*this);
  const Sums m = SumsOf(e, Components::kExact);
  double w = 0.0;
  double h = 0.0;
  ExtentsOf(e, m, w, h);
  const double offsetY = -Ratio(m.k * w, m.sx);
  if (IsAngleInArc(AngleOf(offsetY, w))) {
    x = RoundToInt(e.cx + w);
    y = RoundToInt(e.cy + offsetY);
    return;
  }
  // When the ellipse's rightmost point is outside the sweep, the end with the larger x is used; on
  // a tie the end point is taken.
  const bool start = m_startX > m_endX;
  x = start ? m_startX : m_endX;
  y = start ? m_startY : m_endY;
}

void CEllipseArcItem::CalcBoundingBox(const CViewMapping*) const {
  // The box starts from the two ends and grows to each extreme point whose angle the sweep covers.
  g_itemBounds.minX = std::min(m_startX, m_endX);
  g_itemBounds.maxX = std::max(m_startX, m_endX);
  g_itemBounds.minY = std::min(m_startY, m_endY);
  g_itemBounds.maxY = std::max(m_startY, m_endY);
  const Shape e = ShapeOf(*this);
  const Sums m = SumsOf(e, Components::kOutward);
  double w = 0.0;
  double h = 0.0;
  ExtentsOf(e, m, w, h);
  const double start = StartAngle();
  double end = EndAngle();
  // Equal start and end angles count as a full turn here.
  if (end <= start) end += g_twoPi;
  const auto covers = [start, end](double offsetY, double offsetX) {
    double angle = AngleOf(offsetY, offsetX);
    if (angle < start) angle += g_twoPi;
    return angle <= end;
  };
  // The right and left extremes sit at (±W, ∓K W / Sx) and the top and bottom at (∓K H / Sy, ±H),
  // passed to covers as (y, x) like AngleOf.
  const double slantW = Ratio(m.k * w, m.sx);
  const double slantH = Ratio(m.k * h, m.sy);
  if (covers(-slantW, w)) g_itemBounds.maxX = std::max(g_itemBounds.maxX, CeilToInt(e.cx + w));
  if (covers(slantW, -w)) g_itemBounds.minX = std::min(g_itemBounds.minX, TruncateToInt(e.cx - w));
  if (covers(h, -slantH)) g_itemBounds.maxY = std::max(g_itemBounds.maxY, CeilToInt(e.cy + h));
  if (covers(-h, slantH)) g_itemBounds.minY = std::min(g_itemBounds.minY, CeilToInt(e.cy - h));
}

int CEllipseArcItem::IntersectScanLine(int y) const {
  const Shape e = ShapeOf(*this);
  double roots[2];
  if (ScanLineRoots(e, y, roots) == 0) return 0;
  if (EnsureIntersectionCapacity(2) == 0) {
    ReportGlitch(kGlitchArcScanLine, kGlitchOutOfResults);
    return 0;
  }
  const double start = StartAngle();
  const double end = EndAngle();
  const double rise = y - e.cy;
  int count = 0;
  for (const double root : roots) {
    // A crossing is kept only if its angle lies within the sweep, with no slack; for a sweep
    // through angle 0, angles below the end move up a turn first.
    double angle = AngleOf(rise, root);
    if (start <= end) {
      if (angle < start || angle > end) continue;
    } else {
      if (angle < end) angle += g_twoPi;
      if (angle < start || angle > end + g_twoPi) continue;
    }
    const int x = RoundToInt(e.cx + root);
    if (count == 1 && g_intersectX[0] == x) continue;  // a tangent line crosses once
    g_intersectX[static_cast<std::size_t>(count++)] = x;
  }
  return count;
}

bool CEllipseArcItem::IsValid() const {
  // The exact centre is checked against the real-valued limits, the ends against the whole-unit
  // ones.
  return IsValidX(m_startX) && IsValidY(m_startY) && IsValidX(m_endX) && IsValidY(m_endY) &&
         IsValidXReal(m_centreX) && IsValidYReal(m_centreY) && IsValidSemiAxis(m_radiusA) &&
         IsValidSemiAxis(m_radiusB) && std::isfinite(m_rotation);
}

bool CEllipseArcItem::IsVerticalAt(int x, int y) const { return IsVertical(ShapeOf(*this), x, y); }

int CEllipseArcItem::GetDirectionAt(int x, int y, int sense) const {
  const Shape e = ShapeOf(*this);
  const Sums m = SumsOf(e, Components::kExact);
  double w = 0.0;
  double h = 0.0;
  ExtentsOf(e, m, w, h);
  const double slant = Ratio(m.k * h, m.sy);
  // Top and bottom are rounded from the exact centre, so DirectionAt matches x against whole
  // units.
  return DirectionAt(e, x, y, sense, RoundToInt(e.cx - slant), RoundToInt(e.cy + h),
                     RoundToInt(e.cx + slant), RoundToInt(e.cy - h), kGlitchArcDirection);
}

int CEllipseArcItem::Compare(const CDrawItem* other) const {
  if (other == nullptr || other->GetType() != kItemEllipseArc) return 0;
  double cx = 0.0;
  double cy = 0.0;
  double a = 0.0;
  double b = 0.0;
  other->GetCentreExact(cx, cy);
  other->GetRadii(a, b);
  if (a != m_radiusA || b != m_radiusB || cx != m_centreX || cy != m_centreY ||
      !NearlyEqual(other->GetRotation(), m_rotation)) {
    // Arcs on different ellipses are unrelated and give 0.
    return 0;
  }
  const double turn = g_twoPi;
  const double s1 = StartAngle();
  double e1 = EndAngle();
  // An end below its start moves up a turn, so each sweep is an increasing interval.
  if (e1 < s1) e1 += turn;
  double s2 = 0.0;
  double e2 = 0.0;
  AnglesOf(*other, s2, e2);
  if (e2 < s2) e2 += turn;

  // The sweeps may meet one turn apart: an arc through angle 0 and one just after it.
  bool overlap = false;
  for (const double shift : {-turn, 0.0, turn}) {
    if (s2 + shift <= e1 && s1 <= e2 + shift) overlap = true;
  }
  if (!overlap) return 0;
  // Results: 1 for the same sweep, 2 when the other lies within this one, 3 when this lies within
  // the other, -2 when both of the other's ends fall inside this sweep though it is not within it,
  // and -1 for any other overlap.
  if (NearlyEqual(s1, s2) && NearlyEqual(e1, e2)) return 1;
  if ((s2 >= s1 && e1 >= e2) || (s1 <= s2 + turn && e1 >= e2 + turn)) return 2;
  if ((s2 <= s1 && e1 <= e2) || (s2 <= s1 + turn && e2 >= e1 + turn)) return 3;
  if (s1 <= s2 && s2 <= e1 && s1 + turn <= e2 && e2 <= e1 + turn) return -2;
  if (s1 <= s2 + turn && e1 >= s2 + turn && s1 <= e2 && e1 >= e2) return -2;
  return -1;
}

void CEllipseArcItem::MoveEndTemporarily(int end, int x, int y) {
  // m_moved keeps the displaced ends so RestoreEnds can put them back; GeometryChanged runs only
  // when Move or Restore returns true.
  if (m_moved.Move(end, x, y, m_startX, m_startY, m_endX, m_endY)) GeometryChanged();
}

void CEllipseArcItem::RestoreEnds() {
  if (m_moved.Restore(m_startX, m_startY, m_endX, m_endY)) GeometryChanged();
}

void CEllipseArcItem::TrimOverlap(CDrawItem* other) {
  ArcOverlap o;
  if (!ReadArcOverlap(other, kGlitchArcTrimNotArc, AnglesOf, o)) return;
  // Both tests are taken before either end moves.
  const bool trimStart = InSweep(o.oe, o.s, o.e);
  const bool trimEnd = InSweep(o.os, o.s, o.e);
  // When o.oe lies in the sweep from o.s to o.e the start moves to (o.oex, o.oey); when o.os does,
  // the end moves to (o.osx, o.osy); both may apply.
  if (trimStart) MoveEndTemporarily(0, o.oex, o.oey);
  if (trimEnd) MoveEndTemporarily(1, o.osx, o.osy);
}

void CEllipseArcItem::MergeOverlap(CDrawItem* other) {
  ArcOverlap o;
  if (!ReadArcOverlap(other, kGlitchArcMerge, AnglesOf, o)) return;
  // Angles are compared modulo a full turn, so arcs that meet across angle 0 merge too.
  if (InSweep(o.oe, o.s, o.e)) {
    // o.oe in the sweep moves the start to (o.osx, o.osy); failing that, o.os in it moves the end
    // to (o.oex, o.oey); with neither, the glitch is reported and nothing moves.
    MoveEndTemporarily(0, o.osx, o.osy);
  } else if (InSweep(o.os, o.s, o.e)) {
    MoveEndTemporarily(1, o.oex, o.oey);
  } else {
    ReportGlitch(kGlitchArcMerge, 2);
  }
}

void CEllipseArcItem::CopyFrom(const CDrawItem* other) {
  CopyBaseAttributes(other);
  // As for the closed ellipse, only an item of the same type supplies geometry; base attributes
  // are copied regardless.
  if (other == nullptr || other->GetType() != GetType()) return;
  other->GetStart(m_startX, m_startY);
  other->GetEnd(m_endX, m_endY);
  other->GetCentreExact(m_centreX, m_centreY);
  other->GetRadii(m_radiusA, m_radiusB);
  m_rotation = other->GetRotation();
  m_penWidth = other->GetPenWidth();
}

void CEllipseArcItem::SetFromArc(const CDrawItem* arc) {
  if (arc == nullptr) return;
  // A new elliptic arc has no document yet, so these are plain stores.
  SetColour(arc->GetColour());
  SetObjectNumber(arc->GetObjectNumber());
  double radius = 0.0;
  // A circular arc becomes an unturned elliptic arc on its own circle, both radii equal, keeping
  // its start and end points.
  arc->GetCircle(m_centreX, m_centreY, radius);
  m_radiusA = std::fabs(radius);
  m_radiusB = m_radiusA;
  arc->GetStart(m_startX, m_startY);
  arc->GetEnd(m_endX, m_endY);
  m_rotation = 0.0;
  m_penWidth = arc->GetPenWidth();
  CopyState(*this, *arc);
}

DrawItemPtr CEllipseArcItem::CreatePiece(int index) const {
  return MakeSplitPiece(index, kItemEllipseArc,
                        OnEllipse(m_centreX, m_centreY, m_radiusA, m_radiusB, m_rotation));
}

void CEllipseArcItem::PublishProperties() const {
  PublishFieldIds({kFieldColourObject});
  g_valueColour = GetColour();
  g_valueObject = GetObjectNumber();
}

void CEllipseArcItem::PublishInformation() const {
  PublishFieldIds({kFieldEllipseCentre, kFieldRadii});
  // The exact centre and radii are rounded to whole units for the published integer fields.
  g_valueCentreX = RoundToInt(m_centreX);
  g_valueCentreY = RoundToInt(m_centreY);
  g_valueRadiusA = RoundToInt(m_radiusA);
  g_valueRadiusB = RoundToInt(m_radiusB);
}

// ======================================================================================
// CEllipseArcUndoState
// ======================================================================================

int CEllipseArcUndoState::Capture(const CDrawItem* item) {
  if (item == nullptr || item->GetType() != kItemEllipseArc) {
    LogAction(kLogUndoCapture, 1, kLogMinorFailure);
    LogNumber(item != nullptr ? item->GetType() : -1);
    // A failed capture clears m_valid, so a later Swap refuses.
    m_valid = 0;
    return 0;
  }
  // Records the whole geometry: exact centre, radii, both ends and rotation.
  item->GetCentreExact(m_centreX, m_centreY);
  item->GetRadii(m_radiusA, m_radiusB);
  item->GetStart(m_startX, m_startY);
  item->GetEnd(m_endX, m_endY);
  m_rotation = item->GetRotation();
  m_valid = 1;
  return 1;
}

int CEllipseArcUndoState::Swap(CDrawItem* item) {
  if (item == nullptr || item->GetType() != kItemEllipseArc) {
    LogAction(kLogUndoSwap, 1, kLogMinorFailure);
    LogNumber(item != nullptr ? item->GetType() : -1);
    return 0;
  }
  if (m_valid == 0) {
    LogAction(kLogUndoSwap, 2, kLogMinorFailure);
    return 0;
  }
  // Each field is exchanged, the item taking the stored value and the record the item's, so a
  // second Swap restores what the first replaced.
  double x = 0.0;
  double y = 0.0;
  item->GetCentreExact(x, y);
  item->SetCentreExact(m_centreX, m_centreY);
  m_centreX = x;
  m_centreY = y;

  item->GetRadii(x, y);
  item->SetRadii(m_radiusA, m_radiusB);
  m_radiusA = x;
  m_radiusB = y;

  int px = 0;
  int py = 0;
  item->GetStart(px, py);
  item->SetStart(m_startX, m_startY);
  m_startX = px;
  m_startY = py;

  item->GetEnd(px, py);
  item->SetEnd(m_endX, m_endY);
  m_endX = px;
  m_endY = py;

  const double rotation = item->GetRotation();
  item->SetRotation(m_rotation);
  m_rotation = rotation;
  return 1;
}
