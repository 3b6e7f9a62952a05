#include "engine/labels/KyLabelRectList.h"

#include <algorithm>
#include <limits>

namespace {

std::int32_t Clamp32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

bool KyLabelRectList::TryAdd(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  const std::int64_t halfW = std::max(width, 0) / 2, halfH = std::max(height, 0) / 2;
  const KyLabelRect r{Clamp32(std::int64_t{x} - halfW), Clamp32(std::int64_t{y} - halfH),
                      Clamp32(std::int64_t{x} + halfW), Clamp32(std::int64_t{y} + halfH)};
  if (cells_.empty()) cells_.resize(static_cast<std::size_t>(kGridCells) * kGridCells);

  // The cells the rectangle covers; a rectangle wider than the wrapped grid
  // covers every column (or row) once.
  const std::int64_t cx0 = r.left >> kCellShift, cx1 = r.right >> kCellShift;
  const std::int64_t cy0 = r.top >> kCellShift, cy1 = r.bottom >> kCellShift;
  const std::int64_t spanX = std::min<std::int64_t>(cx1 - cx0, kGridCells - 1);
  const std::int64_t spanY = std::min<std::int64_t>(cy1 - cy0, kGridCells - 1);

  if (++nStamp_ == 0) {  // the stamps wrapped: forget them all
    std::fill(seen_.begin(), seen_.end(), 0);
    nStamp_ = 1;
  }
  for (std::int64_t dy = 0; dy <= spanY; ++dy)
    for (std::int64_t dx = 0; dx <= spanX; ++dx)
      for (std::uint32_t i : cells_[CellOf(static_cast<std::int32_t>(cx0 + dx), static_cast<std::int32_t>(cy0 + dy))]) {
        if (seen_[i] == nStamp_) continue;
        seen_[i] = nStamp_;
        if (Meets(rects_[i], r)) return false;
      }

  const auto index = static_cast<std::uint32_t>(rects_.size());
  rects_.push_back(r);
  seen_.push_back(nStamp_);
  for (std::int64_t dy = 0; dy <= spanY; ++dy)
    for (std::int64_t dx = 0; dx <= spanX; ++dx)
      cells_[CellOf(static_cast<std::int32_t>(cx0 + dx), static_cast<std::int32_t>(cy0 + dy))].push_back(index);
  return true;
}

bool KyLabelRectList::IsTaken(std::int32_t x, std::int32_t y) const {
  if (cells_.empty()) return false;
  for (std::uint32_t i : cells_[CellOf(x >> kCellShift, y >> kCellShift)]) {
    const KyLabelRect& r = rects_[i];
    if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) return true;
  }
  return false;
}

void KyLabelRectList::Clear() {
  rects_.clear();
  seen_.clear();
  for (auto& cell : cells_) cell.clear();
}
