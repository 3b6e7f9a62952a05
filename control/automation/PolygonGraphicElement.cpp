/*
 * Exchanges a polygon element's parts with clients as a collection of coordinate lists, and with
 * GEOS code as a polygon geometry. The two public list methods only forward to GetParts and
 * SetParts, which hold the checks. Incoming data is first read in full into a local KyPointParts
 * and only then replaces the element's parts.
 */
#include "control/automation/PolygonGraphicElement.h"

#include "control/automation/KyElementParts.h"

HRESULT PolygonGraphicElement::GetPolygonListAsCopy(ICoordinateListCollection** pVal) { return GetParts(pVal); }

HRESULT PolygonGraphicElement::SetPolygonList(ICoordinateListCollection* CoordsList, VARIANT_BOOL* pVal) {
  return SetParts(CoordsList, pVal);
}

HRESULT PolygonGraphicElement::GetParts(ICoordinateListCollection** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  const KyPolygonGraphicElement* m = GetModel();
  if (!m) return CO_E_OBJNOTCONNECTED;
  return KyHandOutParts(*m, pVal);
}

HRESULT PolygonGraphicElement::SetParts(ICoordinateListCollection* lists, VARIANT_BOOL* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = VARIANT_FALSE;
  if (!GetModel()) return CO_E_OBJNOTCONNECTED;
  KyPointParts parts;
  // Unusable lists are no COM error: the call returns S_OK with VARIANT_FALSE and the old parts
  // stay.
  if (!KyListsIn(lists, parts)) return S_OK;
  const HRESULT hr = Change([&](KyPolygonGraphicElement& m) {
    KyReplaceParts(m, parts);
    // The extent has to follow the new parts, so it is updated within the same change.
    m.UpdateExtent();
  });
  if (SUCCEEDED(hr)) *pVal = VARIANT_TRUE;
  return hr;
}

KyGeometry PolygonGraphicElement::ToGeometry(const KyPolygonGraphicElement& m) const {
  return KyBuildPolygonGeometry(KyPartsOf(m));
}

bool PolygonGraphicElement::FromGeometry(KyPolygonGraphicElement& m, const GEOSGeometry* geometry) const {
  KyPointParts parts;
  if (!KyReadPolygonGeometry(geometry, parts)) return false;
  KyReplaceParts(m, parts);
  return true;
}
