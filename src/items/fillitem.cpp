/*
 * Models a filled region: an outer boundary loop less any number of hole loops, with a style that
 * paints it solid or with a hatch pattern. The item owns the outer loop, the holes and the pattern
 * through unique pointers. Handles number the outer loop's vertices first and then each hole's in
 * turn. Painting finds where each device row (solid) or each hatch line (hatch) crosses the outer
 * loop, then cuts each hole's crossings out of those spans with SubtractScanSpans or
 * SubtractSegmentSpans before drawing the pairs that remain. Hatch changes are built on a fresh
 * pattern and handed to ReplacePattern, which records the undo step with the document before
 * swapping.
 */
#include "items/fillitem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <utility>

#include "items/boundaryloop.h"
#include "items/geometry.h"
#include "items/hatch.h"
#include "items/transform.h"
#include "items/valuefields.h"
#include "items/viewmapping.h"
#include "support/constants.h"
#include "support/log.h"
#include "support/numbers.h"
#include "support/options.h"
#include "support/printer.h"
#include "support/screen.h"

// Expands the fill value-field list into global definitions; ResetFillValueFields expands the same
// list in reset form, so the two stay in step.
ZEPH_FILL_VALUE_FIELDS(ZEPH_GLOBAL_DEFINE)

void ResetFillValueFields() {
  ZEPH_FILL_VALUE_FIELDS(ZEPH_GLOBAL_RESET)
}

namespace {

// Codes handed to the log and glitch reports, one per operation or check below, so a report can be
// traced back to its place here.
constexpr int kLogAddHole = 1842;
constexpr int kGlitchCopy = 1843;
constexpr int kLogPickDistance = 1844;
constexpr int kLogDraw = 1845;
constexpr int kGlitchGetHole = 1846;
constexpr int kGlitchBoundingBox = 1847;
constexpr int kGlitchFillStyle = 1849;
constexpr int kGlitchSetHandle = 1850;
constexpr int kLogSetHatch = 1851;
constexpr int kLogSetHatchAngle = 1852;
constexpr int kLogSetHatchSpacing = 1853;
constexpr int kGlitchHandleX = 1854;
constexpr int kGlitchHandleY = 1855;
constexpr int kGlitchSegmentSpans = 4101;
constexpr int kGlitchScanSpans = 4102;

// Room AddHole reserves for the first hole; each time it runs out, the capacity doubles.
constexpr int kFirstHoleCapacity = 20;
// After this many holes that did not fit their rows in one painting, a further misfit also
// gives up the remaining holes of its row.
constexpr int kHoleFailureLimit = 10;
// Hatch segments are clipped to the outer loop's box widened by this much, so they still
// cross the boundary there rather than end on it.
constexpr double kHatchClipMargin = 2.0;

// The sum is formed in 64 bits, so c1 + 1 with c1 at the int maximum is clamped instead of
// overflowing.
int ClampedSum(std::int64_t a, std::int64_t b) { return ClampInt64ToInt(a + b); }

// Whether region span [a, b] lies wholly before hole span [h0, h1]. A hole that starts where
// the region span ends cuts nothing of it, unless the hole is that single point.
template <typename T>
bool SpanEndsBefore(T b, T h0, T h1) {
  // Example: region [2, 5] with hole [5, 8] ends before it; with hole [5, 5] it does not, so that
  // point hole counts as inside the span.
  return b < h0 || (b == h0 && h1 != h0);
}

// Clips the segment (x0, y0)-(x1, y1) to the box; false when nothing of it is left.
bool ClipSegment(double& x0, double& y0, double& x1, double& y1, double minX, double minY,
                 double maxX, double maxY) {
  // Liang–Barsky clipping: t0 and t1 bound, as fractions of the segment measured from its start,
  // the part that lies inside all four edges.
  double t0 = 0.0;
  double t1 = 1.0;
  const double dx = x1 - x0;
  const double dy = y1 - y0;
  // Per edge (left, right, bottom, top), p says how the segment runs against the edge and q how
  // far the start lies inside it.
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - minX, maxX - x0, y0 - minY, maxY - y0};
  for (int i = 0; i < 4; ++i) {
    // A segment parallel to an edge is wholly outside when its start is, and otherwise that edge
    // cuts nothing.
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    // Example: x from -10 to 10 against minX 0 gives p = -20, q = -10 and r = 0.5, so the start
    // moves half way, to x = 0.
    const double r = q[i] / p[i];
    // A negative p enters through the edge and can raise t0; a positive p leaves through it and
    // can lower t1.
    if (p[i] < 0.0) {
      t0 = std::max(t0, r);
    } else {
      t1 = std::min(t1, r);
    }
    if (t0 > t1) return false;
  }
  // The new end is worked out from the old start, so the new start is held in sx, sy until then.
  const double sx = x0 + t0 * dx;
  const double sy = y0 + t0 * dy;
  x1 = x0 + t1 * dx;
  y1 = y0 + t1 * dy;
  x0 = sx;
  y0 = sy;
  // Comparisons with NaN are false, so non-finite input can get through the loop with NaN ends;
  // this check refuses it.
  return std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1);
}

// The largest point of the lattice origin + k * step at or below value (smallest at or above
// for up).
double LatticeBelow(double value, double origin, double step) {
  // Example: value 8, origin 1, step 3 gives 1 + floor(7 / 3) * 3 = 7.
  double v = origin + std::floor((value - origin) / step) * step;
  // Rounding may leave it a step too high; one or two corrections at most.
  for (int i = 0; i < 2 && v > value; ++i) v -= step;
  return v;
}

// Mirror of LatticeBelow: value 8, origin 1, step 3 gives 1 + ceil(7 / 3) * 3 = 10.
double LatticeAbove(double value, double origin, double step) {
  double v = origin + std::ceil((value - origin) / step) * step;
  for (int i = 0; i < 2 && v < value; ++i) v += step;
  return v;
}

