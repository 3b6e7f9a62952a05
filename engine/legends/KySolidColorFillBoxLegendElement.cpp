/*
 * Draws the box with its own line and fill symbols, which start as a black line and a white fill.
 */
#include "engine/legends/KySolidColorFillBoxLegendElement.h"

#include "core/surface/KyDrawingSurface.h"

KySolidColorFillBoxLegendElement::KySolidColorFillBoxLegendElement(const std::string& name)
    : KyLegendElement(name, kSolidColorFillBox),
      pLineSymbol_(std::make_unique<KyLineSymbol>(0x000000, 1, 0, 255)),
      pFillSymbol_(std::make_unique<KyFillSymbol>(0xFFFFFF, 255, false)) {}

void KySolidColorFillBoxLegendElement::Draw(KyDrawingSurface* surface) {
  if (!surface) return;
  pLineSymbol_->Apply(surface);
  pFillSymbol_->Apply(surface);
  // Left 10, width 22 and margins of 1 give edges at 11 and 31.
  surface->FillAndFrameRect(box_.left + margins_.left, box_.top + margins_.top, box_.left + box_.width - margins_.right,
                            box_.top + box_.height - margins_.bottom);
}
