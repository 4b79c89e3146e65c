// Round lanes: the kept crossings of a circle or an ellipse in order of their angles about its
// centre, for the expansions that only count their continuations (expansion.cpp) and the
// blocks that write them as the walk takes them (lazyblocks.cpp).
//
// A walk round a circle or an ellipse that does not hold the fill point takes the farthest
// crossing first, so it goes most of the way round every one it meets, and each junction on
// the way would make a continuation for every crossing of the item. Which crossings give one
// does not depend on where the junction lies (apart from those at the junction itself): it is
// decided once a trace, and the travels from a junction follow the angles one way round.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "document/fill/fill_detail.h"
#include "document/fill/lane.h"
#include "document/fillsearch.h"
#include "items/arcitem.h"
#include "items/drawitem.h"
#include "items/ellipseitem.h"
#include "items/usedsegments.h"

using namespace fill_detail;

namespace {

// Tries at making a lane in one trace before the item's expansions are left to be made in full
// for the rest of it.
constexpr int kTriesPerTrace = 2;

// The round lanes of the search that runs, by item list place, two to an item (clockwise, then
// counter-clockwise): made within it, read by the blocks of its walks, let go of only when it
// ends (ReleaseRoundLanes).
std::vector<std::unique_ptr<CRoundLane>> g_roundLanes;

// The neighbours of the lane's item whose lasting marks changed since it was last asked for,
// and how many changes have been seen then; false where that is not known (the changes
// overflowed their record in another trace).
bool FindChanges(const CRoundLane& lane, std::vector<const CDrawItem*>& changed,
                 std::size_t& seen) {
  const std::vector<const CDrawItem*>& changes = GetLastingMarkChanges();
  seen = changes.size();
  if (LastingMarkChangesOverflowed()) return lane.trace == g_traceNumber;
  if (lane.changesSeen > changes.size()) return false;
  for (std::size_t k = lane.changesSeen; k < changes.size(); ++k) {
    const auto at = std::lower_bound(lane.looked.begin(), lane.looked.end(),
                                     std::pair<const CDrawItem*, int>(changes[k], -1));
    if (at != lane.looked.end() && at->first == changes[k]) changed.push_back(changes[k]);
  }
  return true;
}

}  // namespace

namespace fill_detail {

std::int64_t g_roundCounted = 0;
std::int64_t g_roundRuns = 0;
std::int64_t g_roundWhole = 0;

CRoundLane* RoundLaneFor(int aIndex, int d, const void* outer,
                         std::vector<const CDrawItem*>& changed) {
  changed.clear();
  if (aIndex < 0) return nullptr;
  const std::size_t slot =
      2 * static_cast<std::size_t>(aIndex) + (d == kDirectionClockwise ? 0 : 1);
  if (g_roundLanes.size() <= slot) g_roundLanes.resize(slot + 1);
  std::unique_ptr<CRoundLane>& lane = g_roundLanes[slot];
  if (!lane) lane = std::make_unique<CRoundLane>();
  if (lane->made) {
    std::size_t seen = 0;
    const bool known = lane->outer == outer && FindChanges(*lane, changed, seen);
    // The continuations this trace counted from it are still to be written as they were
    // counted (lasting marks change only between traces, so this is not expected).
    if (lane->trace == g_traceNumber && (!known || !changed.empty())) {
      changed.clear();
      return nullptr;
    }
    if (known) {
      lane->changesSeen = seen;
    } else {
      lane->made = false;
    }
  }
  if (!lane->made && lane->failedTrace == g_traceNumber && lane->failures >= kTriesPerTrace)
    return nullptr;
  lane->trace = g_traceNumber;
  if (!lane->made) {
    changed.clear();
    lane->outer = outer;
    lane->changesSeen = GetLastingMarkChanges().size();
  }
  return lane.get();
}

void NoteRoundLaneFailed(CRoundLane& lane) {
  lane.made = false;
  if (lane.failedTrace != g_traceNumber) {
    lane.failedTrace = g_traceNumber;
    lane.failures = 0;
  }
  ++lane.failures;
}

void ReleaseRoundLanes() { std::vector<std::unique_ptr<CRoundLane>>().swap(g_roundLanes); }

double RoundTravel(const CDrawItem* a, double angle, int nx, int ny, int d) {
  // Lanes are made only for the item kinds below (see the expansion).
  if (a->GetType() == kItemEllipse)
    return static_cast<const CEllipseItem*>(a)->GetTravelToAngle(angle, nx, ny, d);
  return static_cast<const CCircleItem*>(a)->GetTravelToAngle(angle, nx, ny, d);
}

}  // namespace fill_detail

void GetRoundLaneCountsForTest(std::int64_t& counted, std::int64_t& runs, std::int64_t& whole) {
  counted = g_roundCounted;
  runs = g_roundRuns;
  whole = g_roundWhole;
}