// Rising families have angles between 0 and pi/2 and a positive tangent, falling ones between pi/2
// and pi and a negative one. Horizontal and vertical families get their own cases because the
// general formulas divide by the sine, cosine or tangent.
enum class HatchClass { kHorizontal, kVertical, kRising, kFalling };

// The lines of one hatch family across a box: which way they run, how far apart they lie
// along x and along y, the first of them and how many follow it.
struct FamilyLattice {
  HatchClass kind = HatchClass::kRising;
  double t = 0.0;  // the tangent of the family's angle
  // dx is the gap between neighbouring lines measured along a horizontal and dy along a vertical;
  // a horizontal family leaves dx at 0 and a vertical one leaves dy at 0.
  double dx = 0.0;
  double dy = 0.0;
  // x0, y0 lies on the first line, with x0 at or left of the box's left edge.
  double x0 = 0.0;
  double y0 = 0.0;
  // Kept as a double so a huge or non-finite count can be refused before it becomes an int.
  double lines = 0.0;
};

FamilyLattice LatticeOf(const CHatchLine& family, int minX, int minY, int maxX, int maxY) {
  FamilyLattice l;
  // Once normalised, the angle is brought below pi, since the families at a and at a + pi are the
  // same lines.
  double a = NormaliseAngle(family.GetAngle(), 0);
  if (a >= kPi) a -= kPi;
  // Angles within rounding of 0 or pi count as horizontal and those near pi/2 as vertical, and are
  // snapped there.
  if (IsNearlyZero(a) || IsNearlyZero(a - kPi)) {
    l.kind = HatchClass::kHorizontal;
    a = 0.0;
  } else if (IsNearlyZero(a - g_halfPi)) {
    l.kind = HatchClass::kVertical;
    a = g_halfPi;
  } else if (a > g_halfPi) {
    l.kind = HatchClass::kFalling;
  }

  // Distances between neighbouring lines along x and along y.
  const double d = family.GetSpacing();
  if (l.kind == HatchClass::kHorizontal) {
    l.dy = d;
  } else if (l.kind == HatchClass::kVertical) {
    l.dx = d;
  } else {
    // Example: spacing 10 at 30 degrees gives dx = 10 / 0.5 = 20 and dy = 10 / cos 30 ≈ 11.55; at
    // 150 degrees the cosine is negative, hence fabs.
    l.dx = d / std::sin(a);
    l.dy = std::fabs(d / std::cos(a));
  }
  const double ox = family.GetOriginX();
  const double oy = family.GetOriginY();
  l.t = std::tan(a);

  // The first line and how many follow it across the box.
  l.x0 = minX;
  l.y0 = minY;
  switch (l.kind) {
    case HatchClass::kHorizontal:
      // Horizontal lines start at the first lattice row at or above maxY and step down; example:
      // minY 0, maxY 25, origin 0, dy 10 give y0 = 30 and 4 lines, at 30, 20, 10 and 0.
      l.y0 = LatticeAbove(maxY, oy, l.dy);
      l.lines = std::floor((l.y0 - minY) / l.dy) + 1.0;
      break;
    case HatchClass::kVertical:
      l.x0 = LatticeBelow(minX, ox, l.dx);
      l.lines = std::floor((maxX - l.x0) / l.dx) + 1.0;
      break;
    case HatchClass::kRising:
      // Rising lines start above the box at x0 and step down; the count keeps every line whose
      // height at maxX, y0 - m * dy + (maxX - x0) * t, is still at or above minY.
      l.x0 = LatticeBelow(minX, ox, l.dx);
      l.y0 = LatticeAbove(maxY, oy, l.dy);
      l.lines = std::floor((l.y0 + (maxX - l.x0) * l.t - minY) / l.dy) + 1.0;
      break;
    case HatchClass::kFalling:
      // Falling lines start below the box at x0 and step up; the count keeps every line whose
      // height at maxX, y0 + m * dy + (maxX - x0) * t with t negative, is still at or below maxY.
      l.x0 = LatticeBelow(minX, ox, l.dx);
      l.y0 = LatticeBelow(minY, oy, l.dy);
      l.lines = std::floor((maxY - l.y0 - (maxX - l.x0) * l.t) / l.dy) + 1.0;
      break;
  }
  return l;
}

// The m-th line of the lattice, from one side of the box to the other.
void LatticeLine(const FamilyLattice& l, int m, int minY, int maxX, int maxY,
                 double& sx, double& sy, double& ex, double& ey) {
  // Horizontal and vertical lines run straight across the box; a rising line runs from x0 to where
  // it reaches maxY and a falling one to where it reaches minY, with any part outside the box left
  // for ClipSegment.
  sx = l.x0;
  sy = l.y0;
  ex = 0.0;
  ey = 0.0;
  switch (l.kind) {
    case HatchClass::kHorizontal:
      sy = l.y0 - m * l.dy;
      ex = maxX;
      ey = sy;
      break;
    case HatchClass::kVertical:
      sx = l.x0 + m * l.dx;
      sy = minY;
      ex = sx;
      ey = maxY;
      break;
    case HatchClass::kRising:
      sy = l.y0 - m * l.dy;
      ex = sx + (maxY - sy) / l.t;
      ey = maxY;
      break;
    case HatchClass::kFalling:
      sy = l.y0 + m * l.dy;
      ex = sx + (minY - sy) / l.t;
      ey = minY;
      break;
  }
}

}  // namespace

// ---- Life ----

CFillItem::CFillItem() : CDrawItem(kItemFill) {}

CFillItem::~CFillItem() = default;

