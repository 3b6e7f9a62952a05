// The last 20 views, oldest first, for stepping back and forward. The
// control pushes after each navigation; stepping moves the cursor without
// pushing. Window thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/types/KyFloatBox.h"

class ViewHistoryControl {
 public:
  static constexpr std::size_t kMaxViews = 20;

  ViewHistoryControl() = default;

  // Drops the views after the current one, appends box and keeps the newest
  // kMaxViews; box becomes the current view.
  void Push(const KyFloatBox& box);
  // The view before the current one; false (out untouched) at the oldest.
  bool Back(KyFloatBox* out);
  // The view after the current one; false (out untouched) at the newest.
  bool Forward(KyFloatBox* out);

 private:
  std::vector<KyFloatBox> vecViews_;  // oldest first, at most kMaxViews
  std::int32_t nCursor_ = -1;         // index of the current view; -1 while empty
};
