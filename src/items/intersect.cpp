/*
 * Holds the program-wide intersection result arrays and the split list, grows them on demand, and
 * keeps the cache of answers for pairs of items. An intersection routine first makes room with
 * EnsureIntersectionCapacity and then writes its points from index 0 through a CFoundPoints.
 * CIntersectionCacheList::Add snapshots the first count points into an entry with Store, and Find
 * copies a matching entry back into the same arrays with CopyOut. Growing the result arrays
 * discards their contents, while growing the split list keeps its entries in use.
 */
#include "items/intersect.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "support/log.h"
#include "support/numbers.h"

std::vector<std::int32_t> g_intersectX;
std::vector<std::int32_t> g_intersectY;
std::vector<std::int32_t> g_intersectFlags;
int g_intersectCapacity = 0;

int g_splitCount = 0;
int g_splitCapacity = 0;
std::vector<std::int32_t> g_splitX;
std::vector<std::int32_t> g_splitY;
std::vector<double> g_splitParam;
std::vector<std::uint8_t> g_splitKeep;
std::vector<CDrawItem*> g_splitPieces;

// Writes at index m_count of the shared arrays, so the arrays must already hold at least
// m_capacity elements when the object is built.
bool CFoundPoints::Add(int x, int y, int flag) {
  if (IsFull()) return false;
  g_intersectX[m_count] = x;
  g_intersectY[m_count] = y;
  g_intersectFlags[m_count] = flag;
  ++m_count;
  return true;
}

bool CFoundPoints::HasNear(int x, int y, int distance) const {
  for (int i = 0; i < m_count; ++i) {
    // The differences are taken in 64 bits so that two extreme int coordinates cannot overflow;
    // with distance 1, (6, 4) is near (5, 5).
    if (std::llabs(static_cast<std::int64_t>(x) - X(i)) <= distance &&
        std::llabs(static_cast<std::int64_t>(y) - Y(i)) <= distance) {
      return true;
    }
  }
  return false;
}

namespace {

constexpr int kFirstIntersectCapacity = 10;
constexpr int kFirstSplitCapacity = 1000;
constexpr int kFirstCacheCapacity = 1024;
constexpr int kCodeCacheIntersections = 1279;

template <typename T>
void Release(std::vector<T>& v) {
  std::vector<T>().swap(v);
}

// Doubles a capacity, or starts it, and makes it at least wanted; 0 when that cannot be
// held in an int.
int GrownCapacity(int old, int first, std::int64_t wanted) {
  // Worked through: old 0, first 10, wanted 3 gives 10; old 10, wanted 25 gives max(20, 25) = 25.
  std::int64_t grown = old == 0 ? first : 2 * static_cast<std::int64_t>(old);
  grown = std::max(grown, wanted);
  // 0 doubles as the failure value, since a capacity of 0 is never wanted here.
  return grown > kIntRangeMax ? 0 : static_cast<int>(grown);
}

// Copies old into a new array of capacity elements (the rest zero).
template <typename T>
std::vector<T> Regrown(const std::vector<T>& old, int capacity) {
  // Value-initialised, so elements past the copied ones are zero.
  std::vector<T> grown(static_cast<std::size_t>(capacity));
  std::copy(old.begin(), old.begin() + std::min<std::ptrdiff_t>(old.size(), capacity),
            grown.begin());
  return grown;
}

}  // namespace

int EnsureIntersectionCapacity(int n) {
  // An early return keeps the current points; only growing discards them.
  if (g_intersectCapacity >= n) return 1;
  const int capacity = GrownCapacity(g_intersectCapacity, kFirstIntersectCapacity, n);
  // The old results are not kept: every caller writes its points afresh.
  FreeIntersectionArrays();
  // The arrays are already freed, so an impossible capacity leaves them empty with capacity 0.
  if (capacity == 0) return 0;
  try {
    g_intersectX.resize(static_cast<std::size_t>(capacity));
    g_intersectY.resize(static_cast<std::size_t>(capacity));
    g_intersectFlags.resize(static_cast<std::size_t>(capacity));
  } catch (const std::bad_alloc&) {
    // A partly completed resize is undone so that no array is left longer than g_intersectCapacity
    // says.
    FreeIntersectionArrays();
    return 0;
  }
  g_intersectCapacity = capacity;
  return 1;
}

void FreeIntersectionArrays() {
  Release(g_intersectX);
  Release(g_intersectY);
  Release(g_intersectFlags);
  g_intersectCapacity = 0;
}

