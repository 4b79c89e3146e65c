// Lanes: a long line the walks come back to keeps its crossings in order along it and by each
// axis, made from the crossings the cache kept once every neighbour's are kept (or the walks
// pass over it for its marks). The lanes of a search are pooled with their storage for the
// next ones.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "document/document.h"
#include "document/fill/fill_detail.h"
#include "document/fill/lane.h"
#include "document/fillsearch.h"
#include "document/itemprefetch.h"
#include "items/drawitem.h"
#include "items/geometry.h"
#include "items/intersect.h"
#include "items/usedsegments.h"
#include "support/largeblocks.h"
#include "support/log.h"

using namespace fill_detail;

namespace {

// Kept crossings of all lines together, at most (about 60 bytes each).
constexpr std::size_t kLaneEntryLimit = std::size_t{4} << 20;
// Continuations per neighbour a line's full expansions make before it gets a lane (one: two
// made the long lines of the largest searches wait too long, none made lanes for lines
// expanded once).
constexpr std::int64_t kLaneEffort = 1;
// Pairs met for lanes since the program started, for tests.
std::int64_t g_pairsMetForLanes = 0;

// The lanes of the search that runs, by item index: made within it, read by the blocks of its
// walks, let go of only when it ends (ReleaseLanes).
std::vector<std::unique_ptr<CLane>> g_lanes;
// By item index: the continuations its full expansions made, while it has no lane.
std::vector<std::int64_t> g_laneEffort;
std::size_t g_laneEntries = 0;

// Lanes let go of, with their storage, for the next ones: most of a search's time otherwise
// goes to the system handing out fresh memory. Held up to a bound between searches.
std::vector<std::unique_ptr<CLane>> g_lanePool;
std::size_t g_lanePoolBytes = 0;
constexpr std::size_t kLanePoolBytes = std::size_t{48} << 20;

template <typename T, typename A>
std::size_t HeldBytes(const std::vector<T, A>& v) {
  return v.capacity() * sizeof(T);
}

std::size_t HeldBytes(const CLane& lane) {
  std::size_t bytes = sizeof(CLane) + HeldBytes(lane.along) + HeldBytes(lane.hits) +
                      HeldBytes(lane.hitIndex) + HeldBytes(lane.items) +
                      HeldBytes(lane.neighbours) + HeldBytes(lane.numbers) +
                      HeldBytes(lane.byNeighbour) + HeldBytes(lane.pending);
  for (std::size_t axis = 0; axis < 2; ++axis) {
    bytes += HeldBytes(lane.byAxis[axis]) + HeldBytes(lane.axisValues[axis]) +
             HeldBytes(lane.axisRank[axis]);
  }
  for (const CLane::Counts& counts : lane.counts) {
    bytes += HeldBytes(counts.yields) + HeldBytes(counts.all) + HeldBytes(counts.side0) +
             HeldBytes(counts.unknown) + HeldBytes(counts.notKnown);
  }
  return bytes;
}

void Recycle(std::unique_ptr<CLane> lane) {
  if (!lane) return;
  const std::size_t bytes = HeldBytes(*lane);
  if (g_lanePoolBytes + bytes > kLanePoolBytes) return;
  lane->Clear();
  g_lanePool.push_back(std::move(lane));
  g_lanePoolBytes += bytes;
}

std::unique_ptr<CLane> NewLane() {
  if (g_lanePool.empty()) return std::make_unique<CLane>();
  std::unique_ptr<CLane> lane = std::move(g_lanePool.back());
  g_lanePool.pop_back();
  g_lanePoolBytes -= std::min(g_lanePoolBytes, HeldBytes(*lane));
  return lane;
}

// Lanes dropped during a trace, which its continuations may still read; let go of when the
// next trace begins.
std::vector<std::unique_ptr<CLane>> g_droppedLanes;

// A lane's crossings in the order the expansion meets them, before they are put in order
// along the line (scratch kept between lanes).
struct LaneRaw {
  double along;
  CCrossingCache::Hit hit;
  std::uint32_t hitIndex;
  int item;
  CDrawItem* neighbour;
  std::uint16_t number;
};
std::vector<LaneRaw> g_laneRaw;
// The lane's crossings by a key (SortKey::k their place), sorted: their distances along the
// line (OrderedKey), or their neighbours.
std::vector<SortKey> g_laneOrder;
std::vector<SortKey> g_laneOrderSpare;

// A key whose unsigned order is the order of the numbers (equal numbers, +0 and -0 among them,
// give equal keys).
std::uint64_t OrderedKey(double v) {
  const auto bits = std::bit_cast<std::uint64_t>(v + 0.0);  // -0 becomes +0
  constexpr std::uint64_t kSign = std::uint64_t{1} << 63;
  return (bits & kSign) != 0 ? ~bits : bits | kSign;
}

// Whether the walks pass over the neighbour b for its marks, as they ask it (false where
// asking would write to the log).
bool IsSkippedForMarks(const CDrawItem* b) {
  if (b == nullptr) return true;
  const CUsedSegmentList* marks = b->GetUsedSegmentList();
  if (marks == nullptr) return false;
  const int used = marks->GetState();
  return used != 0 && used < 50;
}

// Scratch of the crossings of one pair, kept between pairs.
std::vector<int> g_metXs;
std::vector<int> g_metYs;
std::vector<int> g_metFlags;

// Keeps the crossings of the line a with the neighbours its expansions passed over as lying
// wholly behind their junctions, and have not met since, so that a lane holds every crossing.
// Those are all quietly crossed: a pair that writes to the log after all is asked again.
void KeepCrossingsPassedBehind(const CZephDoc& doc, CDrawItem& a, CCrossingCache::Entry& entry) {
  constexpr std::size_t kAhead = 16;
  for (std::size_t step = 0; step < entry.pairs.size(); ++step) {
    if (step + kAhead < entry.pairs.size() &&
        entry.pairs[step + kAhead].known == CCrossingCache::Known::kNotYet) {
      PrefetchItem(doc.GetItem(entry.items[step + kAhead]));
    }
    CCrossingCache::Pair& pair = entry.pairs[step];
    if (pair.known != CCrossingCache::Known::kNotYet) continue;
    CDrawItem* b = doc.GetItem(entry.items[step]);
    if (b == nullptr || b == &a || !IsQuietlyCrossed(entry.items[step]) || IsSkippedForMarks(b))
      continue;
    try {
      const LogMark before;
      ++g_pairsMetForLanes;
      const int found = std::max(a.IntersectWith(b), 0);
      std::vector<int>& xs = g_metXs;
      std::vector<int>& ys = g_metYs;
      std::vector<int>& flags = g_metFlags;
      xs.assign(g_intersectX.begin(), g_intersectX.begin() + found);
      ys.assign(g_intersectY.begin(), g_intersectY.begin() + found);
      flags.assign(g_intersectFlags.begin(), g_intersectFlags.begin() + found);
      int n = AddEndsMet(&a, b, xs, ys, flags);
      n = SettleTouchingCrossings(xs.data(), ys.data(), flags.data(), n);
      if (LogMark() != before) {
        pair.known = CCrossingCache::Known::kAskAgain;
      } else if (g_fillSearch.crossings.Keep(pair, xs.data(), ys.data(), flags.data(), n) &&
                 n <= 0) {
        entry.stale = true;
      }
    } catch (const std::exception&) {
      pair.known = CCrossingCache::Known::kAskAgain;
    }
  }
}

// The neighbours whose crossings are not kept, counting the kept crossings: false where one
// of them is not passed over for its marks (the walks would cross it).
bool ListPending(const CZephDoc& doc, const CCrossingCache::Entry& entry, LargeVector<int>& pending,
                 std::size_t& kept) {
  kept = 0;
  for (std::size_t step = 0; step < entry.pairs.size(); ++step) {
    const CCrossingCache::Pair& pair = entry.pairs[step];
    if (pair.known == CCrossingCache::Known::kKept) {
      kept += pair.count;
      continue;
    }
    const int i = entry.items[step];
    // One known to carry no marks is not passed over, and need not be read to tell.
    if (g_fillSearch.IsKnownUnmarked(i) || !IsSkippedForMarks(doc.GetItem(i))) return false;
    pending.push_back(i);
  }
  return true;
}

// The line's direction from its start; false for a line of no length.
bool PlaceLine(const CDrawItem& a, CLane& lane) {
  int sx = 0;
  int sy = 0;
  int ex = 0;
  int ey = 0;
  a.GetStart(sx, sy);
  a.GetEnd(ex, ey);
  const double dx = static_cast<double>(ex) - sx;
  const double dy = static_cast<double>(ey) - sy;
  const double length = Hypot(dx, dy);
  if (!(length > 0.0)) return false;
  lane.sx = sx;
  lane.sy = sy;
  lane.ux = dx / length;
  lane.uy = dy / length;
  return true;
}

// The kept crossings in the order the expansion meets them.
void GatherCrossings(const CZephDoc& doc, const CCrossingCache::Entry& entry, const CLane& lane,
                     std::size_t kept, std::vector<LaneRaw>& raw) {
  raw.clear();
  raw.reserve(kept);
  const CCrossingCache& cache = g_fillSearch.crossings;
  for (std::size_t step = 0; step < entry.pairs.size(); ++step) {
    const CCrossingCache::Pair& pair = entry.pairs[step];
    if (pair.count == 0 || pair.known != CCrossingCache::Known::kKept) continue;
    const CCrossingCache::Hit* hits = cache.HitsOf(pair);
    CDrawItem* b = doc.GetItem(entry.items[step]);
    for (std::uint32_t k = 0; k < pair.count; ++k) {
      raw.push_back({lane.AlongOf(hits[k].x, hits[k].y), hits[k], pair.first + k, entry.items[step],
                     b, static_cast<std::uint16_t>(k)});
    }
  }
}

// The crossings into the lane in order along the line (the expansion's order breaking ties).
void PlaceAlong(const std::vector<LaneRaw>& raw, CLane& lane) {
  const std::size_t n = raw.size();
  std::vector<SortKey>& byAlong = g_laneOrder;
  byAlong.resize(n);
  for (std::size_t e = 0; e < n; ++e) byAlong[e] = {OrderedKey(raw[e].along), static_cast<int>(e)};
  SortByKeyKeepingOrder(byAlong, g_laneOrderSpare);
  lane.along.resize(n);
  lane.hits.resize(n);
  lane.hitIndex.resize(n);
  lane.items.resize(n);
  lane.neighbours.resize(n);
  lane.numbers.resize(n);
  for (std::size_t e = 0; e < n; ++e) {
    const LaneRaw& r = raw[static_cast<std::size_t>(byAlong[e].k)];
    lane.offLine = std::max(lane.offLine, std::abs(lane.OffLineOf(r.hit.x, r.hit.y)));
    lane.along[e] = r.along;
    lane.hits[e] = r.hit;
    lane.hitIndex[e] = r.hitIndex;
    lane.items[e] = r.item;
    lane.neighbours[e] = r.neighbour;
    lane.numbers[e] = r.number;
  }
}

// The lane's crossings in order of x (axis 0) or y (axis 1), ties along the line.
void OrderByAxis(CLane& lane, int axis) {
  const std::size_t n = lane.along.size();
  LargeVector<int>& order = lane.byAxis[static_cast<std::size_t>(axis)];
  order.resize(n);
  for (std::size_t e = 0; e < n; ++e) order[e] = static_cast<int>(e);
  const auto value = [&](int e) {
    const CCrossingCache::Hit& hit = lane.hits[static_cast<std::size_t>(e)];
    return axis == 0 ? hit.x : hit.y;
  };
  // Along the line the coordinate rises or falls nearly in step: from that order (turned
  // round where it falls) an insertion sort has little to move.
  if (n > 0 && value(static_cast<int>(n - 1)) < value(0)) std::reverse(order.begin(), order.end());
  const auto before = [&](int p, int q) {
    const int vp = value(p);
    const int vq = value(q);
    return vp < vq || (vp == vq && p < q);
  };
  std::size_t moves = 0;
  for (std::size_t k = 1; k < n && moves <= 8 * n; ++k) {
    const int moving = order[k];
    std::size_t at = k;
    while (at > 0 && before(moving, order[at - 1])) {
      order[at] = order[at - 1];
      --at;
      ++moves;
    }
    order[at] = moving;
  }
  if (moves > 8 * n) std::sort(order.begin(), order.end(), before);
  LargeVector<int>& values = lane.axisValues[static_cast<std::size_t>(axis)];
  LargeVector<int>& rank = lane.axisRank[static_cast<std::size_t>(axis)];
  values.resize(n);
  rank.resize(n);
  for (std::size_t p = 0; p < n; ++p) {
    values[p] = value(order[p]);
    rank[static_cast<std::size_t>(order[p])] = static_cast<int>(p);
  }
}

}  // namespace

