// Continuations written as the walk takes them.
//
// A junction on a long line has a continuation for nearly every crossing ahead of it, and the
// walk follows only the first few. Once everything an expansion asks of a line's crossings is
// kept without a record in the log, an expansion of the line only counts its continuations
// (the bound counts every one) and writes each into its place in the store when the walk
// takes it, in the order the sort would have given. The lasting marks that decide which
// crossings give continuations change only between traces.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "document/fill/fill_detail.h"
#include "document/fill/lane.h"
#include "document/fillsearch.h"
#include "items/drawitem.h"
#include "items/transform.h"
#include "items/usedsegments.h"
#include "support/log.h"

using namespace fill_detail;

namespace {

// Crossings a walk takes from a junction before the window along the line widens.
constexpr std::size_t kFirstWindow = 16;
// Further than any rounding of the distances along a line from their travels.
constexpr double kAlongMargin = 1.0;

// Whether a lasting mark of the line a lies between the junction and the crossing, where the
// walk may not pass.
bool PastLastingMark(const CDrawItem* a, int nx, int ny, int x, int y) {
  const CUsedSegmentList* marks = a->GetUsedSegmentList();
  return marks != nullptr && marks->HasLastingMark() &&
         IsLastingCode(marks->GetCodeOver(nx, ny, x, y));
}

std::uint64_t EagerKey(const CLane& lane, int e, int j) {
  const auto at = static_cast<std::size_t>(e);
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(lane.items[at])) << 17) |
         (static_cast<std::uint64_t>(lane.numbers[at]) << 1) | static_cast<std::uint64_t>(j);
}

std::vector<CLazyBlock> g_blocks;  // by first node, ascending
// Scratch of a run of equal travels on a circle or an ellipse.
std::vector<const CRoundLane::Entry*> g_run;
std::vector<int> g_runOrder;
std::size_t g_blockCount = 0;

// Continuation j onto the neighbour at crossing e, as the expansion would have made it.
CPathNode MakeLazyNode(const CLazyBlock& block, int e, int s, int j, double travel) {
  const auto at = static_cast<std::size_t>(e);
  const CLane& lane = *block.lane;
  CDrawItem* b = lane.neighbours[at];
  const int x = lane.hits[at].x;
  const int y = lane.hits[at].y;
  const CCrossingCache::AtHit& facts = g_fillSearch.crossings.AtHitAt(lane.hitIndex[at]);
  const bool later = s == 0 && facts.IsLine();
  CSlope tangent;
  if (!later) b->GetTangentAt(tangent, x, y);
  const JunctionTurn turn = later ? JunctionTurn() : TurnAtJunction(block.a, b, block.d, x, y, s);
  CPathNode child;
  child.SetItem(b);
  child.SetPoint(x, y);
  child.SetTravel(travel);
  child.SetSide(ContinuationSide(turn, s, j));
  child.SetParent(block.node);
  if (later) {
    child.SetDirection(kDirectionNotYet);
    return child;
  }
  child.SetDirection(ContinuationDirection(turn, b, x, y, s, j, child.GetSide(), tangent));
  child.SetTangent(tangent);
  return child;
}

