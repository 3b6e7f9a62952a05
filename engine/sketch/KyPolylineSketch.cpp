/*
 * Gives the shared path editing its line form: shape type 1, at least two vertices per part, hit
 * tests along the line and output without closing.
 */
#include "engine/sketch/KyPolylineSketch.h"

#include "core/data/shape/KyShpShapeRow.h"
#include "core/graphic/KyPolylineGraphicElement.h"
#include "engine/sketch/KySketchFactory.h"

KyPolylineSketch::KyPolylineSketch(KyViewTransform* view, KyClipper* clipper) : KyPathSketch(1, view, clipper, 2) {}

KyGraphicElement* KyPolylineSketch::CreateGraphicElement(std::uint32_t fid, KySymbolSet* symbols) {
  auto* element = new KyPolylineGraphicElement(fid);
  // Only the list of parts is assigned; the element keeps its own id and other data.
  static_cast<KyMultiPartList&>(*element) = *this;
  element->UpdateExtent();
  CopySymbolsInto(symbols, element);
  return element;
}

KyShpShapeRow* KyPolylineSketch::CreateShpShapeRow(std::uint32_t fid) { return CreatePathShapeRow(*this, fid, false); }

bool KyPolylineSketch::HitTest(double x, double y) {
  return pView_ && pClipper_ && HitTestPolyline(*pView_, *pClipper_, x, y);
}

// Goes through the path base's copy constructor, so the listener is not taken over.
KySketch* KyPolylineSketch::Clone() const { return new KyPolylineSketch(*this); }
