// The fill search: from one clicked point to the fill of the closed region around it, with
// the closed outlines inside it as holes, found from the drawing's curve items alone.
//
// Duplicates and overlaps are settled first, for the search only: an item that repeats or
// lies within another is left out, and collinear pieces that overlap are joined by moving an
// end of one of them for a while. Then the nearest crossing of an item to the left of the
// point starts a walk round an outline (walk.cpp); the first outline that holds the point
// is the fill's boundary. Every item gets its own ends back before the search returns,
// whatever happened, so the drawing is exactly as it was; the search records no undo step.
//
// Every pass takes the items in list order, as a plain walk over the list would, but meets
// only those the index (CSearchIndex) says may matter: the neighbours of an item, the items
// near the scan line, the items inside the outer boundary. The scans for a start are worked
// out once and kept in order, so that each attempt costs no walk over the drawing.
#include "document/fillsearch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <queue>
#include <utility>
#include <vector>

#include "document/document.h"
#include "document/fill/fill_detail.h"
#include "items/boundaryloop.h"
#include "items/drawitem.h"
#include "items/geometry.h"
#include "items/intersect.h"
#include "items/usedsegments.h"
#include "platform/desktop.h"
#include "support/constants.h"
#include "support/log.h"
#include "support/registry.h"
#include "support/uiutil.h"

using namespace fill_detail;

FillSearchScratch g_fillSearch;

namespace {

constexpr int kMessageNoBoundary = 368;
constexpr int kMessageCannotFill = 369;

bool g_plainFillSearch = false;
bool g_rejectFirstStart = false;

// ---- The start scan ----

// The crossings of the available items with the scan line left of the point, best first: the
// nearest to the point, then in list order, then in the item's own order. An item that is not
// available at one attempt never is again while the outer boundary is sought, so each
// attempt takes the first crossing of an item still available.
class CStartScan {
 public:
  CStartScan(CZephDoc& doc, int x, int y, bool indexed) : m_doc(doc), m_x(x), m_y(y) {
    if (!indexed) {
      m_plain = true;
      return;
    }
    std::vector<int> near;
    g_fillSearch.index.RowUpTo(x, y, near);
    try {
      for (const int i : near) {
        const CDrawItem* item = doc.GetItem(i);
        if (item->GetUsedState() != 0) continue;
        const int n = item->IntersectScanLine(y);
        for (int k = 0; k < n; ++k) {
          const int cx = g_intersectX[static_cast<std::size_t>(k)];
          if (cx < x) m_crossings.push_back({cx, i, k});
        }
      }
    } catch (const std::exception&) {
      // The plain scan reports the failure where it meets it, at every attempt.
      m_plain = true;
      return;
    }
    g_fillSearch.Spend(static_cast<std::int64_t>(near.size()));
    std::sort(m_crossings.begin(), m_crossings.end(), ByNearest);
  }

  // The start of the next attempt: its index and crossing, or -1.
  int Next(int& startX) {
    if (m_plain) return ScanAll(startX);
    while (m_next < m_crossings.size()) {
      const Crossing& c = m_crossings[m_next];
      if (m_doc.GetItem(c.index)->GetUsedState() == 0) break;
      ++m_next;
    }
    if (m_next == m_crossings.size()) return -1;
    std::vector<Crossing> group;
    for (std::size_t j = m_next; j < m_crossings.size(); ++j) {
      const Crossing& c = m_crossings[j];
      if (!AtOneJunction(c.x, m_crossings[m_next].x)) break;
      if (m_doc.GetItem(c.index)->GetUsedState() == 0) group.push_back(c);
    }
    const Crossing& c = FirstToSetOff(group);
    startX = c.x;
    return c.index;
  }

 private:
  struct Crossing {
    int x;
    int index;
    int k;
  };

  // Crossings within a junction of the nearest one may be one start point: the row may run
  // through a point where items meet (a circle touching a side, two shapes touching), and the
  // nearest item in x or first in the list may bound another region there.
  static bool AtOneJunction(int x, int nearest) {
    return static_cast<long long>(nearest) - x <= kJunctionTolerance;
  }

  // Whether the items meet within a junction of (x, y): only then is a walk along either from
  // there one from the same point. Items merely passing close (lines meeting far below the
  // row) are met in their order along the row. Where they meet elsewhere, (px, py) is their
  // meeting point nearest (x, y).
  static bool MeetAt(CDrawItem* a, CDrawItem* b, int x, int y, int& px, int& py) {
    if (a == b) return true;
    int n = 0;
    try {
      n = a->IntersectWith(b);
    } catch (const std::exception&) {
      return false;
    }
    long long best = -1;
    for (int k = 0; k < n; ++k) {
      const int ix = g_intersectX[static_cast<std::size_t>(k)];
      const int iy = g_intersectY[static_cast<std::size_t>(k)];
      if (IsNear(ix, iy, x, y)) return true;
      const long long dx = static_cast<long long>(ix) - x;
      const long long dy = static_cast<long long>(iy) - y;
      const long long d = std::llabs(dx) + std::llabs(dy);
      if (best < 0 || d < best) {
        best = d;
        px = ix;
        py = iy;
      }
    }
    return false;
  }

