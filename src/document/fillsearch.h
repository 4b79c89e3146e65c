#pragma once
// What the fill search and the boundary tracer share besides the document's members: the
// bounds on the work, and the index of the items of the search in progress.
//
// The tracer's walk is a depth-first search that may come back to the same junctions along
// different paths, so on a dense drawing it could run for ever; the store therefore takes at
// most a bounded number of junctions per walk. A walk that reaches the bound fails as when
// the store runs out (trace failure code 2): the search rejects that start and goes on. The
// whole search is bounded too, far beyond any drawing's need, and when it stops there it says
// that it could not fill, never that there is no boundary.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "document/itemcells.h"
#include "support/largeblocks.h"

class CBoundaryLoop;
class CDrawItem;
class CLoopScanIndex;
class CZephDoc;

// Junctions one walk may keep: far more than a walk round a region of a 10,000-item drawing
// needs (a room of the benchmark takes a few dozen).
inline constexpr int kPathNodeLimit = 256000;
// Work one search may do, in junctions met and candidates examined: minutes of work, which
// no drawing of the tests or benchmarks comes near.
inline constexpr std::int64_t kSearchWorkLimit = 4000000000LL;

// The bound in force (kPathNodeLimit unless a test lowered it).
int GetPathNodeLimit();
// For tests: another bound (0 or less restores kPathNodeLimit).
void SetPathNodeLimitForTest(int limit);
// Whether the last walk stopped at the bound.
bool WasPathNodeLimitReached();
// For tests: the bound back to kPathNodeLimit, no walk stopped at it, no nodes indexed.
void ResetTraceState();
// For tests: another bound on the work of a whole search (0 or less restores the limit), and
// the work the last search did.
void SetSearchWorkLimitForTest(std::int64_t limit);
std::int64_t GetLastSearchWorkForTest();

// For tests: the outer search rejects its first start unwalked, as if its walk had lost the
// region's outline there (false restores the search).
void SetFirstStartRejectedForTest(bool reject);

// For tests and benchmarks: the plain search, every pass walking the whole item list, to
// check the indexed search against (false restores the indexed search).
void SetPlainFillSearchForTest(bool plain);
// For tests: the indexed search without keeping the crossings the walks found (true keeps them
// again), and how many crossings the last search kept.
void SetKeptCrossingsForTest(bool keep);
std::size_t GetLastKeptCrossingsForTest();
// For tests: expansions along a line or round a circle or an ellipse that make every
// continuation at once (true makes them as the walk takes them again), and how many
// expansions made them as taken since the last reset of the trace state.
void SetLazyContinuationsForTest(bool lazy);
std::int64_t GetLazyExpansionCountForTest();
// For tests: how many expansions of a circle or an ellipse counted their continuations from
// its crossings in order of angle, how many runs of them at equal travel were put in order by
// their tangents as the walk came to them, and how many expansions were sorted whole where
// the tangents gave no strict order, since the program started.
void GetRoundLaneCountsForTest(std::int64_t& counted, std::int64_t& runs, std::int64_t& whole);
// For tests and benchmarks: the traces run since the last reset of the trace state, and how
// many of them stopped at the bound of junctions.
void GetTraceCountsForTest(std::int64_t& traces, std::int64_t& atBound);
// For tests: the most islands the outer search's walks kept at once (as holes of the fill to
// be) since the last reset of the trace state.
std::size_t GetMostIslandsKeptForTest();
// For tests: expansions that look at every neighbour while holes are sought (true passes
// over those that cross the item away from the outer loop again, and `eager` does so for
// items of few neighbours too and asks about the loop's box before the first expansion); how
// many neighbours they passed over, and how many searches passed over those away from the
// loop's box rather than its rows, since the program started.
void SetPassingAwayFromOuterForTest(bool pass, bool eager = false);
std::int64_t GetPassedAwayFromOuterForTest();
std::int64_t GetSearchesPassingByBoxForTest();
// For tests: while the outer boundary is sought, expansions that meet every neighbour of a
// line and make the continuations of a closed item at once (true passes over the neighbours
// lying wholly behind a line's junction, and lets a closed item's continuations wait for
// their directions until taken, again); how many neighbours were passed over as behind, how
// many of a closed item's continuations waited, and how many pairs passed over were met for
// a lane, since the program started.
void SetPassingBehindForTest(bool pass);
// For tests: a circle's, an arc's or an ellipse's travels worked out afresh from each crossing
// (true keeps its crossings' angles about its centre for the rest of the search again).
void SetKeptAnglesForTest(bool keep);
std::int64_t GetPassedBehindForTest();
// For tests: whether neighbours whose kept crossings all lie past the expanded item's lasting
// marks (or behind or at its junction) are passed over unread, the item's lasting marks are
// asked once an expansion and a neighbour's only when it has any (true by default); how many
// neighbours have been passed over, and how many crossings found past the item's marks from
// what the expansion asked once, since the program started.
void SetPassingPastMarksForTest(bool pass);
std::int64_t GetPassedPastMarksForTest();
std::int64_t GetStoppedByMarksAheadForTest();
std::int64_t GetWaitingClosedContinuationsForTest();
std::int64_t GetPairsMetForLanesForTest();
// Frees what the tracer kept for the walks of the search that ends.
void ReleaseTraceScratch();

