// The view history: twenty views kept, stepping back and forward, and a push
// after stepping back dropping the newer views.
#include <gtest/gtest.h>

#include "engine/render/ViewHistoryControl.h"

namespace {

// Drives a ViewHistoryControl through pushes and steps, telling views apart by xmin alone, since
// View(i) is built from i and i + 1. A step that cannot be made must return false and leave the
// caller's box as it was, so the tests read the box again after a refusal.
KyFloatBox View(int i) { return KyFloatBox{float(i), float(i), float(i + 1), float(i + 1)}; }

TEST(ViewHistoryControl, AFreshOrSingleEntryHistoryCannotStep) {
  ViewHistoryControl history;
  KyFloatBox out = View(-1);
  EXPECT_FALSE(history.Back(&out));
  EXPECT_FALSE(history.Forward(&out));
  history.Push(View(0));
  EXPECT_FALSE(history.Back(&out));
  EXPECT_FALSE(history.Forward(&out));
  EXPECT_EQ(out.xmin, -1.0f);  // untouched
}

TEST(ViewHistoryControl, KeepsTheLastTwentyAndStepsBackToTheOldestAndForwardAgain) {
  ViewHistoryControl history;
  for (int i = 0; i < 21; ++i) history.Push(View(i));
  KyFloatBox out;
  // After pushes 0 to 20 the current view is 20, so the first Back gives 19 and the nineteenth
  // gives 1.
  for (int i = 19; i >= 1; --i) {
    ASSERT_TRUE(history.Back(&out));
    EXPECT_EQ(out.xmin, float(i));
  }
  EXPECT_FALSE(history.Back(&out));  // View(0) was dropped by the 21st push
  EXPECT_EQ(out.xmin, 1.0f);
  for (int i = 2; i <= 20; ++i) {
    ASSERT_TRUE(history.Forward(&out));
    EXPECT_EQ(out.xmin, float(i));
  }
  EXPECT_FALSE(history.Forward(&out));
}

TEST(ViewHistoryControl, APushAfterSteppingBackDropsTheNewerViews) {
  ViewHistoryControl history;
  for (int i = 0; i < 5; ++i) history.Push(View(i));
  KyFloatBox out;
  ASSERT_TRUE(history.Back(&out));
  ASSERT_TRUE(history.Back(&out));
  EXPECT_EQ(out.xmin, 2.0f);
  // The history stands on 2 of 0 to 4, so this push leaves 0, 1, 2, 9.
  history.Push(View(9));
  EXPECT_FALSE(history.Forward(&out));
  ASSERT_TRUE(history.Back(&out));
  EXPECT_EQ(out.xmin, 2.0f);
  ASSERT_TRUE(history.Forward(&out));
  EXPECT_EQ(out.xmin, 9.0f);
}

}  // namespace