  // Whether the walk along another item crossing the row at x, its way leaving at `bearing`,
  // may start from the nearest crossing's point (x0, bearing0 on `nearest`). Items meeting
  // there are one point, unless they cross there at a clear angle a unit or so apart along the
  // row: then the nearer bounds the clicked region on the row and its walk meets the other a
  // unit or two on. Items crossing the row at the same point without meeting there (shapes
  // touching a few units off the row) are in an order the rounding hides: where they part
  // going down from a meeting point above the row, the one setting off first is the nearer.
  bool MaySetOffInstead(CDrawItem* nearest, int x0, double bearing0, CDrawItem* item, int x,
                        double bearing) const {
    // An item ending at the start point (a door's arc ending on its wall) runs on one side of
    // the crossing only; the item crossing the row there bounds the region on the row.
    if (item->GetEndAt(x, m_y, kJunctionTolerance) >= 0) return false;
    constexpr double kNoWay = 2.0 * kPi;
    int px = x0, py = m_y;
    if (MeetAt(nearest, item, x0, m_y, px, py)) {
      if (x == x0 || !(bearing0 < kNoWay && bearing < kNoWay)) return true;
      // A clear angle: more than the ways of shapes touching a junction off the row differ.
      constexpr double kClearAngle = 0.2;
      const double d = std::fmod(std::abs(bearing0 - bearing), kPi);
      return std::min(d, kPi - d) <= kClearAngle;
    }
    if (x != x0 || py <= m_y) return false;
    const auto down = [](double b) { return b > 0.0 && b < kPi; };
    return down(bearing0) && down(bearing);
  }

  // Of the crossings at one start point, the one whose walk sets off first clockwise from the
  // way to the point: the way that keeps the point's region on its left. From another item
  // there the walk would pass the point where the items meet as its own start, go round the
  // region beside, and its rejected outline would take pieces the point's region needs.
  const Crossing& FirstToSetOff(const std::vector<Crossing>& group) const {
    std::size_t best = 0;
    CDrawItem* nearest = m_doc.GetItem(group[0].index);
    const auto bearingOf = [&](const Crossing& c) {
      CDrawItem* item = m_doc.GetItem(c.index);
      return StartBearing(item, StartWalkDirection(item, c.x, m_y), c.x, m_y);
    };
    const double nearestBearing = bearingOf(group[0]);
    double bestBearing = nearestBearing;
    for (std::size_t j = 1; j < group.size(); ++j) {
      CDrawItem* item = m_doc.GetItem(group[j].index);
      const double bearing = bearingOf(group[j]);
      if (!MaySetOffInstead(nearest, group[0].x, nearestBearing, item, group[j].x, bearing))
        continue;
      // Alike, the nearest, then the first in the list.
      if (bearing < bestBearing) {
        best = j;
        bestBearing = bearing;
      }
    }
    return group[best];
  }

  static bool ByNearest(const Crossing& a, const Crossing& b) {
    if (a.x != b.x) return a.x > b.x;
    if (a.index != b.index) return a.index < b.index;
    return a.k < b.k;
  }

  int ScanAll(int& startX) {
    int best = -1;
    int bestX = 0;
    const int count = m_doc.GetItemCount();
    int i = 0;
    int k = 0;
    try {
      for (i = 0; i < count; ++i) {
        CDrawItem* item = m_doc.GetItem(i);
        if (item->GetUsedState() != 0) continue;
        const int n = item->IntersectScanLine(m_y);
        for (k = 0; k < n; ++k) {
          const int cx = g_intersectX[static_cast<std::size_t>(k)];
          if (cx < m_x && (best < 0 || cx > bestX)) {
            best = i;
            bestX = cx;
          }
        }
      }
    } catch (const std::exception& e) {
      // The scan ends here, with the best crossing found so far.
      SetGlitchMessage(QString::fromUtf8(e.what()));
      SetGlitchValue(GetExceptionKind(e));
      SetGlitchValue(i);
      SetGlitchValue(m_doc.GetItem(i)->GetType());
      SetGlitchValue(k);
      ReportGlitch(kLogFill, 2);
    }
    g_fillSearch.Spend(count);
    if (best < 0) return -1;
    // The crossings at the nearest one's start point, in the shortcut scan's order.
    std::vector<Crossing> group;
    try {
      for (i = 0; i < count; ++i) {
        CDrawItem* item = m_doc.GetItem(i);
        if (item->GetUsedState() != 0) continue;
        const int n = item->IntersectScanLine(m_y);
        for (k = 0; k < n; ++k) {
          const int cx = g_intersectX[static_cast<std::size_t>(k)];
          if (cx < m_x && AtOneJunction(cx, bestX)) group.push_back({cx, i, k});
        }
      }
    } catch (const std::exception&) {
      // Reported above; the crossings found so far are the start point's.
    }
    if (group.empty()) group.push_back({bestX, best, 0});
    std::sort(group.begin(), group.end(), ByNearest);
    const Crossing& c = FirstToSetOff(group);
    startX = c.x;
    return c.index;
  }

