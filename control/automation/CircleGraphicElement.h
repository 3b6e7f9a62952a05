// CircleGraphicElement: a circle element (centre and radius), made empty at
// (0, 0) with radius 0, or a graphic layer's circle fetched by its FID.
#pragma once

#include "control/automation/KyGraphicElementObject.h"
#include "core/graphic/KyCircleGraphicElement.h"

class CircleGraphicElement
    : public KyGraphicElementObject<CircleGraphicElement, ICircleGraphicElement, KyCircleGraphicElement> {
 public:
  // Stored as a 32-bit float (1.1 reads back as 1.100000023841858).
  HRESULT get_Radius(DOUBLE* pVal) override;
  HRESULT put_Radius(DOUBLE newVal) override;
  HRESULT get_FillSymbol(IFillSymbol** pVal) override { return FillSymbolOf(pVal); }
  HRESULT get_LineSymbol(ILineSymbol** pVal) override { return LineSymbolOf(pVal); }
  HRESULT GetCenter(ICoordinate** pVal) override;
  HRESULT SetCenter(DOUBLE X, DOUBLE Y) override;
};
