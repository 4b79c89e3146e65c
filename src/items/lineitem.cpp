/*
 * Implements the straight line item, stored as a start and an end point in drawing coordinates
 * plus a line style and a pen width. Geometry queries such as parameter, tangent, projection,
 * distances, scan-line and segment crossings, and comparison with another line work directly on
 * those four integers, and rounded results go through Sum or Add so they saturate at the int
 * range. Document edits go through UpdatePoint or UpdateField with an undo kind, while
 * MoveEndTemporarily and RestoreEnds change ends through m_moved without undo. Several results are
 * handed back in shared globals: crossings in g_intersectX/g_intersectY, the box in g_itemBounds,
 * and panel values in the g_value fields.
 */
#include "items/lineitem.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "items/geometry.h"
#include "items/intersect.h"
#include "items/transform.h"
#include "items/valuefields.h"
#include "items/viewmapping.h"
#include "platform/drawcontext.h"
#include "support/log.h"
#include "support/numbers.h"
#include "support/printer.h"
#include "support/screen.h"
#include "support/sysinfo.h"
#include "support/uiutil.h"

namespace {

// Codes handed to ReportGlitch, one for each place below that meets an argument it does not
// expect; where there is an offending value, SetGlitchValue records it first.
constexpr int kGlitchMergeNotLine = 1882;
constexpr int kGlitchTravelDirection = 1883;
constexpr int kGlitchScanLineCapacity = 1885;
constexpr int kGlitchEndReachedDirection = 1886;
constexpr int kGlitchSetHandle = 1890;
constexpr int kGlitchEndDirection = 1891;
constexpr int kGlitchHandleX = 1892;
constexpr int kGlitchHandleY = 1893;

// Crossings this close to an end of the line are taken to be that end (old drawings).
constexpr double kSegmentSnapDistance = 400.0;

// Rounds b, adds in 64 bits and clamps, so a result past the int range saturates instead of
// wrapping.
int Sum(int a, double b) { return ClampInt64ToInt(static_cast<std::int64_t>(a) + RoundToInt(b)); }

// The integer form of Sum, used by MoveBy so a shift beyond the int range stops at its limit.
int Add(int a, int b) { return ClampInt64ToInt(static_cast<std::int64_t>(a) + b); }

}  // namespace

// All fields start at zero, so a new line has coinciding ends and IsValid rejects it until its
// ends are set.
CLineItem::CLineItem() : CDrawItem(kItemLine) {}

CSlope& CLineItem::GetTangentAt(CSlope& out, int, int y) const {
  // At the end of a vertical line the slope points back into the line.
  if (m_startX == m_endX && y == m_endY) {
    out.Set(static_cast<double>(m_startY) - m_endY, 0.0);
  } else {
    // Rise first, run second, pointing from start to end; a line has one slope everywhere, so x is
    // not needed.
    out.Set(static_cast<double>(m_endY) - m_startY, static_cast<double>(m_endX) - m_startX);
  }
  return out;
}

double CLineItem::GetParameterAt(int x, int y) const {
  if (x == m_startX && y == m_startY) return 0.0;
  if (x == m_endX && y == m_endY) return 1.0;
  // Coinciding ends give no parameter; -1 lies outside the 0 to 1 range of the segment.
  if (m_startX == m_endX && m_startY == m_endY) return -1.0;
  // Along the axis the line runs further on: a steep line's few units of x would give its
  // points parameters of 0 and 1 only, and Break would cut it at its ends.
  const double dx = static_cast<double>(m_endX) - m_startX;
  const double dy = static_cast<double>(m_endY) - m_startY;
  // Start (0,0), end (100,20): x runs further, so (50,10) gives 50 / 100 = 0.5. Points beyond an
  // end give values below 0 or above 1; nothing is clamped.
  if (std::abs(dx) >= std::abs(dy)) return (static_cast<double>(x) - m_startX) / dx;
  return (static_cast<double>(y) - m_startY) / dy;
}

int CLineItem::GetEndAt(int x, int y, std::int16_t tolerance) const {
  return EndAtShared(x, y, tolerance, m_startX, m_startY, m_endX, m_endY);
}

