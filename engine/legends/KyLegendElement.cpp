#include "engine/legends/KyLegendElement.h"

#include <algorithm>

void KyLegendElement::LayoutBox(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                                std::int32_t* outWidth, std::int32_t* outHeight) {
  // A negative size asked for counts as none, so a box never turns inside out.
  const std::int32_t w = margins_.left + std::max(width, 0) + margins_.right;
  const std::int32_t h = margins_.top + std::max(height, 0) + margins_.bottom;
  box_ = Box{y, x, w, h};
  if (outWidth) *outWidth = w;
  if (outHeight) *outHeight = h;
}
