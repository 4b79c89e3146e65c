// The expansion of a path node: a continuation onto every item crossing the node's item ahead
// of its junction, on each side the walk may turn to there. During a fill search the
// neighbours come from the index and their crossings from the crossing cache, and those the
// walk would refuse without a word to the log are passed over unread; a long line with a lane
// only counts its continuations, leaving them to be written as the walk takes them.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <new>
#include <span>
#include <vector>

#include "document/document.h"
#include "document/fill/expansion.h"
#include "document/fill/fill_detail.h"
#include "document/fill/lane.h"
#include "document/fillsearch.h"
#include "document/itemprefetch.h"
#include "items/arcitem.h"
#include "items/boundaryloop.h"
#include "items/drawitem.h"
#include "items/ellipseitem.h"
#include "items/intersect.h"
#include "items/transform.h"
#include "items/usedsegments.h"
#include "support/log.h"
#include "support/registry.h"
#include "support/uiutil.h"

using namespace fill_detail;

namespace fill_detail {

bool g_lazyContinuations = true;
bool g_passPastMarks = true;
std::int64_t g_waitingClosed = 0;
std::int64_t g_lazyExpansionCount = 0;

bool AllOutside(CCrossingCache& cache, const CCrossingCache::Pair& pair) {
  const CCrossingCache::Inside* inside = cache.InsideOf(pair);
  for (std::uint32_t k = 0; k < pair.count; ++k) {
    if (inside[k] != CCrossingCache::Inside::kNo) return false;
  }
  return true;
}

}  // namespace fill_detail

namespace {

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
  // Slopes cannot tell a turn back to the left from one to the right; where b lies can.
  if (s != 0) {
    const int back = UTurnSide(a, d, b, x, y);
    // Nor one that leaves along the walk's way, bending off it to one side.
    const int bend = back != 0 ? back : TangentEndSide(a, d, b, x, y);
    if (bend != 0) s = bend;
  }
  if (keepable && s >= -1 && s <= 1 && LogMark() == before) atHit->SetTurn(d, s);
  return s;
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

// Switches of the tests, and what the shortcuts passed over since the program started.
bool g_passBehind = true;  // and let closed items' continuations wait
std::int64_t g_passedPastMarks = 0;
std::int64_t g_stoppedByMarksAhead = 0;
bool g_keepAngles = true;  // a circle's crossings' angles about its centre
std::int64_t g_passedBehind = 0;

// Scratch of an expansion: the places in the list of neighbours still to be looked at, and
// their items.
std::vector<int> g_visitSteps;
std::vector<int> g_visitItems;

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

void NoteAlternatives(int node, int first, int children) {
  CPathNode& expanded = NodeAt(node);
  expanded.SetFirstAlternative(children > 0 ? first : -1);
  expanded.SetAlternativeCount(children);
  expanded.SetCurrentAlternative(0);
}

}  // namespace

