// What a lane's crossings give a walk along the line: for each direction, what each crossing
// gives (YieldOf) with running sums (Fenwick trees) of the continuations, those of side 0 and
// the crossings not yet known, kept up to date as neighbours' lasting marks change; and the
// count of the continuations ahead of a junction, leaving out those at the junction and past
// the line's own lasting marks.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "document/fill/fill_detail.h"
#include "document/fill/lane.h"
#include "document/fillsearch.h"
#include "items/drawitem.h"
#include "items/usedsegments.h"
#include "support/largeblocks.h"

using namespace fill_detail;

namespace {

// Running sums over places 0 .. n - 1 (a Fenwick tree in t[1 .. n]).
template <typename ValueOf>
void FenwickMake(LargeVector<int>& t, const LargeVector<CrossingYield>& yields, ValueOf valueOf) {
  const std::size_t n = yields.size();
  t.assign(n + 1, 0);
  for (std::size_t i = 1; i <= n; ++i) {
    t[i] += valueOf(yields[i - 1]);
    const std::size_t up = i + (i & (~i + 1));
    if (up <= n) t[up] += t[i];
  }
}
void FenwickAdd(LargeVector<int>& t, std::size_t place, int delta) {
  if (delta == 0) return;
  for (std::size_t i = place + 1; i < t.size(); i += i & (~i + 1)) t[i] += delta;
}
// The sum over places 0 .. end - 1.
int FenwickSum(const LargeVector<int>& t, std::size_t end) {
  int sum = 0;
  for (std::size_t i = end; i > 0; i -= i & (~i + 1)) sum += t[i];
  return sum;
}

// Asks again what the crossing at place p gives, and brings the sums up to date.
void Reassess(const CDrawItem* a, const CLane& lane, CLane::Counts& counts, int d, std::size_t p,
              int itemCount) {
  const int e = lane.byAxis[static_cast<std::size_t>(AxisOf(d))][p];
  const CrossingYield y = YieldOf(a, lane, e, d, counts.outer != nullptr, itemCount);
  CrossingYield& old = counts.yields[p];
  FenwickAdd(counts.all, p, y.count - old.count);
  FenwickAdd(counts.side0, p, y.side0 - old.side0);
  FenwickAdd(counts.unknown, p,
             static_cast<int>(y.unknownAhead) - static_cast<int>(old.unknownAhead));
  counts.unknownAnyway += static_cast<int>(y.unknownAnyway) - static_cast<int>(old.unknownAnyway);
  if ((y.unknownAhead || y.unknownAnyway) && !(old.unknownAhead || old.unknownAnyway))
    counts.notKnown.push_back(static_cast<int>(p));
  old = y;
}

// What each crossing gives a walk along a in direction d: made when first asked or for
// another outer boundary, and brought up to date since for the crossings with neighbours
// whose lasting marks changed, and, after a full expansion of the line, for those not known.
const CLane::Counts& CountsFor(const CDrawItem* a, CLane& lane, int d, const void* outer,
                               int itemCount) {
  CLane::Counts& counts = lane.counts[static_cast<std::size_t>(d)];
  const auto axis = static_cast<std::size_t>(AxisOf(d));
  const LargeVector<int>& order = lane.byAxis[axis];
  const LargeVector<int>& rank = lane.axisRank[axis];
  const std::vector<const CDrawItem*>& changes = GetLastingMarkChanges();
  if (!counts.made || counts.outer != outer ||
      (LastingMarkChangesOverflowed() && counts.trace != g_traceNumber)) {
    const std::size_t n = order.size();
    counts.yields.resize(n);
    counts.notKnown.clear();
    counts.unknownAnyway = 0;
    counts.outer = outer;
    for (std::size_t p = 0; p < n; ++p) {
      const CrossingYield y = YieldOf(a, lane, order[p], d, outer != nullptr, itemCount);
      counts.yields[p] = y;
      if (y.unknownAnyway) ++counts.unknownAnyway;
      if (y.unknownAhead || y.unknownAnyway) counts.notKnown.push_back(static_cast<int>(p));
    }
    FenwickMake(counts.all, counts.yields, [](const CrossingYield& y) { return y.count; });
    FenwickMake(counts.side0, counts.yields, [](const CrossingYield& y) { return y.side0; });
    FenwickMake(counts.unknown, counts.yields,
                [](const CrossingYield& y) { return y.unknownAhead ? 1 : 0; });
    counts.made = true;
    counts.trace = g_traceNumber;
    counts.eagerExpansions = lane.eagerExpansions;
    counts.changesSeen = changes.size();
    return counts;
  }
  // Lasting marks change only between traces.
  if (counts.trace != g_traceNumber) {
    for (std::size_t k = counts.changesSeen; k < changes.size(); ++k) {
      const auto& byNeighbour = ByNeighbour(lane);
      const auto first =
          std::lower_bound(byNeighbour.begin(), byNeighbour.end(), changes[k],
                           [](const std::pair<const CDrawItem*, int>& p, const CDrawItem* q) {
                             return p.first < q;
                           });
      for (auto it = first; it != byNeighbour.end() && it->first == changes[k]; ++it) {
        Reassess(a, lane, counts, d,
                 static_cast<std::size_t>(rank[static_cast<std::size_t>(it->second)]), itemCount);
      }
    }
    counts.changesSeen = changes.size();
    counts.trace = g_traceNumber;
  }
  // A full expansion keeps what it asks: the crossings not known before are asked again.
  if (counts.eagerExpansions != lane.eagerExpansions && !counts.notKnown.empty()) {
    LargeVector<int> places;
    places.swap(counts.notKnown);
    for (const int p : places) {
      const auto at = static_cast<std::size_t>(p);
      if (!(counts.yields[at].unknownAhead || counts.yields[at].unknownAnyway)) continue;
      Reassess(a, lane, counts, d, at, itemCount);
      const CrossingYield& now = counts.yields[at];
      if (now.unknownAhead || now.unknownAnyway) counts.notKnown.push_back(p);
    }
    std::sort(counts.notKnown.begin(), counts.notKnown.end());
    counts.notKnown.erase(std::unique(counts.notKnown.begin(), counts.notKnown.end()),
                          counts.notKnown.end());
  }
  counts.eagerExpansions = lane.eagerExpansions;
  return counts;
}

// The places, in x order, of the crossings a lasting mark of line a keeps a walk from
// (nx, ny) from reaching: those beyond the nearest mark on either side, and those straight
// above or below the junction that a mark covers. Calls visit(crossing) for each.
template <typename Visit>
void VisitPastLastingMarks(const CDrawItem* a, const CLane& lane, int nx, int ny, Visit visit) {
  const CUsedSegmentList* marks = a->GetUsedSegmentList();
  if (marks == nullptr || !marks->HasLastingMark()) return;
  const LargeVector<int>& order = lane.byAxis[0];
  const LargeVector<int>& values = lane.axisValues[0];
  const std::size_t n = order.size();
  const MarksAhead ahead = FindMarksAhead(marks, nx);
  if (marks->GetWholeCode() != 0) {
    if (ahead.all) {
      for (std::size_t p = 0; p < n; ++p) visit(order[p]);
    }
    return;
  }
  const long long above = std::max<long long>(ahead.right, nx);
  const long long below = std::min<long long>(ahead.left, nx);
  const auto from =
      static_cast<std::size_t>(std::upper_bound(values.begin(), values.end(), above,
                                                [](long long v, int q) { return v < q; }) -
                               values.begin());
  for (std::size_t p = from; p < n; ++p) visit(order[p]);
  const auto to =
      static_cast<std::size_t>(std::lower_bound(values.begin(), values.end(), below,
                                                [](int q, long long v) { return q < v; }) -
                               values.begin());
  for (std::size_t p = 0; p < to; ++p) visit(order[p]);
  // At the junction's own x the piece is measured over y.
  const auto same = std::equal_range(values.begin(), values.end(), nx);
  for (auto it = same.first; it != same.second; ++it) {
    const int e = order[static_cast<std::size_t>(it - values.begin())];
    const CCrossingCache::Hit& hit = lane.hits[static_cast<std::size_t>(e)];
    if (IsLastingCode(marks->GetCodeOver(nx, ny, hit.x, hit.y))) visit(e);
  }
}

}  // namespace