// On any failure the hole is not moved from, so the caller still owns it.
void CFillItem::AddHole(std::unique_ptr<CBoundaryLoop>&& hole) {
  LogScope trace(kLogAddHole);
  if (!hole) {
    trace.Exit(kLogInvalid, 2);
    return;
  }
  // m_holeCapacity tracks the reserved room itself: 20 for the first hole, then 40, 80 and so on.
  if (static_cast<std::int64_t>(m_holes.size()) >= m_holeCapacity) {
    trace.Step(1);
    LogNumber(m_holeCapacity);
    const std::int64_t wanted =
        m_holeCapacity <= 0 ? kFirstHoleCapacity : 2 * static_cast<std::int64_t>(m_holeCapacity);
    // The capacity is stored in 32 bits, so a doubling beyond that range is refused rather than
    // stored.
    if (wanted > std::numeric_limits<std::int32_t>::max()) {
      trace.Exit(kLogMemory, 1);
      return;
    }
    try {
      m_holes.reserve(static_cast<std::size_t>(wanted));
    } catch (const std::bad_alloc&) {
      trace.Exit(kLogMemory, 1);
      return;
    } catch (const std::length_error&) {
      trace.Exit(kLogMemory, 1);
      return;
    }
    m_holeCapacity = static_cast<std::int32_t>(wanted);
  }
  m_holes.push_back(std::move(hole));  // room was reserved: no allocation here
  trace.Exit();
}

void CFillItem::CopyFrom(const CDrawItem* other) {
  // Copying onto itself would clear the loops it is about to read, so it returns first.
  if (other == this) return;
  CopyBaseAttributes(other);
  // Base attributes are copied from any item; the loops, style and pattern only from another fill.
  if (other == nullptr || other->GetType() != kItemFill) return;
  const auto* source = static_cast<const CFillItem*>(other);
  // The old loops go before cloning. When a clone fails the copy stops there, keeping the loops
  // already cloned along with the old fill style and pattern.
  m_outer.reset();
  m_holes.clear();
  if (source->m_outer) {
    std::unique_ptr<CBoundaryLoop> outer = source->m_outer->Clone();
    if (!outer) {
      ReportGlitch(kGlitchCopy, 8990);
      return;
    }
    m_outer = std::move(outer);
  }
  for (const auto& hole : source->m_holes) {
    std::unique_ptr<CBoundaryLoop> copy = hole->Clone();
    if (!copy) {
      ReportGlitch(kGlitchCopy, 8991);
      return;
    }
    // AddHole keeps m_holeCapacity in step with the vector.
    AddHole(std::move(copy));
  }
  m_fillStyle = source->m_fillStyle;
  m_hatch.reset();
  if (source->m_hatch) {
    try {
      auto pattern = std::make_unique<CHatchPattern>();
      pattern->CopyFrom(*source->m_hatch);  // reports its own failures; what was copied stays
      m_hatch = std::move(pattern);
    } catch (const std::bad_alloc&) {
      ReportGlitch(kGlitchCopy, 8991);
    }
  }
}

// ---- Queries ----

double CFillItem::GetPickDistance(const CViewMapping* mapping) const {
  if (!m_outer) {
    LogAction(kLogPickDistance, 1, kLogMinorFailure);
    return kFarAway;
  }
  // The point tested is the global cursor position, not one passed in; a point in a hole or
  // outside the outer loop never picks this fill.
  const int x = g_cursorPoint.x;
  const int y = g_cursorPoint.y;
  if (IsInHole(x, y)) return kFarAway;
  if (!m_outer->ContainsPoint(x, y, 0)) return kFarAway;
  // The click-fill tolerance option is scaled by the mapping's scaleX, or used as it is without a
  // mapping; example: option 3 at scaleX 2.5 gives 7.5.
  const double unitsPerPixel = mapping != nullptr ? static_cast<double>(mapping->scaleX) : 1.0;
  return unitsPerPixel * GetOptionShort(kOptionClickFillDistance);
}

CBoundaryLoop* CFillItem::GetHole(int i) const {
  // An index out of range is reported together with the hole count and gives null.
  if (i < 0 || i >= GetHoleCount()) {
    SetGlitchValue(i);
    SetGlitchValue(GetHoleCount());
    ReportGlitch(kGlitchGetHole, 1);
    return nullptr;
  }
  return m_holes[static_cast<std::size_t>(i)].get();
}

void CFillItem::CalcBoundingBox(const CViewMapping*) const {
  if (!m_outer) {
    ReportGlitch(kGlitchBoundingBox, 1);
    return;
  }
  // Starts from the current global bounds and writes back only when the outer loop gives a box, so
  // a failed query leaves g_itemBounds as it was; holes do not enter it.
  ItemBounds box = g_itemBounds;
  if (m_outer->GetBoundingBox(box.minX, box.minY, box.maxX, box.maxY) != 0) g_itemBounds = box;
}

// Needs a pattern with at least one line family; the fill style is not consulted.
bool CFillItem::IsHatched() const { return m_hatch && m_hatch->GetLineCount() > 0; }

bool CFillItem::IsInHole(int x, int y) const {
  for (const auto& hole : m_holes) {
    if (hole->ContainsPoint(x, y, 1)) return true;
  }
  return false;
}

bool CFillItem::IsValid() const {
  if (!m_outer) return false;
  if (m_fillStyle < kFillSolid || m_fillStyle > kFillBlend) return false;
  return m_outer->IsValid();
}

int CFillItem::GetHandleCount() const {
  if (!m_outer) return 0;
  // The outer loop's vertices come first and then each hole's in order, summed in 64 bits and
  // clamped to int.
  std::int64_t count = m_outer->GetCount();
  for (const auto& hole : m_holes) count += hole->GetCount();
  return ClampInt64ToInt(count);
}

// Maps a handle to its loop and the vertex index within it, and needs m_outer. Example: with an
// outer loop of 4 vertices and holes of 3 and 5, handle 6 is vertex 2 of the first hole, while
// handle 12 runs past all the loops and gives null with vertex 0.
CBoundaryLoop* CFillItem::LoopOfHandle(int handle, int& vertex) const {
  vertex = handle;
  // A negative handle goes to the outer loop, which refuses it.
  if (vertex < m_outer->GetCount()) return m_outer.get();
  vertex -= m_outer->GetCount();
  for (const auto& hole : m_holes) {
    if (vertex < hole->GetCount()) return hole.get();
    vertex -= hole->GetCount();
  }
  return nullptr;
}

