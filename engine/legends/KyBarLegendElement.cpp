/*
 * Draws a separator bar whose thickness comes from its line symbol and whose length comes from the
 * configured size until a container's Arrange stretches it.
 */
#include "engine/legends/KyBarLegendElement.h"

#include "core/surface/KyDrawingSurface.h"

KyBarLegendElement::KyBarLegendElement(const std::string& name, std::int32_t kind, bool horizontal)
    : KyLegendElement(name, kind),
      pLineSymbol_(std::make_unique<KyLineSymbol>(0x505050, 1, 0, 255)),
      bHorizontal_(horizontal) {
  // The stretch flag follows the bar's long side, so the line width keeps deciding the other one.
  if (horizontal)
    bFullClientWidth_ = true;
  else
    bFullClientHeight_ = true;
}

void KyBarLegendElement::Layout(std::int32_t x, std::int32_t y, std::int32_t* outWidth, std::int32_t* outHeight) {
  const std::int32_t line = GetLineWidth();
  if (bHorizontal_)
    LayoutBox(x, y, configured_.width, line, outWidth, outHeight);
  else
    LayoutBox(x, y, line, configured_.height, outWidth, outHeight);
}

void KyBarLegendElement::Draw(KyDrawingSurface* surface) {
  if (!surface) return;
  pLineSymbol_->Apply(surface);
  const Box& b = box_;
  const Margins& m = margins_;
  if (bHorizontal_) {
    // The middle of the space inside the margins: top 10, height 9 and margins 6 and 2 give 10 +
    // 13 / 2 = 16.
    const std::int32_t ym = b.top + (b.height + m.top - m.bottom) / 2;
    surface->DrawLine(b.left + m.left, ym, b.left + b.width - m.right, ym);
  } else {
    const std::int32_t xm = b.left + (b.width + m.left - m.right) / 2;
    surface->DrawLine(xm, b.top + m.top, xm, b.top + b.height - m.bottom);
  }
}