void CLineItem::MergeOverlap(CDrawItem* other) {
  // Only another line can be merged; anything else is reported with its type, or -1 for null.
  if (other == nullptr || other->GetType() != kItemLine) {
    SetGlitchValue(other != nullptr ? other->GetType() : -1);
    ReportGlitch(kGlitchMergeNotLine, 1);
    return;
  }
  int ox[2] = {0, 0};
  int oy[2] = {0, 0};
  other->GetStart(ox[0], oy[0]);
  other->GetEnd(ox[1], oy[1]);
  const int mx[2] = {m_startX, m_endX};
  const int my[2] = {m_startY, m_endY};
  // The farthest pair of ends, an earlier pair keeping its place on a tie.
  int mine = 0;
  int theirs = 0;
  double farthest = -1.0;
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) {
      const double d =
          Hypot(static_cast<double>(ox[j]) - mx[i], static_cast<double>(oy[j]) - my[i]);
      if (d > farthest) {
        farthest = d;
        mine = i;
        theirs = j;
      }
    }
  }
  // This line keeps end `mine` and moves its other end onto their far end, so it covers both.
  // Example: this (0,0)-(10,0), other (5,0)-(20,0); the farthest pair is mine 0, theirs 1 at
  // distance 20, so end 1 moves to (20,0). RestoreEnds can put it back.
  MoveEndTemporarily(1 - mine, ox[theirs], oy[theirs]);
}

void CLineItem::CopyFrom(const CDrawItem* other) {
  // Base attributes are copied from any item; ends, style and pen width only from another line.
  CopyBaseAttributes(other);
  if (other == nullptr || other->GetType() != kItemLine) return;
  other->GetStart(m_startX, m_startY);
  other->GetEnd(m_endX, m_endY);
  m_lineStyle = other->GetLineStyle();
  m_penWidth = other->GetPenWidth();
  GeometryChanged();
}

DrawItemPtr CLineItem::CreatePiece(int index) const {
  // The piece takes this line's style; MakeSplitPiece does the rest.
  return MakeSplitPiece(index, kItemLine,
                        [this](CDrawItem& piece) { piece.SetLineStyle(m_lineStyle); });
}

double CLineItem::GetTravel(int toX, int toY, int fromX, int fromY, int direction) const {
  // On a line that is nearly level, points of the same (rounded) height lie ahead or behind
  // as the line runs, not both: the way up or down the line runs in x decides.
  const auto runsTowards = [&](bool up) {
    const std::int64_t rise = std::int64_t{m_endY} - m_startY;
    if (rise == 0) return true;
    // Going up, the line is followed from its lower end to its upper end, so run is its x change
    // in that sense. Example: (0,0)-(100,2) going up gives run 100; a target at the same height
    // with dx +3 is ahead, with dx -3 behind. A vertical line or a target straight above counts as
    // ahead.
    const std::int64_t run = (rise > 0) == up ? std::int64_t{m_endX} - m_startX
                                              : std::int64_t{m_startX} - m_endX;
    const std::int64_t dx = std::int64_t{toX} - fromX;
    return run == 0 || dx == 0 || (run > 0) == (dx > 0);
  };
  bool ahead = false;
  switch (direction) {
    case kDirectionUp:
      // Up means increasing y, the same sense as GetEndDirection uses.
      ahead = toY > fromY || (toY == fromY && runsTowards(true));
      break;
    case kDirectionDown:
      ahead = toY < fromY || (toY == fromY && runsTowards(false));
      break;
    case kDirectionLeft:
      // A target at the same x counts as ahead for both left and right.
      ahead = toX <= fromX;
      break;
    case kDirectionRight:
      ahead = toX >= fromX;
      break;
    default:
      SetGlitchValue(direction);
      ReportGlitch(kGlitchTravelDirection, 1);
      return -1.0;
  }
  if (!ahead) return -1.0;
  // The straight distance between the points; -1 above marks a target behind.
  return Hypot(static_cast<double>(toX) - fromX, static_cast<double>(toY) - fromY);
}

double CLineItem::GetPickDistance(const CViewMapping*) const {
  // Measured from g_cursorPoint to the ends as stored; the mapping is not used.
  return DistanceToSegment(g_cursorPoint.x, g_cursorPoint.y, m_startX, m_startY, m_endX, m_endY);
}