namespace fill_detail {

CExpansion::CExpansion(CZephDoc& doc, int node, CDrawItem* a)
    : m_doc(doc), m_node(node), m_a(a), m_itemCount(doc.GetItemCount()) {
  m_d = NodeAt(node).GetDirection();
  NodeAt(node).GetPoint(m_nx, m_ny);
}

// What the crossings are looked for against, and the neighbours to look at.
void CExpansion::ListNeighbours() {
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
  // Only within a search are a circle's, an arc's or an ellipse's crossings kept with their
  // angles.
  if (g_keepAngles && m_useIndex && m_a->GetType() == kItemCircle)
    m_circle = dynamic_cast<const CCircleItem*>(m_a);
  if (g_keepAngles && m_useIndex && m_a->GetType() == kItemEllipse)
    m_ellipse = dynamic_cast<const CEllipseItem*>(m_a);
  if (g_keepAngles && m_useIndex && m_a->GetType() == kItemArc)
    m_arc = dynamic_cast<const CArcItem*>(m_a);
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
bool CExpansion::CountForLaterWriting(int first, int& children) {
  if (m_circle != nullptr || m_ellipse != nullptr)
    return CountRoundForLaterWriting(first, children);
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
      CLazyBlock& block = StartBlock(first, all, side0);
      block.along = lane->AlongOf(m_nx, m_ny);
      block.lane = lane;
    }
    children = all;
    ++g_lazyExpansionCount;
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// A block for the `count` continuations of this expansion, `side0` of them on side 0, taking
// their places in the store from `first` on, to be written as the walk takes them.
CLazyBlock& CExpansion::StartBlock(int first, int count, int side0) {
  CLazyBlock& block = NewBlock();
  block.first = first;
  block.count = count;
  block.side0 = side0;
  block.node = m_node;
  block.d = m_d;
  block.nx = m_nx;
  block.ny = m_ny;
  block.itemCount = m_itemCount;
  block.outer = m_outer != nullptr;
  block.a = m_a;
  block.lane = nullptr;
  g_pathNodeCount = first + count;
  return block;
}

// The continuations at every crossing, in the order the neighbours come; false when the
// store ran out.
bool CExpansion::MakeContinuations() {
  // What this expansion asks is kept for the line's later ones.
  if (CLane* lane = ExistingLane(NodeIndex(m_node))) ++lane->eagerExpansions;
  ListVisits();
  const int visits = m_useIndex ? static_cast<int>(g_visitSteps.size()) : m_itemCount;
  for (int visit = 0; visit < visits; ++visit) {
    const auto at = static_cast<std::size_t>(visit);
    const int i = m_useIndex ? g_visitItems[at] : visit;
    if (m_useIndex) PrefetchNeighbours(m_doc, g_visitItems, at);
    CCrossingCache::Pair* pair = m_cached != nullptr
                                     ? &m_cached->pairs[static_cast<std::size_t>(g_visitSteps[at])]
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
    if ((m_circle != nullptr || m_ellipse != nullptr || m_arc != nullptr) &&
        crossings.hits != nullptr) {
      crossings.angles = m_cached->AnglesOf(static_cast<std::size_t>(g_visitSteps[at]),
                                            static_cast<std::size_t>(crossings.n));
    }
    if (!ContinueAtCrossings(b, i, bUnmarked, crossings)) return false;
  }
  return true;
}

// During a fill search only the neighbours of the item can meet it; they come in list
// order, as a plain pass would take them. The crossings with them are worked out once in a
// search, when the item is first expanded.
void CExpansion::FindNeighbours() {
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
bool CExpansion::GivesNothing(const CCrossingCache::Pair& pair) const {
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
void CExpansion::ListVisits() {
  const std::span<const int> looked = m_cached != nullptr ? std::span<const int>(m_cached->items)
                                                          : std::span<const int>(m_ownNeighbours);
  g_visitSteps.clear();
  g_visitItems.clear();
  if (!m_useIndex) return;
  // Asked once here for every crossing of the expansion (and for the neighbours passed over).
  m_marksAhead = FindMarksAhead(m_a->GetUsedSegmentList(), m_nx);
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
const std::vector<int>* CExpansion::NeighboursNearOuter() const {
  if (m_outerScan == nullptr || g_intersectCapacity < 2) return nullptr;
  const int aIndex = NodeIndex(m_node);
  if (aIndex < 0 || aIndex >= m_itemCount || m_doc.GetItem(aIndex) != m_a) return nullptr;
  const std::size_t looked = m_cached != nullptr ? m_cached->items.size() : m_ownNeighbours.size();
  return g_fillSearch.NeighboursNearOuter(m_doc, *m_outerScan, kOuterInclusive, aIndex, looked);
}

// Whether neighbour i (at `step` of the list looked at) crosses the item only where the
// outer loop is asked without a word to the log and holds nothing, and is intersected
// without a word to the log either: the plain walk would make nothing of it. `r` walks
// `nearOuter` along with the ascending list.
bool CExpansion::PassedAwayFromOuter(const std::vector<int>& nearOuter, std::size_t& r, int i,
                                     std::size_t step) const {
  while (r < nearOuter.size() && nearOuter[r] < i) ++r;
  if (r < nearOuter.size() && nearOuter[r] == i) return false;
  if (!g_fillSearch.index.IsFiledPlain(i)) return false;
  return m_cached == nullptr || m_cached->pairs[step].known != CCrossingCache::Known::kAskAgain;
}

// Whether the neighbour at list place i is passed over unmet as lying wholly behind the
// junction: every crossing with it would travel below 0, and meeting it would ask nothing of
// the log, so the walk would make nothing of it. It is met when a lane needs it.
bool CExpansion::LiesBehind(int i) const {
  if (!m_passBehind || m_d < kDirectionUp || m_d > kDirectionRight) return false;
  const int axis = AxisOf(m_d);
  // Down and left lead to lower values: what lies behind lies above the junction.
  const bool above = m_d == kDirectionDown || m_d == kDirectionLeft;
  return g_fillSearch.index.LiesBeyond(i, axis, axis == 0 ? m_nx : m_ny, above) &&
         IsQuietlyCrossed(i);
}

// Whether b's marks leave it open to the walk, unless it is known to carry none
// (`unmarked`).
bool CExpansion::MayContinueOnto(const CDrawItem* b, int i, bool& unmarked) const {
  unmarked = m_cached != nullptr && g_fillSearch.IsKnownUnmarked(i);
  if (unmarked) return true;
  const int used = b->GetUsedState();
  if (used != 0 && used < 50) return false;
  if (used == 0 && m_cached != nullptr) g_fillSearch.NoteUnmarked(i, m_itemCount);
  return true;
}

// The crossings of a with b, kept or found afresh (and kept when that asked nothing of the
// log); false for none, or when finding them threw.
bool CExpansion::FindCrossings(CDrawItem* b, int i, CCrossingCache::Pair* pair, Crossings& out) {
  if (pair != nullptr && pair->known == CCrossingCache::Known::kKept) {
    out.n = static_cast<int>(pair->count);
    if (out.n <= 0) return false;
    PointAtKept(*pair, out);
    return true;
  }
  try {
    const LogMark before;
    const int n = std::max(m_a->IntersectWith(b), 0);
    // The checks that follow ask other routines that may write the shared result arrays.
    m_xs.assign(g_intersectX.begin(), g_intersectX.begin() + n);
    m_ys.assign(g_intersectY.begin(), g_intersectY.begin() + n);
    m_flags.assign(g_intersectFlags.begin(), g_intersectFlags.begin() + n);
    const int met = AddEndsMet(m_a, b, m_xs, m_ys, m_flags);
    const bool keep =
        pair != nullptr && pair->known == CCrossingCache::Known::kNotYet && LogMark() == before;
    if (met <= 0) {
      if (keep && g_fillSearch.crossings.Keep(*pair, nullptr, nullptr, nullptr, 0))
        m_cached->stale = true;
      return false;
    }
    out.n = SettleTouchingCrossings(m_xs.data(), m_ys.data(), m_flags.data(), met);
    if (keep &&
        g_fillSearch.crossings.Keep(*pair, m_xs.data(), m_ys.data(), m_flags.data(), out.n)) {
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

void CExpansion::PointAtKept(const CCrossingCache::Pair& pair, Crossings& out) {
  out.hits = g_fillSearch.crossings.HitsOf(pair);
  out.inside = g_fillSearch.crossings.InsideOf(pair);
  out.atHits = g_fillSearch.crossings.AtHitsOf(pair);
}

// The continuations at each crossing with b; false when the store ran out.
bool CExpansion::ContinueAtCrossings(CDrawItem* b, int i, bool bUnmarked,
                                     const Crossings& crossings) {
  // A neighbour without a lasting mark keeps no crossing from the walk: its marks need not
  // be asked at each of its crossings (with one crossing, asking once is as cheap).
  bool bClear = bUnmarked;
  if (!bClear && g_passPastMarks && m_useIndex && crossings.n > 1) {
    const CUsedSegmentList* marks = b->GetUsedSegmentList();
    bClear = marks != nullptr && !marks->HasLastingMark();
  }
  int k = 0;
  try {
    for (k = 0; k < crossings.n; ++k) {
      if (!ContinueAt(b, i, bClear, crossings, k)) return false;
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

// The continuations at crossing k, if the walk may go on there (`bClear`: b has no lasting
// mark to stop it); false when the store ran out.
bool CExpansion::ContinueAt(CDrawItem* b, int i, bool bClear, const Crossings& crossings, int k) {
  const auto at = static_cast<std::size_t>(k);
  const bool kept = crossings.hits != nullptr;
  const int x = kept ? crossings.hits[at].x : m_xs[at];
  const int y = kept ? crossings.hits[at].y : m_ys[at];
  const int flag = kept ? crossings.hits[at].flag : m_flags[at];
  CCrossingCache::AtHit* atHit = crossings.atHits != nullptr ? &crossings.atHits[at] : nullptr;
  if (m_outer != nullptr && !OuterHolds(crossings.inside, at, x, y)) return true;
  if (IsNear(x, y, m_nx, m_ny)) return true;
  if (PastOwnLastingMark(x, y)) return true;
  double travel = TravelTo(crossings, at, x, y);
  if (!(travel >= 0.0)) return true;
  int s = 0;
  int m = 1;
  if (!SidesAt(b, x, y, flag, atHit, s, m)) return true;
  if (m_aLine) travel = OrderingTravel(m_a, m_d, b, x, y, s, travel);
  // Both continuations of a junction share b's marks, tangent and turn there.
  if (!bClear && IsLastingCode(b->GetUsedCodeAt(x, y))) return true;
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

// Whether a lasting mark of the item lies between the junction and (x, y), where the walk
// may not pass: from the marks as found for the whole expansion, or asked of the item at the
// junction's own x (measured over y there) and where the marks leave the answer open.
bool CExpansion::PastOwnLastingMark(int x, int y) const {
  if (g_passPastMarks && m_marksAhead.known && x != m_nx) {
    if (!m_marksAhead.Blocks(x, m_nx)) return false;
    ++g_stoppedByMarksAhead;
    return true;
  }
  return IsLastingCode(m_a->GetUsedCodeOver(m_nx, m_ny, x, y, m_d));
}

// The travel along the item from the junction to crossing `at`, at (x, y): a circle's, an
// arc's or an ellipse's from the crossing's kept angle about its centre.
double CExpansion::TravelTo(const Crossings& crossings, std::size_t at, int x, int y) const {
  if (crossings.angles == nullptr) return m_a->GetTravel(x, y, m_nx, m_ny, m_d);
  double& angle = crossings.angles[at];
  if (m_ellipse != nullptr) {
    if (std::isnan(angle)) angle = m_ellipse->GetAngleOf(x, y);
    return m_ellipse->GetTravelToAngle(angle, m_nx, m_ny, m_d);
  }
  if (m_arc != nullptr) {
    if (std::isnan(angle)) angle = m_arc->GetAngleOf(x, y);
    return m_arc->GetTravelToAngle(angle, m_nx, m_ny, m_d);
  }
  if (std::isnan(angle)) angle = m_circle->GetAngleOf(x, y);
  return m_circle->GetTravelToAngle(angle, m_nx, m_ny, m_d);
}

// Whether the outer loop holds crossing `at` (as kept, or asked and kept when that asked
// nothing of the log).
bool CExpansion::OuterHolds(CCrossingCache::Inside* inside, std::size_t at, int x, int y) const {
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
bool CExpansion::SidesAt(CDrawItem* b, int x, int y, int flag, CCrossingCache::AtHit* atHit, int& s,
                         int& m) const {
  if (flag != 0) {
    // A touching point: either way along the touched item.
    if (m_aClosed && m_aHoldsPoint && PassesTouchingPoint(m_a, b, x, y)) return false;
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
CExpansion::NeighbourAt CExpansion::NeighbourAtCrossing(const CDrawItem* b, int x, int y,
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
bool CExpansion::MakeChildren(CDrawItem* b, int i, int x, int y, double travel, int s, int m,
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
    int direction = kDirectionNotYet;
    if (!later && !turned) {
      turn = TurnAtJunction(m_a, b, m_d, x, y, s, m_aClosed && m_aHoldsPoint);
      turned = true;
    }
    const int side = ContinuationSide(turn, s, j);
    if (!later) direction = ContinuationDirection(turn, b, x, y, s, j, side, tangent);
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

}  // namespace fill_detail

void SetLazyContinuationsForTest(bool lazy) { g_lazyContinuations = lazy; }
void SetPassingBehindForTest(bool pass) { g_passBehind = pass; }
void SetPassingPastMarksForTest(bool pass) { g_passPastMarks = pass; }
std::int64_t GetPassedPastMarksForTest() { return g_passedPastMarks; }
std::int64_t GetStoppedByMarksAheadForTest() { return g_stoppedByMarksAhead; }
void SetKeptAnglesForTest(bool keep) { g_keepAngles = keep; }
std::int64_t GetPassedBehindForTest() { return g_passedBehind; }
std::int64_t GetWaitingClosedContinuationsForTest() { return g_waitingClosed; }
std::int64_t GetLazyExpansionCountForTest() { return g_lazyExpansionCount; }

void fill_detail::ResetExpansionSwitches() {
  g_lazyContinuations = true;
  g_passBehind = true;
  g_passPastMarks = true;
  g_keepAngles = true;
  g_lazyExpansionCount = 0;
}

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
