/*
 * Draws a point element by stamping its point symbol at each stored point and then, if wanted, its
 * caption above. The caption is converted to wide characters once before the loop. The symbol
 * takes map coordinates with the offsets added, while the caption needs a pixel, which the
 * Placement supplies.
 */
#include "engine/drawers/KyPointElementPainter.h"

#include <vector>

#include "core/graphic/KyPointGraphicElement.h"
#include "core/surface/KyDrawingSurface.h"
#include "core/util/KyAbortFlag.h"
#include "core/util/KyConversion.h"
#include "core/view/KyViewTransform.h"
#include "engine/symbols/KyPointSymbol.h"
#include "engine/symbols/KySymbolSet.h"
#include "engine/symbols/KyTextSymbol.h"

void KyPointElementPainter::Draw(const KyGraphicElement* element, KyDrawingSurface* surface,
                                 const KyViewTransform* view, KyClipper* pointBuffer, const bool* abort,
                                 double offsetX, double offsetY, bool absoluteSize) {
  const auto* points = dynamic_cast<const KyPointGraphicElement*>(element);
  if (!points || !surface || !view || !ApplySymbols(element, surface)) return;
  KyPointSymbol* symbol = element->GetSymbolSet()->GetPointSymbol();
  if (!symbol) return;
  const Placement at(view, offsetX, offsetY, absoluteSize);

  KyTextSymbol* captionStyle = element->GetCaptionSymbol();
  const bool caption = element->GetShowCaption() && !element->GetCaption().empty() && captionStyle;
  std::vector<OLECHAR> text;
  if (caption) {
    // A UTF-16 text never needs more units than the 8-bit text has bytes.
    text.resize(element->GetCaption().size() + 1);
    AnsiToWide(element->GetCaption().c_str(), text.data(), text.size());
  }

  for (const KyPoint2D& p : points->GetPoints()) {
    symbol->Draw(surface, p.x + offsetX, p.y + offsetY, view, pointBuffer, abort);
    // Leaving here, before the caption style is applied, means an abort cannot skip its Restore.
    if (KyIsAborted(abort)) return;
    if (!caption) continue;
    const POINT s = at.MapPixel(p);
    captionStyle->Apply(surface);
    // Screen y grows downwards, so subtracting the size raises the text: size 12 at y 200 puts it
    // at 188.
    surface->DrawHaloText(text.data(), s.x, s.y - symbol->GetSize(), captionStyle->GetFontColor(),
                          captionStyle->GetOutlineColor(), 255, 1);
    captionStyle->Restore(surface);
  }
}
