#pragma once
// Storage for the scratch arrays of a search, taken from the system in large pages where it
// offers them. Touching fresh memory costs the system a fault per page; with small pages the
// faults of a large search's first use of its scratch took a quarter of the search, and a
// large page takes one fault where small pages take 512. So:
// - a block of a megabyte or more is mapped on its own, aligned to large pages;
// - a block of 4 KiB up to a megabyte is cut from shared chunks of large pages, its size
//   rounded up to one of four sizes to a doubling, and waits in a list of its size once given back;
// - smaller blocks come from the ordinary heap.
// Blocks given back are kept for later searches, up to a bound, so that a search after the
// first touches no fresh memory.
#include <cstddef>
#include <new>
#include <vector>

inline constexpr std::size_t kLargeBlockMinimum = std::size_t(1) << 20;

// bytes of storage aligned for any type the ordinary heap serves; throws std::bad_alloc.
void* AllocateLargeBlock(std::size_t bytes);
// Gives back a block of AllocateLargeBlock, with the size asked for there.
void FreeLargeBlock(void* block, std::size_t bytes) noexcept;
// The bytes taken from the system for blocks and kept while no block of them is in use.
std::size_t GetLargeBlocksKeptBytes();
// At most so many bytes of each kind (whole blocks, chunks of middle-sized ones) are kept.
inline constexpr std::size_t kLargeBlocksKeptLimit = std::size_t(64) << 20;

template <typename T>
class LargeBlockAllocator {
 public:
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
  using value_type = T;
  LargeBlockAllocator() noexcept = default;
  template <typename U>
  LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept {}  // NOLINT: as std::allocator
  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(AllocateLargeBlock(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { FreeLargeBlock(p, n * sizeof(T)); }
  template <typename U>
  bool operator==(const LargeBlockAllocator<U>&) const noexcept {
    return true;
  }
};

template <typename T>
using LargeVector = std::vector<T, LargeBlockAllocator<T>>;

// Many arrays of fixed length, each handed out once and given back all together: blocks of
// at least kLargeBlockMinimum are taken as they are needed and cut up in turn.
class LargeArena {
 public:
  LargeArena() = default;
  LargeArena(const LargeArena&) = delete;
  LargeArena& operator=(const LargeArena&) = delete;
  LargeArena(LargeArena&& other) noexcept;
  LargeArena& operator=(LargeArena&& other) noexcept;
  ~LargeArena();
  // Room for n values of T, uninitialised; throws std::bad_alloc.
  template <typename T>
  T* Take(std::size_t n) {
    static_assert(alignof(T) <= alignof(std::max_align_t));
    if (n > static_cast<std::size_t>(-1) / sizeof(T) / 2) throw std::bad_array_new_length();
    return static_cast<T*>(TakeBytes(n * sizeof(T)));
  }
  // Everything handed out is given back; the largest block is kept for the next use.
  void Reset() noexcept;
  // Every block is given back.
  void Release() noexcept;
  std::size_t HeldBytes() const noexcept;

 private:
  struct Block {
    char* bytes;
    std::size_t size;
  };
  void* TakeBytes(std::size_t bytes);
  std::vector<Block> m_blocks;
  std::size_t m_used = 0;  // of the last block
};
