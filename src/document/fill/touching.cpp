// Where two items touch without crossing: a line tangent to a circle, two circles side by side,
// an ellipse in its box. The crossings of such a pair come back as one point with a touching
// flag, or, for two round items, as the same point twice; both are made one touching point
// here, so that every walk of a search sees the same crossings.
//
// An end of one item that stops within a junction of another, without a crossing there, meets
// it: a line drawn to a corner and rounded a unit short of it still closes the corner.
//
// At a touching point the slopes of the two items are equal, so they cannot tell which side of
// the walked item the other lies on. That is read from how each bends there: the item that
// bends more towards a side lies on that side of the other.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "document/fill/fill_detail.h"
#include "items/drawitem.h"
#include "items/usedsegments.h"
#include "support/constants.h"

namespace fill_detail {

int SettleTouchingCrossings(int* xs, int* ys, int* flags, int n) {
  int kept = 0;
  for (int k = 0; k < n; ++k) {
    // The points of a pair within a junction of one another are one place where the two meet:
    // an even number of them, a tangent (the pair touches); an odd number, a crossing.
    int same = 1;
    bool flagged = flags[k] != 0;
    for (int j = k + 1; j < n; ++j) {
      if (!IsNear(xs[k], ys[k], xs[j], ys[j])) continue;
      ++same;
      flagged = flagged || flags[j] != 0;
      xs[j] = xs[--n];
      ys[j] = ys[n];
      flags[j] = flags[n];
      --j;
    }
    xs[kept] = xs[k];
    ys[kept] = ys[k];
    flags[kept] = same % 2 == 0 ? 1 : (flagged ? 1 : 0);
    ++kept;
  }
  return kept;
}

int AddEndsMet(const CDrawItem* a, const CDrawItem* b, std::vector<int>& xs,
               std::vector<int>& ys, std::vector<int>& flags) {
  const auto meets = [&](const CDrawItem* item, const CDrawItem* other, bool start) {
    const int type = item->GetType();
    if (type != kItemLine && type != kItemArc && type != kItemEllipseArc && type != kItemBezier)
      return;
    int x = 0;
    int y = 0;
    if (start) {
      item->GetStart(x, y);
    } else {
      item->GetEnd(x, y);
    }
    for (std::size_t k = 0; k < xs.size(); ++k) {
      if (IsNear(x, y, xs[k], ys[k])) return;
    }
    if (other->GetDistanceTo(x, y) <= kJunctionTolerance) {
      xs.push_back(x);
      ys.push_back(y);
      flags.push_back(0);
    }
  };
  for (const bool start : {true, false}) {
    meets(b, a, start);
    meets(a, b, start);
  }
  return static_cast<int>(xs.size());
}

int UTurnSide(const CDrawItem* a, int d, const CDrawItem* b, int x, int y) {
  if (a->GetType() != kItemLine || b->GetType() != kItemLine) return 0;
  const int end = b->GetEndAt(x, y, kJunctionTolerance);
  if (end != 0 && end != 1) return 0;
  int ax0 = 0, ay0 = 0, ax1 = 0, ay1 = 0;
  a->GetStart(ax0, ay0);
  a->GetEnd(ax1, ay1);
  double tx = static_cast<double>(ax1) - ax0;
  double ty = static_cast<double>(ay1) - ay0;
  const bool back = (d == kDirectionUp && ty < 0.0) || (d == kDirectionDown && ty > 0.0) ||
                    (d == kDirectionLeft && tx > 0.0) || (d == kDirectionRight && tx < 0.0);
  if (back) {
    tx = -tx;
    ty = -ty;
  }
  const double length = std::hypot(tx, ty);
  if (!(length > 0.0)) return 0;
  tx /= length;
  ty /= length;
  // b's way from its end at (x, y) to its other end.
  int bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
  b->GetStart(bx0, by0);
  b->GetEnd(bx1, by1);
  const double fromX = end == 0 ? bx0 : bx1;
  const double fromY = end == 0 ? by0 : by1;
  const double toX = end == 0 ? bx1 : bx0;
  const double toY = end == 0 ? by1 : by0;
  const double ux = toX - fromX;
  const double uy = toY - fromY;
  // Back against the walk, and beside a all along: its two ends as far off a's line.
  if (!(tx * ux + ty * uy < 0.0)) return 0;
  const auto off = [&](double px, double py) { return tx * (py - ay0) - ty * (px - ax0); };
  const double near = off(fromX, fromY);
  const double far = off(toX, toY);
  constexpr double kBeside = kJunctionTolerance;
  if (std::abs(near) > kBeside || std::abs(far) > kBeside) return 0;
  const double side = near + far;
  if (side == 0.0) return 0;
  return side > 0.0 ? 1 : -1;
}

double OrderingTravel(const CDrawItem* a, int d, const CDrawItem* b, int x, int y, int s,
                      double travel) {
  if (s != -1 || UTurnSide(a, d, b, x, y) != -1) return travel;
  return std::max(0.0, travel - (kJunctionTolerance + 1.0));
}

namespace {

// The way of travel along an item at a point, as a unit vector, and how it bends there: the
// curvature, positive towards the left of that way.
struct Travel {
  double tx = 0.0;
  double ty = 0.0;
  double bend = 0.0;
};

bool Normalise(Travel& t) {
  const double length = std::hypot(t.tx, t.ty);
  if (!(length > 0.0) || !std::isfinite(length)) return false;
  t.tx /= length;
  t.ty /= length;
  return std::isfinite(t.bend);
}

// Along a circle of centre (cx, cy) counter-clockwise.
Travel RoundTravel(double cx, double cy, double radius, int x, int y) {
  Travel t;
  t.tx = -(y - cy);
  t.ty = x - cx;
  t.bend = radius > 0.0 ? 1.0 / radius : 0.0;
  return t;
}

// Along an ellipse of centre (cx, cy), semi-axes a and b turned by `rotation`,
// counter-clockwise.
Travel EllipseTravel(double cx, double cy, double a, double b, double rotation, int x, int y) {
  const double c = std::cos(rotation);
  const double s = std::sin(rotation);
  const double u = (x - cx) * c + (y - cy) * s;
  const double v = -(x - cx) * s + (y - cy) * c;
  const double t = std::atan2(v / b, u / a);
  const double du = -a * std::sin(t);
  const double dv = b * std::cos(t);
  Travel travel;
  travel.tx = du * c - dv * s;
  travel.ty = du * s + dv * c;
  const double speed = std::hypot(du, dv);
  travel.bend = a * b / (speed * speed * speed);
  return travel;
}

// The item's own way at (x, y): a line from its start to its end, a round item counter-
// clockwise, a curve along itself. False where it has none there.
bool OwnTravel(const CDrawItem* item, int x, int y, Travel& t) {
  switch (item->GetType()) {
    case kItemLine: {
      int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      item->GetStart(x0, y0);
      item->GetEnd(x1, y1);
      t.tx = static_cast<double>(x1) - x0;
      t.ty = static_cast<double>(y1) - y0;
      t.bend = 0.0;
      break;
    }
    case kItemCircle: {
      int cx = 0, cy = 0;
      item->GetCentre(cx, cy);
      t = RoundTravel(cx, cy, item->GetRadius(), x, y);
      break;
    }
    case kItemArc: {
      double cx = 0.0, cy = 0.0, radius = 0.0;
      item->GetCircle(cx, cy, radius);
      t = RoundTravel(cx, cy, radius, x, y);
      break;
    }
    case kItemEllipse: {
      int cx = 0, cy = 0, a = 0, b = 0;
      item->GetCentre(cx, cy);
      item->GetSemiAxes(a, b);
      if (a <= 0 || b <= 0) return false;
      t = EllipseTravel(cx, cy, a, b, item->GetRotation(), x, y);
      break;
    }
    case kItemEllipseArc: {
      double cx = 0.0, cy = 0.0, a = 0.0, b = 0.0;
      item->GetCentreExact(cx, cy);
      item->GetRadii(a, b);
      if (!(a > 0.0 && b > 0.0)) return false;
      t = EllipseTravel(cx, cy, a, b, item->GetRotation(), x, y);
      break;
    }
    case kItemBezier: {
      const double p = item->GetParameterAt(x, y);
      if (!(p >= 0.0 && p <= 1.0)) return false;
      int sx = 0, sy = 0, ex = 0, ey = 0;
      double c1x = 0.0, c1y = 0.0, c2x = 0.0, c2y = 0.0;
      item->GetStart(sx, sy);
      item->GetEnd(ex, ey);
      item->GetControlPoint(0, c1x, c1y);
      item->GetControlPoint(1, c2x, c2y);
      const double q = 1.0 - p;
      const auto first = [&](double a, double b, double c, double d) {
        return 3.0 * (q * q * (b - a) + 2.0 * p * q * (c - b) + p * p * (d - c));
      };
      const auto second = [&](double a, double b, double c, double d) {
        return 6.0 * (q * (c - 2.0 * b + a) + p * (d - 2.0 * c + b));
      };
      t.tx = first(sx, c1x, c2x, ex);
      t.ty = first(sy, c1y, c2y, ey);
      const double ddx = second(sx, c1x, c2x, ex);
      const double ddy = second(sy, c1y, c2y, ey);
      const double speed = std::hypot(t.tx, t.ty);
      if (!(speed > 0.0)) return false;
      t.bend = (t.tx * ddy - t.ty * ddx) / (speed * speed * speed);
      break;
    }
    default:
      return false;
  }
  return Normalise(t);
}

// Whether direction code d runs the item's own way (see OwnTravel), told at (x, y) for the
// straight codes.
bool RunsOwnWay(const Travel& own, int d) {
  switch (d) {
    case kDirectionUp:
      return own.ty > 0.0;
    case kDirectionDown:
      return own.ty < 0.0;
    case kDirectionLeft:
      return own.tx < 0.0;
    case kDirectionRight:
      return own.tx > 0.0;
    case kDirectionClockwise:
    case kDirectionAgainstCurve:
      return false;
    default:
      return true;
  }
}

// The direction code of travel along b the way t runs (t one way or the other along b).
int CodeAlong(const CDrawItem* b, const Travel& own, double tx, double ty) {
  const bool ownWay = own.tx * tx + own.ty * ty > 0.0;
  switch (b->GetType()) {
    case kItemLine:
      // A line runs up or down, or left or right when it lies level.
      if (ty != 0.0 && std::abs(ty) * 1e12 > std::abs(tx))
        return ty > 0.0 ? kDirectionUp : kDirectionDown;
      return tx > 0.0 ? kDirectionRight : kDirectionLeft;
    case kItemBezier:
      return ownWay ? kDirectionAlongCurve : kDirectionAgainstCurve;
    default:
      return ownWay ? kDirectionCounterClockwise : kDirectionClockwise;
  }
}

}  // namespace

int CompareBends(const CDrawItem* f, int fd, const CDrawItem* r, int rd, int x, int y) {
  Travel first;
  Travel second;
  if (!OwnTravel(f, x, y, first) || !OwnTravel(r, x, y, second)) return 0;
  for (auto [t, d] : {std::pair<Travel*, int>{&first, fd}, std::pair<Travel*, int>{&second, rd}}) {
    if (RunsOwnWay(*t, d)) continue;
    t->tx = -t->tx;
    t->ty = -t->ty;
    t->bend = -t->bend;
  }
  // Ways that part are not one way on.
  if (!(first.tx * second.tx + first.ty * second.ty > 0.0)) return 0;
  const double scale = std::max(std::abs(first.bend), std::abs(second.bend));
  if (!(std::abs(second.bend - first.bend) > 1e-9 * scale + 1e-15)) return 0;
  return second.bend > first.bend ? 1 : -1;
}

double StartBearing(const CDrawItem* item, int d, int x, int y) {
  constexpr double kNoWay = 10.0;
  Travel t;
  if (!OwnTravel(item, x, y, t)) return kNoWay;
  if (!RunsOwnWay(t, d)) {
    t.tx = -t.tx;
    t.ty = -t.ty;
    t.bend = -t.bend;
  }
  // The chord of the next few units: past a junction of the start, where the items meeting
  // there part.
  constexpr double kAhead = 4.0 * kJunctionTolerance;
  const double half = kAhead / 2.0 * t.bend;
  const double wx = t.tx - half * t.ty;
  const double wy = t.ty + half * t.tx;
  if (!(std::isfinite(wx) && std::isfinite(wy)) || (wx == 0.0 && wy == 0.0)) return kNoWay;
  const double angle = std::atan2(wy, wx);
  return angle <= 0.0 ? -angle : g_twoPi - angle;
}

int TangentEndSide(const CDrawItem* a, int d, const CDrawItem* b, int x, int y) {
  const int end = b->GetEndAt(x, y, kJunctionTolerance);
  if (end != 0 && end != 1) return 0;
  Travel along;
  Travel leaving;
  if (!OwnTravel(a, x, y, along) || !OwnTravel(b, x, y, leaving)) return 0;
  if (!RunsOwnWay(along, d)) {
    along.tx = -along.tx;
    along.ty = -along.ty;
    along.bend = -along.bend;
  }
  // From its end b leaves against its own way.
  if (end == 1) {
    leaving.tx = -leaving.tx;
    leaving.ty = -leaving.ty;
    leaving.bend = -leaving.bend;
  }
  // Only where b leaves along the walk's way or straight back against it: elsewhere the angle
  // between them tells.
  constexpr double kTangent = 1e-6;
  const double ahead = along.tx * leaving.tx + along.ty * leaving.ty;
  if (!(ahead != 0.0) || !(std::abs(along.tx * leaving.ty - along.ty * leaving.tx) < kTangent)) {
    return 0;
  }
  if (ahead < 0.0) {
    // Back beside the way the walk came: b lies to the left where it bends more to its own
    // right than a does, both measured leaving the junction.
    const double behind = -along.bend;
    const double scale = std::max(std::abs(leaving.bend), std::abs(behind));
    if (!(std::abs(leaving.bend - behind) > 1e-9 * scale + 1e-15)) return 0;
    return leaving.bend < behind ? 1 : -1;
  }
  const double scale = std::max(std::abs(leaving.bend), std::abs(along.bend));
  if (!(std::abs(leaving.bend - along.bend) > 1e-9 * scale + 1e-15)) return 0;
  return leaving.bend > along.bend ? 1 : -1;
}

bool LeavesStraightBack(const CDrawItem* a, int d, const CDrawItem* b, int bd, int x, int y) {
  if (b == nullptr || b->GetType() == kItemLine) return false;
  Travel along;
  Travel leaving;
  if (!OwnTravel(a, x, y, along) || !OwnTravel(b, x, y, leaving)) return false;
  const double ax = RunsOwnWay(along, d) ? along.tx : -along.tx;
  const double ay = RunsOwnWay(along, d) ? along.ty : -along.ty;
  const double bx = RunsOwnWay(leaving, bd) ? leaving.tx : -leaving.tx;
  const double by = RunsOwnWay(leaving, bd) ? leaving.ty : -leaving.ty;
  constexpr double kTangent = 1e-6;
  return ax * bx + ay * by < 0.0 && std::abs(ax * by - ay * bx) < kTangent;
}

bool PassesTouchingPoint(const CDrawItem* a, const CDrawItem* b, int x, int y) {
  Travel along;
  Travel other;
  if (!OwnTravel(a, x, y, along) || !OwnTravel(b, x, y, other)) return true;
  // Measured along a's own way, counter-clockwise, where it bends towards its inside.
  double bend = other.bend;
  if (other.tx * along.tx + other.ty * along.ty < 0.0) bend = -bend;
  const double scale = std::max(std::abs(bend), std::abs(along.bend));
  if (!(std::abs(bend - along.bend) > 1e-9 * scale + 1e-15)) return true;
  return !(bend > along.bend);
}

bool TouchTurn(const CDrawItem* a, const CDrawItem* b, int d, int x, int y, bool regionInside,
               JunctionTurn& turn) {
  Travel along;
  Travel other;
  if (!OwnTravel(a, x, y, along) || !OwnTravel(b, x, y, other)) return false;
  if (!RunsOwnWay(along, d)) {
    along.tx = -along.tx;
    along.ty = -along.ty;
    along.bend = -along.bend;
  }
  // b's own way may run either way; measured the way a is walked.
  double bend = other.bend;
  if (other.tx * along.tx + other.ty * along.ty < 0.0) bend = -bend;
  // Bends too alike to tell apart (the same circle, or nearly): no side to read.
  const double scale = std::max(std::abs(bend), std::abs(along.bend));
  if (!(std::abs(bend - along.bend) > 1e-9 * scale + 1e-15)) return false;
  const bool bLeft = bend > along.bend;
  // The region lies left of an open item's walk, and outside a closed one (which bends
  // towards its inside), or inside one that holds the fill point.
  const bool regionLeft =
      a->IsClosed() ? (regionInside ? along.bend > 0.0 : along.bend < 0.0) : true;
  turn.touch = true;
  turn.touchSide = bLeft == regionLeft ? 0 : 1;
  const int forward = CodeAlong(b, other, along.tx, along.ty);
  const int back = CodeAlong(b, other, -along.tx, -along.ty);
  // On the region's side the outline turns straight back along b, round the corner between
  // the two; on the far side b is left for the walked item's own way on, and tried after it
  // going on the same way.
  turn.first = turn.touchSide == 0 ? back : forward;
  turn.second = turn.touchSide == 0 ? forward : back;
  // The way down, for the tangent of a way that leaves straight down.
  turn.firstDown = turn.touchSide == 0 ? along.ty > 0.0 : along.ty < 0.0;
  turn.bVertical = b->IsVerticalAt(x, y);
  return true;
}

}  // namespace fill_detail
