// Boundary tracing: walks one closed outline made of pieces of the drawing's curve items,
// turning at every junction onto the continuation that keeps closest to the region, and
// backing up to the last junction's next continuation when a branch leads nowhere.
//
// The junctions of a walk live in the shared path-node store (g_pathNodes): node 0 is the
// start, and every expansion appends the continuations of one node, best first. Each piece
// walked is marked on its item: 100 for the lead-in (the start item up to the first
// junction), then the code of the loop edge it belongs to, 101, 102, ... A piece with a mark
// below 100 belongs to a finished outline and is never walked on.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "document/document.h"
#include "document/fill/fill_detail.h"
#include "document/fillsearch.h"
#include "document/itemprefetch.h"
#include "items/boundaryloop.h"
#include "items/drawitem.h"
#include "items/geometry.h"
#include "items/intersect.h"
#include "items/transform.h"
#include "items/usedsegments.h"
#include "support/constants.h"
#include "support/log.h"
#include "support/uiutil.h"

using namespace fill_detail;

namespace fill_detail {

std::uint32_t g_traceNumber = 0;
bool g_inTrace = false;

}  // namespace fill_detail

namespace {

// The first code of a loop's edges; 100 is the lead-in's.
constexpr int kFirstEdgeCode = kUsedCodeTraceFirst + 1;

std::int64_t g_tracesRun = 0;      // since the trace state was last reset
std::int64_t g_tracesAtBound = 0;  // ... of them stopped at the bound of junctions

std::vector<fill_detail::DroppedIsland> g_droppedIslands;
std::size_t g_mostIslandsKept = 0;  // at once, since the trace state was last reset

// A walk mark was made on the item of the node: noted while a fill search runs.
void NoteMark(CDrawItem* item, int node, int code) {
  if (!g_fillSearch.active) return;
  g_fillSearch.marks.Note(item, NodeIndex(node), code);
  g_fillSearch.NoteMarked(NodeIndex(node));
}

// Whether a closed loop has no area: every point of it lies within a junction of another
// part of it, as round the sliver between a side drawn twice a unit apart, or along an item
// and back. Such a loop bounds no region, neither an outline nor a hole. Told by its box, no
// wider than a junction one way or the other; and, for a loop of lines, by its area, which
// is no more than its length when its mean width is at most a junction's.
bool HasNoArea(const CBoundaryLoop& loop) {
  const int count = loop.GetCount();
  if (count == 0) return true;
  if (count == 1 && loop.GetEdge(0)->IsClosed()) return false;
  int minX = 0, minY = 0, maxX = 0, maxY = 0;
  if (loop.GetBoundingBox(minX, minY, maxX, maxY) == 0) return false;
  if (static_cast<long long>(maxX) - minX <= kJunctionTolerance ||
      static_cast<long long>(maxY) - minY <= kJunctionTolerance) {
    return true;
  }
  double twiceArea = 0.0;
  double length = 0.0;
  for (int i = 0; i < count; ++i) {
    const CFloodEdge* edge = loop.GetEdge(i);
    if (edge->GetKind() != kEdgeLine) return false;
    const CFloodEdge* next = loop.GetEdge(i + 1 == count ? 0 : i + 1);
    const double x0 = edge->GetStartX();
    const double y0 = edge->GetStartY();
    const double x1 = next->GetStartX();
    const double y1 = next->GetStartY();
    twiceArea += x0 * y1 - x1 * y0;
    length += Hypot(x1 - x0, y1 - y0);
  }
  return std::abs(twiceArea) / 2.0 <= length * kJunctionTolerance / 2.0;
}

// The way a walk leaves its start: downwards, or to the right along a horizontal line.
int StartDirection(const CDrawItem* item, int x, int y) {
  switch (item->GetType()) {
    case kItemLine:
      return item->IsHorizontal() ? kDirectionRight : kDirectionDown;
    case kItemBezier:
      return item->GetCurveWayAt(x, y, kDirectionDown);
    default:
      return item->GetTurnAt(x, y, kDirectionDown);
  }
}

// A circle or whole ellipse as centre, semi-axes and turn, its points by angle.
struct RoundShape {
  double cx = 0.0;
  double cy = 0.0;
  double a = 0.0;
  double b = 0.0;
  double turn = 0.0;