  CZephDoc& m_doc;
  const int m_x;
  const int m_y;
  bool m_plain = false;
  std::vector<Crossing> m_crossings;
  std::size_t m_next = 0;
};

// ---- The hole scan ----

// The holes added so far, filed by the bands of y they span, each with the box outside which
// it holds no point.
class CHoles {
 public:
  explicit CHoles(const CLoopScanIndex& outer) {
    int minX = 0, maxX = 0;
    outer.GetBox(minX, m_minY, maxX, m_maxY);
    m_bandHeight = std::max(1.0, (static_cast<double>(m_maxY) - m_minY + 1.0) / kBands);
    m_bands.resize(kBands);
  }
  void Add(const CBoundaryLoop& hole) {
    m_holes.push_back(std::make_unique<CLoopScanIndex>(hole));
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    m_holes.back()->GetBox(minX, minY, maxX, maxY);
    const auto id = static_cast<int>(m_holes.size()) - 1;
    for (int b = BandOf(minY); b <= BandOf(maxY); ++b)
      m_bands[static_cast<std::size_t>(b)].push_back(id);
  }
  // As CFillItem::IsInHole: whether a hole holds the point, its boundary included.
  bool Hold(int x, int y) const {
    for (const int id : m_bands[static_cast<std::size_t>(BandOf(y))]) {
      const CLoopScanIndex& hole = *m_holes[static_cast<std::size_t>(id)];
      if (hole.MayContain(x, y) && hole.ContainsPoint(x, y, 1)) return true;
    }
    return false;
  }
  // Whether a hole holds the point and every point a junction from it along x and y, the
  // boundary not included: a point on a hole's outline, give or take rounding, is not.
  bool HoldDeep(int x, int y) const {
    const auto holds = [](const CLoopScanIndex& hole, int px, int py) {
      return hole.MayContain(px, py) && hole.ContainsPoint(px, py, 0);
    };
    for (const int id : m_bands[static_cast<std::size_t>(BandOf(y))]) {
      const CLoopScanIndex& hole = *m_holes[static_cast<std::size_t>(id)];
      if (holds(hole, x, y) && holds(hole, x - kJunctionTolerance, y) &&
          holds(hole, x + kJunctionTolerance, y) && holds(hole, x, y - kJunctionTolerance) &&
          holds(hole, x, y + kJunctionTolerance)) {
        return true;
      }
    }
    return false;
  }

 private:
  static constexpr int kBands = 256;
  int BandOf(int y) const {
    const double b = std::floor((static_cast<double>(y) - m_minY) / m_bandHeight);
    return static_cast<int>(std::clamp(b, 0.0, static_cast<double>(kBands - 1)));
  }

