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
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <limits>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "document/document.h"
#include "document/fillsearch.h"
#include "document/itemprefetch.h"
#include "items/arcitem.h"
#include "items/boundaryloop.h"
#include "items/drawitem.h"
#include "items/geometry.h"
#include "items/intersect.h"
#include "items/transform.h"
#include "items/usedsegments.h"
#include "support/log.h"
#include "support/registry.h"
#include "support/uiutil.h"

namespace {

constexpr int kLogTrace = 1271;
constexpr int kLogExpand = 1275;

// Glitches of an expansion.
constexpr int kGlitchNodeOutOfRange = 1;
constexpr int kGlitchNodeWithoutItem = 2;
constexpr int kGlitchJunctionNotAtEnd = 3;
constexpr int kGlitchCrossingsThrew = 4;
constexpr int kGlitchContinuationThrew = 5;
constexpr int kGlitchCountedContinuations = 6;

// The first code of a loop's edges; 100 is the lead-in's.
constexpr int kFirstEdgeCode = kUsedCodeTraceFirst + 1;
// Two points this close on both axes are one junction.
constexpr int kJunctionTolerance = 2;

int g_pathNodeLimit = kPathNodeLimit;
bool g_pathNodeLimitReached = false;
// The list place of each path node's item, beside the shared store, so that the marks a walk
// makes are noted by item (see CWalkMarks).
LargeVector<int> g_pathNodeIndex;

void SetNodeIndex(int node, int index) {
  const auto slot = static_cast<std::size_t>(node);
  if (g_pathNodeIndex.size() <= slot)
    g_pathNodeIndex.resize(std::max<std::size_t>(slot + 1, 2 * g_pathNodeIndex.size()));
  g_pathNodeIndex[slot] = index;
}
int NodeIndex(int node) {
  const auto slot = static_cast<std::size_t>(node);
  return slot < g_pathNodeIndex.size() ? g_pathNodeIndex[slot] : -1;
}

// A walk mark was made on the item of the node: noted while a fill search runs.
void NoteMark(CDrawItem* item, int node, int code) {
  if (!g_fillSearch.active) return;
  g_fillSearch.marks.Note(item, NodeIndex(node), code);
  g_fillSearch.NoteMarked(NodeIndex(node));
}

// The outer loop holds a crossing on its boundary too.
constexpr int kOuterInclusive = 1;

bool IsLastingCode(int code) { return code >= 1 && code < kUsedCodeTraceFirst; }

bool IsNear(int ax, int ay, int bx, int by) {
  return std::llabs(static_cast<long long>(ax) - bx) <= kJunctionTolerance &&
         std::llabs(static_cast<long long>(ay) - by) <= kJunctionTolerance;
}

// Room for one more node, within the bound. The caller tells the two failures apart with
// g_pathNodeLimitReached (memory running out is the user's to hear of, the bound is not).
bool ReserveNode() {
  if (g_pathNodeCount >= g_pathNodeLimit) {
    g_pathNodeLimitReached = true;
    return false;
  }
  // (The store's own test first, without the call.)
  return g_pathNodeCount < g_pathNodeCapacity || ReservePathNodes() != 0;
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

// What the continuations onto b at one junction share, whatever their side: the direction
// from b's end, or the linear direction before the side turns it round.
struct JunctionTurn {
  int fromEnd = -1;
  bool downVertical = false;  // from an end: the tangent becomes (-1, 0)
  bool notAtEnd = false;      // the junction was to be at an end of b and was not
  int linear = 0;
  bool bVertical = false;
};

// The direction of travel along b from the junction (x, y), reached along a travelling in
// direction d, up to the side's part. s is b's side code (see CExpansion::SidesAt).
JunctionTurn TurnAtJunction(const CDrawItem* a, const CDrawItem* b, int d, int x, int y, int s) {
  JunctionTurn turn;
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

// The direction of continuation k onto b with the given side, from what its junction shares.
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
  int e = turn.linear;
  if (side == 1) e = ReverseDirectionCode(e);
  if (s == 2 && k == 0) e = ReverseDirectionCode(e);
  if (turn.bVertical && e == kDirectionDown) tangent.Set(-1.0, 0.0);
  if (b->GetType() == kItemBezier) return b->GetCurveWayAt(x, y, e);
  if (b->GetType() != kItemLine) return b->GetTurnAt(x, y, e);
  return e;
}

// A continuation of a line onto a line it crosses, made during a fill search, waits for its
// direction and tangent until the walk takes it or the order of its junction needs them: most
// are never taken, and working them out asks nothing of the log.
constexpr int kDirectionNotYet = -1000;

CPathNode& NodeAt(int index) { return g_pathNodes[static_cast<std::size_t>(index)]; }

// Writes the continuations of an expansion made as the walk takes them up to node `index`
// (defined with them below).
void Materialize(int index);

// Works out the direction and tangent of a continuation made without them, from its parent's
// item and direction, as the expansion would have.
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

// Continuations of one expansion side by side, with the list place of each one's item.
struct NodeSpan {
  CPathNode* nodes;
  int* indices;
  int count;
  CPathNode& operator[](int k) const { return nodes[k]; }
};

NodeSpan StoreSpan(int first, int count) {
  return {g_pathNodes.data() + first, g_pathNodeIndex.data() + first, count};
}

void MakeAllReady(const NodeSpan& span) {
  for (int k = 0; k < span.count; ++k) MakeReady(span[k]);
}

// The direction codes whose answers a kept crossing keeps.
constexpr int kKeptDirections = 8;

// The turn b makes with a at their crossing (x, y) for a travelling in direction d, as
// b->CompareTurnAt answers it; kept with the crossing once answered without a record in the
// log.
int TurnOf(CDrawItem* a, CDrawItem* b, int x, int y, int d, CCrossingCache::AtHit* atHit) {
  const bool keepable = atHit != nullptr && d >= 0 && d < kKeptDirections;
  int s = 0;
  if (keepable && atHit->GetTurn(d, s)) return s;
  const LogMark before;
  s = b->CompareTurnAt(a, x, y, d);
  if (keepable && s >= -1 && s <= 1 && LogMark() == before) atHit->SetTurn(d, s);
  return s;
}

// Whether continuation r must be tried before f, its neighbour before it; both leave the
// junction of one expansion of item a.
bool ComesFirst(const CDrawItem* a, const CPathNode& f, const CPathNode& r) {
  if (f.GetSide() != r.GetSide()) return f.GetSide() > r.GetSide();
  const int side = f.GetSide();
  if (r.GetTravel() != f.GetTravel()) {
    return side == 0 ? r.GetTravel() < f.GetTravel() : r.GetTravel() > f.GetTravel();
  }
  int fx = 0;
  int fy = 0;
  f.GetPoint(fx, fy);
  const CSlope& ft = f.GetTangent();
  const CSlope& rt = r.GetTangent();
  if (a->IsVerticalAt(fx, fy)) {
    if (rt.IsVertical() != 0) return side == 1;
    if (ft.IsVertical() != 0) return side == 0;
    return (rt >= ft) != 0;
  }
  CSlope c;
  a->GetTangentAt(c, fx, fy);
  if (c.GetState() < 0) return false;
  if ((ft == rt) != 0 && (rt == c) != 0) return false;
  if ((ft >= c) != 0) return (rt < c) != 0 || (rt >= ft) != 0;
  return (rt < c) != 0 && (rt >= ft) != 0;
}

// Bubble sort of the continuations, as the walk has always ordered them (the order is not a
// strict one, so another sort could try them differently).
void BubbleSortContinuations(const CDrawItem* a, const NodeSpan& span) {
  MakeAllReady(span);
  int last = span.count - 1;
  bool swapped = true;
  while (swapped && last > 0) {
    swapped = false;
    for (int i = 0; i < last; ++i) {
      CPathNode& f = span[i];
      CPathNode& r = span[i + 1];
      if (ComesFirst(a, f, r)) {
        f.Swap(r);
        std::swap(span.indices[i], span.indices[i + 1]);
        swapped = true;
      }
    }
    --last;
  }
}

// Scratch of the continuations' sort, kept between expansions.
struct SortKey {
  std::uint64_t key;
  int k;
};
LargeVector<SortKey> g_keys;
LargeVector<SortKey> g_keysSpare;
std::vector<int> g_order;
LargeVector<CPathNode> g_nodes;
LargeVector<int> g_indices;

// Sorts keys (SortKey) by key, equal keys keeping their order, a byte of the key at a time
// from the lowest: many comparisons of keys in no order are each a likely misprediction. The
// counts of every byte are taken in one pass over the keys, and a byte all keys share takes
// no pass.
template <typename Keys>
void SortByKeyKeepingOrder(Keys& keys, Keys& spare) {
  const std::size_t n = keys.size();
  if (n < 2) return;
  std::array<std::array<std::uint32_t, 256>, 8> counts{};
  std::uint64_t all = ~std::uint64_t{0};
  std::uint64_t any = 0;
  for (const SortKey& k : keys) {
    all &= k.key;
    any |= k.key;
    for (std::size_t b = 0; b < 8; ++b) ++counts[b][(k.key >> (8 * b)) & 0xFF];
  }
  const std::uint64_t differing = all ^ any;
  spare.resize(n);
  for (std::size_t b = 0; b < 8; ++b) {
    const std::size_t shift = 8 * b;
    if (((differing >> shift) & 0xFF) == 0) continue;
    std::array<std::size_t, 256> start{};
    std::size_t sum = 0;
    for (std::size_t v = 0; v < 256; ++v) {
      start[v] = sum;
      sum += counts[b][v];
    }
    for (const SortKey& k : keys) spare[start[(k.key >> shift) & 0xFF]++] = k;
    keys.swap(spare);
  }
}

// The continuations first..first + count - 1 as numbers 0..count - 1, ordered by side (0
// first), then by travel (side 0 nearest first, side 1 farthest first), then by number. A
// travel is never negative, so its bits order as it does; side 1 takes the keys above side
// 0's, turned round. The many continuations of a long line are ordered by their digits,
// the few by comparisons: the order is one.
void OrderBySideAndTravel(const NodeSpan& span, std::vector<int>& order) {
  constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
  const int count = span.count;
  LargeVector<SortKey>& keys = g_keys;
  keys.resize(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) {
    const CPathNode& node = span[k];
    // (-0 travels as 0.)
    const double travel = node.GetTravel() == 0.0 ? 0.0 : node.GetTravel();
    const auto bits = std::bit_cast<std::uint64_t>(travel);
    keys[static_cast<std::size_t>(k)] = {node.GetSide() == 0 ? bits : kTop + (kTop - 1 - bits), k};
  }
  constexpr int kFewKeys = 64;
  if (count < kFewKeys) {
    std::sort(keys.begin(), keys.end(), [](const SortKey& a, const SortKey& b) {
      return a.key < b.key || (a.key == b.key && a.k < b.k);
    });
  } else {
    SortByKeyKeepingOrder(keys, g_keysSpare);
  }
  order.resize(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k)
    order[static_cast<std::size_t>(k)] = keys[static_cast<std::size_t>(k)].k;
}

// Orders order[run .. end), continuations of one junction with equal side and travel, by
// their tangents, keeping their order where the tangents leave it open; false when the
// tangents disagree with themselves (no strict order), where only the bubble sort decides.
bool OrderJunction(const CDrawItem* a, const NodeSpan& span, std::vector<int>& order,
                   std::size_t run, std::size_t end) {
  // u must come before v at one junction.
  const auto precedes = [&](int u, int v) { return ComesFirst(a, span[v], span[u]); };
  const auto at = [&](std::size_t k) { return order[run + k]; };
  const std::size_t m = end - run;
  for (std::size_t k = 0; k < m; ++k) MakeReady(span[at(k)]);
  for (std::size_t p = 0; p < m; ++p) {
    for (std::size_t q = 0; q < m; ++q) {
      if (p == q) continue;
      const bool pq = precedes(at(p), at(q));
      if (pq && precedes(at(q), at(p))) return false;
      for (std::size_t t = 0; t < m; ++t) {
        if (t == p || t == q) continue;
        const bool qt = precedes(at(q), at(t));
        if (pq && qt && !precedes(at(p), at(t))) return false;
        const bool apart = !pq && !precedes(at(q), at(p));
        const bool apart2 = !qt && !precedes(at(t), at(q));
        if (apart && apart2 && (precedes(at(p), at(t)) || precedes(at(t), at(p)))) return false;
      }
    }
  }
  std::stable_sort(order.begin() + static_cast<std::ptrdiff_t>(run),
                   order.begin() + static_cast<std::ptrdiff_t>(end), precedes);
  return true;
}

// The order the bubble sort gives, found sooner where that order is plain. By side and travel
// alone the order is strict, and a bubble sort leaves such keys sorted and equal keys in
// their order; continuations with equal side and travel (one junction) are ordered by their
// tangents, which is a strict order too unless the tangents disagree with themselves. Only
// then, at such a junction, is the bubble sort itself run.
void SortContinuations(const CDrawItem* a, const NodeSpan& span) {
  const int count = span.count;
  if (count < 2) return;
  const auto node = [&](int k) -> CPathNode& { return span[k]; };
  // r comes before f by side and travel.
  const auto keyFirst = [&](int f, int r) {
    const CPathNode& fn = node(f);
    const CPathNode& rn = node(r);
    if (fn.GetSide() != rn.GetSide()) return fn.GetSide() > rn.GetSide();
    if (rn.GetTravel() != fn.GetTravel()) {
      return fn.GetSide() == 0 ? rn.GetTravel() < fn.GetTravel() : rn.GetTravel() > fn.GetTravel();
    }
    return false;
  };
  // Side 0 first, nearest first; side 1 after, farthest first; equal keys in their order.
  std::vector<int>& order = g_order;
  OrderBySideAndTravel(span, order);
  for (std::size_t run = 0; run < order.size();) {
    std::size_t end = run + 1;
    while (end < order.size() && !keyFirst(order[run], order[end]) &&
           !keyFirst(order[end], order[run])) {
      ++end;
    }
    if (end - run > 1 && !OrderJunction(a, span, order, run, end))
      return BubbleSortContinuations(a, span);
    run = end;
  }
  // Every node in its place; the used flags of new continuations are all clear.
  LargeVector<CPathNode>& nodes = g_nodes;
  LargeVector<int>& indices = g_indices;
  nodes.resize(static_cast<std::size_t>(count));
  indices.resize(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) {
    nodes[static_cast<std::size_t>(k)] = node(order[static_cast<std::size_t>(k)]);
    indices[static_cast<std::size_t>(k)] = span.indices[order[static_cast<std::size_t>(k)]];
  }
  for (int k = 0; k < count; ++k) {
    node(k) = nodes[static_cast<std::size_t>(k)];
    span.indices[k] = indices[static_cast<std::size_t>(k)];
  }
}

// Whether a crossing lies behind a walk along a line from (nx, ny) in direction d, as the
// line's travel decides: it would answer a travel below 0.
bool HitBehind(int d, int nx, int ny, const CCrossingCache::Hit& hit) {
  switch (d) {
    case kDirectionUp:
      return hit.y < ny;
    case kDirectionDown:
      return hit.y > ny;
    case kDirectionLeft:
      return hit.x > nx;
    case kDirectionRight:
      return hit.x < nx;
    default:
      return false;
  }
}

// Whether every crossing of a pair lies behind such a walk.
bool AllBehind(bool line, int d, int nx, int ny, const CCrossingCache::Hit* hits, int n) {
  if (!line) return false;
  for (int k = 0; k < n; ++k) {
    if (!HitBehind(d, nx, ny, hits[k])) return false;
  }
  return true;
}

bool AllOutside(CCrossingCache& cache, const CCrossingCache::Pair& pair) {
  const CCrossingCache::Inside* inside = cache.InsideOf(pair);
  for (std::uint32_t k = 0; k < pair.count; ++k) {
    if (inside[k] != CCrossingCache::Inside::kNo) return false;
  }
  return true;
}

bool InsideKnown(CCrossingCache& cache, const CCrossingCache::Pair& pair) {
  const CCrossingCache::Inside* inside = cache.InsideOf(pair);
  for (std::uint32_t k = 0; k < pair.count; ++k) {
    if (inside[k] == CCrossingCache::Inside::kNotYet) return false;
  }
  return true;
}

// The items a few places on in the list of those to be read, and a few places nearer their
// marks, asked for from memory before they are needed: a long line's neighbours lie all over
// the drawing's memory, and each is read only to be passed over or crossed once. An item
// known to carry no mark is still read to be crossed when its crossings are not yet kept,
// which is most of them at an item's first expansion.
void PrefetchNeighbours(const CZephDoc& doc, const std::vector<int>& items, std::size_t at) {
  constexpr std::size_t kAhead = 8;
  if (at + 2 * kAhead < items.size()) PrefetchItem(doc.GetItem(items[at + 2 * kAhead]));
  if (at + kAhead < items.size()) g_fillSearch.index.PrefetchFiled(items[at + kAhead]);
  if (at + kAhead < items.size() && !g_fillSearch.IsKnownUnmarked(items[at + kAhead])) {
    const CDrawItem* ahead = doc.GetItem(items[at + kAhead]);
    if (ahead != nullptr) __builtin_prefetch(ahead->GetUsedSegmentList());
  }
}

// ---- Continuations made as the walk takes them ----
//
// A junction on a long line has a continuation for nearly every crossing ahead of it, and the
// walk follows only the first few. Once everything an expansion asks of a line's crossings is
// kept without a record in the log, an expansion of the line only counts its continuations
// (the bound counts every one) and writes each into its place in the store when the walk
// takes it, in the order the sort would have given. The lasting marks that decide which
// crossings give continuations change only between traces.

bool g_lazyContinuations = true;
bool g_passBehind = true;  // and let closed items' continuations wait
bool g_passPastMarks = true;
std::int64_t g_passedPastMarks = 0;
bool g_keepAngles = true;  // a circle's crossings' angles about its centre
std::int64_t g_passedBehind = 0;
std::int64_t g_waitingClosed = 0;
std::int64_t g_pairsMetForLanes = 0;
std::int64_t g_lazyExpansionCount = 0;
std::int64_t g_tracesRun = 0;      // since the trace state was last reset
std::int64_t g_tracesAtBound = 0;  // ... of them stopped at the bound of junctions
std::uint32_t g_traceNumber = 0;
bool g_inTrace = false;

// Kept crossings of all lines together, at most (about 60 bytes each).
constexpr std::size_t kLaneEntryLimit = std::size_t{4} << 20;
// Continuations per neighbour a line's full expansions make before it gets a lane (one: two
// made the long lines of the largest searches wait too long, none made lanes for lines
// expanded once).
constexpr std::int64_t kLaneEffort = 1;
// Crossings a walk takes from a junction before the window along the line widens.
constexpr std::size_t kFirstWindow = 16;
// Further than any rounding of the distances along a line from their travels.
constexpr double kAlongMargin = 1.0;

// What one crossing gives a walk along the line in one direction: how many continuations
// (those of side 0 apart), the side code, and whether something is not yet known without
// asking again: asked wherever the junction is (`unknownAnyway`), or only when the crossing
// lies ahead (`unknownAhead`).
struct CrossingYield {
  int count = 0;
  int side0 = 0;
  int s = 0;
  bool unknownAhead = false;
  bool unknownAnyway = false;
};

// The kept crossings of one line, in order along it.
struct CLane {
  double sx = 0.0;
  double sy = 0.0;
  double ux = 0.0;
  double uy = 0.0;
  LargeVector<double> along;  // ascending
  LargeVector<CCrossingCache::Hit> hits;
  LargeVector<std::uint32_t> hitIndex;  // among the cache's kept hits
  LargeVector<int> items;               // the neighbour's list place
  LargeVector<CDrawItem*> neighbours;
  LargeVector<std::uint16_t> numbers;  // the hit's number among its pair's
  // Each crossing's neighbour with the crossing, sorted by neighbour (see ByNeighbour).
  LargeVector<std::pair<const CDrawItem*, int>> byNeighbour;
  bool byNeighbourMade = false;
  int eagerExpansions = 0;  // which keep what they ask
  // By axis (0: x, 1: y): the crossings in order of that coordinate, and the coordinates.
  std::array<LargeVector<int>, 2> byAxis;
  std::array<LargeVector<int>, 2> axisValues;
  std::array<LargeVector<int>, 2> axisRank;  // by crossing: its place in that order
  // By direction: running sums, in the axis's order, of the continuations, those of side 0,
  // and the crossings not yet known; made for one trace and outer boundary.
  // By direction, in the axis's order: what each crossing gives, with running sums (Fenwick
  // trees) of the continuations, those of side 0, and the crossings not yet known ahead;
  // for one outer boundary, kept up to date as neighbours' lasting marks change and as full
  // expansions come to know more.
  struct Counts {
    bool made = false;
    std::uint32_t trace = 0;
    const void* outer = nullptr;
    int eagerExpansions = 0;
    std::size_t changesSeen = 0;  // of the lasting marks' changes
    LargeVector<CrossingYield> yields;
    LargeVector<int> all;
    LargeVector<int> side0;
    LargeVector<int> unknown;
    int unknownAnyway = 0;
    LargeVector<int> notKnown;  // places whose yield has something unknown
  };
  std::array<Counts, 4> counts;

  double offLine = 0.0;  // the farthest any crossing lies off the line
  // Pending: the list places of neighbours whose crossings are not kept, each skipped as
  // marked when the lane was made; checked once a trace.
  LargeVector<int> pending;
  std::uint32_t pendingTrace = 0;
  bool pendingSkipped = false;

  // Empty, its storage kept.
  void Clear() {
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

  double AlongOf(int x, int y) const {
    return (static_cast<double>(x) - sx) * ux + (static_cast<double>(y) - sy) * uy;
  }
  double OffLineOf(int x, int y) const {
    return (static_cast<double>(y) - sy) * ux - (static_cast<double>(x) - sx) * uy;
  }
};

std::vector<std::unique_ptr<CLane>> g_lanes;  // by item index
// By item index: the continuations its full expansions made, while it has no lane.
std::vector<std::int64_t> g_laneEffort;
std::uint64_t g_laneGeneration = ~std::uint64_t{0};
std::size_t g_laneEntries = 0;

// A full expansion of the item at aIndex made `children` continuations.
void NoteEffort(int aIndex, int children) {
  if (g_laneGeneration != g_fillSearch.generation || aIndex < 0) return;
  const auto slot = static_cast<std::size_t>(aIndex);
  if (slot < g_laneEffort.size()) g_laneEffort[slot] += children;
}

CLane* ExistingLane(int aIndex) {
  if (g_laneGeneration != g_fillSearch.generation || aIndex < 0 ||
      static_cast<std::size_t>(aIndex) >= g_lanes.size()) {
    return nullptr;
  }
  return g_lanes[static_cast<std::size_t>(aIndex)].get();
}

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
void ReleaseLanes(bool all = false) {
  RecycleDroppedLanes();
  for (std::unique_ptr<CLane>& lane : g_lanes) Recycle(std::move(lane));
  std::vector<std::unique_ptr<CLane>>().swap(g_lanes);
  std::vector<std::int64_t>().swap(g_laneEffort);
  g_laneEntries = 0;
  if (all) {
    std::vector<std::unique_ptr<CLane>>().swap(g_lanePool);
    g_lanePoolBytes = 0;
  }
}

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
    y.s = 2;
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

// Whether a lasting mark of the line a lies between the junction and the crossing, where the
// walk may not pass.
bool PastLastingMark(const CDrawItem* a, int nx, int ny, int x, int y) {
  const CUsedSegmentList* marks = a->GetUsedSegmentList();
  return marks != nullptr && marks->HasLastingMark() &&
         IsLastingCode(marks->GetCodeOver(nx, ny, x, y));
}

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

// Whether a line's intersection with the item at list place i asks nothing of the log and
// cannot throw, told from the index without reading the item.
bool IsQuietlyCrossed(int i) {
  return g_intersectCapacity >= 2 && g_fillSearch.index.IsFiledPlain(i);
}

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
      const int n = a.IntersectWith(b);
      if (LogMark() != before) {
        pair.known = CCrossingCache::Known::kAskAgain;
      } else if (g_fillSearch.crossings.Keep(pair, g_intersectX.data(), g_intersectY.data(),
                                             g_intersectFlags.data(), std::max(n, 0)) &&
                 n <= 0) {
        entry.stale = true;
      }
    } catch (const std::exception&) {
      pair.known = CCrossingCache::Known::kAskAgain;
    }
  }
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

// The lane of the line at `aIndex`, made from its kept crossings once every neighbour's
// crossings are kept (or the walks pass over it for its marks) and its full expansions have
// made enough continuations to be worth it; null when there is none. Before holes are sought
// (`seekingHoles` false) the neighbours passed over as behind are met first.
CLane* LaneFor(const CZephDoc& doc, int aIndex, CDrawItem& a, CCrossingCache::Entry& entry,
               bool seekingHoles) {
  if (g_laneGeneration != g_fillSearch.generation) {
    ReleaseLanes();
    g_laneGeneration = g_fillSearch.generation;
  }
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

int AxisOf(int d) { return d == kDirectionUp || d == kDirectionDown ? 1 : 0; }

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

// Where an item's lasting marks stop a walk from a junction at x = nx, as the marks answer for
// the piece between the junction and a crossing (by x: a piece overlaps a mark whose x range
// it overlaps): a crossing to the right past `right`, or to the left short of `left`, lies
// beyond a lasting mark, and with a lasting code on the whole item every crossing does
// (`all`). One at the junction's own x is measured over y, and is left to the caller.
// `known`: the item has marks, none with a code below 1, so that the smallest code over a
// piece (what the marks answer) is lasting when any is.
struct MarksAhead {
  bool known = false;
  bool all = false;
  long long right = std::numeric_limits<long long>::max();
  long long left = std::numeric_limits<long long>::min();
  bool Blocks(int x, int nx) const { return all || (x > nx && x > right) || (x < nx && x < left); }
};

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
  VisitPastLastingMarks(a, lane, nx, ny, [&](int e) {
    const auto p = static_cast<std::size_t>(rank[static_cast<std::size_t>(e)]);
    const CCrossingCache::Hit& hit = lane.hits[static_cast<std::size_t>(e)];
    if (p >= lo && p < hi && !IsNear(hit.x, hit.y, nx, ny)) leaveOut(p);
  });
  return unknown == 0;
}

// A continuation of a lazy expansion: its travel, its place in the order the expansion
// would have made it (neighbour, hit, then which of the two), its crossing and side code.
struct LazyChild {
  double travel;
  std::uint64_t key;
  int entry;
  int s;
  int j;
};

std::uint64_t EagerKey(const CLane& lane, int e, int j) {
  const auto at = static_cast<std::size_t>(e);
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(lane.items[at])) << 17) |
         (static_cast<std::uint64_t>(lane.numbers[at]) << 1) | static_cast<std::uint64_t>(j);
}