// Every slot counted gets a continuation with an item where the count and what was made
// disagree (never expected): said as a glitch, the slots beyond filled with a copy of the last
// (or of the junction, leading nowhere).
void FillCounted(const CLazyBlock& block, std::vector<CPathNode>& nodes,
                 std::vector<int>& indices) {
  if (static_cast<int>(nodes.size()) == block.count) return;
  SetGlitchValue(block.count);
  SetGlitchValue(static_cast<int>(nodes.size()));
  ReportGlitch(kLogExpand, kGlitchCountedContinuations);
  CPathNode filler = NodeAt(block.node);
  int fillerIndex = NodeIndex(block.node);
  if (!nodes.empty()) {
    filler = nodes.back();
    fillerIndex = indices.back();
  } else {
    filler.SetParent(block.node);
    filler.SetFirstAlternative(-1);
    filler.SetAlternativeCount(0);
    filler.SetCurrentAlternative(0);
  }
  nodes.resize(static_cast<std::size_t>(block.count), filler);
  indices.resize(static_cast<std::size_t>(block.count), fillerIndex);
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
  FillCounted(block, block.wholeNodes, block.wholeIndices);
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

// Adds the continuations of one side at crossing e, if the walk has any there; true where
// one orders by another travel than its own (OrderingTravel).
bool AddContinuationsAt(const CLazyBlock& block, int side, std::size_t e, double travel,
                        std::vector<LazyChild>& ready) {
  const CLane& lane = *block.lane;
  const auto at = static_cast<int>(e);
  const CrossingYield y = YieldOf(block.a, lane, at, block.d, block.outer, block.itemCount);
  if (y.count == 0) return false;
  const double own = travel;
  if (side == 1 && y.s == -1) {
    travel = OrderingTravel(block.a, block.d, lane.neighbours[e], lane.hits[e].x, lane.hits[e].y,
                            y.s, travel);
  }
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
  return travel != own;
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

// Whether the nearest junction of a side-0 window needs nothing of EqualizeNearestJunction:
// no continuation of another travel within a junction of the nearest one, and none beyond the
// window's `radius` (-1: the window holds all) that could be.
bool NearestJunctionIsPlain(const CLazyBlock& block, const std::vector<LazyChild>& ready,
                            double radius) {
  if (ready.empty()) return true;
  // Two points within a junction lie within 3 units of each other, and a line's travels
  // differ by no more than their points.
  constexpr double kJunctionReach = 3.0;
  const LazyChild& nearest = ready.front();
  if (radius >= 0.0 && nearest.travel + kJunctionReach >= radius) return false;
  const CCrossingCache::Hit& at = block.lane->hits[static_cast<std::size_t>(nearest.entry)];
  for (const LazyChild& c : ready) {
    if (c.travel > nearest.travel + kJunctionReach) break;
    const CCrossingCache::Hit& hit = block.lane->hits[static_cast<std::size_t>(c.entry)];
    if (c.travel != nearest.travel && IsNear(hit.x, hit.y, at.x, at.y)) return false;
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
  bool reordered = false;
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
        reordered = AddContinuationsAt(block, side, e, travel, ready) || reordered;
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
  // A window ends at a travel; one ordered by another may belong past ways not yet in it.
  if ((reordered && !everything) || !OrderEqualTravels(block, ready) ||
      (everything && static_cast<int>(ready.size()) != wanted) ||
      (side == 0 && !NearestJunctionIsPlain(block, ready, everything ? -1.0 : radius))) {
    MakeWhole(block);
  }
}

// Whether entry e of a circle's or an ellipse's block gives it a continuation, and its travel:
// not at the junction nor past a lasting mark of the item, as the expansion counted.
bool RoundEntryGives(const CLazyBlock& block, const CRoundLane::Entry& e, double& travel) {
  if (IsNear(e.x, e.y, block.nx, block.ny) ||
      OwnMarkStops(block.a, block.marksAhead, block.marksAheadUsed, block.nx, block.ny, block.d,
                   e.x, e.y)) {
    return false;
  }
  travel = RoundTravel(block.a, e.angle, block.nx, block.ny, block.d);
  return travel >= 0.0;
}

CPathNode MakeRoundNode(const CLazyBlock& block, const CRoundLane::Entry& e, double travel) {
  CPathNode child;
  child.SetItem(e.b);
  child.SetPoint(e.x, e.y);
  child.SetTravel(travel);
  child.SetTangent(CSlope());
  child.SetSide(block.round->side);
  child.SetParent(block.node);
  child.SetDirection(kDirectionNotYet);
  return child;
}

// A circle's or an ellipse's continuations where the tangents of a run of equal travels give
// no strict order: all made in the expansion's order and sorted as it sorts them.
void MakeRoundWhole(CLazyBlock& block) {
  std::vector<std::pair<const CRoundLane::Entry*, double>> giving;
  for (const CRoundLane::Entry& e : block.round->entries) {
    double travel = 0.0;
    if (RoundEntryGives(block, e, travel)) giving.emplace_back(&e, travel);
  }
  std::sort(giving.begin(), giving.end(),
            [](const auto& p, const auto& q) { return p.first->made < q.first->made; });
  block.wholeNodes.clear();
  block.wholeIndices.clear();
  for (const auto& [e, travel] : giving) {
    block.wholeNodes.push_back(MakeRoundNode(block, *e, travel));
    block.wholeIndices.push_back(e->item);
  }
  FillCounted(block, block.wholeNodes, block.wholeIndices);
  SortContinuations(block.a, {block.wholeNodes.data(), block.wholeIndices.data(), block.count});
  block.whole = true;
}

// The next entry of a circle's or an ellipse's block the way round the walk takes them that
// gives a continuation, and its travel; null past the last.
const CRoundLane::Entry* NextRoundEntry(CLazyBlock& block, double& travel) {
  const std::vector<CRoundLane::Entry>& entries = block.round->entries;
  const int n = static_cast<int>(entries.size());
  while (block.visited < n) {
    const CRoundLane::Entry& e = entries[static_cast<std::size_t>(block.cursor)];
    block.cursor = (block.cursor + block.step + n) % n;
    ++block.visited;
    if (RoundEntryGives(block, e, travel)) return &e;
  }
  return nullptr;
}

// Whether the first entries of a side-0 round block that give continuations lie at one travel
// wherever they lie within a junction of the first: as the expansion's nearest junction needs
// nothing evened out.
bool NearestRoundIsPlain(CLazyBlock& block) {
  const int cursor = block.cursor;
  const int visited = block.visited;
  bool plain = true;
  double travel = 0.0;
  const CRoundLane::Entry* first = NextRoundEntry(block, travel);
  for (double next = 0.0; first != nullptr && plain;) {
    const CRoundLane::Entry* e = NextRoundEntry(block, next);
    if (e == nullptr || !IsNear(e->x, e->y, first->x, first->y)) break;
    plain = next == travel;
  }
  block.cursor = cursor;
  block.visited = visited;
  return plain;
}

// The next continuation of a circle's or an ellipse's block: the next entry of its round lane
// the way round the walk takes them, as the expansion counted. Entries of equal travel (at one
// point) are put in order as the sort orders such a run: by their tangents, where those give
// a strict order, else the whole is sorted as the expansion sorts it.
void WriteNextRound(CLazyBlock& block) {
  const int slot = block.first + block.made;
  if (block.runNext < block.runNodes.size()) {
    NodeAt(slot) = block.runNodes[block.runNext];
    SetNodeIndex(slot, block.runIndices[block.runNext]);
    ++block.runNext;
    ++block.made;
    return;
  }
  // The nearest junction's continuations travel as the expansion evens them out
  // (EqualizeNearestJunction): where it holds more than one travel, sorted whole.
  if (block.roundOrdered && block.made == 0 && block.round->side == 0 && !NearestRoundIsPlain(block))
    block.roundOrdered = false;
  if (block.roundOrdered) {
    double travel = 0.0;
    const CRoundLane::Entry* e = NextRoundEntry(block, travel);
    if (e != nullptr) {
      // The entries after it that travel as far.
      std::vector<const CRoundLane::Entry*>& run = g_run;
      run.assign(1, e);
      for (;;) {
        const int cursor = block.cursor;
        const int visited = block.visited;
        double next = 0.0;
        const CRoundLane::Entry* f = NextRoundEntry(block, next);
        if (f == nullptr || next != travel) {
          block.cursor = cursor;
          block.visited = visited;
          break;
        }
        run.push_back(f);
      }
      if (run.size() == 1) {
        NodeAt(slot) = MakeRoundNode(block, *e, travel);
        SetNodeIndex(slot, e->item);
        ++block.made;
        return;
      }
      // As the sort meets them: in the order the expansion makes them.
      std::sort(run.begin(), run.end(), [](const CRoundLane::Entry* p, const CRoundLane::Entry* q) {
        return p->made < q->made;
      });
      block.runNodes.clear();
      block.runIndices.clear();
      for (const CRoundLane::Entry* r : run) {
        block.runNodes.push_back(MakeRoundNode(block, *r, travel));
        block.runIndices.push_back(r->item);
      }
      std::vector<int>& order = g_runOrder;
      order.resize(run.size());
      for (std::size_t k = 0; k < order.size(); ++k) order[k] = static_cast<int>(k);
      const NodeSpan span{block.runNodes.data(), block.runIndices.data(),
                          static_cast<int>(run.size())};
      if (OrderJunction(block.a, span, order, 0, order.size())) {
        ++g_roundRuns;
        const std::vector<CPathNode> nodes = block.runNodes;
        const std::vector<int> indices = block.runIndices;
        for (std::size_t k = 0; k < order.size(); ++k) {
          block.runNodes[k] = nodes[static_cast<std::size_t>(order[k])];
          block.runIndices[k] = indices[static_cast<std::size_t>(order[k])];
        }
        block.runNext = 0;
        return WriteNextRound(block);
      }
      block.runNodes.clear();
      block.runIndices.clear();
      block.runNext = 0;
    }
    // The tangents give no strict order (or, never expected, the count and the entries
    // disagree): sorted whole. What was written before is as the whole sort puts it: the sort
    // leaves every travel in order and a run the tangents order strictly as they order it.
    block.roundOrdered = false;
  }
  if (!block.whole) {
    ++g_roundWhole;
    MakeRoundWhole(block);
  }
  const auto rank = static_cast<std::size_t>(block.made);
  NodeAt(slot) = block.wholeNodes[rank];
  SetNodeIndex(slot, block.wholeIndices[rank]);
  ++block.made;
}

void WriteNextLazy(CLazyBlock& block) {
  if (block.round != nullptr) return WriteNextRound(block);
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

}  // namespace

namespace fill_detail {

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
  block.round = nullptr;
  block.roundOrdered = true;
  block.visited = 0;
  block.runNodes.clear();
  block.runIndices.clear();
  block.runNext = 0;
  block.wholeNodes.clear();
  block.wholeIndices.clear();
  return block;
}

void ForgetBlocks(bool release) {
  g_blockCount = 0;
  if (release) std::vector<CLazyBlock>().swap(g_blocks);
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

}  // namespace fill_detail
