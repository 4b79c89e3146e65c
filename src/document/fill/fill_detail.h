#pragma once
// What the rooms of the fill search offer one another; not for use outside src/document/fill.
// The rest of the program includes document/fillsearch.h.
//
// The search (fillsearch.cpp) settles duplicates (duplicates.cpp) through the search index
// (searchindex.cpp), then traces outlines (walk.cpp). A walk keeps its junctions in the
// path-node store (nodes.cpp) and has each expanded (expansion.cpp): the crossings with the
// item's neighbours, kept once a search (crossingcache.cpp), become continuations whose
// directions are worked out at the junction (directions.cpp) and which are put in the order
// the walk tries them (order.cpp). A long line the walks come back to gets a lane of its kept
// crossings (lanes.cpp) with running counts of what each gives (counts.cpp), and a circle or
// an ellipse a round lane of them in order of angle (roundlanes.cpp, roundexpansion.cpp), so
// that an expansion only counts its continuations and each is written when the walk takes it
// (lazyblocks.cpp).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "document/fillsearch.h"
#include "items/boundaryloop.h"
#include "items/drawitem.h"
#include "items/usedsegments.h"
#include "support/largeblocks.h"

namespace fill_detail {

// A long line's lane and the blocks of continuations written from it (lane.h).
struct CLane;
struct CRoundLane;
struct CLazyBlock;
struct CrossingYield;

// ---- Log codes and glitches of the tracer ----

inline constexpr int kLogTrace = 1271;
inline constexpr int kLogExpand = 1275;

// Glitches of an expansion.
inline constexpr int kGlitchNodeOutOfRange = 1;
inline constexpr int kGlitchNodeWithoutItem = 2;
inline constexpr int kGlitchJunctionNotAtEnd = 3;
inline constexpr int kGlitchCrossingsThrew = 4;
inline constexpr int kGlitchContinuationThrew = 5;
inline constexpr int kGlitchCountedContinuations = 6;

// ---- The path-node store as the walks use it (nodes.cpp) ----

// Two points this close on both axes are one junction.
inline constexpr int kJunctionTolerance = 2;

extern int g_pathNodeLimit;
extern bool g_pathNodeLimitReached;
// The list place of each path node's item, beside the shared store, so that the marks a walk
// makes are noted by item (see CWalkMarks).
extern LargeVector<int> g_pathNodeIndex;

inline void SetNodeIndex(int node, int index) {
  const auto slot = static_cast<std::size_t>(node);
  if (g_pathNodeIndex.size() <= slot)
    g_pathNodeIndex.resize(std::max<std::size_t>(slot + 1, 2 * g_pathNodeIndex.size()));
  g_pathNodeIndex[slot] = index;
}
inline int NodeIndex(int node) {
  const auto slot = static_cast<std::size_t>(node);
  return slot < g_pathNodeIndex.size() ? g_pathNodeIndex[slot] : -1;
}

inline CPathNode& NodeAt(int index) { return g_pathNodes[static_cast<std::size_t>(index)]; }

inline bool IsLastingCode(int code) { return code >= 1 && code < kUsedCodeTraceFirst; }

inline bool IsNear(int ax, int ay, int bx, int by) {
  return std::llabs(static_cast<long long>(ax) - bx) <= kJunctionTolerance &&
         std::llabs(static_cast<long long>(ay) - by) <= kJunctionTolerance;
}

// Room for one more node, within the bound. The caller tells the two failures apart with
// g_pathNodeLimitReached (memory running out is the user's to hear of, the bound is not).
inline bool ReserveNode() {
  if (g_pathNodeCount >= g_pathNodeLimit) {
    g_pathNodeLimitReached = true;
    return false;
  }
  // (The store's own test first, without the call.)
  return g_pathNodeCount < g_pathNodeCapacity || ReservePathNodes() != 0;
}

// ---- The walk (walk.cpp) ----

// Counts the traces, so that what the lanes keep for one is not taken for another's.
extern std::uint32_t g_traceNumber;
// A trace runs: only its walks write continuations as they take them.
extern bool g_inTrace;
// The trace counts of the tests back to none.
void ResetTraceCounts();

// ---- Which way a continuation leaves its junction (directions.cpp) ----

// A continuation of a line onto a line it crosses, made during a fill search, waits for its
// direction and tangent until the walk takes it or the order of its junction needs them: most
// are never taken, and working them out asks nothing of the log.
inline constexpr int kDirectionNotYet = -1000;

// What the continuations onto b at one junction share, whatever their side: the direction
// from b's end, or the linear direction before the side turns it round.
struct JunctionTurn {
  int fromEnd = -1;
  bool downVertical = false;  // from an end: the tangent becomes (-1, 0)
  bool notAtEnd = false;      // the junction was to be at an end of b and was not
  int linear = 0;
  bool bVertical = false;
  // At a touching point whose sides could be told (TouchTurn): the side both continuations
  // take, 0 where b lies on the region's side of a, 1 where beyond it; the direction of the
  // first and of the second along b; whether the first leaves downwards.
  bool touch = false;
  int touchSide = 0;
  int first = 0;
  int second = 0;
  bool firstDown = false;
};

// The direction of travel along b from the junction (x, y), reached along a travelling in
// direction d, up to the side's part. s is b's side code (see CExpansion::SidesAt);
// `regionInside`: a is closed and holds the fill point, the region lying inside it.
JunctionTurn TurnAtJunction(const CDrawItem* a, const CDrawItem* b, int d, int x, int y, int s,
                            bool regionInside = false);
// The side continuation k onto b takes at a junction of side code s (see CExpansion::SidesAt).
inline int ContinuationSide(const JunctionTurn& turn, int s, int k) {
  if (s == 2 && turn.touch) return turn.touchSide;
  return s == 0 ? k : (s < 0 ? 1 : 0);
}
// The direction of continuation k onto b with the given side, from what its junction shares.
int ContinuationDirection(const JunctionTurn& turn, const CDrawItem* b, int x, int y, int s, int k,
                          int side, CSlope& tangent);
// The turn at a touching point of a and b, reached along a in direction d, from how the two
// bend there; false where that does not tell the sides apart. `regionInside` as for
// TurnAtJunction.
bool TouchTurn(const CDrawItem* a, const CDrawItem* b, int d, int x, int y, bool regionInside,
               JunctionTurn& turn);
// Whether a walk round closed item a, which holds the fill point, passes over its touching
// point with b at (x, y): b touches it from outside, beyond the region. An item touching it
// from inside bounds the region there (a small circle in a big one touching it), and is a
// way on as at any touching point.
bool PassesTouchingPoint(const CDrawItem* a, const CDrawItem* b, int x, int y);
// Of two ways on from (x, y), along f in direction fd and along r in direction rd, which bends
// further to its left there: 1 r, -1 f, 0 where they bend alike or do not leave the same way.
int CompareBends(const CDrawItem* f, int fd, const CDrawItem* r, int rd, int x, int y);
// How far round, clockwise from the way to the clicked point (to the right along its row), a
// walk from the start crossing (x, y) along item in direction d sets off, in radians from 0 to
// 2 pi: its way over the next few units, so that of two ways leaving along one tangent the
// one bending towards the point comes first. Larger than any angle where the item tells no way.
double StartBearing(const CDrawItem* item, int d, int x, int y);
// The direction a walk from the start crossing (x, y) on item leaves it in: downwards, to the
// right along a horizontal line, or the other way where that way leads off a free end.
int StartWalkDirection(const CDrawItem* item, int x, int y);
// The side of a walk along line a in direction d to which line b turns back from its end at
// (x, y), where b runs back beside a a junction or so off it (a side drawn twice, its pieces
// joined where their ends meet): 1 to the walk's left, -1 to its right, as CompareTurnAt
// answers; 0 where b does not run back so or lies on a's own line.
int UTurnSide(const CDrawItem* a, int d, const CDrawItem* b, int x, int y);
// Whether curved item b, left in direction bd at (x, y), leaves straight back along the walk
// along a in direction d: their tangents one, their ways opposite (round a shape touching a).
bool LeavesStraightBack(const CDrawItem* a, int d, const CDrawItem* b, int bd, int x, int y);
// The side of a walk along a in direction d to which b leaves from its end at (x, y) where it
// leaves along the walk's own way or straight back against it (an arc ending at its tangent
// point on a line): ahead, the one that bends further to the left keeps to the left; back, b
// lies on the side it bends to from the way the walk came. 1 to the walk's left, -1 to its
// right, as CompareTurnAt answers; 0 where b leaves another way or the two bend alike.
int TangentEndSide(const CDrawItem* a, int d, const CDrawItem* b, int x, int y);
// The travel that orders a continuation with side code s onto b at (x, y), `travel` along a
// from the junction: a turn back to the right beside a (UTurnSide) counts from the near side
// of its junction, so that every other way at that junction, farther or a fraction nearer,
// is tried before it.
double OrderingTravel(const CDrawItem* a, int d, const CDrawItem* b, int x, int y, int s,
                      double travel);
// Adds to the crossings of a and b (as IntersectWith gives them, in a's order) each end of
// either item that lies within a junction of the other and of no crossing; the count.
int AddEndsMet(const CDrawItem* a, const CDrawItem* b, std::vector<int>& xs,
               std::vector<int>& ys, std::vector<int>& flags);
// Makes the n crossings of a pair one touching point (flag 1) wherever an even number of them
// lie within a junction of one another (a tangent), one crossing where an odd number do; the
// count left.
int SettleTouchingCrossings(int* xs, int* ys, int* flags, int n);
// Works out the direction and tangent of a continuation made without them, from its parent's
// item and direction, as the expansion would have.
void MakeReady(CPathNode& child);
// The same for node `index`, written first if its expansion left it for later.
void MakeReady(int index);

// ---- The order the walk tries continuations in (order.cpp) ----

// Continuations of one expansion side by side, with the list place of each one's item.
struct NodeSpan {
  CPathNode* nodes;
  int* indices;
  int count;
  CPathNode& operator[](int k) const { return nodes[k]; }
};

// A key to sort by, with the place of what it orders.
struct SortKey {
  std::uint64_t key;
  int k;
};
// Sorts keys by key, equal keys keeping their order (LargeVector or std::vector of SortKey).
template <typename Keys>
void SortByKeyKeepingOrder(Keys& keys, Keys& spare);

// Orders order[run .. end), continuations of one junction with equal side and travel, by
// their tangents, keeping their order where the tangents leave it open; false when the
// tangents disagree with themselves (no strict order), where only the bubble sort decides.
bool OrderJunction(const CDrawItem* a, const NodeSpan& span, std::vector<int>& order,
                   std::size_t run, std::size_t end);
// The side-0 continuation the walk tries first by travel (the first made of the nearest), -1
// for none.
int NearestJunctionAnchor(const NodeSpan& span);
// The walk's nearest junction ahead is where several items cross its item within a junction of
// one another, a unit or two apart as rounding puts them: the side-0 continuations there whose
// items cross the nearest one's within a junction of them travel as far as the nearest, so
// that their tangents order them as at one point; the others keep their order along the walk.
// Two lines that cross again ahead of both, outside a junction of either, do not meet at one
// point and keep their travel too. True when a travel changed.
bool EqualizeNearestJunction(const NodeSpan& span);
// The order the bubble sort gives, found sooner where that order is plain.
void SortContinuations(const CDrawItem* a, const NodeSpan& span);
// The new continuations first .. first + count - 1 in the order the walk tries them: by the
// plain search's bubble sort, or the same order found sooner.
void OrderContinuations(const CDrawItem* a, int first, int count);

// ---- Lanes: the kept crossings of a long line in order along it (lanes.cpp) ----

// A full expansion of the item at aIndex made `children` continuations.
void NoteEffort(int aIndex, int children);
// The lane of the item at aIndex, if it has one in this search.
CLane* ExistingLane(int aIndex);
// The lane of the line at `aIndex`, made from its kept crossings once every neighbour's
// crossings are kept (or the walks pass over it for its marks) and its full expansions have
// made enough continuations to be worth it; null when there is none. Before holes are sought
// (`seekingHoles` false) the neighbours passed over as behind are met first.
CLane* LaneFor(const CZephDoc& doc, int aIndex, CDrawItem& a, CCrossingCache::Entry& entry,
               bool seekingHoles);
// Whether the neighbours whose crossings the lane lacks are all still passed over.
bool PendingSkipped(const CZephDoc& doc, CLane& lane);
// Drops the lane of the item at aIndex (its continuations may still read it in this trace).
void DropLane(int aIndex);
// Lets go of the lanes dropped during the last trace.
void RecycleDroppedLanes();
// Lets go of the search's lanes, keeping storage for the next; `all`: the storage too. Only
// where the search ends (ReleaseTraceScratch): its walks' blocks read the lanes until then.
void ReleaseLanes(bool all = false);
// The lane's crossings by neighbour, made when first asked for.
const LargeVector<std::pair<const CDrawItem*, int>>& ByNeighbour(CLane& lane);
// Whether a line's intersection with the item at list place i asks nothing of the log and
// cannot throw, told from the index without reading the item.
bool IsQuietlyCrossed(int i);

// ---- Round lanes: the kept crossings of a circle or an ellipse by angle (roundlanes.cpp) ----

// The round lane of the circle or ellipse at aIndex for direction d (clockwise or counter-
// clockwise) and the outer boundary given, to be made afresh where `made` is false; null where
// making it is not to be tried again in this trace. `changed`: the neighbours whose lasting
// marks changed since the lane was last asked for, whose entries are to be made afresh.
CRoundLane* RoundLaneFor(int aIndex, int d, const void* outer,
                         std::vector<const CDrawItem*>& changed);
// Making the lane found something not yet known.
void NoteRoundLaneFailed(CRoundLane& lane);
// Lets go of the search's round lanes; as ReleaseLanes, only where the search ends.
void ReleaseRoundLanes();
// What the round lanes did since the program started (see GetRoundLaneCountsForTest).
extern std::int64_t g_roundCounted;
extern std::int64_t g_roundRuns;
extern std::int64_t g_roundWhole;
// The travel round the circle or ellipse a from (nx, ny) in direction d to the point at
// `angle` about its centre, as its expansion measures it.
double RoundTravel(const CDrawItem* a, double angle, int nx, int ny, int d);

// ---- What a lane's crossings give, counted (counts.cpp) ----

inline int AxisOf(int d) { return d == kDirectionUp || d == kDirectionDown ? 1 : 0; }

// What crossing e of a's lane gives a walk along a in direction d; `outer`: holes are sought.
CrossingYield YieldOf(const CDrawItem* a, const CLane& lane, int e, int d, bool outer,
                      int itemCount);

// Where an item's lasting marks stop a walk from a junction at x = nx, as the marks answer for
// the piece between the junction and a crossing (by x: a piece overlaps a mark whose x range
// it overlaps): a crossing to the right past `right`, or to the left short of `left`, lies
// beyond a lasting mark, and with a lasting code on the whole item every crossing does
// (`all`). One at the junction's own x is measured over y, and is left to the caller.
// `known`: the item has marks, none with a code below 1, so that the smallest code over a
// piece (what the marks answer) is lasting when any is, and no lasting mark that keeps its
// way round (a round item's piece is not the stretch of x between its ends).
struct MarksAhead {
  bool known = false;
  bool all = false;
  long long right = std::numeric_limits<long long>::max();
  long long left = std::numeric_limits<long long>::min();
  bool Blocks(int x, int nx) const { return all || (x > nx && x > right) || (x < nx && x < left); }
};
MarksAhead FindMarksAhead(const CUsedSegmentList* marks, int nx);
// Whether a lasting mark of a stops a walk from the junction (nx, ny) in direction d short of
// (x, y): as `ahead` answers where it is used and can, else as a's marks answer for the piece.
inline bool OwnMarkStops(const CDrawItem* a, const MarksAhead& ahead, bool useAhead, int nx,
                         int ny, int d, int x, int y) {
  if (useAhead && ahead.known && x != nx) return ahead.Blocks(x, nx);
  return IsLastingCode(a->GetUsedCodeOver(nx, ny, x, y, d));
}

// How many continuations a walk along a from (nx, ny) in direction d has, and how many of
// them on side 0; false when something they depend on is not known.
bool CountAhead(const CDrawItem* a, CLane& lane, int d, int nx, int ny, const void* outer,
                int itemCount, int& all, int& side0);

// ---- Continuations written as the walk takes them (lazyblocks.cpp) ----

// A new block after the others, its continuations none yet written.
CLazyBlock& NewBlock();
// Forgets the blocks whose nodes the store no longer holds.
void DropDeadBlocks();
// Forgets every block (a trace begins: its nodes are gone); `release`: their storage too.
void ForgetBlocks(bool release = false);
// Writes the continuations of an expansion made as the walk takes them up to node `index`.
void Materialize(int index);

// ---- The path-node expansion (expansion.cpp, roundexpansion.cpp) ----

// The switches of the tests back to the search's own.
void ResetExpansionSwitches();

// ---- The search index and the crossing cache (searchindex.cpp, crossingcache.cpp) ----

// The scratch storage a search keeps for the next one, at most.
inline constexpr std::size_t kKeptScratchBytes = std::size_t{48} << 20;

// ---- The fill search (fillsearch.cpp, duplicates.cpp) ----

inline constexpr int kLogFill = 1223;

// Used codes of the search (see usedsegments.h).
inline constexpr int kCodeHidden = -1;
inline constexpr int kCodeCannotBound = -2;
inline constexpr int kCodeDuplicate = -3;
inline constexpr int kCodeAccepted = 1;
inline constexpr int kCodeFailedHole = 2;
inline constexpr int kCodeRejected = 20;

// Gives every item its code for this search (left out, or available), and settles the
// duplicates and overlaps among the available ones: each item against the earlier available
// items in list order, from the first again after a merge. True when some end was moved.
bool SettleDuplicates(CZephDoc& doc, bool indexed);

// An island the outer search's walk dropped from its loop: a loop of the drawing's outlines
// hanging on the walk's outline at one junction, running clockwise, so a hole of the region;
// the pieces of items it runs along, and how many edges the walk's loop kept before it (it
// hangs on the last of them).
struct DroppedIsland {
  struct Piece {
    CDrawItem* item;
    int x1, y1, x2, y2;
    int way;  // the walk's direction along the item
    bool operator==(const Piece&) const = default;
  };
  std::unique_ptr<CBoundaryLoop> loop;
  std::vector<Piece> pieces;
  int depth = 0;
};
// The islands the last walk dropped that hang on the loop it closed.
std::vector<DroppedIsland>& DroppedIslands();

}  // namespace fill_detail
