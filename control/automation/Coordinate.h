// Coordinate: a value object holding one point (X, Y) in map units or
// pixels, as the member that handed it out says. A client-made one starts at
// (0, 0).
#pragma once

#include "control/KyMapLibServer.h"
#include "control/automation/KyImplementation.h"
#include "core/types/KyPoint2D.h"
#include "platform/com/ComObject.h"

class Coordinate : public CComObjectRoot, public KyDispatchImpl<ICoordinate>, public KyImplementationOf<Coordinate> {
 public:
  using Interfaces = KyInterfaceList<ICoordinate, IDispatch, IKyImplementation>;

  HRESULT get_X(DOUBLE* pVal) override;
  HRESULT put_X(DOUBLE newVal) override;
  HRESULT get_Y(DOUBLE* pVal) override;
  HRESULT put_Y(DOUBLE newVal) override;

  KyPoint2D GetPoint() const { return {dX_, dY_}; }

 private:
  double dX_ = 0.0;
  double dY_ = 0.0;
};
