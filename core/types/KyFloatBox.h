// The extent of a feature, element, layer, query or the map, in map units.
// An empty box is recognised only by its values: xmin = ymin = 1.7014117e38
// and xmax = ymax = -1.7014117e38 (half the largest float, not FLT_MAX).
#pragma once

#include <bit>
#include <cstdint>

struct KyFloatBox {
  float xmin;  // west edge
  float ymin;  // south edge
  float xmax;  // east edge
  float ymax;  // north edge
};
static_assert(sizeof(KyFloatBox) == 16);

inline const float kKyEmptyBoxMin = std::bit_cast<float>(std::uint32_t{0x7EFFFFFFu});  //  1.7014117e38
inline const float kKyEmptyBoxMax = std::bit_cast<float>(std::uint32_t{0xFEFFFFFFu});  // -1.7014117e38

inline void SetEmptyBox(KyFloatBox& box) {
  box.xmin = box.ymin = kKyEmptyBoxMin;
  box.xmax = box.ymax = kKyEmptyBoxMax;
}

inline KyFloatBox MakeEmptyBox() {
  KyFloatBox b;
  SetEmptyBox(b);
  return b;
}

inline bool IsEmptyBox(const KyFloatBox& box) {
  return box.xmin == kKyEmptyBoxMin && box.ymin == kKyEmptyBoxMin && box.xmax == kKyEmptyBoxMax &&
         box.ymax == kKyEmptyBoxMax;
}

// Widens box by other side by side; the empty box widened by b gives b.
inline void WidenBox(KyFloatBox& box, const KyFloatBox& other) {
  if (other.xmin < box.xmin) box.xmin = other.xmin;
  if (other.ymin < box.ymin) box.ymin = other.ymin;
  if (other.xmax > box.xmax) box.xmax = other.xmax;
  if (other.ymax > box.ymax) box.ymax = other.ymax;
}
