/*
 * Gives the shared path editing its polygon form: shape type 2, at least three vertices per part,
 * area hit tests and closed rings on output.
 */
#include "engine/sketch/KyPolygonSketch.h"

#include "core/data/shape/KyShpShapeRow.h"
#include "core/graphic/KyPolygonGraphicElement.h"
#include "engine/sketch/KySketchFactory.h"

KyPolygonSketch::KyPolygonSketch(KyViewTransform* view, KyClipper* clipper) : KyPathSketch(2, view, clipper, 3) {}

KyGraphicElement* KyPolygonSketch::CreateGraphicElement(std::uint32_t fid, KySymbolSet* symbols) {
  auto* element = new KyPolygonGraphicElement(fid);
  // Assigning through the base reference copies only the parts; the element's id stays as
  // constructed.
  static_cast<KyMultiPartList&>(*element) = *this;
  element->UpdateExtent();
  CopySymbolsInto(symbols, element);
  return element;
}

KyShpShapeRow* KyPolygonSketch::CreateShpShapeRow(std::uint32_t fid) { return CreatePathShapeRow(*this, fid, true); }

bool KyPolygonSketch::HitTest(double x, double y) {
  return pView_ && pClipper_ && HitTestPolygon(*pView_, *pClipper_, x, y);
}

// The copy constructor of the path base drops the listener.
KySketch* KyPolygonSketch::Clone() const { return new KyPolygonSketch(*this); }
