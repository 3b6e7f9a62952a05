/*
 * Moves part lists between the host's collections, the element's model and GEOS geometry. Incoming
 * lists or geometry are first read into a local KyPointParts, and the model's parts are replaced
 * only when that reading succeeded.
 */
#include "control/automation/PolylineGraphicElement.h"

#include "control/automation/KyElementParts.h"

HRESULT PolylineGraphicElement::GetPolylineListAsCopy(ICoordinateListCollection** pVal) { return GetParts(pVal); }

HRESULT PolylineGraphicElement::SetPolylineList(ICoordinateListCollection* CoordsList, VARIANT_BOOL* pVal) {
  return SetParts(CoordsList, pVal);
}

HRESULT PolylineGraphicElement::GetParts(ICoordinateListCollection** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  const KyPolylineGraphicElement* m = GetModel();
  if (!m) return CO_E_OBJNOTCONNECTED;
  return KyHandOutParts(*m, pVal);
}

HRESULT PolylineGraphicElement::SetParts(ICoordinateListCollection* lists, VARIANT_BOOL* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = VARIANT_FALSE;
  if (!GetModel()) return CO_E_OBJNOTCONNECTED;
  KyPointParts parts;
  if (!KyListsIn(lists, parts)) return S_OK;
  // UpdateExtent follows the replacement inside the same change because the extent depends on the
  // new points. VARIANT_TRUE is reported only once Change itself has succeeded.
  const HRESULT hr = Change([&](KyPolylineGraphicElement& m) {
    KyReplaceParts(m, parts);
    m.UpdateExtent();
  });
  if (SUCCEEDED(hr)) *pVal = VARIANT_TRUE;
  return hr;
}

KyGeometry PolylineGraphicElement::ToGeometry(const KyPolylineGraphicElement& m) const {
  return KyBuildLineGeometry(KyPartsOf(m));
}

bool PolylineGraphicElement::FromGeometry(KyPolylineGraphicElement& m, const GEOSGeometry* geometry) const {
  KyPointParts parts;
  // Reading into a local first means an unreadable geometry returns false with the element's old
  // parts intact.
  if (!KyReadLineGeometry(geometry, parts)) return false;
  KyReplaceParts(m, parts);
  return true;
}