// The items of a fill search, filed in the cells of a grid their curves cross (with a margin
// wider than the intersection routines' tolerance), so that each pass meets an item's
// neighbours instead of every item, and always in list order. Built once the items' codes
// are given; an item whose ends the settling of duplicates moves is kept apart as "moved"
// and offered to every query, since its cells no longer tell where it is.
class CSearchIndex {
 public:
  // What a shape other than a line compares by: its size and place, and how far apart two
  // shapes that may compare have them.
  struct ShapeOf {
    double size = 0.0;
    double x = 0.0;
    double y = 0.0;
    double tolerance = 0.0;
  };

  // Files every item that may bound a region (not hidden, of a kind that bounds).
  void Build(const CZephDoc& doc);
  void Clear();
  bool IsFor(const CZephDoc* doc, int itemCount) const {
    return m_doc == doc && doc != nullptr && m_itemCount == itemCount;
  }

  // The items filed in the cells that a point within the margin of the item's curve may lie in,
  // and the moved items; ascending, each once, the item itself left in.
  void Neighbours(const CDrawItem& item, std::vector<int>& out);
  // The earlier items (below `index`) that may compare as anything but unrelated with the
  // item at `index`: those of a kind it compares with whose curves come near enough to its
  // own for the comparison's tolerance, and the moved items; ascending.
  // `changed`: its ends have moved since it was filed.
  void CompareCandidates(int index, bool changed, std::vector<int>& out);
  // The items filed in the cells of the row through y up to x's column; ascending.
  void RowUpTo(int x, int y, std::vector<int>& out);
  // The items filed in the cells the rectangle meets; ascending.
  void InRect(double minX, double minY, double maxX, double maxY, std::vector<int>& out);
  // The items filed in the item's cells (as Neighbours finds them) among the cells that the
  // rectangle meets; ascending, each once, the item itself left in.
  void NeighboursInRect(const CDrawItem& item, double minX, double minY, double maxX, double maxY,
                        std::vector<int>& out);

  // Item `index`'s ends moved while duplicates were settled.
  void NoteMoved(int index);

  // Whether every point within the margin of item `index`'s curve lies beyond `value` on the
  // axis (0: x, 1: y), above it (`above`) or below it; false for an item not filed or moved.
  bool LiesBeyond(int index, int axis, int value, bool above) const;
  // Whether item `index` is filed as a line, arc or circle, told without reading the item.
  bool IsFiledPlain(int index) const;
  // Asks for item `index`'s record ahead of LiesBeyond.
  void PrefetchFiled(int index) const {
    if (index >= 0 && index < m_itemCount)
      __builtin_prefetch(&m_filed[static_cast<std::size_t>(index)]);
  }

