// The screen rectangles taken by labels during one label pass, in the order
// they were reserved. Shared by every label definition of a map, so labels
// of all layers keep out of each other's way; the label manager empties it
// at the start of each pass. Rendering thread only.
#pragma once

#include <cstdint>
#include <vector>

struct KyLabelRect {
  std::int32_t left, top, right, bottom;  // pixels, inclusive
};

class KyLabelRectList {
 public:
  // Reserves the rectangle of width x height centred on (x, y) (integer
  // halves) unless it meets a reserved one; rectangles that share only an
  // edge or a corner meet. True when reserved. A negative size counts as 0.
  bool TryAdd(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
  // Whether a reserved rectangle holds the pixel (x, y). A label centred
  // there cannot be reserved whatever its size, so callers may ask this
  // before measuring the text.
  bool IsTaken(std::int32_t x, std::int32_t y) const;
  // Whether TryAdd would refuse that rectangle (nothing is reserved). A
  // rectangle about the same centre inside it is refused whenever it is.
  bool IsTaken(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) const;
  void Clear();
  std::size_t GetCount() const { return rects_.size(); }

 private:
  // A coarse grid over the rectangles, so that a pass of many thousand
  // candidates does not compare each with every reserved one. Cells hold
  // positions in rects_; a rectangle is filed in every cell it covers.
  static constexpr std::int32_t kCellShift = 6;  // 64-pixel cells
  static constexpr std::int32_t kGridCells = 64;  // per side, wrapped
  static std::size_t CellOf(std::int32_t cx, std::int32_t cy) {
    return static_cast<std::size_t>((cy & (kGridCells - 1)) * kGridCells + (cx & (kGridCells - 1)));
  }
  // A rectangle and the cells it covers.
  struct Span {
    KyLabelRect r;
    std::int64_t cx0, cy0, spanX, spanY;
  };
  static Span SpanOf(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
  // Whether a reserved rectangle meets s.r.
  bool MeetsAny(const Span& s) const;
  static bool Meets(const KyLabelRect& a, const KyLabelRect& b) {
    return !(a.right < b.left || a.left > b.right || a.bottom < b.top || a.top > b.bottom);
  }

  std::vector<KyLabelRect> rects_;                      // in the order reserved
  std::vector<std::vector<std::uint32_t>> cells_;       // kGridCells² buckets, made on first use
  mutable std::vector<std::uint32_t> seen_;             // per rectangle: the query stamp that last tested it
  mutable std::uint32_t nStamp_ = 0;                    // stamp of the running query
};
