// Scale-range visibility: each limit, just inside and just beyond it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/layers/KyVisibility.h"

namespace {

struct VisibilityCase {
  const char* name;
  bool inner;
  bool useScale;
  double minScale;
  double maxScale;
  double scale;
  bool visible;
};

// The closest double under each limit, so the table would catch a comparison that rounds or allows
// a tolerance.
const double kBelow1000 = std::nextafter(1000.0, 0.0);
const double kBelow5000 = std::nextafter(5000.0, 0.0);
const double kInf = std::numeric_limits<double>::infinity();

// The range is half open: the minimum belongs to it and the maximum does not, so with 1000 and
// 5000 a scale of 1000 is visible and 5000 is not. Equal limits therefore leave no visible scale:
// with 0 and 0, scale 0 already fails the upper limit. Zero does not mean unlimited here; an open
// top needs infinity. With the range off the limits are ignored, and the inner switch when off
// hides the layer whatever the range says.
const VisibilityCase kCases[] = {
    {"range off, any scale", true, false, 1000, 5000, 1.0, true},
    {"range off, huge scale", true, false, 1000, 5000, 1e12, true},
    {"at minimum", true, true, 1000, 5000, 1000.0, true},
    {"just below minimum", true, true, 1000, 5000, kBelow1000, false},
    {"just below maximum", true, true, 1000, 5000, kBelow5000, true},
    {"at maximum", true, true, 1000, 5000, 5000.0, false},
    {"above maximum", true, true, 1000, 5000, 5001.0, false},
    {"both limits 0, scale 0", true, true, 0, 0, 0.0, false},
    {"both limits 0, scale 1000", true, true, 0, 0, 1000.0, false},
    {"minimum above maximum, between", true, true, 5000, 1000, 3000.0, false},
    {"minimum above maximum, at minimum", true, true, 5000, 1000, 5000.0, false},
    {"minimum above maximum, range off", true, false, 5000, 1000, 3000.0, true},
    {"switched off, range off", false, false, 0, 0, 1000.0, false},
    {"switched off, inside range", false, true, 1000, 5000, 2000.0, false},
    {"open top", true, true, 1000, kInf, 1e300, true},
    {"NaN scale is never in range", true, true, 0, kInf, std::nan(""), false},
};

TEST(KyVisibilityTest, NewVisibilityIsOnWithoutRange) {
  KyVisibility v;
  EXPECT_TRUE(v.GetInnerVisible());
  EXPECT_FALSE(v.GetUseMapScale());
  EXPECT_EQ(v.GetMinMapScale(), 0.0);
  EXPECT_EQ(v.GetMaxMapScale(), 0.0);
  // Both limits are 0, which would hide each of these scales if the range were in use; they show
  // because it is off.
  for (double scale : {0.0, 1.0, 1e9}) EXPECT_TRUE(v.IsVisibleAtScale(scale)) << scale;
}

TEST(KyVisibilityTest, ScaleLimits) {
  for (const VisibilityCase& c : kCases) {
    KyVisibility v;
    v.SetInnerVisible(c.inner);
    v.SetUseMapScale(c.useScale);
    v.SetMinMapScale(c.minScale);
    v.SetMaxMapScale(c.maxScale);
    // Stored as given, even when the range is upside down.
    EXPECT_EQ(v.GetMinMapScale(), c.minScale) << c.name;
    EXPECT_EQ(v.GetMaxMapScale(), c.maxScale) << c.name;
    EXPECT_EQ(v.IsVisibleAtScale(c.scale), c.visible) << c.name;
  }
}

}  // namespace