double CLineItem::GetDistanceTo(int x, int y) const {
  return DistanceToSegment(x, y, m_startX, m_startY, m_endX, m_endY);
}

void CLineItem::Draw(zeph::CDrawContext* dc, const CViewMapping* mapping, int colourMode,
                     int thin) const {
  if (dc == nullptr || mapping == nullptr) return;
  const bool printing = dc->IsPrinting();
  // Printer scaling of the pen width applies only to a print that is not in thin mode.
  const int printerFactors = (printing && thin == 0) ? 1 : 0;
  // A printer without colour prints every item in black, highlighted or not.
  if (printing && IsColourPrinter(dc, 1) == 0) colourMode = static_cast<int>(g_colourTable[0]);
  const auto colour = static_cast<zeph::ColourRef>(ResolveDrawColour(colourMode, GetColour()));
  // XOR drawing switches the raster op and keeps the old one for the end; other modes only read
  // it.
  const zeph::RasterOp oldOp =
      colourMode == kDrawXor ? dc->SetRasterOp(zeph::RasterOp::kXor) : dc->GetRasterOp();

  zeph::DcPen pen;
  pen.style = g_osClass != 0 ? zeph::PenStyle::kGeometricFlat : zeph::PenStyle::kSolid;
  pen.width = GetDevicePenWidth(m_penWidth, printerFactors);
  pen.colour = colour;

  // The mapping is given the context only while printing; on screen it gets null.
  const zeph::CDrawContext* printer = printing ? dc : nullptr;
  const int x1 = mapping->DrawingToDeviceX(m_startX, printer);
  const int y1 = mapping->DrawingToDeviceY(m_startY, printer);
  const int x2 = mapping->DrawingToDeviceX(m_endX, printer);
  const int y2 = mapping->DrawingToDeviceY(m_endY, printer);
  // A drawn line leaves out its last pixel, and a one-pixel line draws nothing: the end pixel
  // is set after it. An unbroken line (the usual case) goes to the context in one call.
  if (m_lineStyle == kLineStyleUnbroken) {
    dc->DrawLineWithEnd(pen, x1, y1, x2, y2);
  } else {
    const zeph::DcPen oldPen = dc->SelectPen(pen);
    DrawStyledLine(*dc, x1, y1, x2, y2, m_lineStyle);
    if (x1 == x2 && y1 == y2) dc->SetPixel(x2, y2, colour);
    dc->SelectPen(oldPen);
  }
  if (colourMode == kDrawXor) dc->SetRasterOp(oldOp);
}

void CLineItem::ProjectPoint(int& x, int& y) const {
  const double dx = static_cast<double>(m_endX) - m_startX;
  const double dy = static_cast<double>(m_endY) - m_startY;
  // Coinciding ends give no direction, so the point stays as it is.
  if (dx == 0.0 && dy == 0.0) return;
  const double n = dx * dx + dy * dy;
  const double px = static_cast<double>(x) - m_startX;
  const double py = static_cast<double>(y) - m_startY;
  // Foot of the perpendicular on the unbounded line: start plus t times (dx, dy) with t = (px dx +
  // py dy) / n. Example: line (0,0)-(10,0), point (3,7): n = 100, x = 300 / 100 = 3, y = 0, giving
  // (3,0).
  x = Sum(m_startX, (px * dx * dx + py * dx * dy) / n);
  y = Sum(m_startY, (py * dy * dy + px * dx * dy) / n);
}

void CLineItem::GetStart(int& x, int& y) const {
  x = m_startX;
  y = m_startY;
}

void CLineItem::GetEnd(int& x, int& y) const {
  x = m_endX;
  y = m_endY;
}

void CLineItem::GetRightmostPoint(int& x, int& y) const {
  RightmostOfEnds(m_startX, m_startY, m_endX, m_endY, x, y);
}

void CLineItem::CalcBoundingBox(const CViewMapping*) const {
  // Written to the shared g_itemBounds; only the ends count, not the pen width.
  g_itemBounds.minX = std::min(m_startX, m_endX);
  g_itemBounds.minY = std::min(m_startY, m_endY);
  g_itemBounds.maxX = std::max(m_startX, m_endX);
  g_itemBounds.maxY = std::max(m_startY, m_endY);
}