  double AngleOf(double x, double y) const {
    const double c = std::cos(turn), s = std::sin(turn);
    const double lx = (x - cx) * c + (y - cy) * s;
    const double ly = -(x - cx) * s + (y - cy) * c;
    return std::atan2(ly / b, lx / a);
  }
  void PointAt(double t, int& x, int& y) const {
    const double c = std::cos(turn), s = std::sin(turn);
    const double lx = a * std::cos(t), ly = b * std::sin(t);
    x = RoundToInt(cx + lx * c - ly * s);
    y = RoundToInt(cy + lx * s + ly * c);
  }
};

bool RoundShapeOf(const CDrawItem& item, RoundShape& shape) {
  int cx = 0, cy = 0;
  if (item.GetType() == kItemCircle) {
    item.GetCentre(cx, cy);
    shape = {1.0 * cx, 1.0 * cy, 1.0 * item.GetRadius(), 1.0 * item.GetRadius(), 0.0};
  } else if (item.GetType() == kItemEllipse) {
    int a = 0, b = 0;
    item.GetCentre(cx, cy);
    item.GetSemiAxes(a, b);
    shape = {1.0 * cx, 1.0 * cy, 1.0 * a, 1.0 * b, item.GetRotation()};
  } else {
    return false;
  }
  return shape.a > 0.0 && shape.b > 0.0 && std::isfinite(shape.turn);
}

// Whether `other`, crossing at (px, py), lies between the points (ax, ay) and (bx, by) near
// there: they lie clearly on opposite sides of its tangent there. A point within a unit of
// that line is on neither side, the crossing being rounded to the unit.
bool CrossingSeparates(const CDrawItem& other, int px, int py, double ax, double ay, double bx,
                       double by) {
  CSlope tangent;
  other.GetTangentAt(tangent, px, py);
  if (tangent.GetState() != kSlopeValid) return false;
  double dy = 0.0, dx = 0.0;
  tangent.Get(dy, dx);
  const double length = std::hypot(dx, dy);
  if (!(length > 0.0)) return false;
  const auto side = [&](double qx, double qy) { return (dx * (qy - py) - dy * (qx - px)) / length; };
  const double a = side(ax, ay);
  const double b = side(bx, by);
  return std::abs(a) > 1.0 && std::abs(b) > 1.0 && (a < 0.0) != (b < 0.0);
}

// Visits, in list order, each crossing (x, y) of the item with a usable item that may meet it
// (the other item, and whether they touch there rather than cross): during a fill search only
// its neighbours can. visit returns false to stop.
template <typename Visit>
void VisitJunctionsOf(CZephDoc& doc, CDrawItem* item, Visit visit) {
  const int count = doc.GetItemCount();
  const bool useIndex = g_fillSearch.IsIndexedFor(&doc, count);
  std::vector<int> neighbours;
  if (useIndex) g_fillSearch.index.Neighbours(*item, neighbours);
  const int candidates = useIndex ? static_cast<int>(neighbours.size()) : count;
  constexpr int kAhead = 16;
  for (int c = 0; c < candidates; ++c) {
    const int i = useIndex ? neighbours[static_cast<std::size_t>(c)] : c;
    // The neighbours lie all over the drawing's memory (see PrefetchNeighbours).
    if (useIndex && c + kAhead < candidates)
      PrefetchItem(doc.GetItem(neighbours[static_cast<std::size_t>(c + kAhead)]));
    CDrawItem* other = doc.GetItem(i);
    if (other == nullptr || other == item || other->GetUsedState() < 0) continue;
    int n = 0;
    try {
      n = item->IntersectWith(other);
    } catch (const std::exception&) {
      continue;
    }
    for (int k = 0; k < n; ++k) {
      const auto at = static_cast<std::size_t>(k);
      if (!visit(g_intersectX[at], g_intersectY[at], *other, g_intersectFlags[at] != 0)) return;
    }
  }
}

// Marks the walks of one trace, the only ones that write continuations as they take them.
class CTraceScope {
 public:
  CTraceScope() : m_outer(g_inTrace) { g_inTrace = true; }
  ~CTraceScope() { g_inTrace = m_outer; }
  CTraceScope(const CTraceScope&) = delete;
  CTraceScope& operator=(const CTraceScope&) = delete;

 private:
  bool m_outer;
};

}  // namespace

void GetTraceCountsForTest(std::int64_t& traces, std::int64_t& atBound) {
  traces = g_tracesRun;
  atBound = g_tracesAtBound;
}

std::size_t GetMostIslandsKeptForTest() { return g_mostIslandsKept; }

void fill_detail::ResetTraceCounts() {
  g_tracesRun = 0;
  g_tracesAtBound = 0;
  g_mostIslandsKept = 0;
}

int fill_detail::StartWalkDirection(const CDrawItem* item, int x, int y) {
  const int direction = StartDirection(item, x, y);
  if (!item->IsEndReachedGoing(x, y, direction)) return direction;
  return ReverseDirectionCode(direction);
}

