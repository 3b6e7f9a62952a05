// The places taken by labels: what counts as a collision, and the grid
// behind the list agreeing with a plain comparison against every rectangle.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/labels/KyLabelRectList.h"

namespace kytest {
namespace {

// Deterministic, uniform in [0, 1).
struct Lcg {
  std::uint64_t s = 0x9E3779B97F4A7C15ull;
  double Next() {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(s >> 11) / 9007199254740992.0;
  }
};

struct SecondCase {
  const char* name;
  std::int32_t x, y, w, h;  // the second rectangle; the first is 20 x 10 at (100, 100)
  bool added;
};

// The first covers x 90..110 and y 95..105.
const SecondCase kSeconds[] = {
    {"same_place", 100, 100, 20, 10, false},
    {"sharing_the_right_edge", 120, 100, 20, 10, false},
    {"one_pixel_right_of_it", 121, 100, 20, 10, true},
    {"sharing_the_bottom_edge", 100, 110, 20, 10, false},
    {"one_pixel_below_it", 100, 111, 20, 10, true},
    {"sharing_a_corner", 120, 110, 20, 10, false},
    {"inside_it", 100, 100, 4, 2, false},
    {"around_it", 100, 100, 400, 400, false},
    {"odd_size_halves_truncate", 121, 100, 3, 10, true},  // left 120: clear of 110
    {"far_away_in_the_same_wrapped_cell", 100 + 4096, 100 + 4096, 20, 10, true},
    {"negative_coordinates", -100, -100, 20, 10, true},
};

class KyLabelRectListSecondTest : public ::testing::TestWithParam<SecondCase> {};

TEST_P(KyLabelRectListSecondTest, SecondRectangle) {
  const SecondCase& c = GetParam();
  KyLabelRectList list;
  ASSERT_TRUE(list.TryAdd(100, 100, 20, 10));
  EXPECT_EQ(list.TryAdd(c.x, c.y, c.w, c.h), c.added);
  EXPECT_EQ(list.GetCount(), c.added ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, KyLabelRectListSecondTest, ::testing::ValuesIn(kSeconds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KyLabelRectList, ClearFreesEveryPlace) {
  KyLabelRectList list;
  ASSERT_TRUE(list.TryAdd(10, 10, 8, 8));
  ASSERT_FALSE(list.TryAdd(10, 10, 8, 8));
  list.Clear();
  EXPECT_EQ(list.GetCount(), 0u);
  EXPECT_TRUE(list.TryAdd(10, 10, 8, 8));
}

// Many random rectangles of label sizes, some huge, some far off screen and
// at the extremes of the pixel range: the list takes exactly those that a
// comparison with every reserved rectangle would take, and says so first.
TEST(KyLabelRectList, AgreesWithComparingEveryRectangle) {
  Lcg rng;
  KyLabelRectList list;
  std::vector<KyLabelRect> plain;
  int taken = 0;
  for (int i = 0; i < 6000; ++i) {
    std::int32_t x = static_cast<std::int32_t>(rng.Next() * 3000) - 1000;
    std::int32_t y = static_cast<std::int32_t>(rng.Next() * 3000) - 1000;
    std::int32_t w = 4 + static_cast<std::int32_t>(rng.Next() * 90);
    std::int32_t h = 4 + static_cast<std::int32_t>(rng.Next() * 20);
    if (i % 500 == 7) w = 5000, h = 9;                       // wider than the wrapped grid
    if (i % 700 == 3) x = 2147483000, y = -2147483000;      // at the edge of the range
    const KyLabelRect r{x - w / 2, y - h / 2, x + w / 2, y + h / 2};
    bool free = true;
    for (const KyLabelRect& p : plain)
      if (!(r.right < p.left || r.left > p.right || r.bottom < p.top || r.top > p.bottom)) free = false;
    ASSERT_EQ(list.IsTaken(x, y, w, h), !free) << "rectangle " << i;
    ASSERT_EQ(list.TryAdd(x, y, w, h), free) << "rectangle " << i;
    if (free) plain.push_back(r), ++taken;
  }
  EXPECT_GT(taken, 200);
  EXPECT_LT(taken, 5000);
}

}  // namespace
}  // namespace kytest
