/*
 * Keeps, for each drawing item, which pieces a curve-walking search has marked and with what code.
 * Each item's list holds either one whole code or a vector of marked pieces. Round items keep a
 * clockwise or counter-clockwise way and place points by the owner's travel; other pieces are
 * compared along x (along y when vertical). Changes to lasting codes (below kUsedCodeTraceFirst)
 * are noted in a capped global list, and queries answer the smallest non-zero code. The search's
 * path nodes live in a shared global array grown by doubling, CDrawItem forwards to its lazily
 * created list, and CompareTurnAt settles the turn at a junction.
 */
#include "items/usedsegments.h"

#include <algorithm>
#include <new>
#include <utility>

#include "items/drawitem.h"
#include "items/geometry.h"
#include "support/log.h"
#include "support/numbers.h"

// ReservePathNodes only grows the capacity; g_pathNodeCount is never advanced in this file.
LargeVector<CPathNode> g_pathNodes;
int g_pathNodeCount = 0;
int g_pathNodeCapacity = 0;

namespace {

constexpr int kFirstRecordCapacity = 10;
// Doubling from 10 gives 10, 20, …, 5120, 10240: a full list of 5120 is not past the limit and
// still grows to 10240, and only a full list of 10240 is refused.
constexpr int kRecordCapacityLimit = 10000;  // a full list beyond this refuses (10240 at most)
constexpr int kFirstNodeCapacity = 1000;

constexpr int kGlitchMarkFailed = 3120;
constexpr int kGlitchBadSide = 3150;
constexpr int kGlitchTurn = 1788;
constexpr int kGlitchReverseDirection = 4112;
constexpr int kLogReservePathNodes = 4110;

// Log codes of the item operations that find no list.
constexpr int kLogMarkAllUsed = 1789;
constexpr int kLogMarkUsed = 1791;
constexpr int kLogClearUsedFrom = 1782;
constexpr int kLogClearUsedCode = 1783;  // also RenumberUsed
constexpr int kLogGetUsedState = 1785;
constexpr int kLogGetUsedCodeAt = 1786;
constexpr int kLogGetUsedCodeOver = 1787;
constexpr int kLogIsMarkedUsed = 1792;

// Puts the end with the smaller x first, or the smaller y on equal x, so (5,2)-(3,9) becomes
// (3,9)-(5,2).
void OrderEnds(int& x1, int& y1, int& x2, int& y2) {
  if (x2 < x1 || (x2 == x1 && y2 < y1)) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
}

// The items whose lasting marks changed, in order, and whether more changed than were noted.
std::vector<const CDrawItem*> g_lastingChanges;
bool g_lastingChangesOverflowed = false;
// Once 2^20 changes are held, the overflow flag is set and later changes are dropped until
// ClearLastingMarkChanges.
constexpr std::size_t kLastingChangeLimit = std::size_t{1} << 20;

// Duplicates are not filtered, so one owner may appear many times in the list.
void NoteLastingChange(const CDrawItem* owner) {
  if (g_lastingChangesOverflowed) return;
  if (g_lastingChanges.size() >= kLastingChangeLimit) {
    g_lastingChangesOverflowed = true;
    return;
  }
  g_lastingChanges.push_back(owner);
}

// The smaller of a running minimum of non-zero codes (0: none yet) and code.
int SmallerCode(int best, int code) { return (best == 0 || code < best) ? code : best; }

}  // namespace

// ---- CUsedSegment ----

void CUsedSegment::Set(int x1, int y1, int x2, int y2, int code, int way) {
  // Without a way, the ends are ordered so the straight comparisons can assume the low end comes
  // first; with a way, the order is the walk's direction and must stay.
  if (way == kUsedWayNone) OrderEnds(x1, y1, x2, y2);
  m_x1 = x1;
  m_y1 = y1;
  m_x2 = x2;
  m_y2 = y2;
  m_code = code;
  m_way = way;
}

// ---- CUsedSegmentList ----

bool CUsedSegmentList::KeepsWay(int way) const {
  // A null owner or a non-rotational way never keeps a way, even on a round item.
  if (m_owner == nullptr) return false;
  if (way != kDirectionClockwise && way != kDirectionCounterClockwise) return false;
  const int type = m_owner->GetType();
  return type == kItemCircle || type == kItemEllipse || type == kItemArc || type == kItemEllipseArc;
}

