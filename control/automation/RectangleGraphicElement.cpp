/*
 * Reads and writes the two corners of a rectangle element. Both getters go through Corner, which
 * does the pointer and connection checks, while both setters go through Change.
 */
#include "control/automation/RectangleGraphicElement.h"

template <class Get>
HRESULT RectangleGraphicElement::Corner(ICoordinate** pVal, Get get) const {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  const KyRectangleGraphicElement* m = GetModel();
  if (!m) return CO_E_OBJNOTCONNECTED;
  // The getter runs only after the model is known to exist.
  return KyHandOutCoordinate(get(*m), pVal);
}

HRESULT RectangleGraphicElement::GetLeftLowerCorner(ICoordinate** pVal) {
  return Corner(pVal, [](const KyRectangleGraphicElement& m) { return m.GetCorner1(); });
}

HRESULT RectangleGraphicElement::GetRightUpperCorner(ICoordinate** pVal) {
  return Corner(pVal, [](const KyRectangleGraphicElement& m) { return m.GetCorner2(); });
}

HRESULT RectangleGraphicElement::SetLeftLowerCorner(DOUBLE X, DOUBLE Y) {
  return Change([&](KyRectangleGraphicElement& m) {
    m.SetCorner1({X, Y});
    // The extent depends on the corners, so it is refreshed within the same change.
    m.UpdateExtent();
  });
}

HRESULT RectangleGraphicElement::SetRightUpperCorner(DOUBLE X, DOUBLE Y) {
  return Change([&](KyRectangleGraphicElement& m) {
    m.SetCorner2({X, Y});
    m.UpdateExtent();
  });
}
