#pragma once
// One expansion of a path node, shared by the room that makes its continuations or counts a
// line's from its lane (expansion.cpp) and the room that counts a circle's or an ellipse's
// from its round lane (roundexpansion.cpp).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "document/fill/fill_detail.h"
#include "document/fill/lane.h"
#include "document/fillsearch.h"
#include "items/transform.h"

class CArcItem;
class CBoundaryLoop;
class CCircleItem;
class CDrawItem;
class CEllipseItem;
class CLoopScanIndex;
class CZephDoc;

namespace fill_detail {

// The outer loop holds a crossing on its boundary too.
inline constexpr int kOuterInclusive = 1;

// Switches of the tests, and what the shortcuts did since the program started.
extern bool g_lazyContinuations;
extern bool g_passPastMarks;
extern std::int64_t g_waitingClosed;
extern std::int64_t g_lazyExpansionCount;

// Whether the outer loop is known to hold none of a pair's kept crossings.
bool AllOutside(CCrossingCache& cache, const CCrossingCache::Pair& pair);

// One expansion of a path node: a continuation onto every item crossing the node's item ahead
// of its junction, on each side the walk may turn to there, made after the last node. Its
// steps write to the expansion's log scope, not their own.
class CExpansion {
 public:
  CExpansion(CZephDoc& doc, int node, CDrawItem* a);

  // What the crossings are looked for against, and the neighbours to look at.
  void ListNeighbours();

  // Counts the continuations of a line whose crossings are all kept with everything asked of
  // them, leaving them to be written as the walk takes them; false where they are to be made
  // now.
  bool CountForLaterWriting(int first, int& children);

  // The continuations at every crossing, in the order the neighbours come; false when the
  // store ran out.
  bool MakeContinuations();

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

  // A block for the `count` continuations of this expansion, `side0` of them on side 0, taking
  // their places in the store from `first` on, to be written as the walk takes them.
  CLazyBlock& StartBlock(int first, int count, int side0);

  // ---- A circle's or an ellipse's round lane (roundexpansion.cpp) ----

  // Counts the continuations of a circle or an ellipse from its round lane, leaving them to be
  // written as the walk takes them; false where they are to be made now (the lane cannot be
  // made from what is known).
  bool CountRoundForLaterWriting(int first, int& children);

  // The lane's entries: every crossing that gives a continuation wherever the junction lies
  // (apart from those at it), as MakeContinuations would find them, from what is kept of them;
  // false where something is not yet kept, or would be asked in a way that may write to the
  // log, or gives continuations that are not left for later.
  bool MakeRoundLane(CRoundLane& lane);

  // The entries of the neighbours whose lasting marks changed made afresh; false where that
  // found something not yet known.
  bool UpdateRoundLane(CRoundLane& lane, std::vector<const CDrawItem*>& changed);

  // Puts the entries in order of their angles and finds what the counts ask of that order.
  void SortRoundEntries(CRoundLane& lane) const;

  // Adds the entries of the neighbour at `step` of the kept neighbours, checked as
  // MakeContinuations checks its crossings; false where something is not yet known.
  bool AddRoundEntries(CRoundLane& lane, std::size_t step, const std::vector<int>* nearOuter);

  // What an expansion asks at a crossing the first time, asked ahead for a lane and kept as
  // the expansion keeps it where asking writes nothing to the log (and is then asked again
  // when the expansion comes to it, to write what it writes there); false where it would
  // write. Whether the outer loop holds the crossing:
  bool AskInsideQuietly(CCrossingCache::Inside& inside, const CCrossingCache::Hit& hit) const;
  // whether the neighbour is a line with a tangent there (NeighbourAtCrossing):
  static bool AskTangentQuietly(CCrossingCache::AtHit& facts, const CDrawItem* b,
                                const CCrossingCache::Hit& hit);
  // and the direction of the continuation onto it, side code s (ContinueAt, MakeChildren).
  bool AskDirectionQuietly(CCrossingCache::AtHit& facts, const CDrawItem* b,
                           const CCrossingCache::Hit& hit, int s) const;

  // PassedAwayFromOuter for one neighbour, found in `nearOuter` by halving.
  bool AwayFromOuter(const std::vector<int>& nearOuter, int i, std::size_t step) const;

  // How many continuations the lane gives at this junction, the entry their travels grow
  // from (`start`) and the way round the entries they grow (`step`, 1 or -1). A travel is the
  // angle swept from the junction's, so counter-clockwise they grow from the first entry at or
  // past the junction's angle on, and clockwise from the last at or short of it back; entries
  // at one point travel alike, and are put in order as the walk comes to them.
  int CountRound(const CRoundLane& lane, int& start, int& step) const;

