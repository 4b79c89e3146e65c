// Which way a continuation leaves its junction: the direction of travel along the item it
// turns onto, worked out from the item it leaves and the side it turns to, and its tangent.
// A continuation made without them (kDirectionNotYet) gets them when first needed.
#include "document/fill/fill_detail.h"
#include "items/drawitem.h"
#include "items/transform.h"
#include "items/usedsegments.h"
#include "support/log.h"

namespace {

using fill_detail::kJunctionTolerance;

double DyOf(const CSlope& slope) {
  double dy = 0.0;
  double dx = 0.0;
  slope.Get(dy, dx);
  return dy;
}

// The direction of a continuation onto `b` that leaves from one of b's ends; -1 when the
// junction is not at an end after all. `downVertical`: b leaves straight down there, so the
// continuation's tangent becomes (-1, 0).
int DirectionFromEnd(const CDrawItem* b, int x, int y, bool& downVertical) {
  downVertical = false;
  const int end = b->GetEndAt(x, y, kJunctionTolerance);
  if (end != 0 && end != 1) return -1;
  int direction = 0;
  switch (b->GetType()) {
    case kItemLine: {
      int ox = 0;
      int oy = 0;
      if (end == 0) {
        b->GetEnd(ox, oy);
      } else {
        b->GetStart(ox, oy);
      }
      if (oy < y) {
        direction = kDirectionDown;
      } else if (oy > y) {
        direction = kDirectionUp;
      } else {
        direction = ox > x ? kDirectionRight : kDirectionLeft;
      }
      break;
    }
    case kItemBezier:
      direction = end == 0 ? kDirectionAlongCurve : kDirectionAgainstCurve;
      break;
    default:
      direction = end == 0 ? kDirectionCounterClockwise : kDirectionClockwise;
      break;
  }
  const int linear = b->GetType() == kItemLine ? direction : b->GetDirectionAt(x, y, direction);
  downVertical = b->IsVerticalAt(x, y) && linear == kDirectionDown;
  return direction;
}

}  // namespace

namespace fill_detail {

JunctionTurn TurnAtJunction(const CDrawItem* a, const CDrawItem* b, int d, int x, int y, int s,
                            bool regionInside) {
  JunctionTurn turn;
  // At a touching point the slopes are equal and cannot tell the sides apart.
  if (s == 2 && TouchTurn(a, b, d, x, y, regionInside, turn)) return turn;
  if (s != 0 && !a->IsClosed() && !b->IsClosed()) {
    turn.fromEnd = DirectionFromEnd(b, x, y, turn.downVertical);
    if (turn.fromEnd >= 0) return turn;
    turn.notAtEnd = true;
  }
  CSlope c;
  a->GetTangentAt(c, x, y);
  CSlope bt;
  b->GetTangentAt(bt, x, y);
  int e = d;
  if (a->GetType() != kItemLine) e = a->GetDirectionAt(x, y, e);
  if (bt.IsHorizontal()) {
    if (e == kDirectionUp) {
      e = kDirectionLeft;
    } else if (e == kDirectionDown) {
      e = kDirectionRight;
    }
  } else if (e == kDirectionLeft) {
    e = kDirectionDown;
  } else if (e == kDirectionRight) {
    e = kDirectionUp;
  } else if (e == kDirectionUp || e == kDirectionDown) {
    const bool cValid = c.GetState() >= 0;
    const double cdy = cValid ? DyOf(c) : 0.0;
    const double bdy = DyOf(bt);
    const bool up = bt.IsVerticalUp() != 0;
    const auto below = [&] { return cValid && (bt < c) != 0; };
    const bool reverse = (up && cdy < 0) || (!up && cdy > 0 && bdy > 0 && below()) ||
                         (!up && cdy <= 0 && (bdy > 0 || below()));
    if (reverse) e = ReverseDirectionCode(e);
  }
  turn.linear = e;
  turn.bVertical = b->IsVerticalAt(x, y);
  return turn;
}

int ContinuationDirection(const JunctionTurn& turn, const CDrawItem* b, int x, int y, int s, int k,
                          int side, CSlope& tangent) {
  if (turn.fromEnd >= 0) {
    if (turn.downVertical) tangent.Set(-1.0, 0.0);
    return turn.fromEnd;
  }
  if (turn.notAtEnd) {
    SetGlitchValue(b->GetType());
    ReportGlitch(kLogExpand, kGlitchJunctionNotAtEnd);
  }
  if (turn.touch) {
    const bool down = k == 0 ? turn.firstDown : !turn.firstDown;
    if (turn.bVertical && down) tangent.Set(-1.0, 0.0);
    return k == 0 ? turn.first : turn.second;
  }
  int e = turn.linear;
  if (side == 1) e = ReverseDirectionCode(e);
  if (s == 2 && k == 0) e = ReverseDirectionCode(e);
  if (turn.bVertical && e == kDirectionDown) tangent.Set(-1.0, 0.0);
  if (b->GetType() == kItemBezier) return b->GetCurveWayAt(x, y, e);
  if (b->GetType() != kItemLine) return b->GetTurnAt(x, y, e);
  return e;
}

void MakeReady(CPathNode& child) {
  if (child.GetDirection() != kDirectionNotYet) return;
  const CPathNode& parent = NodeAt(child.GetParent());
  CDrawItem* b = child.GetItem();
  int x = 0;
  int y = 0;
  child.GetPoint(x, y);
  const int side = child.GetSide();
  const JunctionTurn turn = TurnAtJunction(parent.GetItem(), b, parent.GetDirection(), x, y, 0);
  CSlope tangent;
  b->GetTangentAt(tangent, x, y);
  child.SetDirection(ContinuationDirection(turn, b, x, y, 0, side, side, tangent));
  child.SetTangent(tangent);
}

void MakeReady(int index) {
  Materialize(index);
  MakeReady(NodeAt(index));
}

}  // namespace fill_detail