int CFillItem::GetHandleCoordinate(int handle, bool wantY) const {
  // Both axes share this code and differ only in the glitch code and in which coordinate is
  // returned.
  const int glitch = wantY ? kGlitchHandleY : kGlitchHandleX;
  if (!m_outer) {
    ReportGlitch(glitch, 1);
    return 0;
  }
  int vertex = 0;
  const CBoundaryLoop* loop = LoopOfHandle(handle, vertex);
  int x = 0;
  int y = 0;
  if (loop != nullptr && loop->GetVertex(vertex, x, y) != 0) return wantY ? y : x;
  SetGlitchValue(vertex);
  // The second value is the loop's vertex count, or the hole count when no loop was found.
  SetGlitchValue(loop != nullptr ? loop->GetCount() : GetHoleCount());
  // Detail 2 means the outer loop refused the vertex, 3 that a hole did, and 4 that the handle ran
  // past every loop.
  ReportGlitch(glitch, loop == nullptr ? 4 : (loop == m_outer.get() ? 2 : 3));
  return 0;
}

int CFillItem::GetHandleX(int handle) const { return GetHandleCoordinate(handle, false); }

int CFillItem::GetHandleY(int handle) const { return GetHandleCoordinate(handle, true); }

// ---- Changes ----

void CFillItem::MoveBy(int dx, int dy) {
  // Nothing moves when BeginMove declines; the hatch pattern is not moved with the loops, unlike
  // in Transform.
  if (!BeginMove(dx, dy)) return;
  if (m_outer) m_outer->MoveBy(dx, dy);
  for (const auto& hole : m_holes) hole->MoveBy(dx, dy);
}

void CFillItem::SetHandle(int handle, int x, int y) {
  if (!m_outer) {
    ReportGlitch(kGlitchSetHandle, 1);
    return;
  }
  int vertex = handle;
  // Negative handles are refused here instead of being left to the outer loop as in
  // GetHandleCoordinate.
  CBoundaryLoop* loop = handle < 0 ? nullptr : LoopOfHandle(handle, vertex);
  if (loop == nullptr) {
    SetGlitchValue(handle);
    SetGlitchValue(vertex);
    SetGlitchValue(GetHoleCount());
    ReportGlitch(kGlitchSetHandle, 2);
    return;
  }
  loop->SetVertex(vertex, x, y);
}

void CFillItem::Transform(const CTransform& transform) {
  if (m_outer) m_outer->Transform(transform);
  for (const auto& hole : m_holes) hole->Transform(transform);
  // A pattern kept under another style is left as it was, so it keeps its old angle and spacing.
  if (m_fillStyle == kFillHatch && m_hatch) m_hatch->Transform(transform);
}

// Replaces and destroys any earlier outer loop with no undo record; the holes are left as they
// are.
void CFillItem::AttachBoundary(std::unique_ptr<CBoundaryLoop>&& loop) { m_outer = std::move(loop); }

// Replaces the pattern with no undo record, unlike ReplacePattern.
void CFillItem::AttachHatchPattern(std::unique_ptr<CHatchPattern>&& pattern) {
  m_hatch = std::move(pattern);
}

// Hands the pattern to the caller and leaves the item without one.
std::unique_ptr<CHatchPattern> CFillItem::DetachHatchPattern() { return std::move(m_hatch); }

void CFillItem::SetFillStyle(int style) {
  // A style out of range is reported and replaced by solid, so m_fillStyle stays within range.
  if (style < kFillSolid || style >= kFillStyleCount) {
    SetGlitchValue(style);
    ReportGlitch(kGlitchFillStyle, 0);
    style = kFillSolid;
  }
  UpdateField(m_fillStyle, static_cast<std::int32_t>(style), UndoKind::kFillStyle, false);
}

int CFillItem::ReplacePattern(std::unique_ptr<CHatchPattern> pattern) {
  IItemDocument* document = GetDocument();
  if (document != nullptr) {
    // The change is recorded before the swap, while the journal can still read the old pattern. A
    // refusal returns 0 with m_hatch untouched, and the new pattern is destroyed with the
    // parameter.
    const std::int16_t answer = document->RecordItemChange(UndoKind::kHatchPattern, this);
    if (answer == kUndoRefused) return 0;
    document->MarkChanged();
    // The journal has kept the pattern it read through GetHatchPattern: it is its own now.
    if (answer == 1) static_cast<void>(m_hatch.release());
  }
  // Unless the journal took it, the old pattern is destroyed here; without a document no undo is
  // recorded.
  m_hatch = std::move(pattern);
  return 1;
}

int CFillItem::SetHatch(int definition, double angle, double scale) {
  LogScope trace(kLogSetHatch);
  std::unique_ptr<CHatchPattern> pattern;
  try {
    // A fresh pattern is built, so a failed Build leaves the current one untouched.
    pattern = std::make_unique<CHatchPattern>();
  } catch (const std::bad_alloc&) {
    return trace.Return(0, kLogMemory, 1);
  }
  // Build refuses an index out of range and an angle or scale that would make the lines
  // degenerate.
  if (pattern->Build(definition, angle, scale) == 0) return trace.Return(0, kLogInvalid, 1);
  // A refused undo record is logged under the memory code.
  if (ReplacePattern(std::move(pattern)) == 0) return trace.Return(0, kLogMemory, 2);
  return trace.Return(1);
}

// Needs m_hatch; it works on a copy, so any failure leaves the current pattern as it was.
int CFillItem::ReplaceTransformedPattern(const CTransform& transform, int logCode) {
  std::unique_ptr<CHatchPattern> pattern;
  try {
    pattern = std::make_unique<CHatchPattern>();
  } catch (const std::bad_alloc&) {
    LogAction(logCode, 1, kLogMemory);
    return 0;
  }
  if (pattern->CopyFrom(*m_hatch) == 0) {
    LogAction(logCode, 1, kLogMemory);
    return 0;
  }
  // A family that the change would leave degenerate refuses it; then nothing changes.
  if (pattern->Transform(transform) == 0) {
    LogAction(logCode, 1, kLogInvalid);
    return 0;
  }
  if (ReplacePattern(std::move(pattern)) == 0) {
    LogAction(logCode, 2, kLogMemory);
    return 0;
  }
  LogAction(logCode, 0, kLogOk);
  return 1;
}

