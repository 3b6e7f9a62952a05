// RectangleGraphicElement: a rectangle element of two corners, stored as
// given (the engine takes the first as the lower left one), made with both
// at (0, 0), or a graphic layer's rectangle fetched by its FID.
#pragma once

#include "control/automation/KyGraphicElementObject.h"
#include "core/graphic/KyRectangleGraphicElement.h"

class RectangleGraphicElement
    : public KyGraphicElementObject<RectangleGraphicElement, IRectangleGraphicElement, KyRectangleGraphicElement> {
 public:
  HRESULT GetLeftLowerCorner(ICoordinate** pVal) override;
  HRESULT GetRightUpperCorner(ICoordinate** pVal) override;
  HRESULT SetLeftLowerCorner(DOUBLE X, DOUBLE Y) override;
  HRESULT SetRightUpperCorner(DOUBLE X, DOUBLE Y) override;
  HRESULT get_FillSymbol(IFillSymbol** pVal) override { return FillSymbolOf(pVal); }
  HRESULT get_LineSymbol(ILineSymbol** pVal) override { return LineSymbolOf(pVal); }

 private:
  template <class Get>
  HRESULT Corner(ICoordinate** pVal, Get get) const;
};
