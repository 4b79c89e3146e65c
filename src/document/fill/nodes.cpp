// The path-node store as the walks use it: the bound on a walk's junctions, the list place of
// each node's item beside the shared store, and the tracer's scratch let go of between
// searches.
#include <cstdint>
#include <vector>

#include "document/fill/fill_detail.h"
#include "document/fillsearch.h"
#include "items/usedsegments.h"
#include "support/largeblocks.h"

namespace fill_detail {

int g_pathNodeLimit = kPathNodeLimit;
bool g_pathNodeLimitReached = false;
LargeVector<int> g_pathNodeIndex;

}  // namespace fill_detail

using namespace fill_detail;

void ReleaseTraceScratch() {
  // The blocks read the lanes: they go first.
  ForgetBlocks(true);
  ReleaseLanes();
  ReleaseRoundLanes();
  ClearLastingMarkChanges();
}

int GetPathNodeLimit() { return g_pathNodeLimit; }
void SetPathNodeLimitForTest(int limit) { g_pathNodeLimit = limit > 0 ? limit : kPathNodeLimit; }
bool WasPathNodeLimitReached() { return g_pathNodeLimitReached; }
void ResetTraceState() {
  g_pathNodeLimit = kPathNodeLimit;
  g_pathNodeLimitReached = false;
  g_pathNodeIndex.clear();
  ResetExpansionSwitches();
  ResetTraceCounts();
  ReleaseTraceScratch();
  ReleaseLanes(true);
}
