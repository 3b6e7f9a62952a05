// Projection: converts a host's coordinates between two PROJ "+"
// definitions with its own KyProjection. Geographic coordinates are radians
// (the host converts with DEG2RAD and RAD2DEG around Transform).
#pragma once

#include <memory>

#include "control/KyMapLibServer.h"
#include "control/automation/KyImplementation.h"
#include "platform/com/ComObject.h"

class KyProjection;

class Projection : public CComObjectRoot, public KyDispatchImpl<IProjection>, public KyImplementationOf<Projection> {
 public:
  using Interfaces = KyInterfaceList<IProjection, IDispatch, IKyImplementation>;

  Projection();
  ~Projection();

  HRESULT get_SourceProj4String(BSTR* pVal) override;
  // A definition PROJ refuses is stored but not reported.
  HRESULT put_SourceProj4String(BSTR newVal) override;
  HRESULT get_TargetProj4String(BSTR* pVal) override;
  HRESULT put_TargetProj4String(BSTR newVal) override;
  // Converts the Coordinate's own X and Y in place. A failed conversion is
  // logged only and leaves the values as PROJ left them (infinite where it
  // could not convert); a missing definition leaves them unchanged.
  HRESULT Transform(ICoordinate* pCoord) override;
  // Degree x 3.141592653589 / 180.
  HRESULT DEG2RAD(DOUBLE Degree, DOUBLE* pVal) override;
  // Radian x 180 / 3.141592653589.
  HRESULT RAD2DEG(DOUBLE Radian, DOUBLE* pVal) override;

 private:
  std::unique_ptr<KyProjection> pProjection_;
};