int CLineItem::GetDirectionCode(int ax, int ay, int bx, int by) const {
  // A higher a gives down and a lower one up; at equal heights equal points give left.
  if (ay != by) return ay >= by ? kDirectionDown : kDirectionUp;
  return ax < bx ? kDirectionRight : kDirectionLeft;
}

int CLineItem::IntersectScanLine(int y) const {
  // An end exactly on the scan line counts as crossing it.
  if ((y < m_startY && y < m_endY) || (y > m_startY && y > m_endY)) return 0;
  if (!EnsureIntersectionCapacity(1)) {
    ReportGlitch(kGlitchScanLineCapacity, 8990);
    return 0;
  }
  // A horizontal line lying on the scan line reports its start x as its one crossing.
  if (m_startY == m_endY) {
    g_intersectX[0] = m_startX;
  } else {
    // Linear interpolation along y. Example: (0,0)-(10,20) at y = 10 gives 0 + 10 * 10 / 20 = 5.
    g_intersectX[0] = Sum(m_startX, (static_cast<double>(y) - m_startY) *
                                        (static_cast<double>(m_endX) - m_startX) /
                                        (static_cast<double>(m_endY) - m_startY));
  }
  return 1;
}

int CLineItem::IntersectSegment(int x1, int y1, int x2, int y2) const {
  if (!EnsureIntersectionCapacity(1)) return 0;
  const double dx = static_cast<double>(m_endX) - m_startX;
  const double dy = static_cast<double>(m_endY) - m_startY;
  const double ex = static_cast<double>(x2) - x1;
  const double ey = static_cast<double>(y2) - y1;
  const double det = ex * dy - dx * ey;
  // A zero determinant means the two lines are parallel or coincide, so no single crossing exists.
  if (det == 0.0) return 0;
  const double c1 = static_cast<double>(y1) * ex - static_cast<double>(x1) * ey;
  const double c2 = static_cast<double>(m_startY) * dx - static_cast<double>(m_startX) * dy;
  double px = (c1 * dx - c2 * ex) / det;
  double py = (c1 * dy - c2 * ey) / det;
  if (!std::isfinite(px) || !std::isfinite(py)) return 0;
  // The crossing is tested against this line's ends only; (x1,y1) and (x2,y2) just fix the other
  // line. The tolerance, taken on a dot product with (dx, dy), is about half a unit: for dx = 100,
  // dy = 0 it is 50, so px may lie 0.5 before the start.
  const double tolerance = (std::abs(dx) + std::abs(dy)) / 2;
  if ((px - m_startX) * dx + (py - m_startY) * dy < -tolerance) return 0;
  if ((px - m_endX) * dx + (py - m_endY) * dy > tolerance) return 0;
  // The start is tried first, so a crossing within reach of both ends goes to the start.
  if (Hypot(px - m_startX, py - m_startY) < kSegmentSnapDistance) {
    px = m_startX;
    py = m_startY;
  } else if (Hypot(px - m_endX, py - m_endY) < kSegmentSnapDistance) {
    px = m_endX;
    py = m_endY;
  }
  g_intersectX[0] = RoundToInt(px);
  g_intersectY[0] = RoundToInt(py);
  return 1;
}

bool CLineItem::IsEndReachedGoing(int x, int y, int direction) const {
  const int end = GetEndAt(x, y, 0);
  // Only a point at one of the two ends can have reached an end.
  if (end != 0 && end != 1) return false;
  const int otherX = end == 0 ? m_endX : m_startX;
  const int otherY = end == 0 ? m_endY : m_startY;
  // A line has no rotational senses: this reports the base glitch and falls through below.
  if (direction == kDirectionClockwise || direction == kDirectionCounterClockwise) {
    direction = GetDirectionAt(x, y, direction);
  }
  switch (direction) {
    case kDirectionUp:
      // Example: (0,0)-(0,10) at end (0,10) going up: 10 >= 0, so the line ends there.
      return y >= otherY;
    case kDirectionDown:
      return otherY >= y;
    case kDirectionLeft:
      return otherX >= x;
    case kDirectionRight:
      return x >= otherX;
    default:
      SetGlitchValue(direction);
      ReportGlitch(kGlitchEndReachedDirection, 1);
      return false;
  }
}

