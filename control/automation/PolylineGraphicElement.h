// PolylineGraphicElement: a polyline element of parts (point lists taken as
// given), made without parts, or a graphic layer's polyline fetched by its
// FID. Its geometry is a multi line string (a vertex equal to the one before it dropped).
#pragma once

#include "control/automation/KyGraphicElementObject.h"
#include "core/graphic/KyPolylineGraphicElement.h"

class PolylineGraphicElement
    : public KyGraphicElementObject<PolylineGraphicElement, IPolylineGraphicElement, KyPolylineGraphicElement> {
 public:
  HRESULT GetPolylineListAsCopy(ICoordinateListCollection** pVal) override;
  // An empty, null or foreign collection gives VARIANT_FALSE and keeps the parts.
  HRESULT SetPolylineList(ICoordinateListCollection* CoordsList, VARIANT_BOOL* pVal) override;
  HRESULT get_LineSymbol(ILineSymbol** pVal) override { return LineSymbolOf(pVal); }

 protected:
  KyGeometry ToGeometry(const KyPolylineGraphicElement& m) const override;
  bool FromGeometry(KyPolylineGraphicElement& m, const GEOSGeometry* geometry) const override;

 private:
  HRESULT GetParts(ICoordinateListCollection** pVal);
  HRESULT SetParts(ICoordinateListCollection* lists, VARIANT_BOOL* pVal);
};