  // ---- Every continuation made at once (expansion.cpp) ----

  // During a fill search only the neighbours of the item can meet it; they come in list
  // order, as a plain pass would take them. The crossings with them are worked out once in a
  // search, when the item is first expanded.
  void FindNeighbours();

  // Crossings known to lie behind the walk along a line give nothing, whatever the
  // neighbour's marks: it need not be read (unless the outer loop has still to be asked about
  // one of them, as the walk would ask). So do crossings known to lie outside the outer loop
  // while holes are sought.
  bool GivesNothing(const CCrossingCache::Pair& pair) const;

  // The neighbours to look at, passing those that give nothing before any item is read, so
  // that only the items still to be looked at are fetched from memory.
  void ListVisits();

  // While holes are sought: the neighbours of a line, arc or circle that may cross it where
  // the outer loop may hold a crossing, ascending; null where every neighbour is to be looked
  // at.
  const std::vector<int>* NeighboursNearOuter() const;

  // Whether neighbour i (at `step` of the list looked at) crosses the item only where the
  // outer loop is asked without a word to the log and holds nothing, and is intersected
  // without a word to the log either: the plain walk would make nothing of it. `r` walks
  // `nearOuter` along with the ascending list.
  bool PassedAwayFromOuter(const std::vector<int>& nearOuter, std::size_t& r, int i,
                           std::size_t step) const;

  // Whether the neighbour at list place i is passed over unmet as lying wholly behind the
  // junction: every crossing with it would travel below 0, and meeting it would ask nothing of
  // the log, so the walk would make nothing of it. It is met when a lane needs it.
  bool LiesBehind(int i) const;

  // Whether b's marks leave it open to the walk, unless it is known to carry none
  // (`unmarked`).
  bool MayContinueOnto(const CDrawItem* b, int i, bool& unmarked) const;

  // The crossings of a with b, kept or found afresh (and kept when that asked nothing of the
  // log); false for none, or when finding them threw.
  bool FindCrossings(CDrawItem* b, int i, CCrossingCache::Pair* pair, Crossings& out);

  static void PointAtKept(const CCrossingCache::Pair& pair, Crossings& out);

  // The continuations at each crossing with b; false when the store ran out.
  bool ContinueAtCrossings(CDrawItem* b, int i, bool bUnmarked, const Crossings& crossings);

  // The continuations at crossing k, if the walk may go on there (`bClear`: b has no lasting
  // mark to stop it); false when the store ran out.
  bool ContinueAt(CDrawItem* b, int i, bool bClear, const Crossings& crossings, int k);

  // Whether a lasting mark of the item lies between the junction and (x, y), where the walk
  // may not pass: from the marks as found for the whole expansion, or asked of the item at the
  // junction's own x (measured over y there) and where the marks leave the answer open.
  bool PastOwnLastingMark(int x, int y) const;

  // The travel along the item from the junction to crossing `at`, at (x, y): a circle's, an
  // arc's or an ellipse's from the crossing's kept angle about its centre.
  double TravelTo(const Crossings& crossings, std::size_t at, int x, int y) const;

  // Whether the outer loop holds crossing `at` (as kept, or asked and kept when that asked
  // nothing of the log).
  bool OuterHolds(CCrossingCache::Inside* inside, std::size_t at, int x, int y) const;

  // The side code s of the continuations onto b at a crossing (-1 or 1: that side only; 0:
  // both; 2: a touching point, either way along b) and how many there are (m); false for
  // none.
  bool SidesAt(CDrawItem* b, int x, int y, int flag, CCrossingCache::AtHit* atHit, int& s,
               int& m) const;

  // Whether b is a line and has a direction at the crossing, kept with the crossing once
  // asked without a record in the log.
  static NeighbourAt NeighbourAtCrossing(const CDrawItem* b, int x, int y,
                                         CCrossingCache::AtHit* atHit);

  // The m continuations onto b at (x, y), each counted against the store's room; those
  // `later` get their direction when taken. False when the store ran out.
  bool MakeChildren(CDrawItem* b, int i, int x, int y, double travel, int s, int m,
                    const NeighbourAt& neighbour, bool later);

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
  const CCircleItem* m_circle = nullptr;    // the item, when a circle
  const CEllipseItem* m_ellipse = nullptr;  // the item, when an ellipse
  const CArcItem* m_arc = nullptr;          // the item, when an arc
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

}  // namespace fill_detail