double CUsedSegmentList::Travel(int fromX, int fromY, int toX, int toY, int way) const {
  // Equal points give 0 without asking the owner. Note that GetTravel receives the target first
  // and the start second.
  if (fromX == toX && fromY == toY) return 0.0;
  return m_owner->GetTravel(toX, toY, fromX, fromY, way);
}

bool CUsedSegmentList::RoundHolds(const CUsedSegment& r, int x, int y) const {
  // The ends do not count as inside. With a piece 90 long, a point 30 along is inside; one 200
  // along, or unreachable (negative travel), is not.
  if ((x == r.m_x1 && y == r.m_y1) || (x == r.m_x2 && y == r.m_y2)) return false;
  const double length = Travel(r.m_x1, r.m_y1, r.m_x2, r.m_y2, r.m_way);
  const double at = Travel(r.m_x1, r.m_y1, x, y, r.m_way);
  return at > 0.0 && at < length;
}

bool CUsedSegmentList::RoundOverlaps(const CUsedSegment& r, int x1, int y1, int x2, int y2,
                                     int way) const {
  const double length = Travel(x1, y1, x2, y2, way);
  // A query of zero or unreachable length never overlaps; the negated test also rejects NaN.
  if (!(length > 0.0)) return false;
  // The piece as walked the query's way round.
  const bool same = r.m_way == way;
  const int sx = same ? r.m_x1 : r.m_x2;
  const int sy = same ? r.m_y1 : r.m_y2;
  const int ex = same ? r.m_x2 : r.m_x1;
  const int ey = same ? r.m_y2 : r.m_y1;
  const double pieceLength = Travel(sx, sy, ex, ey, way);
  if (!(pieceLength > 0.0)) return false;
  // One of the two begins inside the other (or both at one point).
  const double toPiece = Travel(x1, y1, sx, sy, way);
  // With a query 100 long and the piece starting 40 along it, they overlap; otherwise the test
  // below checks whether the query starts inside the piece.
  if (toPiece >= 0.0 && toPiece < length) return true;
  const double toQuery = Travel(sx, sy, x1, y1, way);
  return toQuery >= 0.0 && toQuery < pieceLength;
}

int CUsedSegmentList::Mark(int x1, int y1, int x2, int y2, int code, int way) {
  // A lasting whole code blocks every further mark and still answers 1; a whole code of the trace
  // does not block.
  if (m_wholeCode != 0 && m_wholeCode < kUsedCodeTraceFirst) return 1;
  // A lasting mark from the owner's start to its end collapses into the whole code and drops the
  // records.
  if (code < kUsedCodeTraceFirst && CoversWholeItem(x1, y1, x2, y2)) {
    MarkWhole(code);
    return 1;
  }
  // m_capacity counts the room reserved. When reserve throws, the glitch is reported, 0 is
  // returned and the list is unchanged.
  if (GetCount() == m_capacity) {
    if (m_capacity > kRecordCapacityLimit) {
      ReportGlitch(kGlitchMarkFailed, 9001);
      return 0;
    }
    // 0 grows to 10, and then each growth doubles, so 10 becomes 20.
    const int capacity = m_capacity == 0 ? kFirstRecordCapacity : 2 * m_capacity;
    try {
      m_records.reserve(static_cast<std::size_t>(capacity));
    } catch (const std::bad_alloc&) {
      ReportGlitch(kGlitchMarkFailed, 8995);
      return 0;
    }
    m_capacity = capacity;
  }
  CUsedSegment record;
  // The way is stored only when KeepsWay accepts it; otherwise Set orders the ends.
  record.Set(x1, y1, x2, y2, code, KeepsWay(way) ? way : kUsedWayNone);
  m_records.push_back(record);  // room was made above
  // Only lasting codes are noted; marks of the trace are not.
  if (code < kUsedCodeTraceFirst) NoteLastingChange(m_owner);
  return 1;
}

void CUsedSegmentList::MarkWhole(int code) {
  // A change is noted only when the code differs or pieces are discarded; MarkWhole(0) drops every
  // mark.
  if (code != m_wholeCode || !m_records.empty()) NoteLastingChange(m_owner);
  m_wholeCode = code;
  m_records.clear();
}

