// The order in which the walk tries the continuations of one expansion: the plain search's
// bubble sort, or the same order found sooner, by side and travel and, at one junction, by
// the continuations' tangents.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

#include "document/fill/fill_detail.h"
#include "document/fillsearch.h"
#include "items/drawitem.h"
#include "items/geometry.h"
#include "items/intersect.h"
#include "items/transform.h"
#include "items/usedsegments.h"
#include "support/largeblocks.h"

using namespace fill_detail;

namespace fill_detail {

// Sorts keys (SortKey) by key, equal keys keeping their order, a byte of the key at a time
// from the lowest: many comparisons of keys in no order are each a likely misprediction. A
// byte all keys share takes no pass and is not counted; the counts of the others are taken in
// one pass over the keys.
template <typename Keys>
void SortByKeyKeepingOrder(Keys& keys, Keys& spare) {
  const std::size_t n = keys.size();
  if (n < 2) return;
  std::uint64_t all = ~std::uint64_t{0};
  std::uint64_t any = 0;
  for (const SortKey& k : keys) {
    all &= k.key;
    any |= k.key;
  }
  const std::uint64_t differing = all ^ any;
  // The shifts of the bytes that differ, lowest first.
  std::array<std::size_t, 8> shifts{};
  std::size_t passes = 0;
  for (std::size_t b = 0; b < 8; ++b) {
    if (((differing >> (8 * b)) & 0xFF) != 0) shifts[passes++] = 8 * b;
  }
  if (passes == 0) return;
  std::array<std::array<std::uint32_t, 256>, 8> counts;
  for (std::size_t p = 0; p < passes; ++p) counts[p].fill(0);
  for (const SortKey& k : keys) {
    for (std::size_t p = 0; p < passes; ++p) ++counts[p][(k.key >> shifts[p]) & 0xFF];
  }
  spare.resize(n);
  for (std::size_t p = 0; p < passes; ++p) {
    const std::size_t shift = shifts[p];
    std::array<std::size_t, 256> start{};
    std::size_t sum = 0;
    for (std::size_t v = 0; v < 256; ++v) {
      start[v] = sum;
      sum += counts[p][v];
    }
    for (const SortKey& k : keys) spare[start[(k.key >> shift) & 0xFF]++] = k;
    keys.swap(spare);
  }
}

template void SortByKeyKeepingOrder(LargeVector<SortKey>& keys, LargeVector<SortKey>& spare);
template void SortByKeyKeepingOrder(std::vector<SortKey>& keys, std::vector<SortKey>& spare);

}  // namespace fill_detail