bool CZephDoc::MoveTraceStart(CDrawItem* item, int& x, int& y) {
  if (item == nullptr) return false;
  const int originX = x;
  const int originY = y;
  bool junction = false;
  bool found = false;
  double best = 0.0;
  int bestX = x;
  int bestY = y;
  VisitJunctionsOf(*this, item, [&](int px, int py, const CDrawItem&, bool) {
    if (IsNear(px, py, originX, originY)) {
      junction = true;
      return true;
    }
    // Every candidate is measured from the given point; the start moves once, at the end.
    const double distance =
        Hypot(static_cast<double>(px) - originX, static_cast<double>(py) - originY);
    if (!found || distance <= best) {
      found = true;
      best = distance;
      bestX = px;
      bestY = py;
    }
    return true;
  });
  if (found) {
    x = bestX;
    y = bestY;
  } else if (item->GetEndAt(originX, originY, 0) == 0) {
    item->GetEnd(x, y);
  } else {
    item->GetStart(x, y);
  }
  return junction;
}

namespace {

// As StepStartBackFromJunction, for a line: a junction within 2 units of the start that lies
// ahead of it, or at it where the other item ends there and its other end lies beyond the start
// the way the walk leaves (a door arc's end at its highest point on a wall the walk goes down),
// would be passed
// as the start's own, and the walk would go on into the region on the far side of that item.
// The start moves back along the line, so that the walk meets that junction ahead. A junction
// at the start whose other item goes on behind it (or both ways) stays passed, as before.
template <typename VisitJunctions>
bool StepLineStartBack(CDrawItem* item, int direction, int& x, int& y,
                       VisitJunctions visitJunctions) {
  int sx = 0, sy = 0, ex = 0, ey = 0;
  item->GetStart(sx, sy);
  item->GetEnd(ex, ey);
  // The end behind the start, as the walk leaves it.
  const bool startAhead = item->GetTravel(sx, sy, x, y, direction) >= 0.0 && !(sx == x && sy == y);
  const double bx = startAhead ? ex : sx;
  const double by = startAhead ? ey : sy;
  const double room = Hypot(bx - x, by - y);
  constexpr double kStepBack = 8.0;
  if (!(room > kStepBack + kJunctionTolerance)) return false;
  const int nx = RoundToInt(x + (bx - x) * kStepBack / room);
  const int ny = RoundToInt(y + (by - y) * kStepBack / room);
  bool ahead = false;
  bool inTheWay = false;
  visitJunctions([&](int px, int py, const CDrawItem& other, bool) {
    if (IsNear(px, py, x, y)) {
      if (px != x || py != y) {
        if (item->GetTravel(px, py, x, y, direction) >= 0.0) ahead = true;
      } else {
        // An end there: its item goes on the walk's way where its other end lies beyond the
        // start that way (as an arc's end reached going that way is judged).
        const int end = other.GetEndAt(px, py, 0);
        int ox = 0, oy = 0;
        if (end == 0) other.GetEnd(ox, oy);
        if (end == 1) other.GetStart(ox, oy);
        if (end == 0 || end == 1) {
          ahead = ahead || (direction == kDirectionDown && oy < y) ||
                  (direction == kDirectionUp && oy > y) ||
                  (direction == kDirectionLeft && ox < x) ||
                  (direction == kDirectionRight && ox > x);
        }
      }
      return true;
    }
    // Another junction between the start and the point back, or at it: the start stays.
    const double along = ((px - x) * (bx - x) + (py - y) * (by - y)) / room;
    inTheWay = IsNear(px, py, nx, ny) || (along > 0.0 && along <= kStepBack);
    return !inTheWay;
  });
  if (inTheWay || !ahead) return false;
  x = nx;
  y = ny;
  return true;
}

}  // namespace

