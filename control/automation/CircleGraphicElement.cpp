/*
 * Gives COM clients the radius and centre of a circle model, reading through Read or GetModel and
 * writing through Change. The model keeps the radius as its width, undoubled, so a radius of 5 is
 * stored as width 5. Each setter ends with UpdateExtent.
 */
#include "control/automation/CircleGraphicElement.h"

HRESULT CircleGraphicElement::get_Radius(DOUBLE* pVal) {
  return Read(pVal, DOUBLE{0}, [](const KyCircleGraphicElement& m) { return static_cast<DOUBLE>(m.GetWidth()); });
}

HRESULT CircleGraphicElement::put_Radius(DOUBLE newVal) {
  return Change([&](KyCircleGraphicElement& m) {
    m.SetWidth(KyNarrow(newVal));
    m.UpdateExtent();
  });
}

HRESULT CircleGraphicElement::GetCenter(ICoordinate** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  const KyCircleGraphicElement* m = GetModel();
  if (!m) return CO_E_OBJNOTCONNECTED;
  return KyHandOutCoordinate(m->GetCenter(), pVal);
}

HRESULT CircleGraphicElement::SetCenter(DOUBLE X, DOUBLE Y) {
  return Change([&](KyCircleGraphicElement& m) {
    m.SetCenter({X, Y});
    m.UpdateExtent();
  });
}
