// EllipseGraphicElement: an ellipse element (centre, width and height), made
// empty at (0, 0), or a graphic layer's ellipse fetched by its FID.
#pragma once

#include "control/automation/KyGraphicElementObject.h"
#include "core/graphic/KyEllipseGraphicElement.h"

class EllipseGraphicElement
    : public KyGraphicElementObject<EllipseGraphicElement, IEllipseGraphicElement, KyEllipseGraphicElement> {
 public:
  HRESULT GetCenter(ICoordinate** pVal) override;
  HRESULT SetCenter(DOUBLE X, DOUBLE Y) override;
  // Width and height are stored as 32-bit floats.
  HRESULT get_Width(DOUBLE* pVal) override;
  HRESULT put_Width(DOUBLE newVal) override;
  HRESULT get_Height(DOUBLE* pVal) override;
  HRESULT put_Height(DOUBLE newVal) override;
  HRESULT get_FillSymbol(IFillSymbol** pVal) override { return FillSymbolOf(pVal); }
  HRESULT get_LineSymbol(ILineSymbol** pVal) override { return LineSymbolOf(pVal); }
};
