// Round lanes as an expansion meets them: a circle's or an ellipse's continuations counted
// from the kept crossings in order of their angles, and the lane made or brought up to date
// from what the crossing cache keeps (roundlanes.cpp holds the lanes themselves).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <new>
#include <span>
#include <vector>

#include "document/document.h"
#include "document/fill/expansion.h"
#include "document/fill/fill_detail.h"
#include "document/fill/lane.h"
#include "document/fillsearch.h"
#include "items/arcitem.h"
#include "items/boundaryloop.h"
#include "items/drawitem.h"
#include "items/ellipseitem.h"
#include "items/transform.h"
#include "items/usedsegments.h"
#include "support/constants.h"
#include "support/log.h"

using namespace fill_detail;

namespace {

// Scratch of a round lane's check: the neighbours whose lasting marks changed.
std::vector<const CDrawItem*> g_roundChanged;

}  // namespace

namespace fill_detail {

// Counts the continuations of a circle or an ellipse from its round lane, leaving them to be
// written as the walk takes them; false where they are to be made now (the lane cannot be
// made from what is known).
bool CExpansion::CountRoundForLaterWriting(int first, int& children) {
  if (!g_lazyContinuations || !g_inTrace || !m_deferClosed || !m_useIndex || m_cached == nullptr)
    return false;
  if (m_d != kDirectionClockwise && m_d != kDirectionCounterClockwise) return false;
  if (m_outer != nullptr && !m_keepInside) return false;
  // (Without marks, asking them writes to the log.)
  if (m_a->GetUsedSegmentList() == nullptr) return false;
  const int aIndex = NodeIndex(m_node);
  if (aIndex < 0 || aIndex >= m_itemCount || m_doc.GetItem(aIndex) != m_a) return false;
  try {
    std::vector<const CDrawItem*>& changed = g_roundChanged;
    CRoundLane* lane = RoundLaneFor(aIndex, m_d, m_outer, changed);
    if (lane == nullptr) return false;
    if (lane->made && !changed.empty() && !UpdateRoundLane(*lane, changed)) lane->made = false;
    // The item's first expansion this way round in a search asks what the lane is made of:
    // made in full, it keeps the answers, and a lane made before it would find them missing.
    if (!lane->made && !lane->firstMadeInFull) {
      lane->firstMadeInFull = true;
      return false;
    }
    if (!lane->made && !MakeRoundLane(*lane)) {
      NoteRoundLaneFailed(*lane);
      return false;
    }
    // Asked once for every crossing, as MakeContinuations asks it.
    m_marksAhead = FindMarksAhead(m_a->GetUsedSegmentList(), m_nx);
    int start = 0;
    int step = 0;
    const int all = CountRound(*lane, start, step);
    // Neither the bound nor the store's room is met on the way, as making them would not.
    if (first + all >= std::min(g_pathNodeLimit, g_pathNodeCapacity)) return false;
    if (all > 0) {
      CLazyBlock& block = StartBlock(first, all, lane->side == 0 ? all : 0);
      block.round = lane;
      block.marksAhead = m_marksAhead;
      block.marksAheadUsed = g_passPastMarks;
      // Side 0 nearest first, side 1 farthest first.
      const int n = static_cast<int>(lane->entries.size());
      block.step = lane->side == 0 ? step : -step;
      block.cursor = lane->side == 0 ? start : (start - step + n) % n;
    }
    children = all;
    ++g_roundCounted;
    g_waitingClosed += all;
    ++g_lazyExpansionCount;
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// The lane's entries: every crossing that gives a continuation wherever the junction lies
// (apart from those at it), as MakeContinuations would find them, from what is kept of them;
// false where something is not yet kept, or would be asked in a way that may write to the
// log, or gives continuations that are not left for later.
bool CExpansion::MakeRoundLane(CRoundLane& lane) {
  lane.entries.clear();
  lane.looked.clear();
  const int s = m_aHoldsPoint == (m_d == kDirectionClockwise) ? -1 : 1;
  lane.side = s < 0 ? 1 : 0;
  const std::vector<int>* nearOuter = NeighboursNearOuter();
  for (std::size_t step = 0; step < m_cached->items.size(); ++step) {
    const int i = m_cached->items[step];
    const CDrawItem* b = m_doc.GetItem(i);
    if (b == nullptr || b == m_a) continue;
    lane.looked.emplace_back(b, i);
    if (!AddRoundEntries(lane, step, nearOuter)) return false;
  }
  SortRoundEntries(lane);
  std::sort(lane.looked.begin(), lane.looked.end());
  lane.made = true;
  return true;
}

// The entries of the neighbours whose lasting marks changed made afresh; false where that
// found something not yet known.
bool CExpansion::UpdateRoundLane(CRoundLane& lane, std::vector<const CDrawItem*>& changed) {
  std::sort(changed.begin(), changed.end());
  changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
  const auto isChanged = [&](const CDrawItem* b) {
    return std::binary_search(changed.begin(), changed.end(), b);
  };
  std::erase_if(lane.entries, [&](const CRoundLane::Entry& e) { return isChanged(e.b); });
  const std::vector<int>* nearOuter = NeighboursNearOuter();
  const std::span<const int> items(m_cached->items);
  for (const CDrawItem* b : changed) {
    const auto at = std::lower_bound(lane.looked.begin(), lane.looked.end(),
                                     std::pair<const CDrawItem*, int>(b, -1));
    if (at == lane.looked.end() || at->first != b) continue;
    const int i = at->second;
    if (m_doc.GetItem(i) != b) return false;
    const auto found = std::lower_bound(items.begin(), items.end(), i);
    // Left out of the neighbours once known to miss the item.
    if (found == items.end() || *found != i) continue;
    const auto step = static_cast<std::size_t>(found - items.begin());
    if (!AddRoundEntries(lane, step, nearOuter)) return false;
  }
  SortRoundEntries(lane);
  return true;
}

// Puts the entries in order of their angles and finds what the counts ask of that order.
void CExpansion::SortRoundEntries(CRoundLane& lane) const {
  std::vector<CRoundLane::Entry>& entries = lane.entries;
  std::sort(entries.begin(), entries.end(),
            [](const CRoundLane::Entry& p, const CRoundLane::Entry& q) {
              return p.angle < q.angle || (p.angle == q.angle && p.made < q.made);
            });
  // A travel is the angle swept times `scale`, rounded to a whole unit; crossings lie no
  // nearer the centre than `inner`, less their rounding.
  double scale = 0.0;
  double inner = 0.0;
  if (m_ellipse != nullptr) {
    int sa = 0;
    int sb = 0;
    m_ellipse->GetSemiAxes(sa, sb);
    scale = (static_cast<double>(sa) + sb) / 2.0;
    inner = std::min(std::abs(static_cast<double>(sa)), std::abs(static_cast<double>(sb)));
  } else {
    scale = m_circle->GetRadius();
    inner = std::abs(static_cast<double>(m_circle->GetRadius()));
  }
  // Two points at a junction lie within 2 units on each axis, so within 3 of each other.
  constexpr double kJunctionReach = 3.0;
  constexpr double kRoundingReach = 8.0;
  constexpr double kFewUnits = 16.0;
  // (A travel below 0 would give nothing: every entry is asked then.)
  lane.nearAngle = inner - kRoundingReach >= kFewUnits && scale >= 0.0
                       ? 2.0 * kJunctionReach / (inner - kRoundingReach)
                       : 0.0;
}

// Adds the entries of the neighbour at `step` of the kept neighbours, checked as
// MakeContinuations checks its crossings; false where something is not yet known.
bool CExpansion::AddRoundEntries(CRoundLane& lane, std::size_t step,
                                 const std::vector<int>* nearOuter) {
  const int i = m_cached->items[step];
  CCrossingCache::Pair& pair = m_cached->pairs[step];
  CDrawItem* b = m_doc.GetItem(i);
  if (b == nullptr || b == m_a) return true;
  const bool kept = pair.known == CCrossingCache::Known::kKept;
  if (kept && pair.count == 0) return true;
  if (kept && m_keepInside && AllOutside(g_fillSearch.crossings, pair)) return true;
  if (nearOuter != nullptr && AwayFromOuter(*nearOuter, i, step)) return true;
  const bool unmarked = g_fillSearch.IsKnownUnmarked(i);
  const CUsedSegmentList* marks = b->GetUsedSegmentList();
  // (Without marks, asking them writes to the log.)
  if (!unmarked && marks == nullptr) return false;
  if (!unmarked) {
    const int used = marks->GetState();
    if (used != 0 && used < 50) return true;
  }
  if (!kept) return false;
  const auto n = static_cast<std::size_t>(pair.count);
  const CCrossingCache::Hit* hits = g_fillSearch.crossings.HitsOf(pair);
  CCrossingCache::Inside* inside = g_fillSearch.crossings.InsideOf(pair);
  CCrossingCache::AtHit* atHits = g_fillSearch.crossings.AtHitsOf(pair);
  double* angles = m_cached->AnglesOf(step, n);
  if (angles == nullptr) return false;
  const bool bClear = unmarked || !marks->HasLastingMark();
  const int s = m_aHoldsPoint == (m_d == kDirectionClockwise) ? -1 : 1;
  for (std::size_t k = 0; k < n; ++k) {
    const CCrossingCache::Hit& hit = hits[k];
    if (m_outer != nullptr) {
      if (inside[k] == CCrossingCache::Inside::kNotYet && !AskInsideQuietly(inside[k], hit))
        return false;
      if (inside[k] == CCrossingCache::Inside::kNo) continue;
    }
    if (hit.flag != 0) {
      // A touching point: passed over where the item holds the fill point, else a
      // continuation either way along the neighbour, worked out at once.
      if (m_aHoldsPoint) continue;
      return false;
    }
    if (!bClear && IsLastingCode(marks->GetCodeAt(hit.x, hit.y))) continue;
    CCrossingCache::AtHit& facts = atHits[k];
    if (!facts.IsKnown() && !AskTangentQuietly(facts, b, hit)) return false;
    if (!facts.HasTangent()) continue;
    if (!facts.IsContinuationQuiet(m_d) && !AskDirectionQuietly(facts, b, hit, s)) return false;
    double& angle = angles[k];
    if (std::isnan(angle))
      angle = m_ellipse != nullptr ? m_ellipse->GetAngleOf(hit.x, hit.y)
                                   : m_circle->GetAngleOf(hit.x, hit.y);
    if (std::isnan(angle)) return false;
    const std::uint64_t made = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(i)) << 16) |
                               static_cast<std::uint64_t>(k);
    lane.entries.push_back({angle, hit.x, hit.y, i, b, made});
  }
  return true;
}

// What an expansion asks at a crossing the first time, asked ahead for a lane and kept as
// the expansion keeps it where asking writes nothing to the log (and is then asked again
// when the expansion comes to it, to write what it writes there); false where it would
// write. Whether the outer loop holds the crossing:
bool CExpansion::AskInsideQuietly(CCrossingCache::Inside& inside,
                                  const CCrossingCache::Hit& hit) const {
  const LogProbe probe;
  const bool holds = m_outerScan->ContainsPoint(hit.x, hit.y, kOuterInclusive);
  if (probe.WouldHaveWritten()) return false;
  inside = holds ? CCrossingCache::Inside::kYes : CCrossingCache::Inside::kNo;
  return true;
}

// whether the neighbour is a line with a tangent there (NeighbourAtCrossing):
bool CExpansion::AskTangentQuietly(CCrossingCache::AtHit& facts, const CDrawItem* b,
                                   const CCrossingCache::Hit& hit) {
  const LogProbe probe;
  CSlope tangent;
  b->GetTangentAt(tangent, hit.x, hit.y);
  if (probe.WouldHaveWritten()) return false;
  facts.SetKnown(b->GetType() == kItemLine, tangent.GetState() >= 0);
  return true;
}

// and the direction of the continuation onto it, side code s (ContinueAt, MakeChildren).
bool CExpansion::AskDirectionQuietly(CCrossingCache::AtHit& facts, const CDrawItem* b,
                                     const CCrossingCache::Hit& hit, int s) const {
  const LogProbe probe;
  CSlope tangent;
  b->GetTangentAt(tangent, hit.x, hit.y);
  const JunctionTurn turn = TurnAtJunction(m_a, b, m_d, hit.x, hit.y, s);
  ContinuationDirection(turn, b, hit.x, hit.y, s, 0, s < 0 ? 1 : 0, tangent);
  if (probe.WouldHaveWritten()) return false;
  facts.SetContinuationQuiet(m_d);
  return true;
}

// PassedAwayFromOuter for one neighbour, found in `nearOuter` by halving.
bool CExpansion::AwayFromOuter(const std::vector<int>& nearOuter, int i, std::size_t step) const {
  if (std::binary_search(nearOuter.begin(), nearOuter.end(), i)) return false;
  if (!g_fillSearch.index.IsFiledPlain(i)) return false;
  return m_cached->pairs[step].known != CCrossingCache::Known::kAskAgain;
}

// How many continuations the lane gives at this junction, the entry their travels grow
// from (`start`) and the way round the entries they grow (`step`, 1 or -1). A travel is the
// angle swept from the junction's, so counter-clockwise they grow from the first entry at or
// past the junction's angle on, and clockwise from the last at or short of it back; entries
// at one point travel alike, and are put in order as the walk comes to them.
int CExpansion::CountRound(const CRoundLane& lane, int& start, int& step) const {
  const std::vector<CRoundLane::Entry>& entries = lane.entries;
  const int n = static_cast<int>(entries.size());
  start = 0;
  step = 1;
  if (n == 0) return 0;
  // The junction's angle as the travels measure from it.
  const double from =
      m_ellipse != nullptr ? m_ellipse->GetAngleOf(m_nx, m_ny) : m_circle->GetAngleOf(m_nx, m_ny);
  const auto firstFrom = [&](double v) {
    return static_cast<int>(
        std::lower_bound(entries.begin(), entries.end(), v,
                         [](const CRoundLane::Entry& e, double w) { return e.angle < w; }) -
        entries.begin());
  };
  if (m_d == kDirectionCounterClockwise) {
    start = firstFrom(from) % n;
  } else {
    const int past = static_cast<int>(
        std::upper_bound(entries.begin(), entries.end(), from,
                         [](double w, const CRoundLane::Entry& e) { return w < e.angle; }) -
        entries.begin());
    start = (past + n - 1) % n;
    step = -1;
  }
  if (lane.nearAngle > 0.0 && !m_a->GetUsedSegmentList()->HasLastingMark()) {
    // Every entry gives one but those at the junction, which lie near its angle.
    int near = 0;
    const auto countNear = [&](double low, double high) {
      for (int p = firstFrom(low); p < n && entries[static_cast<std::size_t>(p)].angle <= high;
           ++p) {
        const CRoundLane::Entry& e = entries[static_cast<std::size_t>(p)];
        if (IsNear(e.x, e.y, m_nx, m_ny)) ++near;
      }
    };
    // (The window is far narrower than a half turn: its three parts never overlap.)
    const double low = from - lane.nearAngle;
    const double high = from + lane.nearAngle;
    countNear(low, high);
    if (low < 0.0) countNear(low + g_twoPi, 2.0 * g_twoPi);
    if (high > g_twoPi) countNear(-g_twoPi, high - g_twoPi);
    return n - near;
  }
  int all = 0;
  for (const CRoundLane::Entry& e : entries) {
    if (IsNear(e.x, e.y, m_nx, m_ny) ||
        OwnMarkStops(m_a, m_marksAhead, g_passPastMarks, m_nx, m_ny, m_d, e.x, e.y)) {
      continue;
    }
    if (RoundTravel(m_a, e.angle, m_nx, m_ny, m_d) >= 0.0) ++all;
  }
  return all;
}

}  // namespace fill_detail
