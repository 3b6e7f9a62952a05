/*
 * Exchanges a point element's points with clients as coordinate lists, and with GEOS code as a
 * point geometry. Lists going out are copies, so editing one changes the element only once it is
 * passed to SetPointList.
 */
#include "control/automation/PointGraphicElement.h"

#include "control/automation/CoordinateList.h"
#include "control/automation/KyElementParts.h"

HRESULT PointGraphicElement::GetPointListAsCopy(ICoordinateList** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  const KyPointGraphicElement* m = GetModel();
  if (!m) return CO_E_OBJNOTCONNECTED;
  return KyHandOut<CoordinateList>(pVal, [&](CoordinateList& list) { list.SetPoints(m->GetPoints()); });
}

HRESULT PointGraphicElement::SetPointList(ICoordinateList* Coords, VARIANT_BOOL* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = VARIANT_FALSE;
  std::vector<KyPoint2D> points;
  if (!GetModel()) return CO_E_OBJNOTCONNECTED;
  if (!KyPointsIn(Coords, points)) return S_OK;
  const HRESULT hr = Change([&](KyPointGraphicElement& m) {
    // The extent is derived from the points, so it is recomputed in the same change.
    m.SetPoints(points);
    m.UpdateExtent();
  });
  if (SUCCEEDED(hr)) *pVal = VARIANT_TRUE;
  return hr;
}

KyGeometry PointGraphicElement::ToGeometry(const KyPointGraphicElement& m) const {
  return KyBuildPointGeometry(m.GetPoints());
}

bool PointGraphicElement::FromGeometry(KyPointGraphicElement& m, const GEOSGeometry* geometry) const {
  std::vector<KyPoint2D> points;
  // Reading into a local list leaves the element's points untouched when the geometry cannot be
  // read.
  if (!KyReadPointGeometry(geometry, points)) return false;
  m.SetPoints(points);
  return true;
}