bool CLineItem::IsValid() const {
  if (!IsValidX(m_startX) || !IsValidX(m_endX)) return false;
  if (!IsValidY(m_startY) || !IsValidY(m_endY)) return false;
  // Coinciding ends make a line invalid; the pen width is not tested here.
  if (m_startX == m_endX && m_startY == m_endY) return false;
  return m_lineStyle >= kLineStyleUnbroken && m_lineStyle <= kLineStyleCloseDots;
}

void CLineItem::MoveBy(int dx, int dy) {
  // BeginMove may refuse the move, and then nothing changes.
  if (!BeginMove(dx, dy)) return;
  m_startX = Add(m_startX, dx);
  m_startY = Add(m_startY, dy);
  m_endX = Add(m_endX, dx);
  m_endY = Add(m_endY, dy);
  GeometryChanged();
}

int CLineItem::Compare(const CDrawItem* other) const {
  if (other == nullptr || other->GetType() != kItemLine) return 0;
  int ax = 0;
  int ay = 0;
  int bx = 0;
  int by = 0;
  other->GetStart(ax, ay);
  other->GetEnd(bx, by);
  const bool same = ax == m_startX && ay == m_startY && bx == m_endX && by == m_endY;
  const bool reversed = ax == m_endX && ay == m_endY && bx == m_startX && by == m_startY;
  // 1 means the same segment in either order.
  if (same || reversed) return 1;
  const std::int64_t dx = static_cast<std::int64_t>(m_endX) - m_startX;
  const std::int64_t dy = static_cast<std::int64_t>(m_endY) - m_startY;
  // Coordinates inside the limits keep these differences well inside the int range.
  const auto diff = [](int a, int b) { return ClampInt64ToInt(static_cast<std::int64_t>(a) - b); };
  const int idx = ClampInt64ToInt(dx);
  const int idy = ClampInt64ToInt(dy);
  // These ask whether dx / (ax - sx) equals dy / (ay - sy), that is whether each of the other's
  // ends lies on this line's extension.
  if (!IsSameRatio(idx, diff(ay, m_startY), idy, diff(ax, m_startX))) return 0;
  if (!IsSameRatio(idx, diff(by, m_startY), idy, diff(bx, m_startX))) return 0;

  // Overlap is judged along y only when x is exactly constant, otherwise along x.
  const bool vertical = m_startX == m_endX;
  const int lo = vertical ? std::min(m_startY, m_endY) : std::min(m_startX, m_endX);
  const int hi = vertical ? std::max(m_startY, m_endY) : std::max(m_startX, m_endX);
  const int a = vertical ? ay : ax;
  const int b = vertical ? by : bx;
  // Results: 2 the other lies inside this line, 3 it covers this line, -1 partial overlap, 0 apart
  // or only touching. Example with this (0,0)-(10,0): (2,0)-(5,0) gives 2, (-5,0)-(20,0) gives 3,
  // (5,0)-(20,0) gives -1, (10,0)-(15,0) gives 0.
  if (a < hi) {
    if (lo < a) return (lo <= b && b <= hi) ? 2 : -1;
    if (b <= lo) return 0;
    return b >= hi ? 3 : -1;
  }
  if (b >= hi) return 0;
  return b <= lo ? 3 : -1;
}

bool IsSameRatio(int a, int b, int c, int d) {
  // A zero divisor makes its numerator count as zero. A zero b then passes only with a zero c, and
  // both divisors zero, a point at the start, passes.
  std::int64_t a64 = b == 0 ? 0 : a;
  std::int64_t b64 = b;
  std::int64_t c64 = d == 0 ? 0 : c;
  std::int64_t d64 = d;
  if (a64 == 0) return c64 == 0;
  if (c64 == 0) return false;
  // Past the zero tests b and d are both non-zero; signs are moved onto a and c so the divisors
  // are positive.
  if (b64 < 0) {
    a64 = -a64;
    b64 = -b64;
  }
  if (d64 < 0) {
    c64 = -c64;
    d64 = -d64;
  }
  if ((a64 < 0) != (c64 < 0)) return false;
  if (a64 < 0) {
    a64 = -a64;
    c64 = -c64;
  }
  // Equal ratios need equal integer quotients first; the tolerance works only on the remainders.
  if (a64 / d64 != c64 / b64) return false;
  // With equal quotients this equals |a b - c d|. Example: a 10, d 5, c 21, b 10: quotients 2 and
  // 2, e = |0 - 5| = 5, within 21 / 2 = 10, so true.
  const std::int64_t e = std::llabs(b64 * (a64 % d64) - d64 * (c64 % b64));
  const std::int64_t largest = std::max({a64, b64, c64, d64});
  return e <= largest / 2;
}