bool CZephDoc::StepStartBackFromJunction(CDrawItem* item, int direction, int& x, int& y) {
  if (item != nullptr && item->GetType() == kItemLine) {
    return StepLineStartBack(item, direction, x, y,
                             [&](auto visit) { VisitJunctionsOf(*this, item, visit); });
  }
  RoundShape shape;
  if (item == nullptr || !RoundShapeOf(*item, shape)) return false;
  if (direction != kDirectionClockwise && direction != kDirectionCounterClockwise) return false;
  // Far enough back that a junction within 2 units of the start lies more than 2 units ahead.
  constexpr double kStepBack = 8.0;
  const double t0 = shape.AngleOf(x, y);
  const double speed = std::hypot(shape.a * std::sin(t0), shape.b * std::cos(t0));
  if (!(speed > 0.0) || kStepBack / speed > 0.25) return false;
  // Counter-clockwise is the way of growing angle; back is the other way.
  const double back = (direction == kDirectionCounterClockwise ? -1.0 : 1.0) * kStepBack / speed;
  // How far back from the start a point lies, as a share of the step (the angle's wrap taken).
  const auto behind = [&](int px, int py) {
    return std::remainder(shape.AngleOf(px, py) - t0, g_twoPi) / back;
  };
  int nx = 0, ny = 0;
  shape.PointAt(t0 + back, nx, ny);
  // Every search's region lies to the right of its start along the row (the crossing nearest
  // the clicked point on its left, or a hole's rightmost point): this point is in it, past any
  // item crossing the row within the start's rounding and any junction at the start.
  const double regionX = x + kJunctionTolerance + 1.0;
  bool nearStart = false;
  bool inTheWay = false;
  bool across = false;
  VisitJunctionsOf(*this, item, [&](int px, int py, const CDrawItem& other, bool touching) {
    if (IsNear(px, py, x, y)) {
      nearStart = true;
      // Where the other item crosses rather than touches, the item back from the junction on
      // the far side of it from the region bounds another region: walked from there, the
      // loop would close round that one. The start then stays, the junction behind it as its
      // own, and the walk goes on along the item on the region's side.
      if (!touching && CrossingSeparates(other, px, py, nx, ny, regionX, y)) across = true;
      return true;
    }
    // Another junction between the start and the point back, or at it: the start stays.
    const double share = behind(px, py);
    inTheWay = IsNear(px, py, nx, ny) || (share > 0.0 && share <= 1.0);
    return !inTheWay;
  });
  if (inTheWay || across) return false;
  if (!nearStart) return false;
  x = nx;
  y = ny;
  return true;
}

namespace {

// Why a walk failed, as the search reads it from its state; below 0, a fault of the walk.
constexpr int kTraceNoOutline = 1;          // a dead end at the start, either way round
constexpr int kTraceOutOfStore = 2;         // out of memory, of junctions or of work
constexpr int kTraceCloseUnmarked = -1;     // the piece that closes the loop could not be marked
constexpr int kTraceLeadInUnmarked = -2;    // nor could the lead-in
constexpr int kTraceEdgeUnmarked = -3;      // nor an edge
constexpr int kTraceNoJunctionBack = -4;    // a dead end with no junction to go back to
constexpr int kTraceNothingWalked = -5;     // no item to start from, or no loop where one closed
constexpr int kTraceHoleAgainstSense = -6;  // a hole that runs the wrong way round, both ways

// Glitches of a trace.
constexpr int kGlitchLoopWithoutCode = 1;
constexpr int kGlitchNoStartItem = 2;

// One trace: node 0 at the start, the walk from it round to where the outline closes, and the
// second attempt the other way round. Its steps write to the trace's log scope, not their own.
class CBoundaryWalk {
 public:
  CBoundaryWalk(CZephDoc& doc, const LogScope& trace, CDrawItem* item, int x, int y)
      : m_doc(doc),
        m_state(doc.GetFillSearchState()),
        m_trace(trace),
        m_item(item),
        m_x(x),
        m_y(y) {}

  // Ends the trace with the failure code and the log value given.
  std::unique_ptr<CBoundaryLoop> Fail(int code, int value) {
    g_droppedIslands.clear();
    m_state.traceFailure = static_cast<std::int16_t>(code);
    m_loop.reset();
    m_trace.Exit(value);
    return nullptr;
  }

  // Node 0 at the start point, leaving it the way the item's kind gives, or the other way
  // from a free end (with no second attempt then). False when the trace failed.
  bool PlaceNodeZero() {
    int direction = StartDirection(m_item, m_x, m_y);
    int startX = m_x;
    int startY = m_y;
    if (!PlaceStart(direction, startX, startY)) {
      startX = m_x;
      startY = m_y;
      direction = ReverseDirectionCode(direction);
      m_reverseLeft = false;
    }
    // A start within 2 units of a junction of its round item would pass that junction as its
    // own and close round the item alone: it begins a step back, the junction ahead.
    m_doc.StepStartBackFromJunction(m_item, direction, startX, startY);
    g_pathNodeCount = 0;
    if (!ReserveNode()) {
      if (!g_pathNodeLimitReached) ShowOutOfMemory();
      Fail(kTraceOutOfStore, kLogMemory);
      return false;
    }
    NodeAt(0) = CPathNode();
    NodeAt(0).SetItem(m_item);
    NodeAt(0).SetDirection(direction);
    NodeAt(0).SetPoint(startX, startY);
    const int startIndex = m_state.startIndex;
    SetNodeIndex(0, startIndex >= 0 && startIndex < m_doc.GetItemCount() &&
                            m_doc.GetItem(startIndex) == m_item
                        ? startIndex
                        : m_doc.FindItem(m_item));
    g_pathNodeCount = 1;
    return true;
  }