 private:
  struct Filed {
    double minX = 0.0;  // the item's box
    double minY = 0.0;
    double maxX = 0.0;
    double maxY = 0.0;
    double margin = 0.0;    // how far beyond its curve the item's cells reach
    double angle = 0.0;     // lines: direction in [0, pi)
    std::uint16_t cls = 0;  // its comparison class
  };
  // The cells of the item's curve with the margin (of its box, for a small item), into m_cells.
  void CellsOf(const CDrawItem& item, double minX, double minY, double maxX, double maxY,
               double margin);
  // The same for the item's own box and margin.
  void CellsOfItem(const CDrawItem& item);
  // The lines, by direction and then by the offset of their carriers from the middle of the
  // drawing: the candidates of a comparison of lines without looking along them.
  struct Carrier {
    double offset;
    int index;
    int from;  // its place among the lines' ends in list order
    bool operator<(const Carrier& other) const {
      return offset < other.offset || (offset == other.offset && index < other.index);
    }
  };
  void BuildCarriers();
  // How far from a line's carrier the lines it may compare with lie (reach), and within what
  // angle of its direction (spread, when known); false for a line of no length.
  struct LineReach {
    double length = 0.0;
    double reach = 0.0;
    double spread = 0.0;
    bool spreadKnown = false;
  };
  bool ReachOf(double x1, double y1, double x2, double y2, LineReach& line) const;
  // Each item's candidates as CompareCandidates finds them while its ends are as filed, where
  // the carriers or the shapes give them.
  void FindEarlyCandidates();
  // Keeps `found` (put in order) as the item's candidates found beforehand.
  void Keep(int index, std::vector<int>& found);
  // Keeps of the lines in `out` the moved ones and those with both ends within reach of the
  // carrier through (x, y) in direction (dx, dy) of the given length.
  void KeepNearCarrier(double x, double y, double dx, double dy, double length, double reach,
                       std::vector<int>& out) const;
  double Offset(double x, double y, double angle) const;
  // The earlier lines (below `below`) with both ends within reach of the carrier through
  // (x, y) in the direction `angle`, in no order; false when there are more than a few to
  // look at.
  bool NearCarrier(double x, double y, double angle, double reach, int below,
                   std::vector<int>& out);

  // The other kinds that bound, by kind, size step, place step across and place along: the
  // candidates of their comparisons, found by halving.
  struct ShapeKey {
    int kind;
    std::int64_t size;
    std::int64_t x;
    double y;
    int index;
    int from;  // its place among the shapes in list order
    bool operator<(const ShapeKey& other) const {
      if (kind != other.kind) return kind < other.kind;
      if (size != other.size) return size < other.size;
      if (x != other.x) return x < other.x;
      if (y != other.y) return y < other.y;
      return index < other.index;
    }
  };
  void BuildShapes(const CZephDoc& doc);
  // The earlier shapes of the kind within the shape's tolerance.
  void SameShapes(int below, int kind, const ShapeOf& shape, std::vector<int>& out);

  // Classes of entries: lines by direction, then the kinds that compare among themselves.
  struct ClassRange {
    std::uint32_t first;
    std::uint32_t last;
  };
  // The entries of the cells in the ranges of classes, below the index given, with the moved
  // items; ascending, each once.
  void Collect(const std::vector<std::uint32_t>& cells, const ClassRange* ranges, int rangeCount,
               int below, std::vector<int>& out);
  // Does work(), which marks items met in m_bits and clears them again; if it throws, every
  // mark is cleared.
  template <typename Work>
  void Meeting(Work&& work);
  // Collect's work, marking the items it meets in m_bits.
  void CollectMeeting(const std::vector<std::uint32_t>& cells, const ClassRange* ranges,
                      int rangeCount, int below, std::vector<int>& out);
  // Adds to `out` the moved items and those the index does not know, below `below`, that are
  // not yet met.
  void AddMovedMet(int below, std::vector<int>& out);
  // The items in `out` (each once) with the moved items not among them, ascending.
  void AddMovedOnce(int below, std::vector<int>& out);
  // Marks item `index` met in m_bits; false where it was met before.
  bool MeetOnce(int index) {
    std::uint64_t& word = m_bits[static_cast<std::size_t>(index) / 64];
    const std::uint64_t bit = std::uint64_t{1} << (index % 64);
    if ((word & bit) != 0) return false;
    word |= bit;
    return true;
  }
  // Puts the items met, `out`, in ascending order and clears their marks.
  void SortAscending(std::vector<int>& out);

