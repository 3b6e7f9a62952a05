/*
 * Keeps the visited views in one vector with a cursor, which Push cuts and extends and Back and
 * Forward move.
 */
#include "engine/render/ViewHistoryControl.h"

void ViewHistoryControl::Push(const KyFloatBox& box) {
  if (nCursor_ != -1) vecViews_.resize(static_cast<std::size_t>(nCursor_) + 1);
  vecViews_.push_back(box);
  // Erasing the oldest shifts every index down, so the cursor is then taken from the size.
  if (vecViews_.size() > kMaxViews) vecViews_.erase(vecViews_.begin());
  nCursor_ = static_cast<std::int32_t>(vecViews_.size()) - 1;
}

bool ViewHistoryControl::Back(KyFloatBox* out) {
  if (nCursor_ < 1 || !out) return false;
  *out = vecViews_[static_cast<std::size_t>(--nCursor_)];
  return true;
}

bool ViewHistoryControl::Forward(KyFloatBox* out) {
  // The signed cast makes an empty history compare -1 with -1 and return false.
  if (nCursor_ >= static_cast<std::int32_t>(vecViews_.size()) - 1 || !out) return false;
  *out = vecViews_[static_cast<std::size_t>(++nCursor_)];
  return true;
}