  // Walks from node 0 until the outline closes; false when the trace failed.
  bool WalkUntilClosed() {
    BeginAtNodeZero();
    for (;;) {
      m_trace.Step(2);
      if (m_fresh) {
        m_next = m_doc.ExpandPathNode(m_current);
        // Out of junctions or out of work: as when the store runs out.
        if (g_pathNodeLimitReached || g_fillSearch.IsOverWorked()) {
          Fail(kTraceOutOfStore, kLogMemory);
          return false;
        }
      }
      const Outcome outcome = m_next > 0 ? TakeNext() : LeaveDeadEnd();
      if (outcome != Outcome::kGoOn) return outcome == Outcome::kClosed;
    }
  }

  // The closed outline, once it runs the way the search wants; null when the trace failed or
  // is to be tried again the other way round (`again`).
  std::unique_ptr<CBoundaryLoop> FinishLoop(bool& again) {
    again = false;
    if (!m_loop) return Fail(kTraceNothingWalked, kLogInvalid);
    m_loop->JoinEnds();
    if (m_state.holeSearch == 0 || m_loop->GetSense() == 1) {
      m_state.traceFailure = 0;
      m_trace.Exit();
      return std::move(m_loop);
    }
    // A hole must run clockwise; the other way round it may.
    if (!m_reverseLeft) return Fail(kTraceHoleAgainstSense, kLogInvalid);
    m_trace.Step(25);
    m_loop.reset();
    TurnStartRound();
    again = true;
    return nullptr;
  }

 private:
  // How a step of the walk ended.
  enum class Outcome { kGoOn, kClosed, kFailed };

  Outcome Failed(int code, int value) {
    Fail(code, value);
    return Outcome::kFailed;
  }

  // Where node 0 starts for a direction: the given point, or, when that is an end the
  // direction leads off, somewhere the walk can go from. False when the end is free.
  bool PlaceStart(int direction, int& sx, int& sy) {
    sx = m_x;
    sy = m_y;
    if (!m_item->IsEndReachedGoing(sx, sy, direction)) return true;
    return m_doc.MoveTraceStart(m_item, sx, sy);
  }

  // The second attempt: node 0 the other way round, its continuations forgotten.
  void TurnStartRound() {
    m_reverseLeft = false;
    const int reversed = ReverseDirectionCode(NodeAt(0).GetDirection());
    int sx = m_x;
    int sy = m_y;
    PlaceStart(reversed, sx, sy);
    m_doc.StepStartBackFromJunction(m_item, reversed, sx, sy);
    NodeAt(0).SetDirection(reversed);
    NodeAt(0).SetPoint(sx, sy);
    NodeAt(0).SetFirstAlternative(0);
    NodeAt(0).SetAlternativeCount(0);
    NodeAt(0).SetCurrentAlternative(0);
    g_pathNodeCount = 1;
    m_doc.ClearUsedMarksFrom(-1);
    if (m_loop) m_loop->RemoveAll();
    g_droppedIslands.clear();
  }

  void BeginAtNodeZero() {
    m_current = 0;
    m_currentItem = m_item;
    NodeAt(0).GetPoint(m_cx, m_cy);
    // The code of the edge being walked; at node 0 that of the first edge to come.
    m_code = kFirstEdgeCode;
    m_state.traceCode = kFirstEdgeCode;
    m_fresh = true;
    m_next = -1;
  }

  // On along continuation m_next: the loop closes there, or its piece joins the loop.
  Outcome TakeNext() {
    MakeReady(m_next);
    CDrawItem* nextItem = NodeAt(m_next).GetItem();
    const int nextDirection = NodeAt(m_next).GetDirection();
    int qx = 0;
    int qy = 0;
    NodeAt(m_next).GetPoint(qx, qy);
    m_trace.Step(3);
    LogNumber(qx);
    LogNumber(qy);
    LogNumber(nextItem->GetObjectNumber());
    LogNumber(nextDirection);
    // The inside of a hole found is no part of the region, and no outline of it runs there:
    // a walk that turned at a junction in there could close only round a face of that hole.
    if (InsideHoleFound(qx, qy)) {
      m_next = NodeAt(m_current).NextAlternative();
      m_fresh = false;
      return Outcome::kGoOn;
    }
    if (m_loop) {
      switch (ClosureAt(qx, qy)) {
        case Closure::kWithoutArea:
          // No outline closes there; the junction's next way is tried instead. Closed, the
          // loop would be rejected, and its marks would take pieces the region's own outline
          // may run along.
          m_next = NodeAt(m_current).NextAlternative();
          m_fresh = false;
          return Outcome::kGoOn;
        case Closure::kCloses:
          // Islands hanging on the lead-in before the loop proper are not on its outline.
          ForgetIslandsBefore(m_loop->LastEdgeStartingAt(qx, qy));
          m_loop->CloseAtPoint(qx, qy);
          return CloseAt(qx, qy);
        case Closure::kIsland:
          DropIsland(m_loop->LastEdgeStartingAt(qx, qy), qx, qy);
          break;
        case Closure::kNone:
          break;
      }
    }
    if (!m_loop) m_loop = std::make_unique<CBoundaryLoop>();
    if (MarkWalkedPiece(qx, qy) == Outcome::kFailed) return Outcome::kFailed;
    if (m_loop->AddEdge(qx, qy, nextItem, nextDirection, m_code) == 0)
      return Failed(kTraceOutOfStore, kLogMemory);
    m_current = m_next;
    m_currentItem = nextItem;
    m_cx = qx;
    m_cy = qy;
    m_fresh = true;
    return Outcome::kGoOn;
  }