int CFillItem::SetHatchAngle(double angle) {
  LogAction(kLogSetHatchAngle, 0, kLogProgress);
  if (!m_hatch || !std::isfinite(angle)) {
    LogAction(kLogSetHatchAngle, 1, kLogInvalid);
    return 0;
  }
  // The new angle is reached by rotating the pattern about (0, 0) by the difference; example: a
  // current 0.25 and a wanted 1.0 turn it by 0.75, scaled by g_degreesPerRadian for SetRotation.
  const double turn = angle - m_hatch->GetAngle();
  if (IsNearlyZero(turn)) {
    LogAction(kLogSetHatchAngle, 1, kLogOk);
    return 1;
  }
  CTransform rotation;
  rotation.SetRotation(turn * g_degreesPerRadian, 0, 0);
  return ReplaceTransformedPattern(rotation, kLogSetHatchAngle);
}

int CFillItem::SetHatchSpacing(double scale) {
  LogAction(kLogSetHatchSpacing, 0, kLogProgress);
  // A scale of 0 would collapse the lines onto each other; the pattern's own scale is 0 when
  // its definition is unknown.
  const double current = m_hatch ? m_hatch->GetScale() : 0.0;
  // The ratio is taken before the checks: with no pattern it divides by 0, which gives an infinite
  // or NaN ratio that the checks then refuse.
  const double ratio = scale / current;
  if (!m_hatch || !std::isfinite(scale) || scale <= 0.0 || !std::isfinite(ratio) || ratio <= 0.0) {
    LogAction(kLogSetHatchSpacing, 1, kLogInvalid);
    return 0;
  }
  if (IsNearlyZero(ratio - 1.0)) {
    LogAction(kLogSetHatchSpacing, 1, kLogOk);
    return 1;
  }
  CTransform enlargement;
  // Example: spacing 2 over a current 0.5 enlarges the pattern by 4 about (0, 0).
  enlargement.SetEnlargement(ratio, 0, 0);
  return ReplaceTransformedPattern(enlargement, kLogSetHatchSpacing);
}

// ---- Values bar ----

void CFillItem::PublishProperties() const {
  // The hatch fields are listed only for the hatch style.
  if (m_fillStyle == kFillHatch) {
    PublishFieldIds({kFieldColourObject, kFieldFillType, kFieldHatch, kFieldHatchAngleScale});
  } else {
    PublishFieldIds({kFieldColourObject, kFieldFillType});
  }
  g_valueColour = GetColour();
  g_valueObject = GetObjectNumber();
  g_valueFillStyle = static_cast<std::int16_t>(m_fillStyle);
  // Without a pattern, the hatch globals keep whatever was published before.
  if (m_fillStyle == kFillHatch && m_hatch) {
    // The published hatch value is the definition index found from the pattern's number, not the
    // number itself.
    g_valueHatchIndex = FindHatchDefinition(m_hatch->GetNumber());
    g_valueHatchAngle = m_hatch->GetAngle();
    g_valueHatchScale = m_hatch->GetScale();
  }
}

void CFillItem::PublishInformation() const {
  PublishFieldIds({kFieldFillEdges, kFieldPlottingOrder});
  g_valueEdgeCount = m_outer ? m_outer->GetCount() : 0;
  g_valueHoleCount = GetHoleCount();
  // Cleared first, so the order reads empty when there is no document or it gives no position;
  // otherwise it reads like "3 of 7".
  g_valuePlottingOrder.clear();
  const IItemDocument* document = GetDocument();
  int position = 0;
  int count = 0;
  if (document != nullptr && document->GetFillOrder(this, position, count) != 0) {
    AppendInt(g_valuePlottingOrder, position);
    g_valuePlottingOrder += QStringLiteral(" of ");
    AppendInt(g_valuePlottingOrder, count);
  }
}

// ---- Painting ----