// The continuations of one expansion that counted them: nodes first .. first + count - 1,
// written up to `made`. Side 0 comes nearest first from a window along the line that widens
// as the walk takes more; the rest, or the whole where travels are equal, from all of them
// made and sorted as the expansion would have.
struct CLazyBlock {
  int first = 0;
  int count = 0;
  int side0 = 0;
  int made = 0;
  int node = 0;
  int d = 0;
  int nx = 0;
  int ny = 0;
  int itemCount = 0;
  bool outer = false;
  double along = 0.0;
  CDrawItem* a = nullptr;
  CLane* lane = nullptr;
  // By side: how far the window reaches, and the continuations known in order.
  std::array<double, 2> radius{};
  std::array<std::vector<LazyChild>, 2> ready;
  bool whole = false;
  std::vector<CPathNode> wholeNodes;
  std::vector<int> wholeIndices;
};

std::vector<CLazyBlock> g_blocks;  // by first node, ascending
std::size_t g_blockCount = 0;

// Forgets the blocks whose nodes the store no longer holds.
void DropDeadBlocks() {
  while (g_blockCount > 0 && g_blocks[g_blockCount - 1].first >= g_pathNodeCount) --g_blockCount;
}

CLazyBlock& NewBlock() {
  if (g_blocks.size() <= g_blockCount) g_blocks.resize(g_blockCount + 1);
  CLazyBlock& block = g_blocks[g_blockCount++];
  block.made = 0;
  block.radius = {0.0, 0.0};
  block.ready[0].clear();
  block.ready[1].clear();
  block.whole = false;
  block.wholeNodes.clear();
  block.wholeIndices.clear();
  return block;
}

