#include "support/largeblocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace {

// Sizes on both sides of the point where blocks come from the system on their own.
TEST(LargeBlocksTest, VectorsKeepTheirValuesThroughGrowthAtEverySize) {
  for (const std::size_t count :
       {std::size_t(1000), kLargeBlockMinimum / sizeof(int) - 1, kLargeBlockMinimum / sizeof(int),
        3 * kLargeBlockMinimum / sizeof(int) + 17}) {
    SCOPED_TRACE(count);
    LargeVector<int> values;
    for (std::size_t k = 0; k < count; ++k) values.push_back(static_cast<int>(k));
    LargeVector<int> copy = values;
    values.resize(count * 2, -1);
    ASSERT_EQ(values.size(), count * 2);
    for (std::size_t k = 0; k < count; ++k) {
      ASSERT_EQ(values[k], static_cast<int>(k));
      ASSERT_EQ(copy[k], static_cast<int>(k));
    }
    EXPECT_EQ(values[2 * count - 1], -1);
    if (values.capacity() * sizeof(int) >= kLargeBlockMinimum) {
      // Whole large pages, so that the system can back the block with them.
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(values.data()) % (std::uintptr_t(2) << 20), 0U);
    }
  }
}

// A block given back and asked for again holds what it is given, not what it held before:
// blocks of their own and blocks cut from shared chunks.
TEST(LargeBlocksTest, BlocksGivenBackServeLaterAsksAndAreFreshlyInitialised) {
  for (const std::size_t count : {2 * kLargeBlockMinimum / sizeof(std::uint32_t), std::size_t(3000),
                                  kLargeBlockMinimum / 8 + 5}) {
    SCOPED_TRACE(count);
    for (int round = 0; round < 3; ++round) {
      LargeVector<std::uint32_t> values(count);
      EXPECT_EQ(std::accumulate(values.begin(), values.end(), std::uint64_t{0}), 0U);
      std::iota(values.begin(), values.end(), 1U);
      EXPECT_EQ(values.back(), count);
    }
  }
}

// Many middle-sized arrays alive at once, some given back and asked for again in between:
// none overlaps another.
TEST(LargeBlocksTest, MiddleSizedBlocksAliveTogetherNeverOverlap) {
  std::vector<LargeVector<int>> arrays;
  for (int k = 0; k < 300; ++k) {
    const auto n = static_cast<std::size_t>(1024 + (k * 7919) % 200000);
    arrays.emplace_back(n, k);
    if (k % 5 == 4) arrays[static_cast<std::size_t>(k / 2)] = LargeVector<int>(n / 2, k / 2);
  }
  for (std::size_t k = 0; k < arrays.size(); ++k) {
    for (const int v : {arrays[k].front(), arrays[k].back()}) EXPECT_EQ(v, static_cast<int>(k));
    EXPECT_EQ(std::count(arrays[k].begin(), arrays[k].end(), static_cast<int>(k)),
              static_cast<std::ptrdiff_t>(arrays[k].size()));
  }
}

// What is kept for later stays bounded, also when a block of the first chunk lives on.
TEST(LargeBlocksTest, MemoryKeptOnceEverythingIsGivenBackStaysWithinTheLimit) {
  const LargeVector<int> lasting(5000, 1);  // a middle-sized block that stays in use
  for (const std::size_t bytes : {std::size_t(300) << 10, std::size_t(3) << 20}) {
    SCOPED_TRACE(bytes);
    {
      // Well over twice the limit in all.
      const auto count = static_cast<int>((std::size_t(160) << 20) / bytes);
      std::vector<LargeVector<char>> blocks;
      for (int k = 0; k < count; ++k) blocks.emplace_back(bytes, static_cast<char>(k % 100));
      for (int k = 0; k < count; ++k) {
        ASSERT_EQ(blocks[static_cast<std::size_t>(k)][bytes - 1], k % 100);
      }
    }
    EXPECT_LE(GetLargeBlocksKeptBytes(), 2 * kLargeBlocksKeptLimit);
  }
  EXPECT_EQ(lasting.back(), 1);
}

TEST(LargeArenaTest, ArraysStayPutAndApartAcrossBlocksAndResets) {
  LargeArena arena;
  for (int round = 0; round < 2; ++round) {
    std::vector<std::pair<int*, std::size_t>> taken;
    // Small and large arrays, more than one block holds.
    for (std::size_t k = 0; k < 60; ++k) {
      const std::size_t n = k % 7 == 0 ? kLargeBlockMinimum / sizeof(int) / 3 : 100 + k;
      int* array = arena.Take<int>(n);
      ASSERT_NE(array, nullptr);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(array) % alignof(std::max_align_t), 0U);
      std::fill_n(array, n, static_cast<int>(k));
      taken.emplace_back(array, n);
    }
    EXPECT_GE(arena.HeldBytes(), 3 * kLargeBlockMinimum);
    for (std::size_t k = 0; k < taken.size(); ++k) {
      const auto [array, n] = taken[k];
      EXPECT_EQ(array[0], static_cast<int>(k));
      EXPECT_EQ(array[n - 1], static_cast<int>(k));
    }
    EXPECT_NE(arena.Take<int>(0), nullptr);
    arena.Reset();
  }
  arena.Release();
  EXPECT_EQ(arena.HeldBytes(), 0U);
}

}  // namespace