void CFillItem::Draw(zeph::CDrawContext* dc, const CViewMapping* mapping, int colourMode,
                     int thin) const {
  // With no outer loop, context or mapping there is nothing to paint, and no log scope is opened.
  if (!m_outer || dc == nullptr || mapping == nullptr) return;
  LogScope trace(kLogDraw);

  // Room for every crossing the loops can give on one line: the outer loop's together with
  // the hole spans cut out of them, and the largest hole's alone (a segment's two ends at
  // least).
  if (m_outer->GetCount() == 0) {
    trace.Exit(kLogOk, 1);
    return;
  }
  // Example: an outer loop with 6 crossings and holes with 4 and 8 give spans 18 entries and
  // holeSpans 8. The floor of 2 is needed because DrawHatch writes a segment's two ends into the
  // first two entries.
  std::int64_t all = m_outer->GetMaxCrossings();
  std::int64_t largestHole = 0;
  for (const auto& hole : m_holes) {
    all += hole->GetMaxCrossings();
    largestHole = std::max<std::int64_t>(largestHole, hole->GetMaxCrossings());
  }
  all = std::max<std::int64_t>(all, 2);
  largestHole = std::max<std::int64_t>(largestHole, 2);
  std::vector<int> spans;
  std::vector<int> holeSpans;
  try {
    spans.resize(static_cast<std::size_t>(all));
  } catch (const std::exception&) {
    trace.Exit(kLogMemory, 1);
    return;
  }
  try {
    holeSpans.resize(static_cast<std::size_t>(largestHole));
  } catch (const std::exception&) {
    trace.Exit(kLogMemory, 2);
    return;
  }

  const bool printing = dc->IsPrinting();
  bool greyPrinting = false;
  zeph::ColourRef colour = 0;
  // On screen the colour mode picks the colour; a colour printer gets the item's own colour, and
  // any other printer a grey, which DrawSolid paints with rectangles.
  if (!printing) {
    colour = colourMode == kDrawHighlight
                 ? g_highlightFillColour
                 : static_cast<zeph::ColourRef>(ResolveDrawColour(colourMode, GetColour()));
  } else if (IsColourPrinter(dc, 1) != 0) {
    colour = static_cast<zeph::ColourRef>(GetColour());
  } else {
    colour = ColourToGrey(static_cast<zeph::ColourRef>(GetColour()));
    greyPrinting = true;
  }

  // Only XOR drawing changes the raster operation, and only then is it restored below.
  const zeph::RasterOp oldOp =
      colourMode == kDrawXor ? dc->SetRasterOp(zeph::RasterOp::kXor) : dc->GetRasterOp();
  zeph::DcPen pen;
  pen.style = zeph::PenStyle::kSolid;
  // Solid fills use a pen 1 wide; the other styles take the device pen width, whose second
  // argument is 1 only when printing with thin off.
  pen.width = m_fillStyle == kFillSolid ? 1 : GetDevicePenWidth(1, (printing && thin == 0) ? 1 : 0);
  pen.colour = colour;
  const zeph::DcPen oldPen = dc->SelectPen(pen);

  switch (m_fillStyle) {
    case kFillSolid:
      trace.Step(10);
      DrawSolid(*dc, *mapping, colour, greyPrinting, spans, holeSpans);
      break;
    case kFillHatch: {
      trace.Step(20);
      std::vector<int> ys;
      std::vector<int> holeYs;
      bool ready = true;
      try {
        // DrawHatch keeps the x and y of each crossing at the same index, so the y buffers match
        // the x buffers in size.
        ys.resize(spans.size());
      } catch (const std::exception&) {
        trace.Step(3, kLogMemory);
        ready = false;
      }
      if (ready) {
        try {
          holeYs.resize(holeSpans.size());
        } catch (const std::exception&) {
          trace.Step(4, kLogMemory);
          ready = false;
        }
      }
      if (ready) DrawHatch(*dc, *mapping, colour, spans, holeSpans, ys, holeYs);
      break;
    }
    // An unknown style paints nothing, but the pen and raster operation are still restored below.
    default:
      SetGlitchValue(m_fillStyle);
      ReportGlitch(kLogDraw, 9001);
      break;
  }

  dc->SelectPen(oldPen);
  if (colourMode == kDrawXor) dc->SetRasterOp(oldOp);
  trace.Exit();
}

void CFillItem::DrawSolid(zeph::CDrawContext& dc, const CViewMapping& mapping,
                          zeph::ColourRef colour, bool greyPrinting, std::vector<int>& spans,
                          std::vector<int>& holeSpans) const {
  const bool printing = dc.IsPrinting();
  const zeph::CDrawContext* printer = printing ? &dc : nullptr;
  int lo = 0;
  int hi = 0;
  // The outer loop's y range is mapped to device rows and put in order, since the mapping may turn
  // y upside down.
  m_outer->GetYRange(lo, hi);
  int r0 = mapping.DrawingToDeviceY(lo, printer);
  int r1 = mapping.DrawingToDeviceY(hi, printer);
  if (r0 > r1) std::swap(r0, r1);
  // The outermost two rows stay unpainted. Rows outside the clip box cannot show, so they
  // are not scanned: at a high zoom a large fill would otherwise cost millions of rows.
  const zeph::DcRect clip = dc.GetClipBox();
  if (clip.IsEmpty()) return;
  // Worked in 64 bits so r0 + 1 and r1 - 1 cannot overflow; example: rows 10 to 500 with a clip
  // box from 100 to 300 scan rows 100 to 299.
  const std::int64_t first = std::max<std::int64_t>(static_cast<std::int64_t>(r0) + 1, clip.top);
  const std::int64_t last =
      std::min<std::int64_t>(static_cast<std::int64_t>(r1) - 1, clip.bottom - 1);

  int failures = 0;
  for (std::int64_t row = first; row <= last; ++row) {
    const int r = static_cast<int>(row);
    // Each row is mapped back to a drawing y, and the crossings are found at that y.
    const int y = mapping.DeviceToDrawingY(r, printing ? 1 : 0);
    int n = m_outer->GetScanCrossings(y, spans.data(), 0);
    // Fewer than two crossings leave nothing to fill on the row, so it is logged and skipped.
    if (n == 0) {
      LogAction(kLogDraw, 1, kLogInvalid);
      LogNumber(y);
      continue;
    }
    if (n == 1) {
      LogAction(kLogDraw, 2, kLogInvalid);
      LogNumber(spans[0]);
      LogNumber(y);
      continue;
    }
    for (const auto& hole : m_holes) {
      const int k = hole->GetScanCrossings(y, holeSpans.data(), 1);
      // A hole that the row misses cuts nothing.
      if (k <= 0) continue;
      const int added = SubtractScanSpans(n, spans, k, holeSpans);
      // A misfit leaves the row's spans as they were; failures are counted across all rows of this
      // painting.
      if (added < 0) {
        ++failures;
        if (failures >= kHoleFailureLimit) break;
        continue;
      }
      // SubtractScanSpans skips point spans, so it can add fewer entries than the hole gave.
      if (added != k) {
        LogAction(kLogDraw, 1, kLogHandled);
        LogNumber(added);
        LogNumber(k);
      }
      n += added;
    }
    // Each pair of entries is one run to paint; an odd last entry is ignored.
    for (int j = 0; j + 1 < n; j += 2) {
      const int c0 = mapping.DrawingToDeviceX(spans[static_cast<std::size_t>(j)], printer);
      const int c1 = mapping.DrawingToDeviceX(spans[static_cast<std::size_t>(j) + 1], printer);
      if (greyPrinting) {
        // The rectangle's far edges are set one past c1 and r, so that column c1 and row r are
        // covered.
        dc.FillRect({c0, r, ClampedSum(c1, 1), ClampedSum(r, 1)}, colour);
        continue;
      }
      // A line leaves out its last pixel, which the pixel then supplies.
      if (c0 < c1) {
        dc.MoveTo(c0, r);
        dc.LineTo(c1, r);
      }
      // When c0 equals c1, the run is this single pixel.
      if (c0 <= c1) dc.SetPixel(c1, r, colour);
    }
  }
}

