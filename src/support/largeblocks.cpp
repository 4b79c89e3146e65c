#include "support/largeblocks.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

constexpr std::size_t kLargePage = std::size_t(2) << 20;

std::size_t RoundedToPages(std::size_t bytes) {
  return (bytes + kLargePage - 1) / kLargePage * kLargePage;
}

}  // namespace

#if defined(__linux__)
namespace {

struct Held {
  char* bytes;
  std::size_t size;
};

// Blocks given back are kept for the next search, up to kSpareLimit bytes: a block fresh from
// the system costs a fault for every page touched, a kept one none. Called from one thread
// at a time in practice; the lock only makes that safe.
constexpr std::size_t kSpareLimit = kLargeBlocksKeptLimit;
// Blocks of middle size (kPooledMinimum up to a large block) are cut from chunks of large
// pages, rounded up to one of a few sizes; one given back waits in a list of its size for the
// next ask of that size.
constexpr std::size_t kPooledMinimum = std::size_t(4) << 10;
// Four sizes to each doubling (4, 5, 6 and 7 KiB times a power of two): a block wastes at
// most a fifth of itself, and the large pages under it are touched, waste and all.
constexpr int kPooledClasses = 4 * 8 + 1;  // 4 KiB to 1 MiB
constexpr std::size_t kChunk = std::size_t(4) << 20;

struct FreeBlock {
  FreeBlock* next;
};

struct Chunk {
  char* bytes;       // aligned to kChunk
  std::size_t live;  // bytes of the blocks in use
};

struct Pool {
  std::mutex lock;
  std::vector<Held> live;
  std::vector<Held> spare;
  std::size_t spareBytes = 0;
  std::vector<Chunk> chunks;  // the last is cut further
  std::size_t chunkUsed = 0;  // of the last chunk
  std::array<FreeBlock*, kPooledClasses> freeBlocks{};
};

// Never destroyed: arrays of other files' static objects give their blocks back at exit.
Pool& ThePool() {
  static Pool* const pool = new Pool;
  return *pool;
}

bool IsLarge(std::size_t bytes) {
  return bytes >= kLargeBlockMinimum && bytes <= static_cast<std::size_t>(-1) / 4;
}

// size bytes aligned to `align` (a multiple of the large page).
char* MapBlock(std::size_t size, std::size_t align = kLargePage) {
  // More than needed, so that an aligned part lies within.
  void* mapped =
      mmap(nullptr, size + align, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  auto* const start = static_cast<char*>(mapped);
  const auto address = reinterpret_cast<std::uintptr_t>(start);
  const std::size_t head = (align - address % align) % align;
  if (head > 0) munmap(start, head);
  munmap(start + head + size, align - head);
  char* const block = start + head;
  // Only advice: where the system gives no large pages, the block is served in small ones.
  madvise(block, size, MADV_HUGEPAGE);
  return block;
}

std::size_t SizeOfClass(int k) {
  return (kPooledMinimum + (kPooledMinimum / 4) * static_cast<std::size_t>(k % 4)) << (k / 4);
}

int ClassOf(std::size_t bytes) {
  int k = 0;
  while (SizeOfClass(k) < bytes) ++k;
  return k;
}

Chunk& ChunkOf(Pool& pool, const void* block) {
  const auto base = reinterpret_cast<std::uintptr_t>(block) / kChunk * kChunk;
  for (Chunk& chunk : pool.chunks) {
    if (reinterpret_cast<std::uintptr_t>(chunk.bytes) == base) return chunk;
  }
  return pool.chunks.back();  // never: every pooled block lies in a chunk
}

void* TakePooled(Pool& pool, std::size_t bytes) {
  const int k = ClassOf(bytes);
  const std::size_t size = SizeOfClass(k);
  FreeBlock*& first = pool.freeBlocks[static_cast<std::size_t>(k)];
  if (first != nullptr) {
    FreeBlock* const block = first;
    first = block->next;
    ChunkOf(pool, block).live += size;
    return block;
  }
  if (pool.chunks.empty() || kChunk - pool.chunkUsed < size) {
    pool.chunks.reserve(pool.chunks.size() + 1);
    char* const chunk = MapBlock(kChunk, kChunk);
    if (chunk == nullptr) throw std::bad_alloc();
    pool.chunks.push_back({chunk, 0});
    pool.chunkUsed = 0;
  }
  char* const block = pool.chunks.back().bytes + pool.chunkUsed;
  pool.chunkUsed += size;
  pool.chunks.back().live += size;
  return block;
}

void GiveBackPooled(Pool& pool, void* block, std::size_t bytes) {
  const int k = ClassOf(bytes);
  FreeBlock*& first = pool.freeBlocks[static_cast<std::size_t>(k)];
  first = new (block) FreeBlock{first};
  Chunk& chunk = ChunkOf(pool, block);
  chunk.live -= SizeOfClass(k);
  // A chunk with nothing in use goes back to the system once the chunks are more than is kept
  // (the one being cut up stays): its blocks leave the lists first.
  if (chunk.live != 0 || &chunk == &pool.chunks.back() ||
      pool.chunks.size() * kChunk <= kSpareLimit) {
    return;
  }
  const char* const low = chunk.bytes;
  const char* const high = low + kChunk;
  for (FreeBlock*& list : pool.freeBlocks) {
    FreeBlock** link = &list;
    while (*link != nullptr) {
      const auto* at = reinterpret_cast<const char*>(*link);
      if (at >= low && at < high) {
        *link = (*link)->next;
      } else {
        link = &(*link)->next;
      }
    }
  }
  munmap(chunk.bytes, kChunk);
  pool.chunks.erase(pool.chunks.begin() + (&chunk - pool.chunks.data()));
}

}  // namespace
#endif

void* AllocateLargeBlock(std::size_t bytes) {
#if defined(__linux__)
  if (bytes >= kPooledMinimum && bytes < kLargeBlockMinimum) {
    Pool& pool = ThePool();
    const std::lock_guard<std::mutex> hold(pool.lock);
    return TakePooled(pool, bytes);
  }
  if (IsLarge(bytes)) {
    const std::size_t size = RoundedToPages(bytes);
    Pool& pool = ThePool();
    const std::lock_guard<std::mutex> hold(pool.lock);
    pool.live.reserve(pool.live.size() + 1);
    // The smallest kept block that holds it, unless it is more than twice the size.
    auto best = pool.spare.end();
    for (auto it = pool.spare.begin(); it != pool.spare.end(); ++it) {
      if (it->size >= size && it->size <= 2 * size &&
          (best == pool.spare.end() || it->size < best->size))
        best = it;
    }
    Held block{nullptr, size};
    if (best != pool.spare.end()) {
      block = *best;
      pool.spareBytes -= best->size;
      pool.spare.erase(best);
    } else {
      block.bytes = MapBlock(size);
      if (block.bytes == nullptr) {
        // Memory kept for later may be what is missing now.
        for (const Held& spare : pool.spare) munmap(spare.bytes, spare.size);
        pool.spare.clear();
        pool.spareBytes = 0;
        block.bytes = MapBlock(size);
        if (block.bytes == nullptr) throw std::bad_alloc();
      }
    }
    pool.live.push_back(block);
    return block.bytes;
  }
#endif
  return ::operator new(bytes);
}

void FreeLargeBlock(void* block, std::size_t bytes) noexcept {
  if (block == nullptr) return;
#if defined(__linux__)
  if (bytes >= kPooledMinimum && bytes < kLargeBlockMinimum) {
    Pool& pool = ThePool();
    const std::lock_guard<std::mutex> hold(pool.lock);
    GiveBackPooled(pool, block, bytes);
    return;
  }
  if (IsLarge(bytes)) {
    Pool& pool = ThePool();
    const std::lock_guard<std::mutex> hold(pool.lock);
    const auto live = std::find_if(pool.live.begin(), pool.live.end(),
                                   [block](const Held& h) { return h.bytes == block; });
    if (live == pool.live.end()) return;  // never handed out here
    const Held held = *live;
    pool.live.erase(live);
    // The largest blocks are kept: they are the dearest to make again.
    while (pool.spareBytes + held.size > kSpareLimit && !pool.spare.empty()) {
      const auto smallest =
          std::min_element(pool.spare.begin(), pool.spare.end(),
                           [](const Held& a, const Held& b) { return a.size < b.size; });
      if (smallest->size >= held.size) break;
      munmap(smallest->bytes, smallest->size);
      pool.spareBytes -= smallest->size;
      pool.spare.erase(smallest);
    }
    if (pool.spareBytes + held.size <= kSpareLimit) {
      try {
        pool.spare.push_back(held);
        pool.spareBytes += held.size;
        return;
      } catch (const std::bad_alloc&) {
      }
    }
    munmap(held.bytes, held.size);
    return;
  }
#endif
  ::operator delete(block);
}

std::size_t GetLargeBlocksKeptBytes() {
#if defined(__linux__)
  Pool& pool = ThePool();
  const std::lock_guard<std::mutex> hold(pool.lock);
  std::size_t kept = pool.spareBytes;
  for (const Chunk& chunk : pool.chunks) {
    if (chunk.live == 0) kept += kChunk;
  }
  return kept;
#else
  return 0;
#endif
}

LargeArena::LargeArena(LargeArena&& other) noexcept
    : m_blocks(std::exchange(other.m_blocks, {})), m_used(std::exchange(other.m_used, 0)) {}

LargeArena& LargeArena::operator=(LargeArena&& other) noexcept {
  if (this != &other) {
    Release();
    m_blocks = std::exchange(other.m_blocks, {});
    m_used = std::exchange(other.m_used, 0);
  }
  return *this;
}

LargeArena::~LargeArena() { Release(); }

void* LargeArena::TakeBytes(std::size_t bytes) {
  constexpr std::size_t kAlign = alignof(std::max_align_t);
  bytes = (bytes + kAlign - 1) / kAlign * kAlign;
  if (!m_blocks.empty() && m_blocks.back().size - m_used >= bytes) {
    void* at = m_blocks.back().bytes + m_used;
    m_used += bytes;
    return at;
  }
  // Each new block at least doubles what is held, so that the blocks stay few.
  const std::size_t size = std::max({bytes, kLargeBlockMinimum, HeldBytes()});
  m_blocks.reserve(m_blocks.size() + 1);
  auto* block = static_cast<char*>(AllocateLargeBlock(size));
  m_blocks.push_back({block, size});
  m_used = bytes;
  return block;
}

void LargeArena::Reset() noexcept {
  // The last block is the largest.
  if (m_blocks.size() > 1) {
    for (std::size_t b = 0; b + 1 < m_blocks.size(); ++b) {
      FreeLargeBlock(m_blocks[b].bytes, m_blocks[b].size);
    }
    m_blocks.erase(m_blocks.begin(), m_blocks.end() - 1);
  }
  m_used = 0;
}

void LargeArena::Release() noexcept {
  for (const Block& block : m_blocks) FreeLargeBlock(block.bytes, block.size);
  m_blocks.clear();
  m_used = 0;
}

std::size_t LargeArena::HeldBytes() const noexcept {
  std::size_t held = 0;
  for (const Block& block : m_blocks) held += block.size;
  return held;
}