int ReserveSplitList(int n) {
  // The sum is taken in 64 bits so that count + n cannot overflow an int.
  const std::int64_t wanted = static_cast<std::int64_t>(g_splitCount) + n;
  if (wanted <= g_splitCapacity) return 1;
  const int capacity = GrownCapacity(g_splitCapacity, kFirstSplitCapacity, wanted);
  if (capacity == 0) return 0;
  try {
    // All five copies are built before any swap, so a bad_alloc from any of them leaves every live
    // array untouched.
    auto x = Regrown(g_splitX, capacity);
    auto y = Regrown(g_splitY, capacity);
    auto param = Regrown(g_splitParam, capacity);
    auto keep = Regrown(g_splitKeep, capacity);
    auto pieces = Regrown(g_splitPieces, capacity);
    g_splitX.swap(x);
    g_splitY.swap(y);
    g_splitParam.swap(param);
    g_splitKeep.swap(keep);
    g_splitPieces.swap(pieces);
  } catch (const std::bad_alloc&) {
    return 0;  // the old list stays as it was
  }
  // Set only after every swap has succeeded.
  g_splitCapacity = capacity;
  return 1;
}

void FreeSplitList() {
  Release(g_splitX);
  Release(g_splitY);
  Release(g_splitParam);
  Release(g_splitKeep);
  Release(g_splitPieces);
  g_splitCapacity = 0;
  // The count goes too, since no entries remain.
  g_splitCount = 0;
}

void ResetIntersectionState() {
  FreeIntersectionArrays();
  FreeSplitList();
}

int CIntersectionCache::Store(int count, ItemSerial a, ItemSerial b) {
  count = std::max(count, 0);
  // More points than the result arrays hold cannot have come from them.
  if (count > g_intersectCapacity) return 0;
  // Copies go into locals and are swapped in only after all three succeed, which keeps the entry
  // unchanged on failure.
  std::vector<std::int32_t> x;
  std::vector<std::int32_t> y;
  std::vector<std::int32_t> flags;
  try {
    x.assign(g_intersectX.begin(), g_intersectX.begin() + count);
    y.assign(g_intersectY.begin(), g_intersectY.begin() + count);
    flags.assign(g_intersectFlags.begin(), g_intersectFlags.begin() + count);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  m_x.swap(x);
  m_y.swap(y);
  m_flags.swap(flags);
  m_itemA = a;
  m_itemB = b;
  m_count = count;
  return 1;
}

int CIntersectionCache::CopyOut() const {
  const int count = std::max(m_count, 0);
  // A stored count of 0 needs no room, copies nothing and answers 0.
  if (!EnsureIntersectionCapacity(count)) return 0;
  std::copy(m_x.begin(), m_x.begin() + count, g_intersectX.begin());
  std::copy(m_y.begin(), m_y.begin() + count, g_intersectY.begin());
  std::copy(m_flags.begin(), m_flags.begin() + count, g_intersectFlags.begin());
  return count;
}

bool CIntersectionCache::Involves(ItemSerial item) const {
  // A fresh entry holds 0 in both serials, so the check on item keeps it from matching.
  return item != 0 && (item == m_itemA || item == m_itemB);
}

bool CIntersectionCache::Matches(ItemSerial a, ItemSerial b) const {
  // A negative count marks an entry that was never stored.
  if (a == 0 || b == 0 || m_count < 0) return false;
  return (a == m_itemA && b == m_itemB) || (a == m_itemB && b == m_itemA);
}

int CIntersectionCacheList::Find(ItemSerial a, ItemSerial b) const {
  for (const CIntersectionCache& entry : m_entries) {
    // Entries are appended in store order, so the oldest match for the pair wins.
    if (entry.Matches(a, b)) return entry.CopyOut();
  }
  return -1;
}

void CIntersectionCacheList::Add(int count, ItemSerial a, ItemSerial b) {
  if (a == 0 || b == 0) return;
  // Room is reserved here so that the later push_back never has to reallocate.
  if (m_entries.size() == m_entries.capacity()) {
    const int old = static_cast<int>(m_entries.capacity());
    // 0 becomes 1024, then 1024 becomes 2048.
    const int wanted = old == 0 ? kFirstCacheCapacity : 2 * old;
    LogAction(kCodeCacheIntersections, 1, kLogProgress);
    try {
      m_entries.reserve(static_cast<std::size_t>(wanted));
    } catch (const std::exception&) {
      LogAction(kCodeCacheIntersections, 1, kLogMemory);
      LogNumber(wanted);
      LogNumber(old);
      return;
    }
    LogAction(kCodeCacheIntersections, 1, kLogOk);
  }
  CIntersectionCache entry;
  // When the copy fails, the reserved room stays unused and no entry is appended.
  if (!entry.Store(count, a, b)) {
    LogAction(kCodeCacheIntersections, 1, kLogMinorFailure);
    return;
  }
  m_entries.push_back(std::move(entry));  // room was made above
}

void CIntersectionCacheList::Drop(ItemSerial item) {
  // Entries that are not removed keep their order.
  std::erase_if(m_entries, [item](const CIntersectionCache& e) { return e.Involves(item); });
}

void CIntersectionCacheList::Clear() { m_entries.clear(); }