namespace {

NodeSpan StoreSpan(int first, int count) {
  return {g_pathNodes.data() + first, g_pathNodeIndex.data() + first, count};
}

void MakeAllReady(const NodeSpan& span) {
  for (int k = 0; k < span.count; ++k) MakeReady(span[k]);
}

// How far the continuation's point lies from the junction it leaves.
double DistanceFromJunction(const CPathNode& node) {
  int px = 0;
  int py = 0;
  NodeAt(node.GetParent()).GetPoint(px, py);
  int x = 0;
  int y = 0;
  node.GetPoint(x, y);
  return Hypot(static_cast<double>(x) - px, static_cast<double>(y) - py);
}

// Whether the continuation turns straight back onto a line beside the walked line a (a side
// drawn twice a unit or two over, its pieces joined where their ends meet).
bool TurnsBackBeside(const CDrawItem* a, const CPathNode& node) {
  if (a->GetType() != kItemLine || node.GetItem() == nullptr ||
      node.GetItem()->GetType() != kItemLine) {
    return false;
  }
  int x = 0;
  int y = 0;
  node.GetPoint(x, y);
  return UTurnSide(a, NodeAt(node.GetParent()).GetDirection(), node.GetItem(), x, y) != 0;
}

// Whether f and r are the two ways along one item from one point.
bool BothWaysAlongOneItem(const CPathNode& f, const CPathNode& r) {
  if (f.GetItem() != r.GetItem()) return false;
  int fx = 0, fy = 0, rx = 0, ry = 0;
  f.GetPoint(fx, fy);
  r.GetPoint(rx, ry);
  return fx == rx && fy == ry;
}

// Whether continuation r must be tried before f, its neighbour before it; both leave the
// junction of one expansion of item a.
bool ComesFirst(const CDrawItem* a, const CPathNode& f, const CPathNode& r) {
  if (f.GetSide() != r.GetSide()) return f.GetSide() > r.GetSide();
  const int side = f.GetSide();
  if (r.GetTravel() != f.GetTravel()) {
    return side == 0 ? r.GetTravel() < f.GetTravel() : r.GetTravel() > f.GetTravel();
  }
  // Tangents cannot tell a turn straight back from going on the same way: at one junction the
  // turn back beside the walked line comes after every other way, which keeps to the region
  // beyond the sliver between the two.
  const bool fBack = TurnsBackBeside(a, f);
  if (fBack != TurnsBackBeside(a, r)) return fBack;
  int fx = 0;
  int fy = 0;
  f.GetPoint(fx, fy);
  const CSlope& ft = f.GetTangent();
  const CSlope& rt = r.GetTangent();
  // One travel and one tangent (parallel items a unit or two apart met at one travel, which
  // EqualizeNearestJunction no longer makes of them): their places along a order them.
  if ((ft == rt) != 0) {
    const double fd = DistanceFromJunction(f);
    const double rd = DistanceFromJunction(r);
    if (fd != rd) return side == 0 ? rd < fd : rd > fd;
    // Leaving one point the same way (a line and the arc resting on it): the one that bends
    // further towards the region, on the left of its way, keeps closer to it.
    int rx = 0;
    int ry = 0;
    r.GetPoint(rx, ry);
    if (side == 0 && rx == fx && ry == fy) {
      const int bends =
          CompareBends(f.GetItem(), f.GetDirection(), r.GetItem(), r.GetDirection(), fx, fy);
      if (bends != 0) return bends > 0;
    }
  }
  // A way straight back along a, round a shape touching it on the region's side, turns
  // furthest towards the region: it comes first. Its tangent is a's own, which the slopes
  // below cannot tell from going straight on, and would put it last, after a line leaving the
  // same point into the shape.
  if (side == 0) {
    const int d = NodeAt(f.GetParent()).GetDirection();
    const bool fStraightBack = LeavesStraightBack(a, d, f.GetItem(), f.GetDirection(), fx, fy);
    int rx = 0;
    int ry = 0;
    r.GetPoint(rx, ry);
    const bool rStraightBack = LeavesStraightBack(a, d, r.GetItem(), r.GetDirection(), rx, ry);
    if (fStraightBack != rStraightBack) return rStraightBack;
  }
  if (a->IsVerticalAt(fx, fy)) {
    // The two ways along an item touching a where a runs upright: the turn at the touching
    // point put them in order (TouchTurn), and their tangents, both upright, cannot order
    // them. Compared so, the turn straight back came first on the far side, and the walk ran
    // round the loop between the two items instead of on along the region's outline.
    if (rt.IsVertical() != 0 && ft.IsVertical() != 0 && BothWaysAlongOneItem(f, r)) return false;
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
  EqualizeNearestJunction(span);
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
LargeVector<SortKey> g_keys;
LargeVector<SortKey> g_keysSpare;
std::vector<int> g_order;
LargeVector<CPathNode> g_nodes;
LargeVector<int> g_indices;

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

// The way a continuation leaves its point, along its tangent; false where that is not known.
bool LeavingWay(CPathNode& node, double& vx, double& vy) {
  MakeReady(node);
  const CSlope& tangent = node.GetTangent();
  if (tangent.GetState() < 0) return false;
  tangent.Get(vy, vx);
  int x = 0;
  int y = 0;
  node.GetPoint(x, y);
  const CDrawItem* item = node.GetItem();
  int d = node.GetDirection();
  if (item->GetType() != kItemLine) d = item->GetDirectionAt(x, y, d);
  double along = 0.0;
  switch (d) {
    case kDirectionUp:
      along = vy;
      break;
    case kDirectionDown:
      along = -vy;
      break;
    case kDirectionRight:
      along = vx;
      break;
    case kDirectionLeft:
      along = -vx;
      break;
    default:
      return false;
  }
  if (along == 0.0) return false;
  if (along < 0.0) {
    vx = -vx;
    vy = -vy;
  }
  return true;
}

// Whether continuation r, a unit or two further along the walk than the nearest junction's
// continuation f, both onto lines, crosses f's line ahead of both and outside a junction of
// either point: the two do not meet at one point there (three lines nearly through one point,
// the third crossing the other two a few units apart), and the walk along r would meet f again
// as a junction of its own. Taken as at one point, r's tangent could put it first though f's
// line lies between it and the region, and the walk would run round the small triangle the
// three make and on past it instead of round the region.
bool CrossAheadApart(CPathNode& f, CPathNode& r) {
  CDrawItem* fi = f.GetItem();
  CDrawItem* ri = r.GetItem();
  if (fi == nullptr || ri == nullptr || fi == ri) return false;
  // Only two lines are told so: their tangents are their ways, and where those close in ahead
  // they cross there, a curve's may part again before.
  if (fi->GetType() != kItemLine || ri->GetType() != kItemLine) return false;
  double fvx = 0.0, fvy = 0.0, rvx = 0.0, rvy = 0.0;
  if (!LeavingWay(f, fvx, fvy) || !LeavingWay(r, rvx, rvy)) return false;
  int fx = 0, fy = 0, rx = 0, ry = 0;
  f.GetPoint(fx, fy);
  r.GetPoint(rx, ry);
  // Only where their ways, as their tangents run, close in on each other ahead.
  const double cross = fvx * rvy - fvy * rvx;
  if (cross == 0.0 || !std::isfinite(cross)) return false;
  const double dx = static_cast<double>(rx) - fx;
  const double dy = static_cast<double>(ry) - fy;
  if (!((dx * rvy - dy * rvx) / cross > 0.0 && (dx * fvy - dy * fvx) / cross > 0.0)) return false;
  int n = 0;
  try {
    n = ri->IntersectWith(fi);
  } catch (const std::exception&) {
    return false;
  }
  for (int k = 0; k < n; ++k) {
    const int x = g_intersectX[static_cast<std::size_t>(k)];
    const int y = g_intersectY[static_cast<std::size_t>(k)];
    if (IsNear(x, y, fx, fy) || IsNear(x, y, rx, ry)) continue;
    const double ahead = (static_cast<double>(x) - fx) * fvx + (static_cast<double>(y) - fy) * fvy;
    const double aheadR = (static_cast<double>(x) - rx) * rvx + (static_cast<double>(y) - ry) * rvy;
    if (ahead > 0.0 && aheadR > 0.0) return true;
  }
  return false;
}

// Whether the items of continuations f and r, which leave the walk's item a unit or two apart,
// cross each other within a junction of those points, where the walk along either could not
// stop at their crossing: only then do their tangents order them as at one point. Items that
// cross farther off, touch there or never cross (an ellipse inscribed in a rectangle beside a
// line crossing the rectangle's side) are met in their order along the walk. Over a few units
// each item is its tangent line.
bool CrossAtJunction(CPathNode& f, CPathNode& r) {
  if (f.GetItem() == r.GetItem()) return true;
  // Two lines: their tangents are the lines themselves, crossing a few units off as rounding
  // puts three nearly through one point; CrossAheadApart tells those that do not meet there.
  if (f.GetItem()->GetType() == kItemLine && r.GetItem()->GetType() == kItemLine) return true;
  MakeReady(f);
  MakeReady(r);
  if (f.GetTangent().GetState() < 0 || r.GetTangent().GetState() < 0) return true;
  double fy = 0.0;
  double fx = 0.0;
  f.GetTangent().Get(fy, fx);
  double ry = 0.0;
  double rx = 0.0;
  r.GetTangent().Get(ry, rx);
  const double fl = Hypot(fx, fy);
  const double rl = Hypot(rx, ry);
  if (!(fl > 0.0) || !(rl > 0.0)) return true;
  fx /= fl;
  fy /= fl;
  rx /= rl;
  ry /= rl;
  const double cross = fx * ry - fy * rx;
  // Parallel ways on: no crossing.
  if (std::abs(cross) < 1e-12) return false;
  int px = 0;
  int py = 0;
  f.GetPoint(px, py);
  int qx = 0;
  int qy = 0;
  r.GetPoint(qx, qy);
  const double dx = static_cast<double>(qx) - px;
  const double dy = static_cast<double>(qy) - py;
  const double s = (dx * ry - dy * rx) / cross;
  const double cx = px + s * fx;
  const double cy = py + s * fy;
  // Each point was rounded to the unit: a junction's reach and a unit more.
  constexpr double kReach = kJunctionTolerance + 1.0;
  const auto within = [&](int x, int y) {
    return std::abs(cx - x) <= kReach && std::abs(cy - y) <= kReach;
  };
  return within(px, py) || within(qx, qy);
}

}  // namespace

namespace fill_detail {

int NearestJunctionAnchor(const NodeSpan& span) {
  int anchor = -1;
  for (int k = 0; k < span.count; ++k) {
    if (span[k].GetSide() != 0) continue;
    if (anchor < 0 || span[k].GetTravel() < span[anchor].GetTravel()) anchor = k;
  }
  return anchor;
}

bool EqualizeNearestJunction(const NodeSpan& span) {
  const int anchor = NearestJunctionAnchor(span);
  if (anchor < 0) return false;
  int ax = 0;
  int ay = 0;
  span[anchor].GetPoint(ax, ay);
  const double travel = span[anchor].GetTravel();
  bool changed = false;
  for (int k = 0; k < span.count; ++k) {
    CPathNode& node = span[k];
    if (node.GetSide() != 0 || node.GetTravel() == travel) continue;
    int x = 0;
    int y = 0;
    node.GetPoint(x, y);
    if (!IsNear(x, y, ax, ay)) continue;
    if (!CrossAtJunction(span[anchor], node) || CrossAheadApart(span[anchor], node)) continue;
    node.SetTravel(travel);
    changed = true;
  }
  return changed;
}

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
  EqualizeNearestJunction(span);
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

void OrderContinuations(const CDrawItem* a, int first, int count) {
  if (count <= 0) return;
  const NodeSpan span = StoreSpan(first, count);
  if (g_fillSearch.active && !g_fillSearch.indexed) {
    BubbleSortContinuations(a, span);
  } else {
    SortContinuations(a, span);
  }
}

}  // namespace fill_detail