bool CUsedSegmentList::CoversWholeItem(int x1, int y1, int x2, int y2) const {
  if (m_owner == nullptr) return false;
  const int type = m_owner->GetType();
  if (type == kItemCircle || type == kItemEllipse) return false;
  int sx = 0;
  int sy = 0;
  int ex = 0;
  int ey = 0;
  m_owner->GetStart(sx, sy);
  m_owner->GetEnd(ex, ey);
  const bool forward = x1 == sx && y1 == sy && x2 == ex && y2 == ey;
  const bool backward = x1 == ex && y1 == ey && x2 == sx && y2 == sy;
  return forward || backward;
}

void CUsedSegmentList::ClearCode(int code) {
  // While a whole code is set, only that code is compared and the records are left alone.
  if (m_wholeCode != 0) {
    if (m_wholeCode == code) {
      m_wholeCode = 0;
      NoteLastingChange(m_owner);
    }
    return;
  }
  for (CUsedSegment& record : m_records) {
    if (record.m_code == code) {
      record.m_code = 0;
      // Only lasting codes are noted. The voided records are removed by Compact below.
      if (code < kUsedCodeTraceFirst) NoteLastingChange(m_owner);
    }
  }
  Compact();
}

void CUsedSegmentList::ClearFrom(int code) {
  if (m_wholeCode != 0) {
    // A lasting whole code is kept whatever code is given, and a whole code of the trace is
    // dropped even when it is below code.
    if (m_wholeCode >= kUsedCodeTraceFirst) m_wholeCode = 0;
    return;
  }
  // Clamped so lasting marks survive: ClearFrom(40) clears only 100 and up, while ClearFrom(120)
  // keeps 100 to 119.
  const int first = std::max(code, kUsedCodeTraceFirst);
  for (CUsedSegment& record : m_records) {
    if (record.m_code >= first) record.m_code = 0;
  }
  Compact();
}

void CUsedSegmentList::Renumber(int from, int to) {
  if (m_wholeCode != 0) {
    // Renumber(105, 7) turns 105 or 110 into 7, removes 100 to 104, and keeps 1 to 50; a lasting
    // code at or above from is renumbered too.
    if (m_wholeCode >= from) {
      m_wholeCode = to;
      NoteLastingChange(m_owner);
    } else if (m_wholeCode >= kUsedCodeTraceFirst) {
      m_wholeCode = 0;
    }
    return;
  }
  bool renumbered = false;
  for (CUsedSegment& record : m_records) {
    if (record.m_code >= from) {
      record.m_code = to;
      renumbered = true;
    } else if (record.m_code >= kUsedCodeTraceFirst) {
      record.m_code = 0;
    }
  }
  // One note covers the whole list, however many records changed.
  if (renumbered) NoteLastingChange(m_owner);
  for (const CUsedSegment& record : m_records) {
    // The first live record that now spans the owner's start and end turns the list into a whole
    // code. Unlike Mark, this does not require the code to be lasting.
    if (record.m_code != 0 && CoversWholeItem(record.m_x1, record.m_y1, record.m_x2, record.m_y2)) {
      MarkWhole(record.m_code);
      return;
    }
  }
  Compact();
}

int CUsedSegmentList::GetCodeAt(int x, int y) const {
  // A whole code answers for every point, without looking at the position.
  if (m_wholeCode != 0) return m_wholeCode;
  int best = 0;
  for (const CUsedSegment& r : m_records) {
    if (r.m_code == 0) continue;
    // Straight pieces compare strictly between the ends, y for a vertical piece and x otherwise.
    // For (0,0)-(10,5), x=4 is inside and x=10 is not; y is ignored.
    const bool inside = r.m_way != kUsedWayNone ? RoundHolds(r, x, y)
                        : r.m_x1 == r.m_x2      ? (r.m_y1 < y && y < r.m_y2)
                                                : (r.m_x1 < x && x < r.m_x2);
    // The smallest non-zero code wins, so a lasting mark outranks any mark of the trace.
    if (inside) best = SmallerCode(best, r.m_code);
  }
  return best;
}