  const CZephDoc* m_doc = nullptr;
  int m_itemCount = 0;
  CellGridShape m_grid;
  double m_extentDiagonal = 0.0;
  double m_centreX = 0.0;
  double m_centreY = 0.0;
  // Lines of length class c and direction bucket b: [start[s], start[s + 1]) for
  // s = c * buckets + b.
  std::vector<std::uint32_t> m_carrierStart;
  std::vector<double> m_classShortest;  // the shortest line of each class
  std::vector<int> m_pointLines;        // lines of no length: every direction
  std::vector<std::uint32_t> m_slotOf;
  std::vector<Carrier> m_carriers;
  // The ends of each carrier's line, in the same order, apart so that halving stays compact.
  struct Ends {
    double x1, y1, x2, y2;
    double angle;
  };
  std::vector<Ends> m_carrierEnds;
  std::vector<Ends> m_lineEnds;  // in list order
  std::vector<ShapeKey> m_shapes;
  std::vector<ShapeOf> m_shapeOf;  // the shapes in list order
  // Candidates found beforehand: item i's are m_early[m_earlyStart[i] .. m_earlyEnd[i])
  // when m_earlyKnown[i] says they were found.
  std::vector<std::uint32_t> m_earlyStart;
  std::vector<std::uint32_t> m_earlyEnd;
  std::vector<int> m_early;
  std::vector<std::uint8_t> m_earlyKnown;
  std::vector<int> m_found;
  double m_shortestLine = 0.0;
  std::vector<std::uint32_t> m_cellStart;  // CSR: entries of cell c are [start[c], start[c+1])
  std::vector<std::uint32_t> m_entries;    // class << 24 | index, ascending within a cell
  std::vector<Filed> m_filed;              // by item index
  std::vector<std::uint8_t> m_isMoved;
  // By item index, whether it is a line, arc or circle (IsPlainCrossingType): a byte apart
  // from its record, since the hole search asks it of thousands of neighbours in turn.
  std::vector<std::uint8_t> m_plain;
  std::vector<int> m_moved;
  std::vector<int> m_always;  // kinds the index does not know: offered to every query
  // Scratch, kept with its storage between searches.
  std::vector<std::uint32_t> m_cells;
  std::vector<int> m_filedList;
  std::vector<int> m_byClass;
  std::vector<std::uint32_t> m_itemCells;  // by place in the filed list
  std::vector<std::uint32_t> m_itemCellStart;
  std::vector<std::uint32_t> m_fillAt;
  // A bit for each item of the list, set while a query meets it (so that each comes once) and
  // clear between queries: a few kilobytes where a stamp per item spreads over many more.
  std::vector<std::uint64_t> m_bits;
};

// The walk marks (codes 100 and up) of the search in progress, item by item in the order they
// were made, so that taking marks back and renumbering them touch only the items marked.
class CWalkMarks {
 public:
  void Note(CDrawItem* item, int index, int code) { m_marks.push_back({code, index, item}); }
  // Items marked with codes from `code` on, latest first, as f(item, index); they leave the
  // record.
  template <typename F>
  void TakeFrom(int code, F&& f) {
    while (!m_marks.empty() && m_marks.back().code >= code) {
      const Mark mark = m_marks.back();
      m_marks.pop_back();
      f(mark.item, mark.index);
    }
  }
  void Clear() { m_marks.clear(); }

 private:
  struct Mark {
    int code;
    int index;
    CDrawItem* item;
  };
  std::vector<Mark> m_marks;
};

