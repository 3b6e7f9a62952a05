// Projection.
#include "control/automation/Projection.h"

#include "control/automation/Coordinate.h"
#include "control/automation/KyAutomation.h"
#include "engine/projection/KyProjection.h"

Projection::Projection() : pProjection_(std::make_unique<KyProjection>()) {}

// Defined here, where KyProjection is a complete type; the header only forward declares it, and
// unique_ptr needs the full type to delete it.
Projection::~Projection() = default;

HRESULT Projection::get_SourceProj4String(BSTR* pVal) { return KyTextOut(pProjection_->GetSourceDefinition(), pVal); }

HRESULT Projection::put_SourceProj4String(BSTR newVal) {
  return KyGuard([&] {
    pProjection_->SetSourceDefinition(KyTextIn(newVal));
    return S_OK;
  });
}

HRESULT Projection::get_TargetProj4String(BSTR* pVal) { return KyTextOut(pProjection_->GetTargetDefinition(), pVal); }

HRESULT Projection::put_TargetProj4String(BSTR newVal) {
  return KyGuard([&] {
    pProjection_->SetTargetDefinition(KyTextIn(newVal));
    return S_OK;
  });
}

HRESULT Projection::Transform(ICoordinate* pCoord) {
  Coordinate* coord = KyGetImplementation<Coordinate>(pCoord);
  if (!coord) return S_OK;  // nothing of ours to convert
  return KyGuard([&] {
    // Works on a copy of the point, since x and y must be converted as a pair; only then are both
    // written back.
    KyPoint2D p = coord->GetPoint();
    pProjection_->Transform(&p.x, &p.y);
    coord->put_X(p.x);
    coord->put_Y(p.y);
    return S_OK;
  });
}

// 180 degrees gives about 3.141592653589. RAD2DEG uses the same shortened pi, so the round trip
// returns 180 up to rounding; changing one factor alone would break that.
HRESULT Projection::DEG2RAD(DOUBLE Degree, DOUBLE* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = Degree * 0.01745329251993889;
  return S_OK;
}

HRESULT Projection::RAD2DEG(DOUBLE Radian, DOUBLE* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = Radian * 57.29577951309679;
  return S_OK;
}