int CUsedSegmentList::GetCodeOver(int x1, int y1, int x2, int y2, int way) const {
  if (m_wholeCode != 0) return m_wholeCode;
  // The walk order is kept for the round test, because OrderEnds below swaps the ends for the
  // straight one.
  const int qx1 = x1;
  const int qy1 = y1;
  const int qx2 = x2;
  const int qy2 = y2;
  OrderEnds(x1, y1, x2, y2);
  const bool round = KeepsWay(way);
  int best = 0;
  for (const CUsedSegment& r : m_records) {
    if (r.m_code == 0) continue;
    bool overlaps = false;
    // The round test needs both the piece and the query to keep a way; otherwise even a round
    // owner is compared straight.
    if (r.m_way != kUsedWayNone && round) {
      overlaps = RoundOverlaps(r, qx1, qy1, qx2, qy2, way);
    } else {
      // Measured along x (along y on a shared x) between the piece's ends.
      int rx1 = r.m_x1, ry1 = r.m_y1, rx2 = r.m_x2, ry2 = r.m_y2;
      OrderEnds(rx1, ry1, rx2, ry2);
      // The axis follows the query's ends, and the intervals are open, so a query (0,0)-(10,0) and
      // a piece (10,0)-(20,0) that only touch do not overlap.
      overlaps = x1 == x2 ? (ry1 < y2 && y1 < ry2) : (rx1 < x2 && x1 < rx2);
    }
    if (overlaps) best = SmallerCode(best, r.m_code);
  }
  return best;
}

int CUsedSegmentList::GetState() const {
  if (m_wholeCode != 0) return m_wholeCode;
  for (const CUsedSegment& r : m_records) {
    // Any live record without a whole code answers kUsedStatePiecesOnly, whatever its code.
    if (r.m_code != 0) return kUsedStatePiecesOnly;
  }
  return 0;
}

bool CUsedSegmentList::HasLastingMark() const {
  // A whole code decides alone, and the records are not consulted.
  if (m_wholeCode != 0) return m_wholeCode < kUsedCodeTraceFirst;
  for (const CUsedSegment& r : m_records) {
    if (r.m_code != 0 && r.m_code < kUsedCodeTraceFirst) return true;
  }
  return false;
}

void CUsedSegmentList::SkipPieces(int& x, int& y) const {
  if (m_wholeCode != 0) return;
  // A sound chain needs at most one pass per record; pieces of a curve that mix vertical and
  // other chords could send the point round in a circle, so the passes are bounded.
  const std::size_t passLimit = m_records.size() + 1;
  // Chain 0-10, 10-20, 20-30 with x=25: pass 1 moves to 20, pass 2 to 10, pass 3 to 0, and pass 4
  // moves nothing, so four passes, the size plus one, suffice.
  for (std::size_t pass = 0; pass < passLimit; ++pass) {
    bool moved = false;
    for (const CUsedSegment& r : m_records) {
      if (r.m_code == 0) continue;
      int lx = r.m_x1, ly = r.m_y1, hx = r.m_x2, hy = r.m_y2;
      OrderEnds(lx, ly, hx, hy);
      // A piece that keeps its way holds the point inside it or at its other end.
      const bool on = r.m_way != kUsedWayNone ? (RoundHolds(r, x, y) || (x == hx && y == hy))
                      : lx == hx              ? (ly < y && y <= hy)
                                              : (lx < x && x <= hx);
      if (on) {
        // A round piece also sends the point to its end with the smaller x (smaller y on equal x),
        // which is not necessarily where its walk began.
        x = lx;
        y = ly;
        moved = true;
      }
    }
    if (!moved) return;
  }
}

void CUsedSegmentList::Compact() {
  // std::erase_if keeps the order of the surviving records.
  std::erase_if(m_records, [](const CUsedSegment& r) { return r.m_code == 0; });
}

// ---- CPathNode ----

void CPathNode::SetSide(int side) {
  if (side != 0 && side != 1) {
    SetGlitchValue(side);
    ReportGlitch(kGlitchBadSide, 1);
    side = 0;
  }
  m_side = static_cast<std::int16_t>(side);
}

void CPathNode::Swap(CPathNode& other) {
  // m_usedFlag is left out, so each array slot keeps its own flag while the content moves.
  std::swap(m_item, other.m_item);
  std::swap(m_direction, other.m_direction);
  std::swap(m_x, other.m_x);
  std::swap(m_y, other.m_y);
  std::swap(m_travel, other.m_travel);
  std::swap(m_tangent, other.m_tangent);
  std::swap(m_side, other.m_side);
  std::swap(m_parent, other.m_parent);
  std::swap(m_firstAlternative, other.m_firstAlternative);
  std::swap(m_alternativeCount, other.m_alternativeCount);
  std::swap(m_currentAlternative, other.m_currentAlternative);
}