  int m_minY = 0;
  int m_maxY = 0;
  double m_bandHeight = 1.0;
  std::vector<std::unique_ptr<CLoopScanIndex>> m_holes;
  std::vector<std::vector<int>> m_bands;
};

// A point of the item away from its rightmost point (rx, ry), for an item whose rightmost
// point lies on the outer boundary: the middle of a line's longest unmarked piece; of another
// kind, of the unmarked points where the row through the middle of its height meets it, the
// one furthest from (rx, ry). False where there is none.
bool PointAwayFromRightmost(const CDrawItem& item, int rx, int ry, int& px, int& py) {
  if (item.GetType() == kItemLine) {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    item.GetStart(x0, y0);
    item.GetEnd(x1, y1);
    // Marks are pieces of the line's run in x (in y for an upright line).
    const bool upright = x0 == x1;
    const auto along = [&](int x, int y) { return upright ? y : x; };
    std::vector<std::pair<int, int>> marked;
    if (const CUsedSegmentList* marks = item.GetUsedSegmentList()) {
      if (marks->GetWholeCode() != 0) return false;
      for (int k = 0; k < marks->GetCount(); ++k) {
        const CUsedSegment& mark = marks->GetRecord(k);
        if (mark.GetCode() == 0) continue;
        int ax = 0, ay = 0, bx = 0, by = 0;
        mark.GetStart(ax, ay);
        mark.GetEnd(bx, by);
        marked.emplace_back(along(ax, ay), along(bx, by));
      }
    }
    std::sort(marked.begin(), marked.end());
    const long long low = std::min(along(x0, y0), along(x1, y1));
    const long long high = std::max(along(x0, y0), along(x1, y1));
    long long from = low;
    long long best = -1;
    long long bestFrom = 0;
    const auto free = [&](long long a, long long b) {
      if (b - a > best) {
        best = b - a;
        bestFrom = a;
      }
    };
    for (const auto& [a, b] : marked) {
      if (a > from) free(from, std::min<long long>(a, high));
      from = std::max<long long>(from, b);
    }
    if (from < high) free(from, high);
    if (best <= 0) return false;
    const double t = (bestFrom + best / 2.0 - along(x0, y0)) /
                     (static_cast<double>(along(x1, y1)) - along(x0, y0));
    px = static_cast<int>(std::lround(x0 + t * (static_cast<double>(x1) - x0)));
    py = static_cast<int>(std::lround(y0 + t * (static_cast<double>(y1) - y0)));
    return true;
  }
  item.CalcBoundingBox(nullptr);
  const int row = static_cast<int>(
      (static_cast<long long>(g_itemBounds.minY) + g_itemBounds.maxY) / 2);
  const int n = item.IntersectScanLine(row);
  const std::vector<int> xs(g_intersectX.begin(), g_intersectX.begin() + std::max(n, 0));
  bool found = false;
  double far = 0.0;
  for (const int x : xs) {
    if (item.GetUsedCodeAt(x, row) != 0) continue;
    const double d = std::hypot(static_cast<double>(x) - rx, static_cast<double>(row) - ry);
    if (!found || d > far) {
      found = true;
      far = d;
      px = x;
      py = row;
    }
  }
  return found && far > kJunctionTolerance;
}

// The candidates for the next hole: available items (state 0 or over 50) whose rightmost
// point lies strictly inside the outer boundary and in no hole; the one furthest right, the
// first in list order on equal x. An item whose rightmost point lies on the outer boundary
// (one touching it from inside) is a candidate too when a point of it away from there
// (PointAwayFromRightmost) lies strictly inside and in no hole: a departure from the plain
// rule, which would never make it a hole. Kept in a heap by rightmost point, each item checked when
// it comes to the top. Marks only grow while holes are sought, so an item's rightmost point
// only moves left and an item once unavailable stays so; items whose marks a walk changed
// are looked at again.
class CHoleScan {
 public:
  CHoleScan(CZephDoc& doc, const CLoopScanIndex& outer, const CHoles& holes, bool indexed)
      : m_doc(doc), m_outer(outer), m_holes(holes) {
    const int count = doc.GetItemCount();
    m_version.assign(static_cast<std::size_t>(count), 0);
    m_outerChecked.assign(static_cast<std::size_t>(count), 0);
    m_testX.assign(static_cast<std::size_t>(count), 0);
    m_testY.assign(static_cast<std::size_t>(count), 0);
    outer.GetBox(m_box.minX, m_box.minY, m_box.maxX, m_box.maxY);
    if (!indexed) {
      m_plain = true;
      return;
    }
    std::vector<int> inside;
    g_fillSearch.index.InRect(m_box.minX, m_box.minY, m_box.maxX, m_box.maxY, inside);
    for (const int i : inside) Look(i);
  }

  // The next hole's start item and its rightmost point, or -1.
  int Next(int& startX, int& startY) {
    if (m_plain) return ScanAll(startX, startY);
    while (!m_heap.empty()) {
      const Candidate top = m_heap.top();
      const auto slot = static_cast<std::size_t>(top.index);
      if (top.version != m_version[slot]) {
        m_heap.pop();
        continue;
      }
      if (m_outerChecked[slot] != top.version + 1) {
        g_fillSearch.Spend(1);
        if (!InsideOuter(top.index, top.x, top.y)) {
          m_heap.pop();
          continue;
        }
        m_outerChecked[slot] = top.version + 1;
      }
      if (m_holes.Hold(m_testX[slot], m_testY[slot])) {
        m_heap.pop();
        continue;
      }
      startX = top.x;
      startY = top.y;
      return top.index;
    }
    return -1;
  }