  bool InsideHoleFound(int qx, int qy) const {
    return m_state.holeSearch != 0 && g_fillSearch.active && g_fillSearch.deepInHole &&
           g_fillSearch.deepInHole(qx, qy);
  }

  // What taking continuation m_next at (qx, qy) does to the loop.
  enum class Closure { kNone, kCloses, kIsland, kWithoutArea };

  // Whether the loop, closed at (qx, qy), would have no area (HasNoArea).
  bool ClosesWithoutArea(int qx, int qy) const {
    std::unique_ptr<CBoundaryLoop> closed = m_loop->Clone();
    if (!closed) return false;
    int cx = qx;
    int cy = qy;
    if (closed->CloseAtPoint(cx, cy) == 0) return false;
    closed->JoinEnds();
    return HasNoArea(*closed);
  }

  // The loop closes where an edge of it starts, when the walk leaves the way that edge does,
  // or when the loop closed there would run the way the search wants its outlines
  // (counter-clockwise round the point's region, clockwise round a hole). Otherwise the walk
  // has come back to that junction from the far side: the loop from there runs the other way
  // round, an island hanging on the outline at that one junction, and the walk goes on the way
  // it chose, round the rest of the outline. At the loop's first junction the island's edges
  // drop out where the loop closes (at the last edge starting there); in the outer search, at
  // a later one they are dropped at once (kIsland) and the island is kept as a hole of the
  // fill (KeepIsland): a closure further back would take them in, the junction twice on one
  // loop, and a hole hanging on the outline is not always found by the hole search. A loop
  // that would close without area closes nowhere (kWithoutArea).
  Closure ClosureAt(int qx, int qy) const {
    const Closure closure = ClosureByWay(qx, qy);
    if (closure == Closure::kCloses && ClosesWithoutArea(qx, qy)) return Closure::kWithoutArea;
    return closure;
  }

  Closure ClosureByWay(int qx, int qy) const {
    const int at = m_loop->LastEdgeStartingAt(qx, qy);
    if (at < 0) return Closure::kNone;
    const CPathNode& next = NodeAt(m_next);
    const CPathNode& edge = NodeAt(NodeOfEdge(at));
    if (next.GetItem() == edge.GetItem() && next.GetDirection() == edge.GetDirection())
      return Closure::kCloses;
    if (at != 0 && m_state.holeSearch != 0) return Closure::kCloses;
    const int sense = m_loop->SenseIfClosedAt(qx, qy);
    const int wanted = m_state.holeSearch != 0 ? 1 : 0;
    if (sense < 0 || sense == wanted) return Closure::kCloses;
    if (at == 0) return Closure::kNone;
    // Back over the edge the island hangs on is no way round the rest of the outline.
    const CPathNode& before = NodeAt(NodeOfEdge(at - 1));
    if (next.GetItem() == before.GetItem() &&
        next.GetDirection() == ReverseDirectionCode(before.GetDirection()))
      return Closure::kCloses;
    return Closure::kIsland;
  }

  // Takes the island of edges from `at` on out of the loop and its marks off its pieces, as if
  // the walk had come back from it to the junction before, which now leads on to m_next.
  void DropIsland(int at, int qx, int qy) {
    KeepIsland(at, qx, qy);
    const int before = NodeAt(NodeOfEdge(at)).GetParent();
    int last = kLoopEmptyCode;
    while (m_loop->GetCount() > at) last = m_loop->RemoveLast();
    m_code = last;
    m_doc.ClearUsedMarksFrom(m_code);
    m_current = before;
    m_currentItem = NodeAt(before).GetItem();
    NodeAt(before).GetPoint(m_cx, m_cy);
    NodeAt(m_next).SetParent(before);
  }

