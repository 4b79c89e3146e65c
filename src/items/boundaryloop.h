#pragma once
// One closed boundary of a filled region: a cyclic list of boundary edges (floodedge.h) in
// which each edge ends where the next begins. A fill item owns one outer loop and a loop per
// hole. The document's fill search builds loops while it walks along the drawing's items: it
// adds an edge at every junction (AddEdge), takes edges back when it retreats (RemoveLast),
// closes the loop where it comes back to a junction (CloseAtPoint), completes it (JoinEnds) and
// asks for its orientation (GetSense) and whether it holds the clicked point (ContainsPoint).
//
// Scan-line crossings come back as an ascending list read in pairs [x0, x1], [x2, x3], ...:
// each pair is a span of the line inside the region. A caller's array must hold
// GetMaxCrossings() values; segment crossings need the same room for each coordinate.
//
// Inner geometry routines: nothing is recorded in the activity log except failures.
#include <cstdint>
#include <memory>
#include <vector>

#include "items/floodedge.h"

class CDrawItem;
class CTextFileReader;
class CTextFileWriter;
class CTransform;

// What RemoveLast answers when no edge is left.
inline constexpr int kLoopEmptyCode = 100;

class CBoundaryLoop {
 public:
  CBoundaryLoop() = default;
  ~CBoundaryLoop();
  CBoundaryLoop(const CBoundaryLoop&) = delete;
  CBoundaryLoop& operator=(const CBoundaryLoop&) = delete;

  int GetCount() const { return m_count; }
  int GetCapacity() const { return m_capacity; }
  // Edge i, or null outside 0..count-1.
  const CFloodEdge* GetEdge(int i) const;

  // Room for n more edges (n <= 0 counts as 1), one slot always kept free. 1, or 0 when the
  // room cannot be made (the loop unchanged).
  int Reserve(int n);
  // The edge becomes the last; 1. When no room can be made: 0, and the edge stays the
  // caller's.
  int Append(std::unique_ptr<CFloodEdge>&& edge);
  // A new edge for the item, starting at (x, y), with the used code; arcs, circles, ellipses
  // and elliptic arcs take their direction from travel (kDirectionClockwise or
  // kDirectionCounterClockwise). 0 for a kind that cannot bound a region or without memory.
  int AddEdge(int x, int y, const CDrawItem* item, int travel, int code);
  // Every edge's end becomes the next edge's start (the last edge's the first's).
  void JoinEnds();
  // Deletes the last edge; the used code of the new last edge, kLoopEmptyCode when none.
  int RemoveLast();
  // Deletes every edge; the slots stay allocated.
  void RemoveAll();
  // The edges in the opposite order, each reversed.
  void Reverse();
  // The first edge's used code; 0 for an empty loop.
  int GetFirstCode() const;
  // More than two edges; or two of which one is curved; or one whole circle or ellipse.
  bool IsValid() const;
  // Whether the boundary comes to vertex i (the start of edge i) from one vertical side and
  // leaves to the same side: a local top or bottom.
  bool IsExtremeVertex(int i) const;
  // The crossings of the scan line at y, ascending, into xs (room for GetMaxCrossings());
  // horizontal line edges on the line belong to the spans (inclusive 1) or are cut out of
  // them (0). The count.
  int GetScanCrossings(int y, int* xs, int inclusive) const;
  // Whether the point lies inside (inclusive: the boundary counts as inside).
  bool ContainsPoint(int x, int y, int inclusive) const;
  // The crossings of the segment (xs[0], ys[0])-(xs[1], ys[1]), sorted by x then y, written
  // back into xs and ys (each with room for GetMaxCrossings()). The count; 0 when odd.
  int IntersectSegment(int* xs, int* ys) const;
  // 0 counter-clockwise, 1 clockwise.
  int GetSense() const;
  // The last edge that starts at (x, y), where CloseAtPoint would close the loop; -1 when
  // none does.
  int LastEdgeStartingAt(int x, int y) const;
  // The sense the loop would have if it were closed at (x, y) (see CloseAtPoint), the loop
  // itself left as it is: 0 counter-clockwise, 1 clockwise, -1 when no edge starts there or
  // the closed loop would enclose no area to tell it by.
  int SenseIfClosedAt(int x, int y) const;
  // Makes the loop begin at the last edge that starts at (x, y), deleting the lead-in. When
  // the first edge then turns out to be covered by the last, it goes too and (x, y) becomes
  // the new first edge's start. 1, or 0 when no edge starts there.
  int CloseAtPoint(int& x, int& y);
  int GetBoundingBox(int& minX, int& minY, int& maxX, int& maxY) const;
  void GetYRange(int& minY, int& maxY) const;
  // A deep copy (used codes not copied); null when memory runs out.
  std::unique_ptr<CBoundaryLoop> Clone() const;
  void MoveBy(int dx, int dy);
  // Arc edges become elliptic edges before a stretch.
  void Transform(const CTransform& transform);
  // Edge i's start and the previous edge's end.
  void SetVertex(int i, int x, int y);
  // Edge i's start; 0 when i is outside 0..count-1.
  int GetVertex(int i, int& x, int& y) const;
  // Appends the edges of a loop record; 1 when all were read. A damaged record answers 0
  // with the file status set; the edges read whole before it stay.
  int Read(CTextFileReader& reader);
  void Write(CTextFileWriter& writer) const;

  // How many crossings one scan line or one segment can have with this loop: the room a
  // caller's arrays need.
  int GetMaxCrossings() const;