void CLineItem::MoveEndTemporarily(int end, int x, int y) {
  // GeometryChanged runs only when Move reports that an end changed.
  if (m_moved.Move(end, x, y, m_startX, m_startY, m_endX, m_endY)) GeometryChanged();
}

void CLineItem::RestoreEnds() {
  if (m_moved.Restore(m_startX, m_startY, m_endX, m_endY)) GeometryChanged();
}

void CLineItem::SetStart(int x, int y) { UpdatePoint(m_startX, m_startY, x, y, UndoKind::kStart); }

void CLineItem::SetEnd(int x, int y) { UpdatePoint(m_endX, m_endY, x, y, UndoKind::kEnd); }

int CLineItem::SetLineStyle(std::uint8_t style) {
  // UpdateField reports refusal with a negative value.
  if (UpdateField(m_lineStyle, style, UndoKind::kLineStyle, false) < 0) return -1;
  return style;
}

void CLineItem::SetHandle(int handle, int x, int y) {
  // The handle is passed both narrowed to 16 bits and as given, with this file's glitch code.
  SetEndHandle(static_cast<std::int16_t>(handle), handle, x, y, kGlitchSetHandle);
}

void CLineItem::SetPenWidth(int width) {
  // The width is clamped first; whether the document accepts it is not passed on.
  UpdateField(m_penWidth, ClampPenWidth(width), UndoKind::kPenWidth, false);
}

void CLineItem::PublishProperties() const {
  PublishFieldIds({kFieldColourObject, kFieldLineStyle});
  g_valueColour = GetColour();
  g_valueObject = GetObjectNumber();
  g_valueLineStyle = m_lineStyle;
}

void CLineItem::PublishInformation() const {
  PublishFieldIds({kFieldStart, kFieldEnd, kFieldLengthAngle});
  g_valueStartX = m_startX;
  g_valueStartY = m_startY;
  g_valueEndX = m_endX;
  g_valueEndY = m_endY;
  const double dx = static_cast<double>(m_endX) - m_startX;
  const double dy = static_cast<double>(m_endY) - m_startY;
  g_valueLength = Hypot(dx, dy);
  // Angle from the start towards the end, rise first as in GetTangentAt.
  g_valueAngle = AngleOf(dy, dx);
}

int CLineItem::GetEndDirection(int end) const {
  const auto index = static_cast<std::int16_t>(end);
  if (index != 0 && index != 1) {
    SetGlitchValue(end);
    ReportGlitch(kGlitchEndDirection, 1);
    return 0;
  }
  const int fromX = index == 0 ? m_startX : m_endX;
  const int fromY = index == 0 ? m_startY : m_endY;
  const int toX = index == 0 ? m_endX : m_startX;
  const int toY = index == 0 ? m_endY : m_startY;
  // The same rule as GetDirectionCode taken from this end towards the other. Example: (0,0)-(5,0),
  // end 1 gives left.
  if (fromY < toY) return kDirectionUp;
  if (toY < fromY) return kDirectionDown;
  return fromX < toX ? kDirectionRight : kDirectionLeft;
}

void CLineItem::Transform(const CTransform& transform) {
  // Both ends go through the transform before the geometry is refreshed once.
  transform.TransformPoint(m_startX, m_startY);
  transform.TransformPoint(m_endX, m_endY);
  GeometryChanged();
}

int CLineItem::GetHandleX(int handle) const {
  // Handle 0 gives the start coordinate, handle 1 the end; other handles are reported with this
  // code.
  return HandleCoordinate(static_cast<std::int16_t>(handle), handle, {m_startX, m_endX},
                          kGlitchHandleX);
}

int CLineItem::GetHandleY(int handle) const {
  return HandleCoordinate(static_cast<std::int16_t>(handle), handle, {m_startY, m_endY},
                          kGlitchHandleY);
}