  // The island of edges from `at` on, closed at (qx, qy), kept as a hole for the fill, with
  // the pieces it runs along (the last from the current junction to (qx, qy)).
  void KeepIsland(int at, int qx, int qy) {
    fill_detail::DroppedIsland island;
    island.depth = at;
    const int count = m_loop->GetCount();
    for (int i = at; i < count; ++i) {
      const CFloodEdge* edge = m_loop->GetEdge(i);
      int ex = qx;
      int ey = qy;
      if (i + 1 < count) {
        ex = m_loop->GetEdge(i + 1)->GetStartX();
        ey = m_loop->GetEdge(i + 1)->GetStartY();
      }
      const CPathNode& node = NodeAt(NodeOfEdge(i));
      island.pieces.push_back(
          {node.GetItem(), edge->GetStartX(), edge->GetStartY(), ex, ey, node.GetDirection()});
    }
    // Backing up and on again, the walk can come round the same island many times: it is one
    // hole, kept once.
    for (const fill_detail::DroppedIsland& kept : g_droppedIslands) {
      if (kept.depth == island.depth && kept.pieces == island.pieces) return;
    }
    island.loop = m_loop->Clone();
    if (!island.loop) return;
    int cx = qx;
    int cy = qy;
    if (island.loop->CloseAtPoint(cx, cy) == 0) return;
    island.loop->JoinEnds();
    g_droppedIslands.push_back(std::move(island));
    g_mostIslandsKept = std::max(g_mostIslandsKept, g_droppedIslands.size());
  }

  // Forgets the islands hanging at the start of edge `first` or later: the walk took other
  // ways from there.
  static void ForgetIslandsFrom(int first) {
    std::erase_if(g_droppedIslands, [first](const fill_detail::DroppedIsland& island) {
      return island.depth >= first;
    });
  }

  // Forgets the islands hanging on the lead-in before edge `first`, where the loop closes.
  static void ForgetIslandsBefore(int first) {
    std::erase_if(g_droppedIslands, [first](const fill_detail::DroppedIsland& island) {
      return island.depth < first;
    });
  }

  // The node whose continuation made the loop's edge i: the walk's branch holds one node for
  // each edge, node 0 before the first.
  int NodeOfEdge(int i) const {
    int node = m_current;
    for (int depth = m_loop->GetCount(); depth > i + 1 && node > 0; --depth)
      node = NodeAt(node).GetParent();
    return node;
  }

  // The loop closes at (qx, qy): the last piece is marked and the loop's first code kept.
  Outcome CloseAt(int qx, int qy) {
    m_trace.Step(5);
    NoteMark(m_currentItem, m_current, m_code);
    if (m_currentItem->MarkUsed(m_cx, m_cy, qx, qy, m_code, CurrentWay()) == 0)
      return Failed(kTraceCloseUnmarked, kLogInvalid);
    m_state.traceCode = m_loop->GetFirstCode();
    if (m_state.traceCode == 0) {
      ReportGlitch(kLogTrace, kGlitchLoopWithoutCode);
      m_state.traceCode = kUsedCodeTraceFirst;
    }
    return Outcome::kClosed;
  }

  // Marks the piece from the current junction to (qx, qy): the lead-in from node 0, else the
  // edge being walked, the next edge taking the next code.
  Outcome MarkWalkedPiece(int qx, int qy) {
    if (m_current == 0) {
      NoteMark(m_currentItem, m_current, kUsedCodeTraceFirst);
      if (m_currentItem->MarkUsed(m_cx, m_cy, qx, qy, kUsedCodeTraceFirst, CurrentWay()) == 0)
        return Failed(kTraceLeadInUnmarked, kLogInvalid);
      return Outcome::kGoOn;
    }
    NoteMark(m_currentItem, m_current, m_code);
    if (m_currentItem->MarkUsed(m_cx, m_cy, qx, qy, m_code, CurrentWay()) == 0)
      return Failed(kTraceEdgeUnmarked, kLogInvalid);
    ++m_code;
    return Outcome::kGoOn;
  }

  // The way the walk runs along the current item: a circle's, an ellipse's or an arc's marks
  // keep it, so that a piece is known by which way round it goes.
  int CurrentWay() const { return NodeAt(m_current).GetDirection(); }

  // No continuation left at the current junction.
  Outcome LeaveDeadEnd() {
    m_trace.Step(10);
    if (m_currentItem->IsClosed() && !m_currentItem->IsMarkedUsed()) return CloseRoundItem();
    m_trace.Step(11);
    if (m_current == 0) return TurnRoundAtStart();
    m_trace.Step(12);
    return BackUp();
  }