void CFillItem::DrawHatch(zeph::CDrawContext& dc, const CViewMapping& mapping,
                          zeph::ColourRef colour, std::vector<int>& xs, std::vector<int>& holeXs,
                          std::vector<int>& ys, std::vector<int>& holeYs) const {
  if (!m_hatch) return;
  int minX = 0;
  int minY = 0;
  int maxX = 0;
  int maxY = 0;
  // Without a box for the outer loop there is nothing to hatch.
  if (m_outer->GetBoundingBox(minX, minY, maxX, maxY) == 0) return;
  const double boxMinX = static_cast<double>(minX) - kHatchClipMargin;
  const double boxMinY = static_cast<double>(minY) - kHatchClipMargin;
  const double boxMaxX = static_cast<double>(maxX) + kHatchClipMargin;
  const double boxMaxY = static_cast<double>(maxY) + kHatchClipMargin;

  const int familyCount = m_hatch->GetLineCount();
  for (int i = 0; i < familyCount; ++i) {
    const CHatchLine* family = m_hatch->GetLine(i);
    // Patterns are checked wherever they are made; this keeps the steps below positive even
    // for one that slipped through.
    if (family == nullptr || !family->IsValid()) continue;
    // Each family gets its own lattice over the unwidened box; only the clipping uses the margin.
    const FamilyLattice lattice = LatticeOf(*family, minX, minY, maxX, maxY);
    // A non-finite start or count, or a count over kMaxHatchLinesPerFamily, skips the family.
    if (!std::isfinite(lattice.lines) || !std::isfinite(lattice.x0) ||
        !std::isfinite(lattice.y0) || lattice.lines > kMaxHatchLinesPerFamily) {
      LogAction(kLogDraw, 5, kLogInvalid);
      LogNumber(i);
      continue;
    }
    // At least one line is tried even when the count works out below 1.
    const int lineCount = lattice.lines < 1.0 ? 1 : static_cast<int>(lattice.lines);
    for (int m = 0; m < lineCount; ++m) {
      double sx = 0.0;
      double sy = 0.0;
      double ex = 0.0;
      double ey = 0.0;
      LatticeLine(lattice, m, minY, maxX, maxY, sx, sy, ex, ey);
      // Only the part over the box can meet the boundary; clipping also keeps lines of a
      // far-off origin or a shallow angle inside the coordinate range.
      if (!ClipSegment(sx, sy, ex, ey, boxMinX, boxMinY, boxMaxX, boxMaxY)) continue;
      // The rounded ends go in the first two entries, where IntersectSegment in DrawHatchSegment
      // reads the segment.
      xs[0] = RoundToInt(sx);
      ys[0] = RoundToInt(sy);
      xs[1] = RoundToInt(ex);
      ys[1] = RoundToInt(ey);
      DrawHatchSegment(*family, dc, mapping, colour, xs, holeXs, ys, holeYs);
    }
  }
}

void CFillItem::DrawHatchSegment(const CHatchLine& family, zeph::CDrawContext& dc,
                                 const CViewMapping& mapping, zeph::ColourRef colour,
                                 std::vector<int>& xs, std::vector<int>& holeXs,
                                 std::vector<int>& ys, std::vector<int>& holeYs) const {
  // The ends are kept aside because IntersectSegment overwrites xs and ys with the n crossings it
  // finds.
  const int s0x = xs[0];
  const int s0y = ys[0];
  const int s1x = xs[1];
  const int s1y = ys[1];
  int n = m_outer->IntersectSegment(xs.data(), ys.data());
  // Fewer than two crossings mean no part of the line lies inside the outer loop.
  if (n <= 1) return;
  for (const auto& hole : m_holes) {
    // Each hole is cut against the same original segment, reloaded into the hole buffers every
    // time.
    holeXs[0] = s0x;
    holeYs[0] = s0y;
    holeXs[1] = s1x;
    holeYs[1] = s1y;
    const int k = hole->IntersectSegment(holeXs.data(), holeYs.data());
    if (k <= 0) continue;
    const int added = SubtractSegmentSpans(n, xs, ys, k, holeXs, holeYs);
    // A partial cut is logged, and the entries it did add are kept.
    if (added != k) LogAction(kLogDraw, 3, kLogInvalid);
    n += added;
  }
  // Each pair that is left is one piece of the line inside the fill.
  for (int j = 0; j + 1 < n; j += 2) {
    const auto p = static_cast<std::size_t>(j);
    DrawHatchLine(family, dc, mapping, xs[p], ys[p], xs[p + 1], ys[p + 1], colour);
  }
}

// ---- Spans ----