// Continuation j onto the neighbour at crossing e, as the expansion would have made it.
CPathNode MakeLazyNode(const CLazyBlock& block, int e, int s, int j, double travel) {
  const auto at = static_cast<std::size_t>(e);
  const CLane& lane = *block.lane;
  CDrawItem* b = lane.neighbours[at];
  const int x = lane.hits[at].x;
  const int y = lane.hits[at].y;
  const int side = s == 0 ? j : (s < 0 ? 1 : 0);
  CPathNode child;
  child.SetItem(b);
  child.SetPoint(x, y);
  child.SetTravel(travel);
  child.SetSide(side);
  child.SetParent(block.node);
  const CCrossingCache::AtHit& facts = g_fillSearch.crossings.AtHitAt(lane.hitIndex[at]);
  if (s == 0 && facts.IsLine()) {
    child.SetDirection(kDirectionNotYet);
    return child;
  }
  CSlope tangent;
  b->GetTangentAt(tangent, x, y);
  const JunctionTurn turn = TurnAtJunction(block.a, b, block.d, x, y, s);
  child.SetDirection(ContinuationDirection(turn, b, x, y, s, j, side, tangent));
  child.SetTangent(tangent);
  return child;
}

// All the block's continuations, made in the expansion's order and sorted as it sorts them.
void MakeWhole(CLazyBlock& block) {
  const CLane& lane = *block.lane;
  std::vector<LazyChild> children;
  for (std::size_t e = 0; e < lane.along.size(); ++e) {
    const CCrossingCache::Hit& hit = lane.hits[e];
    if (IsNear(hit.x, hit.y, block.nx, block.ny) ||
        PastLastingMark(block.a, block.nx, block.ny, hit.x, hit.y)) {
      continue;
    }
    const double travel = block.a->GetTravel(hit.x, hit.y, block.nx, block.ny, block.d);
    if (!(travel >= 0.0)) continue;
    const CrossingYield y =
        YieldOf(block.a, lane, static_cast<int>(e), block.d, block.outer, block.itemCount);
    for (int j = 0; j < y.count; ++j)
      children.push_back(
          {travel, EagerKey(lane, static_cast<int>(e), j), static_cast<int>(e), y.s, j});
  }
  std::sort(children.begin(), children.end(),
            [](const LazyChild& p, const LazyChild& q) { return p.key < q.key; });
  block.wholeNodes.clear();
  block.wholeIndices.clear();
  for (const LazyChild& c : children) {
    block.wholeNodes.push_back(MakeLazyNode(block, c.entry, c.s, c.j, c.travel));
    block.wholeIndices.push_back(lane.items[static_cast<std::size_t>(c.entry)]);
  }
  if (static_cast<int>(block.wholeNodes.size()) != block.count) {
    // Never expected: the count and the crossings disagree. Said as a glitch, and every slot
    // counted still gets a continuation with an item (a copy of the last, or of the junction).
    SetGlitchValue(block.count);
    SetGlitchValue(static_cast<int>(block.wholeNodes.size()));
    ReportGlitch(kLogExpand, kGlitchCountedContinuations);
    CPathNode filler = NodeAt(block.node);
    int fillerIndex = NodeIndex(block.node);
    if (!block.wholeNodes.empty()) {
      filler = block.wholeNodes.back();
      fillerIndex = block.wholeIndices.back();
    } else {
      filler.SetParent(block.node);
      filler.SetFirstAlternative(-1);
      filler.SetAlternativeCount(0);
      filler.SetCurrentAlternative(0);
    }
    block.wholeNodes.resize(static_cast<std::size_t>(block.count), filler);
    block.wholeIndices.resize(static_cast<std::size_t>(block.count), fillerIndex);
  }
  SortContinuations(block.a, {block.wholeNodes.data(), block.wholeIndices.data(), block.count});
  block.whole = true;
}