  // A circle or ellipse that nothing usable crosses is an outline of its own.
  Outcome CloseRoundItem() {
    if (m_loop) {
      m_loop->RemoveAll();
    } else {
      m_loop = std::make_unique<CBoundaryLoop>();
    }
    m_doc.ClearUsedMarksFrom(-1);
    int rx = 0;
    int ry = 0;
    m_currentItem->GetRightmostPoint(rx, ry);
    const int sense = m_state.holeSearch != 0 ? kDirectionClockwise : kDirectionCounterClockwise;
    if (m_loop->AddEdge(rx, ry, m_currentItem, sense, kFirstEdgeCode) == 0)
      return Failed(kTraceOutOfStore, kLogMemory);
    NoteMark(m_currentItem, m_current, kFirstEdgeCode);
    m_currentItem->MarkAllUsed(kFirstEdgeCode);
    m_state.traceCode = kFirstEdgeCode;
    return Outcome::kClosed;
  }

  // A dead end at node 0: the second attempt, or none left.
  Outcome TurnRoundAtStart() {
    if (!m_reverseLeft) return Failed(kTraceNoOutline, kLogOk);
    TurnStartRound();
    NodeAt(0).GetPoint(m_cx, m_cy);
    m_code = kFirstEdgeCode;
    m_fresh = true;
    return Outcome::kGoOn;
  }

  // Back to the junction before, taking the abandoned edge and its marks back.
  Outcome BackUp() {
    const int parent = NodeAt(m_current).GetParent();
    if (parent < 0) return Failed(kTraceNoJunctionBack, kLogInvalid);
    m_current = parent;
    m_currentItem = NodeAt(m_current).GetItem();
    NodeAt(m_current).GetPoint(m_cx, m_cy);
    const int last = m_loop ? m_loop->RemoveLast() : kLoopEmptyCode;
    ForgetIslandsFrom(m_loop ? m_loop->GetCount() : 0);
    // The marks from the parent's own edge on go too: the next step marks its piece again up
    // to the junction it then takes.
    m_code = m_current == 0 ? kFirstEdgeCode : last;
    m_doc.ClearUsedMarksFrom(m_current == 0 ? kUsedCodeTraceFirst : m_code);
    m_next = NodeAt(m_current).NextAlternative();
    m_fresh = false;
    return Outcome::kGoOn;
  }

  CZephDoc& m_doc;
  CZephDoc::FillSearchState& m_state;
  const LogScope& m_trace;
  CDrawItem* m_item;
  int m_x;
  int m_y;
  std::unique_ptr<CBoundaryLoop> m_loop;
  bool m_reverseLeft = true;  // the second attempt is still to come
  // Where the walk stands: the junction and its item and point, the code of the edge being
  // walked, and the continuation to take next (found afresh when m_fresh).
  int m_current = 0;
  CDrawItem* m_currentItem = nullptr;
  int m_cx = 0;
  int m_cy = 0;
  int m_code = kFirstEdgeCode;
  bool m_fresh = true;
  int m_next = -1;
};

}  // namespace

std::vector<fill_detail::DroppedIsland>& fill_detail::DroppedIslands() { return g_droppedIslands; }

std::unique_ptr<CBoundaryLoop> CZephDoc::TraceBoundary(CDrawItem* item, int x, int y) {
  LogScope trace(kLogTrace);
  g_pathNodeLimitReached = false;
  // The lasting marks may have changed since the last trace; its nodes are gone.
  ++g_traceNumber;
  ForgetBlocks();
  RecycleDroppedLanes();
  const CTraceScope inTrace;
  ++g_tracesRun;
  // Counted however the trace ends.
  struct CountAtBound {
    ~CountAtBound() {
      if (g_pathNodeLimitReached) ++g_tracesAtBound;
    }
  } countAtBound;
  g_droppedIslands.clear();
  CBoundaryWalk walk(*this, trace, item, x, y);
  if (item == nullptr) {
    ReportGlitch(kLogTrace, kGlitchNoStartItem);
    return walk.Fail(kTraceNothingWalked, kLogInvalid);
  }
  try {
    if (!walk.PlaceNodeZero()) return nullptr;
    for (;;) {
      trace.Step(1);
      if (!walk.WalkUntilClosed()) return nullptr;
      trace.Step(20);
      bool again = false;
      std::unique_ptr<CBoundaryLoop> loop = walk.FinishLoop(again);
      if (!again) return loop;
    }
  } catch (const std::bad_alloc&) {
    return walk.Fail(kTraceOutOfStore, kLogMemory);
  }
}