namespace fill_detail {

// What crossing e of a's lane gives a walk along a in direction d; `outer`: holes are sought.
CrossingYield YieldOf(const CDrawItem* a, const CLane& lane, int e, int d, bool outer,
                      int itemCount) {
  CrossingYield y;
  const auto at = static_cast<std::size_t>(e);
  const int i = lane.items[at];
  const CDrawItem* b = lane.neighbours[at];
  if (b == nullptr || b == a) return y;
  const std::uint32_t h = lane.hitIndex[at];
  const CCrossingCache& cache = g_fillSearch.crossings;
  const CCrossingCache::Hit& hit = lane.hits[at];
  // The checks in the order the expansion makes them, the junction's own left to the caller.
  const CUsedSegmentList* marks = nullptr;
  if (!g_fillSearch.IsKnownUnmarked(i)) {
    marks = b->GetUsedSegmentList();
    if (marks == nullptr) {
      y.unknownAnyway = true;  // asking would write to the log
      return y;
    }
    const int used = marks->GetState();
    if (used != 0 && used < 50) return y;
    if (used == 0) {
      g_fillSearch.NoteUnmarked(i, itemCount);
      marks = nullptr;
    }
  }
  if (outer) {
    const CCrossingCache::Inside inside = cache.InsideAt(h);
    if (inside == CCrossingCache::Inside::kNo) return y;
    if (inside == CCrossingCache::Inside::kNotYet) {
      y.unknownAnyway = true;
      return y;
    }
  }
  const CCrossingCache::AtHit& facts = cache.AtHitAt(h);
  int m = 2;
  if (hit.flag != 0) {
    // Which side a touching point's continuations take is worked out at the junction.
    y.unknownAnyway = true;
    return y;
  } else if (facts.GetTurn(d, y.s)) {
    m = y.s != 0 ? 1 : 2;
  } else {
    y.unknownAhead = true;
    return y;
  }
  if (marks != nullptr && IsLastingCode(marks->GetCodeAt(hit.x, hit.y))) return y;
  if (!facts.IsKnown()) {
    y.unknownAhead = true;
    return y;
  }
  if (!facts.HasTangent()) return y;
  const bool later = y.s == 0 && facts.IsLine();
  if (!later && !facts.IsContinuationQuiet(d)) {
    y.unknownAhead = true;
    return y;
  }
  y.count = m;
  y.side0 = y.s == 2 ? 2 : (y.s == 0 || y.s == 1 ? 1 : 0);
  return y;
}

MarksAhead FindMarksAhead(const CUsedSegmentList* marks, int nx) {
  MarksAhead ahead;
  if (marks == nullptr) return ahead;
  ahead.known = true;
  if (marks->GetWholeCode() != 0) {
    ahead.all = IsLastingCode(marks->GetWholeCode());
    return ahead;
  }
  for (int k = 0; k < marks->GetCount(); ++k) {
    const CUsedSegment& mark = marks->GetRecord(k);
    if (mark.GetCode() < 0) ahead.known = false;
    if (!IsLastingCode(mark.GetCode())) continue;
    if (mark.GetWay() != kUsedWayNone) ahead.known = false;
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    mark.GetStart(x1, y1);
    mark.GetEnd(x2, y2);
    if (nx < x2) ahead.right = std::min<long long>(ahead.right, x1);
    if (x1 < nx) ahead.left = std::max<long long>(ahead.left, x2);
  }
  return ahead;
}

// How many continuations a walk along a from (nx, ny) in direction d has, and how many of
// them on side 0; false when something they depend on is not known.
bool CountAhead(const CDrawItem* a, CLane& lane, int d, int nx, int ny, const void* outer,
                int itemCount, int& all, int& side0) {
  const CLane::Counts& counts = CountsFor(a, lane, d, outer, itemCount);
  if (counts.unknownAnyway > 0) return false;
  const auto axis = static_cast<std::size_t>(AxisOf(d));
  const LargeVector<int>& values = lane.axisValues[axis];
  const LargeVector<int>& order = lane.byAxis[axis];
  const LargeVector<int>& rank = lane.axisRank[axis];
  const int c = axis == 0 ? nx : ny;
  const auto position = [&](long long v, bool upper) {
    const auto it = upper ? std::upper_bound(values.begin(), values.end(), v,
                                             [](long long p, int q) { return p < q; })
                          : std::lower_bound(values.begin(), values.end(), v,
                                             [](int p, long long q) { return p < q; });
    return static_cast<std::size_t>(it - values.begin());
  };
  // Ahead: at or beyond the junction's coordinate, as the line's travel decides.
  const bool rising = d == kDirectionUp || d == kDirectionRight;
  const std::size_t lo = rising ? position(c, false) : 0;
  const std::size_t hi = rising ? values.size() : position(c, true);
  all = 0;
  side0 = 0;
  if (lo >= hi) return true;
  all = FenwickSum(counts.all, hi) - FenwickSum(counts.all, lo);
  side0 = FenwickSum(counts.side0, hi) - FenwickSum(counts.side0, lo);
  int unknown = FenwickSum(counts.unknown, hi) - FenwickSum(counts.unknown, lo);
  const auto leaveOut = [&](std::size_t p) {
    const CrossingYield& y = counts.yields[p];
    all -= y.count;
    side0 -= y.side0;
    unknown -= y.unknownAhead ? 1 : 0;
  };
  // The crossings at the junction itself give nothing; nor do those past a lasting mark.
  const std::size_t nearLo =
      std::max(lo, position(static_cast<long long>(c) - kJunctionTolerance, false));
  const std::size_t nearHi =
      std::min(hi, position(static_cast<long long>(c) + kJunctionTolerance, true));
  for (std::size_t p = nearLo; p < nearHi; ++p) {
    const CCrossingCache::Hit& hit = lane.hits[static_cast<std::size_t>(order[p])];
    if (IsNear(hit.x, hit.y, nx, ny)) leaveOut(p);
  }
  // Of those level with the junction, the line's travel takes only those the way it runs.
  const auto behindAtLevel = [&](std::size_t p) {
    const CCrossingCache::Hit& hit = lane.hits[static_cast<std::size_t>(order[p])];
    return values[p] == c && !IsNear(hit.x, hit.y, nx, ny) &&
           !(a->GetTravel(hit.x, hit.y, nx, ny, d) >= 0.0);
  };
  const auto level = std::equal_range(values.begin() + static_cast<std::ptrdiff_t>(lo),
                                      values.begin() + static_cast<std::ptrdiff_t>(hi), c);
  for (auto it = level.first; it != level.second; ++it) {
    const auto p = static_cast<std::size_t>(it - values.begin());
    if (behindAtLevel(p)) leaveOut(p);
  }
  VisitPastLastingMarks(a, lane, nx, ny, [&](int e) {
    const auto p = static_cast<std::size_t>(rank[static_cast<std::size_t>(e)]);
    const CCrossingCache::Hit& hit = lane.hits[static_cast<std::size_t>(e)];
    if (p >= lo && p < hi && !IsNear(hit.x, hit.y, nx, ny) && !behindAtLevel(p)) leaveOut(p);
  });
  return unknown == 0;
}

}  // namespace fill_detail