namespace fill_detail {

void CLane::Clear() {
  sx = sy = ux = uy = 0.0;
  along.clear();
  hits.clear();
  hitIndex.clear();
  items.clear();
  neighbours.clear();
  numbers.clear();
  byNeighbour.clear();
  byNeighbourMade = false;
  eagerExpansions = 0;
  for (std::size_t axis = 0; axis < 2; ++axis) {
    byAxis[axis].clear();
    axisValues[axis].clear();
    axisRank[axis].clear();
  }
  for (Counts& c : counts) {
    c.made = false;
    c.yields.clear();
    c.all.clear();
    c.side0.clear();
    c.unknown.clear();
    c.notKnown.clear();
    c.unknownAnyway = 0;
  }
  offLine = 0.0;
  pending.clear();
  pendingTrace = 0;
  pendingSkipped = false;
}

// A full expansion of the item at aIndex made `children` continuations.
void NoteEffort(int aIndex, int children) {
  if (aIndex < 0) return;
  const auto slot = static_cast<std::size_t>(aIndex);
  if (slot < g_laneEffort.size()) g_laneEffort[slot] += children;
}

CLane* ExistingLane(int aIndex) {
  if (aIndex < 0 || static_cast<std::size_t>(aIndex) >= g_lanes.size()) return nullptr;
  return g_lanes[static_cast<std::size_t>(aIndex)].get();
}

void DropLane(int aIndex) {
  const auto slot = static_cast<std::size_t>(aIndex);
  if (slot < g_lanes.size() && g_lanes[slot]) {
    g_laneEntries -= g_lanes[slot]->along.size();
    g_droppedLanes.push_back(std::move(g_lanes[slot]));
  }
}

void RecycleDroppedLanes() {
  for (std::unique_ptr<CLane>& lane : g_droppedLanes) Recycle(std::move(lane));
  g_droppedLanes.clear();
}

// Lets go of the search's lanes, keeping storage for the next; `all`: the storage too.
void ReleaseLanes(bool all) {
  RecycleDroppedLanes();
  for (std::unique_ptr<CLane>& lane : g_lanes) Recycle(std::move(lane));
  std::vector<std::unique_ptr<CLane>>().swap(g_lanes);
  std::vector<std::int64_t>().swap(g_laneEffort);
  g_laneEntries = 0;
  if (all) {
    std::vector<std::unique_ptr<CLane>>().swap(g_lanePool);
    g_lanePoolBytes = 0;
    std::vector<LaneRaw>().swap(g_laneRaw);
    std::vector<SortKey>().swap(g_laneOrder);
    std::vector<SortKey>().swap(g_laneOrderSpare);
  }
}

// Whether a line's intersection with the item at list place i asks nothing of the log and
// cannot throw, told from the index without reading the item.
bool IsQuietlyCrossed(int i) {
  return g_intersectCapacity >= 2 && g_fillSearch.index.IsFiledPlain(i);
}

// Whether the neighbours whose crossings the lane lacks are all still passed over.
bool PendingSkipped(const CZephDoc& doc, CLane& lane) {
  if (lane.pending.empty()) return true;
  if (lane.pendingTrace != g_traceNumber) {
    lane.pendingTrace = g_traceNumber;
    lane.pendingSkipped = std::all_of(lane.pending.begin(), lane.pending.end(),
                                      [&](int i) { return IsSkippedForMarks(doc.GetItem(i)); });
  }
  return lane.pendingSkipped;
}

// The lane's crossings by neighbour, made when first asked for: only lanes whose neighbours'
// lasting marks change need them.
const LargeVector<std::pair<const CDrawItem*, int>>& ByNeighbour(CLane& lane) {
  if (lane.byNeighbourMade) return lane.byNeighbour;
  const std::size_t n = lane.neighbours.size();
  // In the order of (neighbour, crossing) pairs: crossings with one neighbour keep theirs.
  std::vector<SortKey>& keys = g_laneOrder;
  keys.resize(n);
  for (std::size_t e = 0; e < n; ++e) {
    keys[e] = {reinterpret_cast<std::uintptr_t>(lane.neighbours[e]), static_cast<int>(e)};
  }
  SortByKeyKeepingOrder(keys, g_laneOrderSpare);
  lane.byNeighbour.resize(n);
  for (std::size_t e = 0; e < n; ++e) {
    const auto at = static_cast<std::size_t>(keys[e].k);
    lane.byNeighbour[e] = {lane.neighbours[at], keys[e].k};
  }
  lane.byNeighbourMade = true;
  return lane.byNeighbour;
}

// The lane of the line at `aIndex`, made from its kept crossings once every neighbour's
// crossings are kept (or the walks pass over it for its marks) and its full expansions have
// made enough continuations to be worth it; null when there is none. Before holes are sought
// (`seekingHoles` false) the neighbours passed over as behind are met first.
CLane* LaneFor(const CZephDoc& doc, int aIndex, CDrawItem& a, CCrossingCache::Entry& entry,
               bool seekingHoles) {
  const auto slot = static_cast<std::size_t>(aIndex);
  if (g_lanes.size() <= slot) {
    g_lanes.resize(slot + 1);
    g_laneEffort.resize(slot + 1, 0);
  }
  if (g_lanes[slot]) return g_lanes[slot].get();
  // A lane costs about as much as making a continuation for each crossing: only lines whose
  // full expansions have made that many get one.
  if (g_laneEffort[slot] < kLaneEffort * static_cast<std::int64_t>(entry.neighbourCount))
    return nullptr;
  // While holes are sought, crossings passed over away from the outer boundary are never
  // asked about it, and a lane holding them could count nothing: none is made then.
  if (!seekingHoles) KeepCrossingsPassedBehind(doc, a, entry);
  LargeVector<int> pending;
  std::size_t kept = 0;
  if (!ListPending(doc, entry, pending, kept) || g_laneEntries + kept > kLaneEntryLimit)
    return nullptr;
  std::unique_ptr<CLane> lane = NewLane();
  if (!PlaceLine(a, *lane)) {
    Recycle(std::move(lane));
    return nullptr;
  }
  lane->pending = std::move(pending);
  GatherCrossings(doc, entry, *lane, kept, g_laneRaw);
  PlaceAlong(g_laneRaw, *lane);
  OrderByAxis(*lane, 0);
  OrderByAxis(*lane, 1);
  g_laneEntries += lane->along.size();
  g_lanes[slot] = std::move(lane);
  return g_lanes[slot].get();
}

}  // namespace fill_detail

std::int64_t GetPairsMetForLanesForTest() { return g_pairsMetForLanes; }