  // The items whose marks changed since: their candidacy as it is now.
  void LookAgain(std::vector<int>& items) {
    if (m_plain) {
      items.clear();
      return;
    }
    std::sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end()), items.end());
    for (const int i : items) {
      if (i < 0 || i >= m_doc.GetItemCount()) continue;
      ++m_version[static_cast<std::size_t>(i)];
      Look(i);
    }
    items.clear();
  }

 private:
  struct Candidate {
    int x;
    int y;
    int index;
    std::uint32_t version;
    // The heap's top: the greatest x, then the first in list order.
    bool operator<(const Candidate& other) const {
      if (x != other.x) return x < other.x;
      return index > other.index;
    }
  };
  struct Box {
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
  };

  // Every item in list order, as the Part's scan goes.
  int ScanAll(int& startX, int& startY) {
    const int count = m_doc.GetItemCount();
    g_fillSearch.Spend(count);
    int best = -1;
    for (int i = 0; i < count; ++i) {
      int rx = 0;
      int ry = 0;
      if (!RightmostOf(i, rx, ry)) continue;
      const auto slot = static_cast<std::size_t>(i);
      if (!InsideOuter(i, rx, ry) || m_holes.Hold(m_testX[slot], m_testY[slot])) continue;
      if (best < 0 || rx > startX) {
        best = i;
        startX = rx;
        startY = ry;
      }
    }
    return best;
  }

  // The rightmost point of an available item (state 0 or over 50); false for another, and
  // for one that failed to answer (reported).
  bool RightmostOf(int i, int& rx, int& ry) {
    CDrawItem* item = m_doc.GetItem(i);
    try {
      const int state = item->GetUsedState();
      if (state != 0 && state <= 50) return false;
      item->GetRightmostPoint(rx, ry);
      return true;
    } catch (const std::exception& e) {
      SetGlitchValue(GetExceptionKind(e));
      SetGlitchValue(i);
      SetGlitchValue(item->GetType());
      ReportGlitch(kLogFill, 5);
      return false;
    }
  }

  // Whether the candidate at list place i with rightmost point (rx, ry) lies inside the outer
  // boundary; the point to test against the holes is kept for it.
  bool InsideOuter(int i, int rx, int ry) {
    const auto slot = static_cast<std::size_t>(i);
    m_testX[slot] = rx;
    m_testY[slot] = ry;
    if (m_outer.ContainsPoint(rx, ry, 0)) return true;
    if (!m_outer.ContainsPoint(rx, ry, 1)) return false;
    int px = 0;
    int py = 0;
    try {
      if (!PointAwayFromRightmost(*m_doc.GetItem(i), rx, ry, px, py)) return false;
    } catch (const std::exception&) {
      return false;
    }
    if (!m_outer.ContainsPoint(px, py, 0)) return false;
    m_testX[slot] = px;
    m_testY[slot] = py;
    return true;
  }

  void Look(int i) {
    g_fillSearch.Spend(1);
    int rx = 0;
    int ry = 0;
    if (!RightmostOf(i, rx, ry)) return;
    // Outside the outer boundary's box, never inside it.
    if (rx < m_box.minX || rx > m_box.maxX || ry < m_box.minY || ry > m_box.maxY) return;
    m_heap.push({rx, ry, i, m_version[static_cast<std::size_t>(i)]});
  }

  CZephDoc& m_doc;
  const CLoopScanIndex& m_outer;
  const CHoles& m_holes;
  bool m_plain = false;
  Box m_box;
  std::priority_queue<Candidate> m_heap;
  std::vector<std::uint32_t> m_version;
  std::vector<std::uint32_t> m_outerChecked;  // version + 1 once inside the outer boundary
  // By item: the point tested against the holes (see InsideOuter).
  std::vector<int> m_testX;
  std::vector<int> m_testY;
};

// Puts back what the search changed for its duration: every item's own ends, the shared
// state and the cursor. Runs once, at the latest when the search is left.
class CSearchScope {
 public:
  explicit CSearchScope(CZephDoc& doc)
      : m_doc(doc), m_cursor(zeph::GetDesktop().SetCursor(zeph::CursorShape::kWait)) {
    g_fillSearch.active = true;
    g_fillSearch.indexed = !g_plainFillSearch;
    g_fillSearch.work = 0;
  }
  ~CSearchScope() { Finish(); }
  CSearchScope(const CSearchScope&) = delete;
  CSearchScope& operator=(const CSearchScope&) = delete;

  void Finish() {
    if (m_finished) return;
    m_finished = true;
    // Every item, whatever code it ended with: an item merged with another and later left
    // out would otherwise keep its moved end.
    const int count = m_doc.GetItemCount();
    for (int i = 0; i < count; ++i) m_doc.GetItem(i)->RestoreEnds();
    g_fillSearch.Reset();
    ReleaseTraceScratch();
    m_doc.GetFillSearchState().startIndex = -1;
    zeph::GetDesktop().SetCursor(m_cursor);
  }

 private:
  CZephDoc& m_doc;
  zeph::CursorShape m_cursor;
  bool m_finished = false;
};

// How a step of the search ended.
enum class Outcome { kGoOn, kCannotFill, kOutOfMemory, kHoleHoldsPoint };