int CPathNode::NextAlternative() {
  // With first 20, count 3 and current 0, the calls return 21, then 22, then -1, leaving current
  // at 2; the alternative at the current index is never returned again.
  const int next = m_currentAlternative + 1;
  if (next >= m_alternativeCount) return -1;
  m_currentAlternative = next;
  return m_firstAlternative + next;
}

int ReservePathNodes() {
  // While a free slot remains, nothing grows.
  if (g_pathNodeCount < g_pathNodeCapacity) return 1;
  LogAction(kLogReservePathNodes, 0, kLogProgress);
  // The doubling is done in 64 bits and clamped to kIntRangeMax. At that ceiling the capacity
  // cannot grow, which is reported as a memory failure: 0 becomes 1000, then 2000, and so on.
  const std::int64_t wanted = g_pathNodeCapacity == 0
                                  ? kFirstNodeCapacity
                                  : 2 * static_cast<std::int64_t>(g_pathNodeCapacity);
  const int capacity = static_cast<int>(std::min<std::int64_t>(wanted, kIntRangeMax));
  bool made = false;
  if (capacity > g_pathNodeCapacity) {
    try {
      // A full new array is built and only the nodes in use are copied. On bad_alloc the old array
      // and capacity stay, and the swap hands the old storage to nodes for release.
      LargeVector<CPathNode> nodes(static_cast<std::size_t>(capacity));
      std::copy(g_pathNodes.begin(), g_pathNodes.begin() + g_pathNodeCount, nodes.begin());
      g_pathNodes.swap(nodes);
      made = true;
    } catch (const std::bad_alloc&) {
    }
  }
  if (!made) {
    LogAction(kLogReservePathNodes, 1, kLogMemory);
    LogNumber(capacity);
    return 0;
  }
  g_pathNodeCapacity = capacity;
  LogAction(kLogReservePathNodes, 0, kLogOk);
  return 1;
}

void FreePathNodes() {
  // Swapping with an empty array releases the storage itself, which clearing would keep.
  LargeVector<CPathNode>().swap(g_pathNodes);
  g_pathNodeCount = 0;
  g_pathNodeCapacity = 0;
}

const std::vector<const CDrawItem*>& GetLastingMarkChanges() { return g_lastingChanges; }
bool LastingMarkChangesOverflowed() { return g_lastingChangesOverflowed; }
void ClearLastingMarkChanges() {
  // Swapped with an empty vector so the memory is released, not only emptied.
  std::vector<const CDrawItem*>().swap(g_lastingChanges);
  g_lastingChangesOverflowed = false;
}

int ReverseDirectionCode(int code) {
  // Codes 0 to 7 pair up by flipping the low bit: 2 gives 3 and 5 gives 4.
  if (code < 0 || code > 7) {
    SetGlitchValue(code);
    ReportGlitch(kGlitchReverseDirection, 1);
    return code;
  }
  return code ^ 1;
}

// ---- The item's marks ----

int CDrawItem::MarkUsed(int x1, int y1, int x2, int y2, int code, int way) {
  // The list is created on the first mark; if that fails, it is logged and 0 is returned as Mark
  // would.
  if (!m_usedSegments) {
    try {
      m_usedSegments = std::make_unique<CUsedSegmentList>(this);
    } catch (const std::bad_alloc&) {
      LogAction(kLogMarkUsed, 1, kLogMinorFailure);
      return 0;
    }
  }
  return m_usedSegments->Mark(x1, y1, x2, y2, code, way);
}

void CDrawItem::MarkAllUsed(int code) {
  if (!m_usedSegments) {
    try {
      m_usedSegments = std::make_unique<CUsedSegmentList>(this);
    } catch (const std::bad_alloc&) {
      LogAction(kLogMarkAllUsed, 1, kLogMinorFailure);
      return;
    }
  }
  m_usedSegments->MarkWhole(code);
}

void CDrawItem::ClearUsedCode(int code) {
  // Changing or querying an item never marked logs a minor failure; the queries answer -1, which
  // is distinct from 0 (free).
  if (!m_usedSegments) {
    LogAction(kLogClearUsedCode, 1, kLogMinorFailure);
    return;
  }
  m_usedSegments->ClearCode(code);
}

void CDrawItem::ClearUsedFrom(int code) {
  if (!m_usedSegments) {
    LogAction(kLogClearUsedFrom, 1, kLogMinorFailure);
    return;
  }
  m_usedSegments->ClearFrom(code);
}

