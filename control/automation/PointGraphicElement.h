// PointGraphicElement: a point element (an ordered list of points, each
// drawn with the point symbol), made without points, or a graphic layer's
// point element fetched by its FID. Its geometry is a multipoint.
#pragma once

#include "control/automation/KyGraphicElementObject.h"
#include "core/graphic/KyPointGraphicElement.h"

class PointGraphicElement
    : public KyGraphicElementObject<PointGraphicElement, IPointGraphicElement, KyPointGraphicElement> {
 public:
  HRESULT GetPointListAsCopy(ICoordinateList** pVal) override;
  // An empty, null or foreign list gives VARIANT_FALSE and keeps the points.
  HRESULT SetPointList(ICoordinateList* Coords, VARIANT_BOOL* pVal) override;
  HRESULT get_FillSymbol(IFillSymbol** pVal) override { return FillSymbolOf(pVal); }
  HRESULT get_LineSymbol(ILineSymbol** pVal) override { return LineSymbolOf(pVal); }
  // Works on the element's whole symbol set.
  HRESULT get_PointSymbol(IPointSymbol** pVal) override { return PointSymbolOf(pVal); }

 protected:
  KyGeometry ToGeometry(const KyPointGraphicElement& m) const override;
  bool FromGeometry(KyPointGraphicElement& m, const GEOSGeometry* geometry) const override;
};