// One fill search from a clicked point: the items settled, the outer boundary traced from the
// crossings left of the point, then the holes inside it. Its steps write to the search's log
// scope, not their own.
class CFillSearch {
 public:
  CFillSearch(CZephDoc& doc, const LogScope& trace, int x, int y)
      : m_doc(doc), m_state(doc.GetFillSearchState()), m_trace(trace), m_scope(doc), m_x(x), m_y(y) {
    m_state.x = x;
    m_state.y = y;
    m_state.outerLoop = nullptr;
    m_state.holeSearch = 0;
  }

  // The fill, or null after a message.
  DrawItemPtr Run() {
    try {
      Outcome outcome = Prepare();
      if (outcome == Outcome::kGoOn) m_starts = std::make_unique<CStartScan>(m_doc, m_x, m_y, m_indexed);
      if (outcome == Outcome::kGoOn) outcome = FindOuterBoundary();
      if (outcome == Outcome::kGoOn) outcome = FindHoles();
      // A fill one of whose holes holds the point is no fill of the point's region, and the
      // search ends there. Going on from the starts further out only finds larger outlines
      // round the same wrong hole: in the school sheets every fill found so was wrong, and the
      // retries ran for thousands of traces. The search has seen the point enclosed, so the
      // user hears that the fill could not be made, not that there is no boundary.
      if (outcome == Outcome::kHoleHoldsPoint) {
        m_enclosed = true;
        outcome = Outcome::kCannotFill;
      }
      if (outcome == Outcome::kCannotFill) return Fail();
      if (outcome == Outcome::kOutOfMemory) return OutOfMemory();
    } catch (const std::bad_alloc&) {
      return OutOfMemory();
    }
    m_trace.Step(30);
    m_scope.Finish();
    return m_trace.Return(std::move(m_fill));
  }

 private:
  // Every item's code for this search, the duplicates settled, and the fill item made.
  Outcome Prepare() {
    m_indexed = g_fillSearch.indexed;
    SettleDuplicates(m_doc, m_indexed);

    m_trace.Step(5);
    m_fill = CreateItem(kItemFill);
    return m_fill ? Outcome::kGoOn : Outcome::kOutOfMemory;
  }

  // The crossings left of the point, nearest first, each traced until an outline holds the
  // point. Each rejected start leaves an item or a piece of one marked, so the starts run out.
  Outcome FindOuterBoundary() {
    CStartScan& starts = *m_starts;
    bool found = false;
    bool first = true;
    while (!found) {
      m_trace.Step(10);
      if (g_fillSearch.IsOverWorked()) return Outcome::kCannotFill;
      int startX = 0;
      const int start = starts.Next(startX);
      m_trace.Step(14);
      if (start < 0) break;
      CDrawItem* startItem = m_doc.GetItem(start);
      m_state.startIndex = start;
      if (g_rejectFirstStart && first) {
        first = false;
        g_fillSearch.NoteMarked(start);
        startItem->MarkAllUsed(kCodeRejected);
        continue;
      }
      first = false;
      std::unique_ptr<CBoundaryLoop> loop = m_doc.TraceBoundary(startItem, startX, m_y);
      if (!loop) {
        m_trace.Step(15);
        if (g_fillSearch.IsOverWorked()) return Outcome::kCannotFill;
        if (WasPathNodeLimitReached()) m_stoppedShort = true;
        if (m_state.traceFailure < 0) m_internalFailure = true;
        m_doc.ClearUsedMarksFrom(-1);
        g_fillSearch.NoteMarked(start);
        startItem->MarkAllUsed(kCodeRejected);
        continue;
      }
      if (loop->ContainsPoint(m_x, m_y, 0)) {
        m_trace.Step(17);
        if (!TakeIslands()) return Outcome::kOutOfMemory;
        m_doc.RenumberUsedMarks(kCodeAccepted);
        m_fill->AttachBoundary(std::move(loop));
        m_state.outerLoop = m_fill->GetBoundary();
        found = true;
        break;
      }
      loop.reset();
      m_doc.RenumberUsedMarks(kCodeRejected);
    }
    if (!found || m_state.outerLoop == nullptr) return Outcome::kCannotFill;
    return Outcome::kGoOn;
  }

  // The islands the accepted outer boundary's walk dropped, each a hole of the fill; their
  // pieces are marked as the boundary's are, so that no hole is traced round them again.
  bool TakeIslands() {
    for (DroppedIsland& island : DroppedIslands()) {
      for (const DroppedIsland::Piece& p : island.pieces) {
        p.item->MarkUsed(p.x1, p.y1, p.x2, p.y2, kCodeAccepted, p.way);
        const int index = m_doc.FindItem(p.item);
        g_fillSearch.NoteMarked(index);
        g_fillSearch.touched.push_back(index);
      }
      m_fill->AddHole(std::move(island.loop));
      if (island.loop) return false;
    }
    DroppedIslands().clear();
    return true;
  }