 private:
  friend class CLoopScanIndex;
  // What a scan line asks of edge i that does not depend on the line: the span of y outside
  // which it meets nothing of the edge, the extremes the edge passes, and whether it is a line
  // edge lying level (on the row low).
  struct EdgeRows {
    std::int32_t low = 0;
    std::int32_t high = 0;
    std::int32_t minimum = 0;  // with kExtentPassesMin in flags
    std::int32_t maximum = 0;  // with kExtentPassesMax in flags
    std::int16_t flags = 0;
    bool level = false;
  };
  EdgeRows GetEdgeRows(int i) const;
  // GetScanCrossings over the edges listed (all, in order, when edges is null), which must
  // include every edge whose span of y holds y; rows, when given, holds GetEdgeRows of every
  // edge by its index.
  int ScanCrossings(int y, int* xs, int inclusive, const int* edges, int edgeCount, int capacity,
                    const EdgeRows* rows = nullptr) const;
  // Whether edge i is a line edge lying along the scan line at y.
  bool IsLevelOnLine(int i, int y) const;
  // The crossings of edge i (not level on the line) with the scan line at y, into local, where
  // its span of y holds the line; touch: the line lies on an extreme the edge passes. A vertex
  // on the line counts once where the boundary passes through it and twice where it turns
  // back; a tangent counts twice.
  int EdgeScanCrossings(int i, int y, bool touch, EdgeScanHits& local) const;
  // Of the level edges on the line (those listed), the leftmost one after the edge taken last
  // (lastIndex -1: none yet), with its x values f0 < f1; -1 when none is left.
  int NextLevelEdge(int y, const int* edges, int edgeCount, int lastF0, int lastIndex, int& f0,
                    int& f1) const;
  // Adds the level edges on the line to the spans (inclusive 1) or cuts them out (0).
  void ApplyLevelEdges(int y, int* xs, int& n, int inclusive, const int* edges, int edgeCount,
                       int capacity) const;
  static bool IsInSpans(const int* xs, int n, int x, int inclusive);
  CFloodEdge* EdgeAt(int i) const { return m_edges[static_cast<std::size_t>(i)].get(); }
  int Previous(int i) const { return i == 0 ? m_count - 1 : i - 1; }
  int Next(int i) const { return i + 1 == m_count ? 0 : i + 1; }
  // GetSense without its glitch: -1 where it has no answer.
  int SenseOrNone(int& failure) const;
  // Deletes edges first..first+n-1 and moves the rest up.
  void EraseEdges(int first, int n);

  std::int32_t m_count = 0;
  std::int32_t m_capacity = 0;
  std::vector<std::unique_ptr<CFloodEdge>> m_edges;  // capacity slots; past count null
};

// Answers ContainsPoint for one loop as the loop does, looking only at the edges whose span of
// y holds the point's: the same answer without walking every edge. The loop must stay as it
// is while the index is used.
class CLoopScanIndex {
 public:
  explicit CLoopScanIndex(const CBoundaryLoop& loop);
  CLoopScanIndex(const CLoopScanIndex&) = delete;
  CLoopScanIndex& operator=(const CLoopScanIndex&) = delete;
  bool ContainsPoint(int x, int y, int inclusive) const;
  const CBoundaryLoop& GetLoop() const { return m_loop; }
  // A box outside which the loop holds no point, whether its boundary counts or not.
  void GetBox(int& minX, int& minY, int& maxX, int& maxY) const {
    minX = m_minX;
    minY = m_minY;
    maxX = m_maxX;
    maxY = m_maxY;
  }
  bool IsValid() const { return m_valid; }
  // Whether ContainsPoint, asked with `inclusive` of any point, writes nothing to the log:
  // every row of the box is asked once, the first time, with the log held back.
  bool AsksQuietlyInEveryRow(int inclusive) const;
  // Rows of the box (at least 1).
  std::int64_t GetRowCount() const { return static_cast<std::int64_t>(m_maxY) - m_minY + 1; }
  bool MayContain(int x, int y) const {
    return m_valid && m_minX <= x && x <= m_maxX && m_minY <= y && y <= m_maxY;
  }

 private:
  int BandOf(int y) const;
  // Rows asked before, each without a word to the log, with what their scan found: asking a
  // row again writes nothing either, and the answer does not depend on where along it.
  // A row's count of x values, -1 where not kept; up to two values are held in the row
  // itself (most rows of a loop), so that a kept row is answered from one place in memory.
  struct KeptRow {
    std::int32_t count = -1;
    std::int32_t first = 0;   // the first value; past two values, their place in `values`
    std::int32_t second = 0;  // the second value
  };
  struct KeptRows {
    std::vector<KeptRow> at;  // by row from the box's top
    std::vector<int> values;  // the values of rows of more than two
    bool full = false;        // no room for more
  };
  void KeepRow(KeptRows& kept, std::size_t row, int n) const;

  const CBoundaryLoop& m_loop;
  bool m_valid = false;
  int m_capacity = 0;
  int m_minX = 0;
  int m_minY = 0;
  int m_maxX = 0;
  int m_maxY = 0;
  int m_bands = 1;
  double m_bandHeight = 1.0;
  mutable std::int8_t m_quietRows[2] = {-1, -1};  // by inclusive != 0; -1 not yet asked
  std::vector<int> m_bandStart;
  std::vector<int> m_bandEdges;
  std::vector<CBoundaryLoop::EdgeRows> m_edgeRows;  // by edge
  mutable std::vector<int> m_xs;
  mutable KeptRows m_keptRows[2];    // by inclusive != 0
  mutable std::int64_t m_scans = 0;  // rows scanned
};
