// The crossings of each item the walks expand with its neighbours, kept for the rest of the
// search (CCrossingCache, declared in document/fillsearch.h).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "document/fill/fill_detail.h"
#include "document/fillsearch.h"
#include "support/largeblocks.h"

using fill_detail::kKeptScratchBytes;

namespace {

// What the cache holds at most: hits (17 bytes each), and neighbours (12 bytes each): about
// 120 MB in all. The slowest click of a 30,000-item drawing of long lines keeps about 1.4
// million hits of 2 million neighbours.
constexpr std::size_t kMaxCachedHits = std::size_t{4} << 20;
constexpr std::size_t kMaxCachedSlots = std::size_t{4} << 20;

}  // namespace

CCrossingCache::Entry* CCrossingCache::For(int index, int itemCount, CSearchIndex& searchIndex,
                                           const CDrawItem& item) {
  if (index < 0 || index >= itemCount) return nullptr;
  if (m_entryOf.size() != static_cast<std::size_t>(itemCount))
    m_entryOf.assign(static_cast<std::size_t>(itemCount), 0);
  int& slot = m_entryOf[static_cast<std::size_t>(index)];
  if (slot > 0) return m_entries[static_cast<std::size_t>(slot) - 1].get();
  if (m_slots >= kMaxCachedSlots) return nullptr;
  auto entry = std::make_unique<Entry>();
  searchIndex.Neighbours(item, m_neighbours);
  entry->neighbourCount = static_cast<int>(m_neighbours.size());
  const auto others = static_cast<std::size_t>(
      std::remove(m_neighbours.begin(), m_neighbours.end(), index) - m_neighbours.begin());
  int* const items = m_arena.Take<int>(others);
  Pair* const pairs = m_arena.Take<Pair>(others);
  std::copy_n(m_neighbours.begin(), others, items);
  std::uninitialized_default_construct_n(pairs, others);
  entry->items = {items, others};
  entry->pairs = {pairs, others};
  m_slots += others;
  m_entries.push_back(std::move(entry));
  slot = static_cast<int>(m_entries.size());
  return m_entries.back().get();
}

void CCrossingCache::Entry::DropMisses() {
  const bool withAngles = !angleAt.empty();
  std::size_t kept = 0;
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (pairs[k].known == Known::kKept && pairs[k].count == 0) continue;
    items[kept] = items[k];
    pairs[kept] = pairs[k];
    if (withAngles) angleAt[kept] = angleAt[k];
    ++kept;
  }
  items = items.first(kept);
  pairs = pairs.first(kept);
  if (withAngles) angleAt.resize(kept);
  stale = false;
}

double* CCrossingCache::Entry::AnglesOf(std::size_t k, std::size_t count) {
  try {
    if (angleAt.empty()) angleAt.assign(pairs.size(), 0);
    if (angleAt[k] == 0) {
      angleAt[k] = static_cast<std::uint32_t>(angles.size() + 1);
      angles.insert(angles.end(), count, std::numeric_limits<double>::quiet_NaN());
    }
    return angles.data() + (angleAt[k] - 1);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

bool CCrossingCache::Keep(Pair& pair, const int* xs, const int* ys, const int* flags, int n) {
  const auto count = static_cast<std::size_t>(std::max(n, 0));
  if (m_hits.size() + count > kMaxCachedHits || count > UINT16_MAX) return false;
  // The three arrays run in step: room for all of them first, so that running out of memory
  // keeps nothing rather than part.
  const std::size_t need = m_hits.size() + count;
  const auto makeRoom = [need](auto& array) {
    if (array.capacity() < need) array.reserve(std::max(need, 2 * array.capacity()));
  };
  try {
    makeRoom(m_hits);
    makeRoom(m_inside);
    makeRoom(m_atHits);
  } catch (const std::bad_alloc&) {
    return false;
  }
  pair.first = static_cast<std::uint32_t>(m_hits.size());
  pair.count = static_cast<std::uint16_t>(count);
  pair.known = Known::kKept;
  for (std::size_t k = 0; k < count; ++k) {
    m_hits.push_back({xs[k], ys[k], flags[k]});
    m_inside.push_back(Inside::kNotYet);
    m_atHits.emplace_back();
  }
  return true;
}

void CCrossingCache::Clear() {
  const std::size_t held = m_hits.capacity() * sizeof(Hit) + m_inside.capacity() +
                           m_atHits.capacity() * sizeof(AtHit) +
                           m_entryOf.capacity() * sizeof(int) + m_arena.HeldBytes();
  if (held > kKeptScratchBytes) {
    *this = CCrossingCache();
    return;
  }
  m_entryOf.clear();
  m_entries.clear();
  m_arena.Reset();
  m_hits.clear();
  m_inside.clear();
  m_atHits.clear();
  m_slots = 0;
}