  // The outlines inside the outer boundary, rightmost first, each added as a hole.
  Outcome FindHoles() {
    // Rejected outlines may still be holes.
    const int count = m_doc.GetItemCount();
    for (int i = 0; i < count; ++i) m_doc.GetItem(i)->ClearUsedCode(kCodeRejected);
    m_state.holeSearch = 1;

    const CLoopScanIndex outer(*m_state.outerLoop);
    g_fillSearch.outer = &outer;
    CHoles holes(outer);
    g_fillSearch.deepInHole = [&holes](int x, int y) { return holes.HoldDeep(x, y); };
    struct Forget {
      ~Forget() { g_fillSearch.deepInHole = nullptr; }
    } forget;
    // The islands the outer boundary's walk dropped are holes already.
    for (int h = 0; h < m_fill->GetHoleCount(); ++h) {
      holes.Add(*m_fill->GetHole(h));
      if (m_fill->GetHole(h)->ContainsPoint(m_x, m_y, 0)) return Outcome::kHoleHoldsPoint;
    }
    g_fillSearch.touched.clear();
    CHoleScan candidates(m_doc, outer, holes, m_indexed);
    for (;;) {
      m_trace.Step(20);
      if (g_fillSearch.IsOverWorked()) return Outcome::kCannotFill;
      int startX = 0;
      int startY = 0;
      const int start = candidates.Next(startX, startY);
      if (start < 0) break;
      m_trace.Step(25);
      CDrawItem* startItem = m_doc.GetItem(start);
      m_state.startIndex = start;
      std::unique_ptr<CBoundaryLoop> hole = m_doc.TraceBoundary(startItem, startX, startY);
      if (hole) {
        m_trace.Step(26);
        m_doc.RenumberUsedMarks(kCodeAccepted);
        holes.Add(*hole);
        const CBoundaryLoop& added = *hole;
        m_fill->AddHole(std::move(hole));
        if (hole) return Outcome::kOutOfMemory;
        // (A point on a hole's outline, as on the outer boundary's, is not held by it.)
        if (added.ContainsPoint(m_x, m_y, 0)) return Outcome::kHoleHoldsPoint;
      } else {
        m_trace.Step(27);
        if (g_fillSearch.IsOverWorked()) return Outcome::kCannotFill;
        m_doc.ClearUsedMarksFrom(-1);
        g_fillSearch.NoteMarked(start);
        startItem->MarkAllUsed(kCodeFailedHole);
      }
      g_fillSearch.touched.push_back(start);
      candidates.LookAgain(g_fillSearch.touched);
    }
    return Outcome::kGoOn;
  }

  // No fill: the user hears that there is no boundary, or, when a walk stopped at its bound
  // of junctions, the search at its bound of work, a hole held the point or the tracer
  // failed, that the fill could not be made (a search stopped short has not shown that there
  // is no boundary, and one that found the point enclosed has shown there is one).
  DrawItemPtr Fail() {
    m_fill.reset();
    m_state.outerLoop = nullptr;
    m_state.holeSearch = 0;
    const bool gaveUp = m_stoppedShort || m_enclosed || g_fillSearch.IsOverWorked();
    m_scope.Finish();
    ShowWarning(m_internalFailure || gaveUp ? kMessageCannotFill : kMessageNoBoundary);
    return m_trace.Return(DrawItemPtr(), kLogInvalid);
  }

  DrawItemPtr OutOfMemory() {
    m_fill.reset();
    m_state.outerLoop = nullptr;
    m_state.holeSearch = 0;
    m_scope.Finish();
    ShowOutOfMemory();
    return m_trace.Return(DrawItemPtr(), kLogMemory);
  }

  CZephDoc& m_doc;
  CZephDoc::FillSearchState& m_state;
  const LogScope& m_trace;
  CSearchScope m_scope;
  const int m_x;
  const int m_y;
  bool m_indexed = false;
  std::unique_ptr<CStartScan> m_starts;
  DrawItemPtr m_fill;
  bool m_internalFailure = false;
  bool m_stoppedShort = false;
  bool m_enclosed = false;  // a hole found held the point
};

}  // namespace