void CDrawItem::RenumberUsed(int from, int to) {
  if (!m_usedSegments) {
    LogAction(kLogClearUsedCode, 1, kLogMinorFailure);
    return;
  }
  m_usedSegments->Renumber(from, to);
}

int CDrawItem::GetUsedCodeAt(int x, int y) const {
  if (!m_usedSegments) {
    LogAction(kLogGetUsedCodeAt, 1, kLogMinorFailure);
    return -1;
  }
  return m_usedSegments->GetCodeAt(x, y);
}

int CDrawItem::GetUsedCodeOver(int x1, int y1, int x2, int y2, int way) const {
  if (!m_usedSegments) {
    LogAction(kLogGetUsedCodeOver, 1, kLogMinorFailure);
    return -1;
  }
  return m_usedSegments->GetCodeOver(x1, y1, x2, y2, way);
}

int CDrawItem::GetUsedState() const {
  if (!m_usedSegments) {
    LogAction(kLogGetUsedState, 1, kLogMinorFailure);
    return -1;
  }
  return m_usedSegments->GetState();
}

bool CDrawItem::IsMarkedUsed() const {
  if (!m_usedSegments) {
    LogAction(kLogIsMarkedUsed, 1, kLogMinorFailure);
    return false;
  }
  return m_usedSegments->HasLastingMark();
}

void CDrawItem::SkipUsedPieces(int& x, int& y) const {
  // Without a list the point is left unchanged and nothing is logged, unlike the other forwarders.
  if (m_usedSegments) m_usedSegments->SkipPieces(x, y);
}

// ---- Junctions ----

namespace {

// The answer for B's direction c and A's leaving direction e, both up or down: by whether they
// agree and by the classes of B's tangent P and A's tangent Q.
int TurnBySlopes(const CSlope& p, const CSlope& q, bool same) {
  const int agree = same ? 1 : -1;  // the answer in the "c = e" column; the other is opposite
  if (p.IsVertical()) {
    if (q.IsPositive()) return -agree;
    if (q.IsNegative()) return agree;
    return -1;  // horizontal: right either way
  }
  if (p.IsPositive()) {
    if (q.IsVertical() || q.IsNegative()) return agree;
    return (q > p) ? agree : -agree;
  }
  // P negative or horizontal.
  if (q.IsVertical() || q.IsPositive()) return -agree;
  return (q < p) ? -agree : agree;
}

}  // namespace

int CDrawItem::CompareTurnAt(CDrawItem* other, int x, int y, int direction) {
  const int end = GetEndAt(x, y, 2);
  // With no end of this item at the point, or no other item, there is no answer and 0 is returned.
  if (end < 0 || other == nullptr) return 0;
  CSlope p;
  other->GetTangentAt(p, x, y);
  // A direction that is not linear is replaced by the other item's direction at the point.
  if (!IsLinearDirection(direction)) direction = other->GetDirectionAt(x, y, direction);
  CSlope q;
  GetTangentAt(q, x, y);
  // Two vertical tangents answer 1 before any direction is consulted.
  if (q.IsVertical() && p.IsVertical()) return 1;
  const int leaving = GetEndDirection(end);
  // Left and right are decided by the leaving direction alone; up and down consult the slopes only
  // when the item also leaves up or down. The glitch numbers 1, 2 and 5 tell these cases apart.
  switch (direction) {
    case kDirectionLeft:
      return (leaving == kDirectionDown || leaving == kDirectionLeft) ? 1 : -1;
    case kDirectionRight:
      return (leaving == kDirectionUp || leaving == kDirectionRight) ? 1 : -1;
    case kDirectionUp:
    case kDirectionDown:
      if (leaving == kDirectionLeft) return direction == kDirectionUp ? 1 : -1;
      if (leaving == kDirectionRight) return direction == kDirectionUp ? -1 : 1;
      if (leaving == kDirectionUp || leaving == kDirectionDown) {
        return TurnBySlopes(p, q, leaving == direction);
      }
      SetGlitchValue(leaving);
      ReportGlitch(kGlitchTurn, direction == kDirectionUp ? 1 : 2);
      return 0;
    default:
      SetGlitchValue(direction);
      ReportGlitch(kGlitchTurn, 5);
      return 0;
  }
}
