/*
 * Gives COM clients the centre, width and height of an ellipse model. Reads go through Read or
 * GetModel and changes through Change, and each setter calls UpdateExtent after its change so that
 * the extent follows the new geometry.
 */
#include "control/automation/EllipseGraphicElement.h"

HRESULT EllipseGraphicElement::GetCenter(ICoordinate** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  // There is no model once the element's owner is gone; pVal is already null by then.
  const KyEllipseGraphicElement* m = GetModel();
  if (!m) return CO_E_OBJNOTCONNECTED;
  return KyHandOutCoordinate(m->GetCenter(), pVal);
}

HRESULT EllipseGraphicElement::SetCenter(DOUBLE X, DOUBLE Y) {
  return Change([&](KyEllipseGraphicElement& m) {
    m.SetCenter({X, Y});
    m.UpdateExtent();
  });
}

HRESULT EllipseGraphicElement::get_Width(DOUBLE* pVal) {
  return Read(pVal, DOUBLE{0}, [](const KyEllipseGraphicElement& m) { return static_cast<DOUBLE>(m.GetWidth()); });
}

HRESULT EllipseGraphicElement::put_Width(DOUBLE newVal) {
  return Change([&](KyEllipseGraphicElement& m) {
    // KyNarrow brings the double down to the model's 32-bit float, so a width of 0.1 reads back
    // slightly different.
    m.SetWidth(KyNarrow(newVal));
    m.UpdateExtent();
  });
}

HRESULT EllipseGraphicElement::get_Height(DOUBLE* pVal) {
  return Read(pVal, DOUBLE{0}, [](const KyEllipseGraphicElement& m) { return static_cast<DOUBLE>(m.GetHeight()); });
}

HRESULT EllipseGraphicElement::put_Height(DOUBLE newVal) {
  return Change([&](KyEllipseGraphicElement& m) {
    m.SetHeight(KyNarrow(newVal));
    m.UpdateExtent();
  });
}