// How far along the line from the junction a crossing may lie ahead of a walk, each way
// (behind the junction only as far as the crossings' offsets from the line can make up for),
// and how far those offsets can make a travel exceed its distance along the line.
struct LaneReach {
  double up = 0.0;    // along the line's direction
  double down = 0.0;  // against it
  double spread = 0.0;
  double Farthest() const { return std::max(up, down); }
};

LaneReach ReachOf(const CLazyBlock& block) {
  const CLane& lane = *block.lane;
  LaneReach reach;
  reach.spread = 2.0 * (lane.offLine + std::abs(lane.OffLineOf(block.nx, block.ny))) + kAlongMargin;
  reach.up = std::max(0.0, lane.along.back() - block.along);
  reach.down = std::max(0.0, block.along - lane.along.front());
  const double uc = AxisOf(block.d) == 1 ? lane.uy : lane.ux;
  if (uc != 0.0) {
    const double behind = reach.spread / std::abs(uc);
    const bool rising = block.d == kDirectionUp || block.d == kDirectionRight;
    if ((uc > 0.0) == rising) {
      reach.down = std::min(reach.down, behind);
    } else {
      reach.up = std::min(reach.up, behind);
    }
  }
  return reach;
}

// The first window of a side: the few crossings beyond the junction (side 0) or at the far
// end (side 1).
double FirstRadius(const CLazyBlock& block, int side, const LaneReach& reach) {
  const LargeVector<double>& along = block.lane->along;
  const std::size_t n = along.size();
  const std::size_t few = std::min(kFirstWindow, n - 1);
  double first = 0.0;
  if (side == 0) {
    // p is n where the junction lies past every crossing.
    const auto p = static_cast<std::size_t>(
        std::lower_bound(along.begin(), along.end(), block.along) - along.begin());
    first = std::max(along[std::min(p + few, n - 1)] - block.along,
                     block.along - along[std::min(p >= few ? p - few : 0, n - 1)]);
  } else {
    first = reach.up >= reach.down ? along.back() - along[n - 1 - few] : along[few] - along.front();
  }
  return std::max(1.0, first + kAlongMargin);
}

// Adds the continuations of one side at crossing e, if the walk has any there.
void AddContinuationsAt(const CLazyBlock& block, int side, std::size_t e, double travel,
                        std::vector<LazyChild>& ready) {
  const CLane& lane = *block.lane;
  const auto at = static_cast<int>(e);
  const CrossingYield y = YieldOf(block.a, lane, at, block.d, block.outer, block.itemCount);
  if (y.count == 0) return;
  const auto add = [&](int j) { ready.push_back({travel, EagerKey(lane, at, j), at, y.s, j}); };
  if (side == 0 && y.s == 2) {
    add(0);
    add(1);
  } else if (side == 0 && y.s >= 0) {
    add(0);
  } else if (side == 1 && y.s == 0) {
    add(1);
  } else if (side == 1 && y.s == -1) {
    add(0);
  }
}

// Orders the continuations of one junction (equal travel) as the sort orders them, by their
// tangents; false where the tangents decide nothing strict.
bool OrderEqualTravels(const CLazyBlock& block, std::vector<LazyChild>& ready) {
  for (std::size_t run = 0; run < ready.size();) {
    std::size_t end = run + 1;
    while (end < ready.size() && ready[end].travel == ready[run].travel) ++end;
    if (end - run > 1) {
      const auto m = end - run;
      std::vector<CPathNode> nodes;
      std::vector<int> indices(m, 0);
      std::vector<int> order(m);
      for (std::size_t k = 0; k < m; ++k) {
        const LazyChild& c = ready[run + k];
        nodes.push_back(MakeLazyNode(block, c.entry, c.s, c.j, c.travel));
        order[k] = static_cast<int>(k);
      }
      const NodeSpan span{nodes.data(), indices.data(), static_cast<int>(m)};
      if (!OrderJunction(block.a, span, order, 0, m)) return false;
      const std::vector<LazyChild> first(ready.begin() + static_cast<std::ptrdiff_t>(run),
                                         ready.begin() + static_cast<std::ptrdiff_t>(end));
      for (std::size_t k = 0; k < m; ++k)
        ready[run + k] = first[static_cast<std::size_t>(order[k])];
    }
    run = end;
  }
  return true;
}