int SubtractScanSpans(int n, std::span<int> spans, int k, std::span<const int> holeSpans) {
  // Cuts hole spans out of the sorted region spans and returns how many entries were added, two
  // per cut. Bad counts give 0, and a hole span that crosses a region edge gives -1 with spans
  // unchanged. Example: [0, 10] less [3, 5] becomes [0, 3] [5, 10] and returns 2, while a hole [8,
  // 12] gives -1.
  if (k == 0) return 0;
  if (n < 2 || n % 2 != 0 || static_cast<std::size_t>(n) > spans.size()) {
    SetGlitchValue(n);
    ReportGlitch(kGlitchScanSpans, 1);
    return 0;
  }
  if (k < 0 || k % 2 != 0 || static_cast<std::size_t>(k) > holeSpans.size()) {
    SetGlitchValue(k);
    ReportGlitch(kGlitchScanSpans, 2);
    return 0;
  }
  // First the walk without changing anything, so that a misfit leaves the spans as they were.
  int added = 0;
  {
    int i = 0;
    int a = spans[0];
    int b = spans[1];
    // After a cut, a becomes h1, so a second hole in the same span must start at or after the end
    // of the first.
    for (int j = 0; i < n && j < k;) {
      const int h0 = holeSpans[static_cast<std::size_t>(j)];
      const int h1 = holeSpans[static_cast<std::size_t>(j) + 1];
      // A point span cuts nothing and is skipped in both passes.
      if (h0 == h1) {
        j += 2;
        continue;
      }
      if (SpanEndsBefore(b, h0, h1)) {
        i += 2;
        if (i < n) {
          a = spans[static_cast<std::size_t>(i)];
          b = spans[static_cast<std::size_t>(i) + 1];
        }
        continue;
      }
      if (h0 < a) {
        SetGlitchValue(i + added);
        SetGlitchValue(a);
        SetGlitchValue(j);
        SetGlitchValue(h0);
        ReportGlitch(kGlitchScanSpans, 3);
        return -1;
      }
      if (h1 > b) {
        SetGlitchValue(i + added + 1);
        SetGlitchValue(b);
        SetGlitchValue(j + 1);
        SetGlitchValue(h1);
        ReportGlitch(kGlitchScanSpans, 4);
        return -1;
      }
      added += 2;
      a = h1;
      j += 2;
    }
  }
  // The room is checked before any entry moves, so this failure also leaves the spans intact.
  if (static_cast<std::size_t>(n) + static_cast<std::size_t>(added) > spans.size()) {
    SetGlitchValue(n);
    SetGlitchValue(added);
    ReportGlitch(kGlitchScanSpans, 5);
    return -1;
  }
  // Then the cuts: [a, b] becomes [a, h0] [h1, b], and the walk goes on with [h1, b].
  int end = n;
  // Repeats the decisions of the first walk; p indexes the growing array and lands on [h1, b]
  // after each cut.
  for (int p = 0, j = 0; p < end && j < k;) {
    const int b = spans[static_cast<std::size_t>(p) + 1];
    const int h0 = holeSpans[static_cast<std::size_t>(j)];
    const int h1 = holeSpans[static_cast<std::size_t>(j) + 1];
    if (h0 == h1) {
      j += 2;
      continue;
    }
    if (SpanEndsBefore(b, h0, h1)) {
      p += 2;
      continue;
    }
    const auto at = spans.begin() + p + 1;
    // The tail from the span's end onwards moves two places right; example: [0, 10, 20, 30] less
    // [3, 5] becomes [0, 3, 5, 10, 20, 30].
    std::copy_backward(at, spans.begin() + end, spans.begin() + end + 2);
    spans[static_cast<std::size_t>(p) + 1] = h0;
    spans[static_cast<std::size_t>(p) + 2] = h1;
    end += 2;
    p += 2;
    j += 2;
  }
  return added;
}

// Does for a hatch segment's crossing points what SubtractScanSpans does for row spans, but with
// no trial walk: a misfit or lack of room returns the count added so far, and those cuts stay
// made.
int SubtractSegmentSpans(int n, std::span<int> xs, std::span<int> ys, int k,
                         std::span<const int> holeXs, std::span<const int> holeYs) {
  if (n < 2 || n % 2 != 0 || static_cast<std::size_t>(n) > std::min(xs.size(), ys.size())) {
    SetGlitchValue(n);
    ReportGlitch(kGlitchSegmentSpans, 1);
    return 0;
  }
  if (k < 0 || k % 2 != 0 || static_cast<std::size_t>(k) > std::min(holeXs.size(), holeYs.size())) {
    SetGlitchValue(k);
    ReportGlitch(kGlitchSegmentSpans, 2);
    return 0;
  }
  // A vertical segment is ordered by y.
  const bool byY = xs[0] == xs[static_cast<std::size_t>(n) - 1];
  const std::span<int> keys = byY ? ys : xs;
  const std::span<const int> holeKeys = byY ? holeYs : holeXs;
  const int glitchBase = byY ? 5 : 3;
  // xs and ys grow together, so the smaller of the two bounds the room.
  const std::size_t room = std::min(xs.size(), ys.size());

  int added = 0;
  int end = n;
  for (int p = 0, j = 0; p < end && j < k;) {
    const auto pi = static_cast<std::size_t>(p);
    const auto ji = static_cast<std::size_t>(j);
    const int a = keys[pi];
    const int b = keys[pi + 1];
    const int h0 = holeKeys[ji];
    const int h1 = holeKeys[ji + 1];
    // Unlike SubtractScanSpans, this walk does not skip a point hole span, so such a span splits a
    // region at that point.
    if (SpanEndsBefore(b, h0, h1)) {
      p += 2;
      continue;
    }
    if (h0 < a) {
      SetGlitchValue(p);
      SetGlitchValue(a);
      SetGlitchValue(j);
      SetGlitchValue(h0);
      ReportGlitch(kGlitchSegmentSpans, glitchBase);
      return added;
    }
    if (h1 > b) {
      SetGlitchValue(p + 1);
      SetGlitchValue(b);
      SetGlitchValue(j + 1);
      SetGlitchValue(h1);
      ReportGlitch(kGlitchSegmentSpans, glitchBase + 1);
      return added;
    }
    if (static_cast<std::size_t>(end) + 2 > room) {
      SetGlitchValue(end);
      ReportGlitch(kGlitchSegmentSpans, 7);
      return added;
    }
    std::copy_backward(xs.begin() + p + 1, xs.begin() + end, xs.begin() + end + 2);
    std::copy_backward(ys.begin() + p + 1, ys.begin() + end, ys.begin() + end + 2);
    // The inserted ends are the hole's own points in both coordinates, not only in the compared
    // one.
    xs[pi + 1] = holeXs[ji];
    ys[pi + 1] = holeYs[ji];
    xs[pi + 2] = holeXs[ji + 1];
    ys[pi + 2] = holeYs[ji + 1];
    end += 2;
    added += 2;
    p += 2;
    j += 2;
  }
  return added;
}

zeph::ColourRef ColourToGrey(zeph::ColourRef colour) {
  // A weighted sum of 30 % red, 59 % green and 11 % blue; example: pure red at 255 gives 76.
  const int g =
      (30 * zeph::RedOf(colour) + 59 * zeph::GreenOf(colour) + 11 * zeph::BlueOf(colour)) / 100;
  // The grey result is marked with the palette flag.
  return zeph::kPaletteColourFlag | zeph::MakeColour(g, g, g);
}