// The crossings of each item the walks expand with its neighbours, kept for the rest of the
// search: the items stay where they are while a search runs (their ends move only before the
// walks), and the walks come back to the same long lines again and again. Once holes are
// sought, each crossing also keeps whether it lies inside or on the outer boundary. A pair
// whose intersection threw or left a record in the log is intersected afresh every time, as a
// walk without the cache would.
class CCrossingCache {
 public:
  struct Hit {
    int x;
    int y;
    int flag;
  };
  // What is known of the crossings of an item with one of its neighbours.
  enum class Known : std::uint8_t { kNotYet, kKept, kAskAgain };
  struct Pair {
    std::uint32_t first = 0;  // its hits are hits[first .. first + count)
    std::uint16_t count = 0;
    Known known = Known::kNotYet;
  };
  struct Entry {
    int neighbourCount = 0;  // as CSearchIndex::Neighbours gives them, the item itself too
    // The neighbours that may still cross the item (not the item itself, none known to miss
    // it), in list order, each with what is known of its crossings.
    // Both held by the cache's arena, in step.
    std::span<int> items;
    std::span<Pair> pairs;
    bool stale = false;  // some of them are now known to miss it
    // A circle's, an arc's or an ellipse's: the angle about its centre of each hit kept with a
    // neighbour, once worked out (NaN before); the neighbour at place k has its hits' from
    // angleAt[k] - 1 on (0: none yet). Empty for other items.
    std::vector<std::uint32_t> angleAt;
    std::vector<double> angles;
    // Leaves out the neighbours now known to miss the item.
    void DropMisses();
    // The angles of the kept hits of the neighbour at place k (count of them), made room for
    // when new; null when memory runs short.
    double* AnglesOf(std::size_t k, std::size_t count);
  };
  // Whether a hit lies inside or on the outer boundary, once asked.
  enum class Inside : std::uint8_t { kNotYet, kYes, kNo };
  // What a walk asks of the neighbour at a hit, kept once asked without a record in the log:
  // whether it is a line with a tangent there, and the turn (-1, 0 or 1) it makes there with
  // the expanded item for each direction code of travel along that item, two bits each.
  class AtHit {
   public:
    bool IsKnown() const { return (m_bits & kKnown) != 0; }
    bool IsLine() const { return (m_bits & kLine) != 0; }
    bool HasTangent() const { return (m_bits & kTangent) != 0; }
    void SetKnown(bool line, bool tangent) {
      m_bits |= kKnown | (line ? kLine : 0U) | (tangent ? kTangent : 0U);
    }
    // False when the turn for that direction is not known.
    bool GetTurn(int direction, int& turn) const {
      const std::uint32_t code = (m_bits >> (2 * direction)) & 3U;
      turn = static_cast<int>(code) - 2;
      return code != 0;
    }
    void SetTurn(int direction, int turn) {
      m_bits |= static_cast<std::uint32_t>(turn + 2) << (2 * direction);
    }
    // Whether the continuations onto the neighbour for that direction code were worked out
    // once without a record in the log, so that working them out again later writes none.
    bool IsContinuationQuiet(int direction) const {
      return (m_bits & (kQuietFirst << direction)) != 0;
    }
    void SetContinuationQuiet(int direction) { m_bits |= kQuietFirst << direction; }

   private:
    static constexpr std::uint32_t kKnown = 1U << 16;
    static constexpr std::uint32_t kLine = 1U << 17;
    static constexpr std::uint32_t kTangent = 1U << 18;
    static constexpr std::uint32_t kQuietFirst = 1U << 19;  // 8 bits, one per direction
    std::uint32_t m_bits = 0;
  };

  // The entry of the item at `index` of a drawing of `itemCount` items, made with its
  // neighbours when new; null once the cache holds as much as it may.
  Entry* For(int index, int itemCount, CSearchIndex& searchIndex, const CDrawItem& item);
  // Keeps n hits of a pair; false (nothing kept) once the cache is full.
  bool Keep(Pair& pair, const int* xs, const int* ys, const int* flags, int n);
  const Hit* HitsOf(const Pair& pair) const { return m_hits.data() + pair.first; }
  Inside* InsideOf(const Pair& pair) { return m_inside.data() + pair.first; }
  AtHit* AtHitsOf(const Pair& pair) { return m_atHits.data() + pair.first; }
  // The same by the place of one hit among all kept.
  Inside InsideAt(std::size_t hit) const { return m_inside[hit]; }
  const AtHit& AtHitAt(std::size_t hit) const { return m_atHits[hit]; }
  std::size_t GetHitCount() const { return m_hits.size(); }
  void Clear();

 private:
  std::vector<int> m_entryOf;  // by item index: its entry + 1, or 0
  std::vector<std::unique_ptr<Entry>> m_entries;
  std::vector<int> m_neighbours;  // scratch
  LargeArena m_arena;             // the entries' neighbours and pairs
  LargeVector<Hit> m_hits;
  LargeVector<Inside> m_inside;
  LargeVector<AtHit> m_atHits;
  std::size_t m_slots = 0;  // neighbours held
};

