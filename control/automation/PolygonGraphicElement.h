// PolygonGraphicElement: a polygon element of parts (point lists taken as
// given), made without parts, or a graphic layer's polygon fetched by its
// FID. Its geometry is a multi polygon (holes found by containment).
#pragma once

#include "control/automation/KyGraphicElementObject.h"
#include "core/graphic/KyPolygonGraphicElement.h"

class PolygonGraphicElement
    : public KyGraphicElementObject<PolygonGraphicElement, IPolygonGraphicElement, KyPolygonGraphicElement> {
 public:
  // An empty, null or foreign collection gives VARIANT_FALSE and keeps the parts.
  HRESULT SetPolygonList(ICoordinateListCollection* CoordsList, VARIANT_BOOL* pVal) override;
  HRESULT get_FillSymbol(IFillSymbol** pVal) override { return FillSymbolOf(pVal); }
  HRESULT get_LineSymbol(ILineSymbol** pVal) override { return LineSymbolOf(pVal); }
  HRESULT GetPolygonListAsCopy(ICoordinateListCollection** pVal) override;

 protected:
  KyGeometry ToGeometry(const KyPolygonGraphicElement& m) const override;
  bool FromGeometry(KyPolygonGraphicElement& m, const GEOSGeometry* geometry) const override;

 private:
  HRESULT GetParts(ICoordinateListCollection** pVal);
  HRESULT SetParts(ICoordinateListCollection* lists, VARIANT_BOOL* pVal);
};