// Widens the window of continuations of one side known in order: side 0 nearest first from
// the junction outwards, side 1 farthest first from the far end inwards. Falls back to the
// whole where the tangents at a junction give no strict order.
void Widen(CLazyBlock& block, int side) {
  const LargeVector<double>& along = block.lane->along;
  const LaneReach reach = ReachOf(block);
  double& radius = block.radius[side];
  radius = radius == 0.0 ? FirstRadius(block, side, reach) : 2.0 * radius;
  // Side 0: every crossing nearer than the radius along the line, whose travel is at least
  // that. Side 1: every crossing farther than `inner`; the others travel less than `beyond`.
  const double inner = reach.Farthest() - radius;
  const double beyond = inner + reach.spread;
  const bool everything =
      side == 0 ? (radius >= reach.up && radius >= reach.down) : inner - kAlongMargin <= 0.0;
  std::vector<LazyChild>& ready = block.ready[side];
  ready.clear();
  const auto scan = [&](double from, double to) {
    const auto lo = static_cast<std::size_t>(
        std::lower_bound(along.begin(), along.end(), block.along + from - kAlongMargin) -
        along.begin());
    const auto hi = static_cast<std::size_t>(
        std::upper_bound(along.begin(), along.end(), block.along + to + kAlongMargin) -
        along.begin());
    for (std::size_t e = lo; e < hi; ++e) {
      const CCrossingCache::Hit& hit = block.lane->hits[e];
      if (IsNear(hit.x, hit.y, block.nx, block.ny) ||
          PastLastingMark(block.a, block.nx, block.ny, hit.x, hit.y)) {
        continue;
      }
      const double travel = block.a->GetTravel(hit.x, hit.y, block.nx, block.ny, block.d);
      if (!(travel >= 0.0)) continue;
      if (everything || (side == 0 ? travel < radius : travel > beyond))
        AddContinuationsAt(block, side, e, travel, ready);
    }
  };
  if (side == 0) {
    scan(-std::min(radius, reach.down), std::min(radius, reach.up));
  } else if (everything) {
    scan(-reach.down, reach.up);
  } else {
    if (inner < reach.down + kAlongMargin) scan(-reach.down, -inner);
    if (inner < reach.up + kAlongMargin) scan(inner, reach.up);
  }
  std::sort(ready.begin(), ready.end(), [side](const LazyChild& p, const LazyChild& q) {
    if (p.travel != q.travel) return side == 0 ? p.travel < q.travel : p.travel > q.travel;
    return p.key < q.key;
  });
  const int wanted = side == 0 ? block.side0 : block.count - block.side0;
  if (!OrderEqualTravels(block, ready) || (everything && static_cast<int>(ready.size()) != wanted))
    MakeWhole(block);
}

void WriteNextLazy(CLazyBlock& block) {
  const int slot = block.first + block.made;
  const auto rank = static_cast<std::size_t>(block.made);
  const int side = block.made < block.side0 ? 0 : 1;
  const auto sideRank = static_cast<std::size_t>(side == 0 ? block.made : block.made - block.side0);
  while (!block.whole && block.ready[side].size() <= sideRank) {
    Widen(block, side);
  }
  if (block.whole) {
    NodeAt(slot) = block.wholeNodes[rank];
    SetNodeIndex(slot, block.wholeIndices[rank]);
  } else {
    const LazyChild& c = block.ready[side][sideRank];
    NodeAt(slot) = MakeLazyNode(block, c.entry, c.s, c.j, c.travel);
    SetNodeIndex(slot, block.lane->items[static_cast<std::size_t>(c.entry)]);
  }
  ++block.made;
}

void Materialize(int index) {
  if (g_blockCount == 0) return;

  const auto end = g_blocks.begin() + static_cast<std::ptrdiff_t>(g_blockCount);
  auto it = std::upper_bound(g_blocks.begin(), end, index,
                             [](int v, const CLazyBlock& block) { return v < block.first; });
  if (it == g_blocks.begin()) return;
  CLazyBlock& block = *(it - 1);
  if (index >= block.first + block.count || block.first >= g_pathNodeCount) return;
  while (block.made <= index - block.first) WriteNextLazy(block);
}

// Scratch of an expansion: the places in the list of neighbours still to be looked at, and
// their items.
std::vector<int> g_visitSteps;
std::vector<int> g_visitItems;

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

void SetLazyContinuationsForTest(bool lazy) { g_lazyContinuations = lazy; }
void SetPassingBehindForTest(bool pass) { g_passBehind = pass; }
void SetPassingPastMarksForTest(bool pass) { g_passPastMarks = pass; }
std::int64_t GetPassedPastMarksForTest() { return g_passedPastMarks; }
void SetKeptAnglesForTest(bool keep) { g_keepAngles = keep; }
std::int64_t GetPassedBehindForTest() { return g_passedBehind; }
std::int64_t GetWaitingClosedContinuationsForTest() { return g_waitingClosed; }
std::int64_t GetPairsMetForLanesForTest() { return g_pairsMetForLanes; }
std::int64_t GetLazyExpansionCountForTest() { return g_lazyExpansionCount; }
void GetTraceCountsForTest(std::int64_t& traces, std::int64_t& atBound) {
  traces = g_tracesRun;
  atBound = g_tracesAtBound;
}
void ReleaseTraceScratch() {
  ReleaseLanes();
  ClearLastingMarkChanges();
  g_blockCount = 0;
  std::vector<CLazyBlock>().swap(g_blocks);
}

