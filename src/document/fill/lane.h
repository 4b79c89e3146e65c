#pragma once
// The records of a long line's lane, shared by the rooms that make it (lanes.cpp), count what
// its crossings give (counts.cpp), write continuations from it (lazyblocks.cpp) and hand it
// a block to write (expansion.cpp).
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "document/fill/fill_detail.h"
#include "document/fillsearch.h"
#include "items/usedsegments.h"
#include "support/largeblocks.h"

class CDrawItem;

namespace fill_detail {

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
  void Clear();

  double AlongOf(int x, int y) const {
    return (static_cast<double>(x) - sx) * ux + (static_cast<double>(y) - sy) * uy;
  }
  double OffLineOf(int x, int y) const {
    return (static_cast<double>(y) - sy) * ux - (static_cast<double>(x) - sx) * uy;
  }
};

// The kept crossings of a circle or an ellipse that give a continuation wherever its junction
// lies (all but those at the junction itself), for one direction of travel round it, in order
// of their angles about its centre: travels from a junction follow that order one way round,
// so an expansion counts them and the walk is handed them nearest or farthest first without
// their being sorted. What decides them (the lasting marks of the item and its neighbours,
// the outer boundary) stays within a trace and is checked between traces.
struct CRoundLane {
  struct Entry {
    double angle;
    int x;
    int y;
    int item;  // the neighbour's list place
    CDrawItem* b;
    std::uint64_t made;  // the order the expansion makes them in: list place, then hit
  };
  bool made = false;
  std::uint32_t trace = 0;  // the last that asked for it
  const void* outer = nullptr;
  std::size_t changesSeen = 0;  // of the lasting marks' changes
  int side = 0;                 // of every continuation
  std::vector<Entry> entries;   // by angle
  // How far about the centre an entry at a junction may lie from it; 0 where every entry is
  // to be asked.
  double nearAngle = 0.0;
  // The neighbours with their list places, sorted: a change to the lasting marks of any of
  // them can change its entries.
  std::vector<std::pair<const CDrawItem*, int>> looked;
  // Whether an expansion of the item was made in full before the lane was first made: the
  // first asks what it is made from.
  bool firstMadeInFull = false;
  // Tries at making it that found something not yet known, in trace `failedTrace`.
  std::uint32_t failedTrace = 0;
  int failures = 0;
};

// A continuation of a lazy expansion: its travel, its place in the order the expansion
// would have made it (neighbour, hit, then which of the two), its crossing and side code.
struct LazyChild {
  double travel;
  std::uint64_t key;
  int entry;
  int s;
  int j;
};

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
  // A circle's or an ellipse's: its round lane, the entry the next continuation comes from,
  // and the way round (1 or -1) the walk's order takes the entries.
  CRoundLane* round = nullptr;
  int cursor = 0;
  int step = 1;
  int visited = 0;  // entries passed
  bool roundOrdered = true;  // else sorted whole
  // Continuations of equal travel, put in order as the walk came to them, still to be written.
  std::vector<CPathNode> runNodes;
  std::vector<int> runIndices;
  std::size_t runNext = 0;
  // The item's lasting marks as the expansion found them, and whether it answered from them.
  MarksAhead marksAhead;
  bool marksAheadUsed = false;
  // By side: how far the window reaches, and the continuations known in order.
  std::array<double, 2> radius{};
  std::array<std::vector<LazyChild>, 2> ready;
  bool whole = false;
  std::vector<CPathNode> wholeNodes;
  std::vector<int> wholeIndices;
};

}  // namespace fill_detail