const std::vector<int>* FillSearchScratch::NeighboursNearOuter(const CZephDoc& doc,
                                                               const CLoopScanIndex& scan,
                                                               int inclusive, int item,
                                                               std::size_t looked) {
  // A few neighbours are looked at sooner than their cells are sorted out.
  constexpr std::size_t kFewNeighbours = 64;
  if (looked <= kFewNeighbours && !eagerNearOuter) return nullptr;
  const int count = doc.GetItemCount();
  if (!passAwayFromOuter || !indexed || !index.IsFor(&doc, count) || !scan.IsValid() || item < 0 ||
      item >= count) {
    return nullptr;
  }
  const auto itemCount = static_cast<std::size_t>(count);
  if (nearFor != &scan) {
    nearFor = &scan;
    nearWork = 0;
    boxAsked = false;
    byBox = false;
    try {
      nearKnown.assign(itemCount, 0);
      nearLists.assign(itemCount, std::vector<int>());
    } catch (const std::bad_alloc&) {
      nearKnown.clear();
      nearLists.clear();
    }
  }
  // Short of memory, every neighbour is looked at, as without this.
  if (nearKnown.size() != itemCount || nearLists.size() != itemCount) return nullptr;
  nearWork += static_cast<std::int64_t>(looked);
  // Asking every row costs about as much as looking at a few neighbours per row.
  constexpr std::int64_t kLookedPerRowBeforeAsking = 4;
  if (!boxAsked && (eagerNearOuter || nearWork >= kLookedPerRowBeforeAsking * scan.GetRowCount())) {
    boxAsked = true;
    if (scan.AsksQuietlyInEveryRow(inclusive)) {
      byBox = true;
      ++searchesPassingByBox;
      nearKnown.assign(itemCount, 0);
    }
  }
  const auto slot = static_cast<std::size_t>(item);
  if (!index.IsFiledPlain(item)) return nullptr;
  if (nearKnown[slot] == 0) {
    int minX = 0;
    int minY = 0;
    int maxX = 0;
    int maxY = 0;
    scan.GetBox(minX, minY, maxX, maxY);
    // The box already allows a rounding beyond the edges; a little more costs nothing.
    constexpr double kSlack = 64.0;
    constexpr double kFar = 1e300;
    try {
      index.NeighboursInRect(*doc.GetItem(item), byBox ? minX - kSlack : -kFar, minY,
                             byBox ? maxX + kSlack : kFar, maxY, nearLists[slot]);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
    nearKnown[slot] = 1;
  }
  return &nearLists[slot];
}

void SetPlainFillSearchForTest(bool plain) { g_plainFillSearch = plain; }

void SetFirstStartRejectedForTest(bool reject) { g_rejectFirstStart = reject; }

void SetPassingAwayFromOuterForTest(bool pass, bool eager) {
  g_fillSearch.passAwayFromOuter = pass;
  g_fillSearch.eagerNearOuter = eager;
}

std::int64_t GetPassedAwayFromOuterForTest() { return g_fillSearch.passedAwayFromOuter; }

std::int64_t GetSearchesPassingByBoxForTest() { return g_fillSearch.searchesPassingByBox; }

void SetKeptCrossingsForTest(bool keep) { g_fillSearch.keepCrossings = keep; }

std::size_t GetLastKeptCrossingsForTest() { return g_fillSearch.lastKeptCrossings; }

void SetSearchWorkLimitForTest(std::int64_t limit) {
  g_fillSearch.workLimit = limit > 0 ? limit : kSearchWorkLimit;
}

std::int64_t GetLastSearchWorkForTest() { return g_fillSearch.lastWork; }

void CZephDoc::RenumberUsedMarks(int code) {
  const int from = m_fillSearch.traceCode;
  if (g_fillSearch.active && g_fillSearch.indexed) {
    g_fillSearch.marks.TakeFrom(INT32_MIN, [&](CDrawItem* item, int index) {
      item->RenumberUsed(from, code);
      g_fillSearch.touched.push_back(index);
    });
    return;
  }
  const int count = GetItemCount();
  for (int i = 0; i < count; ++i) GetItem(i)->RenumberUsed(from, code);
  if (g_fillSearch.active) {
    g_fillSearch.marks.TakeFrom(
        INT32_MIN, [](CDrawItem*, int index) { g_fillSearch.touched.push_back(index); });
  }
}

void CZephDoc::ClearUsedMarksFrom(int code) {
  if (g_fillSearch.active && g_fillSearch.indexed) {
    // Marks below 100 are never walk marks: from 100 on, whatever code is asked for.
    g_fillSearch.marks.TakeFrom(std::max(code, kUsedCodeTraceFirst),
                                [&](CDrawItem* item, int index) {
                                  item->ClearUsedFrom(code);
                                  g_fillSearch.touched.push_back(index);
                                });
    return;
  }
  const int count = GetItemCount();
  for (int i = 0; i < count; ++i) GetItem(i)->ClearUsedFrom(code);
  if (g_fillSearch.active) {
    g_fillSearch.marks.TakeFrom(std::max(code, kUsedCodeTraceFirst), [](CDrawItem*, int index) {
      g_fillSearch.touched.push_back(index);
    });
  }
}

DrawItemPtr CZephDoc::FillAreaAtPoint(int x, int y) {
  LogScope trace(kLogFill);
  LogNumber(x);
  LogNumber(y);
  CFillSearch search(*this, trace, x, y);
  return search.Run();
}