int GetPathNodeLimit() { return g_pathNodeLimit; }
void SetPathNodeLimitForTest(int limit) { g_pathNodeLimit = limit > 0 ? limit : kPathNodeLimit; }
bool WasPathNodeLimitReached() { return g_pathNodeLimitReached; }
void ResetTraceState() {
  g_pathNodeLimit = kPathNodeLimit;
  g_pathNodeLimitReached = false;
  g_pathNodeIndex.clear();
  g_lazyContinuations = true;
  g_passBehind = true;
  g_passPastMarks = true;
  g_keepAngles = true;
  g_lazyExpansionCount = 0;
  g_tracesRun = 0;
  g_tracesAtBound = 0;
  ReleaseTraceScratch();
  ReleaseLanes(true);
  std::vector<LaneRaw>().swap(g_laneRaw);
  std::vector<SortKey>().swap(g_laneOrder);
  std::vector<SortKey>().swap(g_laneOrderSpare);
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
  const int count = GetItemCount();
  // During a fill search only the item's neighbours can meet it; they come in list order.
  const bool useIndex = g_fillSearch.IsIndexedFor(this, count);
  std::vector<int> neighbours;
  if (useIndex) g_fillSearch.index.Neighbours(*item, neighbours);
  const int candidates = useIndex ? static_cast<int>(neighbours.size()) : count;
  constexpr int kAhead = 16;
  for (int c = 0; c < candidates; ++c) {
    const int i = useIndex ? neighbours[static_cast<std::size_t>(c)] : c;
    // The neighbours lie all over the drawing's memory (see PrefetchNeighbours).
    if (useIndex && c + kAhead < candidates)
      PrefetchItem(GetItem(neighbours[static_cast<std::size_t>(c + kAhead)]));
    CDrawItem* other = GetItem(i);
    if (other == nullptr || other == item || other->GetUsedState() < 0) continue;
    int n = 0;
    try {
      n = item->IntersectWith(other);
    } catch (const std::exception&) {
      continue;
    }
    for (int k = 0; k < n; ++k) {
      const int px = g_intersectX[static_cast<std::size_t>(k)];
      const int py = g_intersectY[static_cast<std::size_t>(k)];
      if (IsNear(px, py, originX, originY)) {
        junction = true;
        continue;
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
    }
  }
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

// The item of a node that can be expanded; null, with a glitch, for none.
CDrawItem* ExpandableItem(int node) {
  if (node < 0 || node >= g_pathNodeCount) {
    SetGlitchValue(node);
    SetGlitchValue(g_pathNodeCount);
    ReportGlitch(kLogExpand, kGlitchNodeOutOfRange);
    return nullptr;
  }
  CDrawItem* a = NodeAt(node).GetItem();
  if (a == nullptr) {
    SetGlitchValue(node);
    SetGlitchValue(g_pathNodeCount);
    ReportGlitch(kLogExpand, kGlitchNodeWithoutItem);
  }
  return a;
}

// One expansion of a path node: a continuation onto every item crossing the node's item ahead
// of its junction, on each side the walk may turn to there, made after the last node. Its
// steps write to the expansion's log scope, not their own.
class CExpansion {
 public:
  CExpansion(CZephDoc& doc, int node, CDrawItem* a)
      : m_doc(doc), m_node(node), m_a(a), m_itemCount(doc.GetItemCount()) {
    m_d = NodeAt(node).GetDirection();
    NodeAt(node).GetPoint(m_nx, m_ny);
  }

  // What the crossings are looked for against, and the neighbours to look at.
  void ListNeighbours() {
    const CZephDoc::FillSearchState& state = m_doc.GetFillSearchState();
    m_outer = state.holeSearch != 0 ? state.outerLoop : nullptr;
    // The outer loop's scan index gives the loop's own answers, sooner.
    m_outerScan = m_outer != nullptr && g_fillSearch.outer != nullptr &&
                          &g_fillSearch.outer->GetLoop() == m_outer
                      ? g_fillSearch.outer
                      : nullptr;
    m_useIndex = g_fillSearch.IsIndexedFor(&m_doc, m_itemCount);
    // The closed item's side of the fill point decides which way its continuations turn.
    m_aClosed = m_a->IsClosed();
    // Only within a search are a circle's crossings kept with their angles.
    if (g_keepAngles && m_useIndex && m_a->GetType() == kItemCircle)
      m_circle = dynamic_cast<const CCircleItem*>(m_a);
    m_aHoldsPoint = m_aClosed && m_a->ContainsPoint(state.x, state.y);
    FindNeighbours();
    // A line's travel only asks which way a crossing lies for these directions.
    m_aLine = m_a->GetType() == kItemLine;
    // Only the walk of a fill search reads the continuations, and it makes each ready as it
    // takes it.
    m_deferLines = m_aLine && g_fillSearch.active && g_fillSearch.indexed;
    m_deferClosed = g_passBehind && m_aClosed && g_fillSearch.active && g_fillSearch.indexed;
    // While the outer boundary is sought, a line's crossings behind its junction give nothing
    // and ask nothing of the log (the line's marks are asked quietly when it has them).
    m_passBehind = g_passBehind && m_deferLines && m_outer == nullptr && m_useIndex &&
                   m_cached != nullptr && m_a->GetUsedSegmentList() != nullptr;
    // With the crossings kept, only the neighbours that may still cross the item are looked at.
    if (m_cached != nullptr && m_cached->stale) m_cached->DropMisses();
  }

  // Counts the continuations of a line whose crossings are all kept with everything asked of
  // them, leaving them to be written as the walk takes them; false where they are to be made
  // now.
  bool CountForLaterWriting(int first, int& children) {
    if (!g_lazyContinuations || !g_inTrace || !m_deferLines || !m_useIndex || m_cached == nullptr)
      return false;
    if ((m_outer != nullptr && !m_keepInside) || m_d < kDirectionUp || m_d > kDirectionRight)
      return false;
    if (m_a->GetUsedSegmentList() == nullptr) return false;
    // Short of memory for what this keeps, the continuations are made at once instead.
    try {
      const int aIndex = NodeIndex(m_node);
      CLane* lane = LaneFor(m_doc, aIndex, *m_a, *m_cached, m_outer != nullptr);
      if (lane == nullptr) return false;
      if (!PendingSkipped(m_doc, *lane)) {
        // Made afresh once the expansion has crossed them.
        DropLane(aIndex);
        return false;
      }
      int all = 0;
      int side0 = 0;
      if (!CountAhead(m_a, *lane, m_d, m_nx, m_ny, m_outer, m_itemCount, all, side0)) return false;
      // Neither the bound nor the store's room is met on the way, as making them would not.
      if (first + all >= std::min(g_pathNodeLimit, g_pathNodeCapacity)) return false;
      if (all > 0) {
        CLazyBlock& block = NewBlock();
        block.first = first;
        block.count = all;
        block.side0 = side0;
        block.node = m_node;
        block.d = m_d;
        block.nx = m_nx;
        block.ny = m_ny;
        block.itemCount = m_itemCount;
        block.outer = m_outer != nullptr;
        block.along = lane->AlongOf(m_nx, m_ny);
        block.a = m_a;
        block.lane = lane;
        g_pathNodeCount = first + all;
      }
      children = all;
      ++g_lazyExpansionCount;
      return true;
    } catch (const std::bad_alloc&) {
      return false;
    }
  }

  // The continuations at every crossing, in the order the neighbours come; false when the
  // store ran out.
  bool MakeContinuations() {
    // What this expansion asks is kept for the line's later ones.
    if (CLane* lane = ExistingLane(NodeIndex(m_node))) ++lane->eagerExpansions;
    ListVisits();
    const int visits = m_useIndex ? static_cast<int>(g_visitSteps.size()) : m_itemCount;
    for (int visit = 0; visit < visits; ++visit) {
      const auto at = static_cast<std::size_t>(visit);
      const int i = m_useIndex ? g_visitItems[at] : visit;
      if (m_useIndex) PrefetchNeighbours(m_doc, g_visitItems, at);
      CCrossingCache::Pair* pair =
          m_cached != nullptr ? &m_cached->pairs[static_cast<std::size_t>(g_visitSteps[at])]
                              : nullptr;
      CDrawItem* b = m_doc.GetItem(i);
      if (b == nullptr || b == m_a) continue;
      // Told from the index alone, before the item is read for its marks.
      if (pair != nullptr && pair->known == CCrossingCache::Known::kNotYet && LiesBehind(i)) {
        ++g_passedBehind;
        continue;
      }
      bool bUnmarked = false;
      if (!MayContinueOnto(b, i, bUnmarked)) continue;
      Crossings crossings;
      if (!FindCrossings(b, i, pair, crossings)) continue;
      if (m_circle != nullptr && crossings.hits != nullptr) {
        crossings.angles = m_cached->AnglesOf(static_cast<std::size_t>(g_visitSteps[at]),
                                              static_cast<std::size_t>(crossings.n));
      }
      if (!ContinueAtCrossings(b, i, bUnmarked, crossings)) return false;
    }
    return true;
  }

  int GetChildren() const { return m_children; }

 private:
  // The crossings of a with one neighbour: kept ones, or those just found.
  struct Crossings {
    int n = 0;
    const CCrossingCache::Hit* hits = nullptr;  // null: in m_xs, m_ys, m_flags
    CCrossingCache::Inside* inside = nullptr;
    CCrossingCache::AtHit* atHits = nullptr;
    double* angles = nullptr;  // a circle's: their angles about its centre, kept
  };
  // The neighbour at a crossing: whether it is a line, and its tangent there.
  struct NeighbourAt {
    CSlope tangent;
    bool tangentMade = false;  // worked out, in `tangent`
    bool tangentValid = false;
    bool line = false;
  };

  // During a fill search only the neighbours of the item can meet it; they come in list
  // order, as a plain pass would take them. The crossings with them are worked out once in a
  // search, when the item is first expanded.
  void FindNeighbours() {
    if (m_useIndex && g_fillSearch.keepCrossings) {
      const int aIndex = NodeIndex(m_node);
      if (aIndex >= 0 && aIndex < m_itemCount && m_doc.GetItem(aIndex) == m_a)
        m_cached = g_fillSearch.crossings.For(aIndex, m_itemCount, g_fillSearch.index, *m_a);
    }
    if (m_useIndex && m_cached == nullptr) g_fillSearch.index.Neighbours(*m_a, m_ownNeighbours);
    // Whether the outer loop holds a crossing is kept with it: that loop stays while holes
    // are sought.
    m_keepInside = m_outerScan != nullptr && m_cached != nullptr;
    const int candidates = !m_useIndex           ? m_itemCount
                           : m_cached != nullptr ? m_cached->neighbourCount
                                                 : static_cast<int>(m_ownNeighbours.size());
    if (g_fillSearch.active) g_fillSearch.Spend(candidates);
  }

  // Crossings known to lie behind the walk along a line give nothing, whatever the
  // neighbour's marks: it need not be read (unless the outer loop has still to be asked about
  // one of them, as the walk would ask). So do crossings known to lie outside the outer loop
  // while holes are sought.
  bool GivesNothing(const CCrossingCache::Pair& pair) const {
    if (pair.known != CCrossingCache::Known::kKept) return false;
    if (pair.count == 0) return true;
    const CCrossingCache::Hit* hits = g_fillSearch.crossings.HitsOf(pair);
    if (AllBehind(m_aLine, m_d, m_nx, m_ny, hits, pair.count) &&
        (m_outer == nullptr || InsideKnown(g_fillSearch.crossings, pair))) {
      return true;
    }
    if (m_keepInside && AllOutside(g_fillSearch.crossings, pair)) return true;
    // Crossings the item's lasting marks keep the walk from give nothing either, nor do those
    // at the junction, where the walk asks nothing of the log before it learns that.
    if (!g_passPastMarks || !m_marksAhead.known) return false;
    if (m_outer != nullptr && !(m_keepInside && InsideKnown(g_fillSearch.crossings, pair)))
      return false;
    for (std::uint32_t k = 0; k < pair.count; ++k) {
      const CCrossingCache::Hit& hit = hits[k];
      if (!m_marksAhead.Blocks(hit.x, m_nx) && !IsNear(hit.x, hit.y, m_nx, m_ny) &&
          !(m_aLine && HitBehind(m_d, m_nx, m_ny, hit))) {
        return false;
      }
    }
    ++g_passedPastMarks;
    return true;
  }

  // The neighbours to look at, passing those that give nothing before any item is read, so
  // that only the items still to be looked at are fetched from memory.
  void ListVisits() {
    const std::span<const int> looked = m_cached != nullptr ? std::span<const int>(m_cached->items)
                                                            : std::span<const int>(m_ownNeighbours);
    g_visitSteps.clear();
    g_visitItems.clear();
    if (!m_useIndex) return;
    if (m_cached != nullptr) m_marksAhead = FindMarksAhead(m_a->GetUsedSegmentList(), m_nx);
    const std::vector<int>* nearOuter = NeighboursNearOuter();
    std::size_t r = 0;
    for (std::size_t step = 0; step < looked.size(); ++step) {
      if (m_cached != nullptr && GivesNothing(m_cached->pairs[step])) continue;
      if (nearOuter != nullptr && PassedAwayFromOuter(*nearOuter, r, looked[step], step)) {
        ++g_fillSearch.passedAwayFromOuter;
        continue;
      }
      g_visitSteps.push_back(static_cast<int>(step));
      g_visitItems.push_back(looked[step]);
    }
  }

  // While holes are sought: the neighbours of a line, arc or circle that may cross it where
  // the outer loop may hold a crossing, ascending; null where every neighbour is to be looked
  // at.
  const std::vector<int>* NeighboursNearOuter() const {
    if (m_outerScan == nullptr || g_intersectCapacity < 2) return nullptr;
    const int aIndex = NodeIndex(m_node);
    if (aIndex < 0 || aIndex >= m_itemCount || m_doc.GetItem(aIndex) != m_a) return nullptr;
    const std::size_t looked =
        m_cached != nullptr ? m_cached->items.size() : m_ownNeighbours.size();
    return g_fillSearch.NeighboursNearOuter(m_doc, *m_outerScan, kOuterInclusive, aIndex, looked);
  }

  // Whether neighbour i (at `step` of the list looked at) crosses the item only where the
  // outer loop is asked without a word to the log and holds nothing, and is intersected
  // without a word to the log either: the plain walk would make nothing of it. `r` walks
  // `nearOuter` along with the ascending list.
  bool PassedAwayFromOuter(const std::vector<int>& nearOuter, std::size_t& r, int i,
                           std::size_t step) const {
    while (r < nearOuter.size() && nearOuter[r] < i) ++r;
    if (r < nearOuter.size() && nearOuter[r] == i) return false;
    if (!g_fillSearch.index.IsFiledPlain(i)) return false;
    return m_cached == nullptr || m_cached->pairs[step].known != CCrossingCache::Known::kAskAgain;
  }

  // Whether the neighbour at list place i is passed over unmet as lying wholly behind the
  // junction: every crossing with it would travel below 0, and meeting it would ask nothing of
  // the log, so the walk would make nothing of it. It is met when a lane needs it.
  bool LiesBehind(int i) const {
    if (!m_passBehind || m_d < kDirectionUp || m_d > kDirectionRight) return false;
    const int axis = AxisOf(m_d);
    // Down and left lead to lower values: what lies behind lies above the junction.
    const bool above = m_d == kDirectionDown || m_d == kDirectionLeft;
    return g_fillSearch.index.LiesBeyond(i, axis, axis == 0 ? m_nx : m_ny, above) &&
           IsQuietlyCrossed(i);
  }

  // Whether b's marks leave it open to the walk, unless it is known to carry none
  // (`unmarked`).
  bool MayContinueOnto(const CDrawItem* b, int i, bool& unmarked) const {
    unmarked = m_cached != nullptr && g_fillSearch.IsKnownUnmarked(i);
    if (unmarked) return true;
    const int used = b->GetUsedState();
    if (used != 0 && used < 50) return false;
    if (used == 0 && m_cached != nullptr) g_fillSearch.NoteUnmarked(i, m_itemCount);
    return true;
  }

  // The crossings of a with b, kept or found afresh (and kept when that asked nothing of the
  // log); false for none, or when finding them threw.
  bool FindCrossings(CDrawItem* b, int i, CCrossingCache::Pair* pair, Crossings& out) {
    if (pair != nullptr && pair->known == CCrossingCache::Known::kKept) {
      out.n = static_cast<int>(pair->count);
      if (out.n <= 0) return false;
      PointAtKept(*pair, out);
      return true;
    }
    try {
      const LogMark before;
      const int n = m_a->IntersectWith(b);
      const bool keep =
          pair != nullptr && pair->known == CCrossingCache::Known::kNotYet && LogMark() == before;
      if (n <= 0) {
        if (keep && g_fillSearch.crossings.Keep(*pair, nullptr, nullptr, nullptr, 0))
          m_cached->stale = true;
        return false;
      }
      out.n = n;
      // The checks that follow ask other routines that may write the shared result arrays.
      m_xs.assign(g_intersectX.begin(), g_intersectX.begin() + n);
      m_ys.assign(g_intersectY.begin(), g_intersectY.begin() + n);
      m_flags.assign(g_intersectFlags.begin(), g_intersectFlags.begin() + n);
      if (keep && g_fillSearch.crossings.Keep(*pair, m_xs.data(), m_ys.data(), m_flags.data(), n)) {
        PointAtKept(*pair, out);
      } else if (pair != nullptr && !keep) {
        pair->known = CCrossingCache::Known::kAskAgain;
      }
      return true;
    } catch (const std::exception& e) {
      if (pair != nullptr) pair->known = CCrossingCache::Known::kAskAgain;
      SetGlitchValue(GetExceptionKind(e));
      SetGlitchValue(m_a->GetType());
      SetGlitchValue(i);
      SetGlitchValue(b->GetType());
      ReportGlitch(kLogExpand, kGlitchCrossingsThrew);
      return false;
    }
  }

  static void PointAtKept(const CCrossingCache::Pair& pair, Crossings& out) {
    out.hits = g_fillSearch.crossings.HitsOf(pair);
    out.inside = g_fillSearch.crossings.InsideOf(pair);
    out.atHits = g_fillSearch.crossings.AtHitsOf(pair);
  }

  // The continuations at each crossing with b; false when the store ran out.
  bool ContinueAtCrossings(CDrawItem* b, int i, bool bUnmarked, const Crossings& crossings) {
    int k = 0;
    try {
      for (k = 0; k < crossings.n; ++k) {
        if (!ContinueAt(b, i, bUnmarked, crossings, k)) return false;
      }
    } catch (const std::exception&) {
      SetGlitchValue(m_a->GetType());
      SetGlitchValue(i);
      SetGlitchValue(b->GetType());
      SetGlitchValue(k);
      ReportGlitch(kLogExpand, kGlitchContinuationThrew);
    }
    return true;
  }

  // The continuations at crossing k, if the walk may go on there; false when the store ran
  // out.
  bool ContinueAt(CDrawItem* b, int i, bool bUnmarked, const Crossings& crossings, int k) {
    const auto at = static_cast<std::size_t>(k);
    const bool kept = crossings.hits != nullptr;
    const int x = kept ? crossings.hits[at].x : m_xs[at];
    const int y = kept ? crossings.hits[at].y : m_ys[at];
    const int flag = kept ? crossings.hits[at].flag : m_flags[at];
    CCrossingCache::AtHit* atHit = crossings.atHits != nullptr ? &crossings.atHits[at] : nullptr;
    if (m_outer != nullptr && !OuterHolds(crossings.inside, at, x, y)) return true;
    if (IsNear(x, y, m_nx, m_ny)) return true;
    if (IsLastingCode(m_a->GetUsedCodeOver(m_nx, m_ny, x, y))) return true;
    const double travel = TravelTo(crossings, at, x, y);
    if (!(travel >= 0.0)) return true;
    int s = 0;
    int m = 1;
    if (!SidesAt(b, x, y, flag, atHit, s, m)) return true;
    // Both continuations of a junction share b's marks, tangent and turn there.
    if (!bUnmarked && IsLastingCode(b->GetUsedCodeAt(x, y))) return true;
    NeighbourAt neighbour = NeighbourAtCrossing(b, x, y, atHit);
    // A closed item's continuations wait too, once their directions are known to be worked
    // out without a word to the log: all lie on one side, so only their travels order them.
    const bool later = (m_deferLines && s == 0 && neighbour.line) ||
                       (m_deferClosed && (s == 1 || s == -1) && atHit != nullptr && m_d >= 0 &&
                        m_d < kKeptDirections && atHit->IsContinuationQuiet(m_d));
    if (later && m_aClosed) ++g_waitingClosed;
    const LogMark before;
    if (!later && !neighbour.tangentMade) b->GetTangentAt(neighbour.tangent, x, y);
    if (!MakeChildren(b, i, x, y, travel, s, m, neighbour, later)) return false;
    // Made again later, they would write nothing to the log either.
    if (!later && neighbour.tangentValid && atHit != nullptr && m_d >= 0 && m_d < kKeptDirections &&
        LogMark() == before) {
      atHit->SetContinuationQuiet(m_d);
    }
    return true;
  }

  // The travel along the item from the junction to crossing `at`, at (x, y): a circle's
  // from the crossing's kept angle about its centre.
  double TravelTo(const Crossings& crossings, std::size_t at, int x, int y) const {
    if (crossings.angles == nullptr) return m_a->GetTravel(x, y, m_nx, m_ny, m_d);
    double& angle = crossings.angles[at];
    if (std::isnan(angle)) angle = m_circle->GetAngleOf(x, y);
    return m_circle->GetTravelToAngle(angle, m_nx, m_ny, m_d);
  }

  // Whether the outer loop holds crossing `at` (as kept, or asked and kept when that asked
  // nothing of the log).
  bool OuterHolds(CCrossingCache::Inside* inside, std::size_t at, int x, int y) const {
    if (m_keepInside && inside != nullptr && inside[at] != CCrossingCache::Inside::kNotYet)
      return inside[at] == CCrossingCache::Inside::kYes;
    const LogMark before;
    const bool holds = m_outerScan != nullptr ? m_outerScan->ContainsPoint(x, y, kOuterInclusive)
                                              : m_outer->ContainsPoint(x, y, kOuterInclusive);
    if (m_keepInside && inside != nullptr && LogMark() == before)
      inside[at] = holds ? CCrossingCache::Inside::kYes : CCrossingCache::Inside::kNo;
    return holds;
  }

  // The side code s of the continuations onto b at a crossing (-1 or 1: that side only; 0:
  // both; 2: a touching point, either way along b) and how many there are (m); false for
  // none.
  bool SidesAt(CDrawItem* b, int x, int y, int flag, CCrossingCache::AtHit* atHit, int& s,
               int& m) const {
    if (flag != 0) {
      // A touching point: either way along the touched item.
      if (m_aClosed && m_aHoldsPoint) return false;
      s = 2;
      m = 2;
    } else if (m_aClosed) {
      s = m_aHoldsPoint == (m_d == kDirectionClockwise) ? -1 : 1;
      m = 1;
    } else {
      s = TurnOf(m_a, b, x, y, m_d, atHit);
      m = s != 0 ? 1 : 2;
    }
    return true;
  }

  // Whether b is a line and has a direction at the crossing, kept with the crossing once
  // asked without a record in the log.
  static NeighbourAt NeighbourAtCrossing(const CDrawItem* b, int x, int y,
                                         CCrossingCache::AtHit* atHit) {
    NeighbourAt neighbour;
    if (atHit != nullptr && atHit->IsKnown()) {
      neighbour.line = atHit->IsLine();
      neighbour.tangentValid = atHit->HasTangent();
      return neighbour;
    }
    const LogMark before;
    b->GetTangentAt(neighbour.tangent, x, y);
    neighbour.line = b->GetType() == kItemLine;
    neighbour.tangentValid = neighbour.tangent.GetState() >= 0;
    neighbour.tangentMade = true;
    if (atHit != nullptr && LogMark() == before)
      atHit->SetKnown(neighbour.line, neighbour.tangentValid);
    return neighbour;
  }

  // The m continuations onto b at (x, y), each counted against the store's room; those
  // `later` get their direction when taken. False when the store ran out.
  bool MakeChildren(CDrawItem* b, int i, int x, int y, double travel, int s, int m,
                    const NeighbourAt& neighbour, bool later) {
    JunctionTurn turn;
    bool turned = false;
    for (int j = 0; j < m; ++j) {
      if (!ReserveNode()) {
        if (!g_pathNodeLimitReached) ShowOutOfMemory();
        return false;
      }
      if (!neighbour.tangentValid) continue;
      CSlope tangent = neighbour.tangent;
      const int side = s == 0 ? j : (s < 0 ? 1 : 0);
      int direction = kDirectionNotYet;
      if (!later) {
        if (!turned) {
          turn = TurnAtJunction(m_a, b, m_d, x, y, s);
          turned = true;
        }
        direction = ContinuationDirection(turn, b, x, y, s, j, side, tangent);
      }
      CPathNode& child = NodeAt(g_pathNodeCount);
      child = CPathNode();
      child.SetItem(b);
      child.SetPoint(x, y);
      child.SetTravel(travel);
      child.SetTangent(tangent);
      child.SetSide(side);
      child.SetParent(m_node);
      child.SetDirection(direction);
      SetNodeIndex(g_pathNodeCount, i);
      ++g_pathNodeCount;
      ++m_children;
    }
    return true;
  }

  CZephDoc& m_doc;
  int m_node;
  CDrawItem* m_a;
  int m_itemCount;
  int m_d = 0;  // the node's direction and junction
  int m_nx = 0;
  int m_ny = 0;
  const CBoundaryLoop* m_outer = nullptr;  // while holes are sought
  const CLoopScanIndex* m_outerScan = nullptr;
  bool m_useIndex = false;
  bool m_aClosed = false;
  const CCircleItem* m_circle = nullptr;  // the item, when a circle
  bool m_aHoldsPoint = false;
  bool m_aLine = false;
  bool m_deferLines = false;
  bool m_deferClosed = false;
  bool m_passBehind = false;
  bool m_keepInside = false;
  MarksAhead m_marksAhead;
  CCrossingCache::Entry* m_cached = nullptr;
  std::vector<int> m_ownNeighbours;
  std::vector<int> m_xs;
  std::vector<int> m_ys;
  std::vector<int> m_flags;
  int m_children = 0;
};

// The new continuations in the order the walk tries them: by the plain search's bubble sort,
// or the same order found sooner.
void OrderContinuations(const CDrawItem* a, int first, int count) {
  if (count <= 0) return;
  const NodeSpan span = StoreSpan(first, count);
  if (g_fillSearch.active && !g_fillSearch.indexed) {
    BubbleSortContinuations(a, span);
  } else {
    SortContinuations(a, span);
  }
}

void NoteAlternatives(int node, int first, int children) {
  CPathNode& expanded = NodeAt(node);
  expanded.SetFirstAlternative(children > 0 ? first : -1);
  expanded.SetAlternativeCount(children);
  expanded.SetCurrentAlternative(0);
}

}  // namespace

int CZephDoc::ExpandPathNode(int node) {
  LogScope trace(kLogExpand);
  if (node >= 0 && node < g_pathNodeCount) Materialize(node);
  CDrawItem* a = ExpandableItem(node);
  if (a == nullptr) return trace.Return(-1, kLogInvalid);
  MakeReady(node);
  DropDeadBlocks();
  CExpansion expansion(*this, node, a);
  const int first = g_pathNodeCount;
  trace.Step(5);
  LogNumber(GetItemCount());
  expansion.ListNeighbours();
  int children = 0;
  if (expansion.CountForLaterWriting(first, children)) {
    trace.Step(10);
    LogNumber(children);
  } else {
    if (!expansion.MakeContinuations()) return trace.Return(-1, kLogMemory);
    children = expansion.GetChildren();
    NoteEffort(NodeIndex(node), children);
    trace.Step(10);
    LogNumber(children);
    OrderContinuations(a, first, children);
  }
  trace.Step(20);
  NoteAlternatives(node, first, children);
  return trace.Return(children > 0 ? first : -1);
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
    NodeAt(0).SetDirection(reversed);
    NodeAt(0).SetPoint(sx, sy);
    NodeAt(0).SetFirstAlternative(0);
    NodeAt(0).SetAlternativeCount(0);
    NodeAt(0).SetCurrentAlternative(0);
    g_pathNodeCount = 1;
    m_doc.ClearUsedMarksFrom(-1);
    if (m_loop) m_loop->RemoveAll();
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
    if (m_loop && m_loop->CloseAtPoint(qx, qy) != 0) return CloseAt(qx, qy);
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

  // The loop closes at (qx, qy): the last piece is marked and the loop's first code kept.
  Outcome CloseAt(int qx, int qy) {
    m_trace.Step(5);
    NoteMark(m_currentItem, m_current, m_code);
    if (m_currentItem->MarkUsed(m_cx, m_cy, qx, qy, m_code) == 0)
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
      if (m_currentItem->MarkUsed(m_cx, m_cy, qx, qy, kUsedCodeTraceFirst) == 0)
        return Failed(kTraceLeadInUnmarked, kLogInvalid);
      return Outcome::kGoOn;
    }
    NoteMark(m_currentItem, m_current, m_code);
    if (m_currentItem->MarkUsed(m_cx, m_cy, qx, qy, m_code) == 0)
      return Failed(kTraceEdgeUnmarked, kLogInvalid);
    ++m_code;
    return Outcome::kGoOn;
  }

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

std::unique_ptr<CBoundaryLoop> CZephDoc::TraceBoundary(CDrawItem* item, int x, int y) {
  LogScope trace(kLogTrace);
  g_pathNodeLimitReached = false;
  // The lasting marks may have changed since the last trace; its nodes are gone.
  ++g_traceNumber;
  g_blockCount = 0;
  RecycleDroppedLanes();
  const CTraceScope inTrace;
  ++g_tracesRun;
  // Counted however the trace ends.
  struct CountAtBound {
    ~CountAtBound() {
      if (g_pathNodeLimitReached) ++g_tracesAtBound;
    }
  } countAtBound;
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
