/*
 * Checks a pool that allocates a fixed number of equally sized blocks up front and hands them out
 * by index, with null for an index past the end.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/util/KyBufferPool.h"

namespace {

TEST(KyBufferPoolTest, MakesCountBlocksOfTheSizeInOrder) {
  constexpr std::size_t kSize = 1 << 20;
  KyBufferPool pool(2, kSize);
  ASSERT_EQ(pool.GetBlockCount(), 2u);
  EXPECT_EQ(pool.GetBlockSize(), kSize);
  unsigned char* first = pool.GetBlock(0);
  unsigned char* second = pool.GetBlock(1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Whole and separate blocks (the sanitizer build catches short ones).
  std::memset(first, 1, kSize);
  std::memset(second, 2, kSize);
  // The second block was filled after the first, so an overlap would have overwritten this last
  // byte with 2.
  EXPECT_EQ(first[kSize - 1], 1);
  EXPECT_EQ(second[0], 2);
  EXPECT_EQ(pool.GetBlock(2), nullptr);
}

}  // namespace
