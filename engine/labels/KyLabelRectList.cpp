/*
 * Keeps the labels of a pass from overlapping. TryAdd and the sized IsTaken turn a centre and size
 * into a pixel rectangle and a range of grid cells, then test it against the rectangles filed
 * there; TryAdd goes on to file it too. rects_ and seen_ must grow and empty together, since cells
 * hold positions used in both.
 */
#include "engine/labels/KyLabelRectList.h"

#include <algorithm>
#include <limits>

namespace {

std::int32_t Clamp32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

KyLabelRectList::Span KyLabelRectList::SpanOf(std::int32_t x, std::int32_t y, std::int32_t width,
                                              std::int32_t height) {
  // A negative size becomes 0, which still covers the centre pixel. Halving drops the remainder:
  // width 41 at x 100 gives 80 to 120, and so does width 40.
  const std::int64_t halfW = std::max(width, 0) / 2, halfH = std::max(height, 0) / 2;
  Span s;
  s.r = {Clamp32(std::int64_t{x} - halfW), Clamp32(std::int64_t{y} - halfH), Clamp32(std::int64_t{x} + halfW),
         Clamp32(std::int64_t{y} + halfH)};
  // The cells the rectangle covers; a rectangle wider than the wrapped grid
  // covers every column (or row) once.
  s.cx0 = s.r.left >> kCellShift;
  s.cy0 = s.r.top >> kCellShift;
  // At most 64 columns are visited, so no wrapped bucket gets the same index twice. Edges 110 and
  // 150 lie in cells 1 and 2, so spanX is 1.
  s.spanX = std::min<std::int64_t>((s.r.right >> kCellShift) - s.cx0, kGridCells - 1);
  s.spanY = std::min<std::int64_t>((s.r.bottom >> kCellShift) - s.cy0, kGridCells - 1);
  return s;
}

bool KyLabelRectList::MeetsAny(const Span& s) const {
  if (cells_.empty()) return false;
  if (++nStamp_ == 0) {  // the stamps wrapped: forget them all
    std::fill(seen_.begin(), seen_.end(), 0);
    nStamp_ = 1;
  }
  for (std::int64_t dy = 0; dy <= s.spanY; ++dy)
    for (std::int64_t dx = 0; dx <= s.spanX; ++dx)
      for (std::uint32_t i :
           cells_[CellOf(static_cast<std::int32_t>(s.cx0 + dx), static_cast<std::int32_t>(s.cy0 + dy))]) {
        if (seen_[i] == nStamp_) continue;
        seen_[i] = nStamp_;
        // Cells 4096 pixels apart share a bucket, so the edges themselves must still be compared.
        if (Meets(rects_[i], s.r)) return true;
      }
  return false;
}

bool KyLabelRectList::TryAdd(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  const Span s = SpanOf(x, y, width, height);
  if (MeetsAny(s)) return false;
  if (cells_.empty()) cells_.resize(static_cast<std::size_t>(kGridCells) * kGridCells);
  const auto index = static_cast<std::uint32_t>(rects_.size());
  rects_.push_back(s.r);
  // A running stamp is never 0, so a new rectangle counts as not yet tested.
  seen_.push_back(0);
  for (std::int64_t dy = 0; dy <= s.spanY; ++dy)
    for (std::int64_t dx = 0; dx <= s.spanX; ++dx)
      cells_[CellOf(static_cast<std::int32_t>(s.cx0 + dx), static_cast<std::int32_t>(s.cy0 + dy))].push_back(index);
  return true;
}

bool KyLabelRectList::IsTaken(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) const {
  return MeetsAny(SpanOf(x, y, width, height));
}

bool KyLabelRectList::IsTaken(std::int32_t x, std::int32_t y) const {
  if (cells_.empty()) return false;
  // One bucket is enough, because a rectangle is filed in every cell it covers.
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