// The state the fill search shares with the tracer while it runs: the index (unused in the
// plain search), the walk marks, the outer loop's scan index, the crossings the walks found,
// the items the walks touched and the work done. Empty at any other time.
struct FillSearchScratch {
  CSearchIndex index;
  CCrossingCache crossings;
  bool active = false;   // a fill search runs
  bool indexed = false;  // ... through the index
  CWalkMarks marks;
  const CLoopScanIndex* outer = nullptr;
  // While holes are sought: whether a point lies inside a hole found so far, more than a
  // junction from its outline (empty at other times).
  std::function<bool(int x, int y)> deepInHole;
  std::vector<int> touched;  // items whose marks the walks changed, for the hole search
  std::int64_t work = 0;
  std::int64_t workLimit = kSearchWorkLimit;
  std::int64_t lastWork = 0;  // of the last search, for tests
  bool keepCrossings = true;
  std::size_t lastKeptCrossings = 0;  // of the last search, for tests
  // By item index: 1 where the item is known to carry no mark, so that a walk need not read
  // its marks; every mark the search makes on an item after the walks begin clears it.
  std::vector<std::uint8_t> unmarked;
  // While holes are sought, for the outer loop's scan index `nearFor`: the neighbours near
  // the loop of each item expanded, once asked (see NeighboursNearOuter); the neighbours the
  // expansions looked at; and whether the loop's box has been asked about and serves.
  const CLoopScanIndex* nearFor = nullptr;
  std::vector<std::uint8_t> nearKnown;
  std::vector<std::vector<int>> nearLists;
  std::int64_t nearWork = 0;
  bool boxAsked = false;
  bool byBox = false;
  bool passAwayFromOuter = true;          // for tests
  bool eagerNearOuter = false;            // for tests
  std::int64_t passedAwayFromOuter = 0;   // for tests
  std::int64_t searchesPassingByBox = 0;  // for tests

  bool IsKnownUnmarked(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < unmarked.size() &&
           unmarked[static_cast<std::size_t>(index)] != 0;
  }
  void NoteUnmarked(int index, int itemCount) {
    if (unmarked.size() != static_cast<std::size_t>(itemCount))
      unmarked.assign(static_cast<std::size_t>(itemCount), 0);
    if (index >= 0 && index < itemCount) unmarked[static_cast<std::size_t>(index)] = 1;
  }
  // The item at `index` was marked; -1: some item whose place is not known.
  void NoteMarked(int index) {
    if (index < 0) {
      unmarked.clear();
    } else if (static_cast<std::size_t>(index) < unmarked.size()) {
      unmarked[static_cast<std::size_t>(index)] = 0;
    }
  }

  bool IsIndexedFor(const CZephDoc* doc, int itemCount) const {
    return active && indexed && index.IsFor(doc, itemCount);
  }
  // Back to no search, keeping the storage and the bound.
  void Reset() {
    lastWork = work;
    lastKeptCrossings = crossings.GetHitCount();
    index.Clear();
    crossings.Clear();
    active = false;
    indexed = false;
    marks.Clear();
    unmarked.clear();
    outer = nullptr;
    deepInHole = nullptr;
    nearFor = nullptr;
    nearKnown.clear();
    nearLists.clear();
    touched.clear();
    work = 0;
  }
  // Counts work; false once the search has done more than it may. The plain search, kept
  // to check the indexed one against, is not bounded.
  bool Spend(std::int64_t units) {
    work += units;
    return !IsOverWorked();
  }
  bool IsOverWorked() const { return indexed && work > workLimit; }
  // While the outer loop of `scan` is asked about every crossing first (ContainsPoint with
  // `inclusive`): the neighbours of the item at `item` that the index files in its cells
  // within the loop's rows, ascending; null where the item is not a line, arc or circle or
  // the index does not serve. A crossing lies within the index's margin of both items, so a
  // neighbour not among these crosses the item only outside those rows, where the scan index
  // says no without asking the loop. Once the expansions have looked at a few neighbours for
  // each row and the loop is found to answer every row without a word to the log, only the
  // neighbours in the cells of the loop's box are given: a crossing outside the box, where no
  // row holds it, asks nothing either.
  // `looked`: how many neighbours the expansion would look at otherwise; for a few, null.
  const std::vector<int>* NeighboursNearOuter(const CZephDoc& doc, const CLoopScanIndex& scan,
                                              int inclusive, int item, std::size_t looked);
};
extern FillSearchScratch g_fillSearch;

// Whether an item of this type is a line, arc or circle: the intersection of two of these asks
// nothing of the log, and cannot throw, once the result arrays have room for two points.
bool IsPlainCrossingType(int type);
