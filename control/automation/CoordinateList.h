// CoordinateList: a value object holding an ordered list of points. Every
// copy in or out of it is deep: the engine never keeps a pointer into one.
#pragma once

#include <vector>

#include "control/KyMapLibServer.h"
#include "control/automation/KyImplementation.h"
#include "core/types/KyPoint2D.h"
#include "platform/com/ComObject.h"

class CoordinateList : public CComObjectRoot,
                       public KyDispatchImpl<ICoordinateList>,
                       public KyImplementationOf<CoordinateList> {
 public:
  using Interfaces = KyInterfaceList<ICoordinateList, IDispatch, IKyImplementation>;

  HRESULT get_Count(LONG* pVal) override;
  HRESULT Add(DOUBLE X, DOUBLE Y) override;
  HRESULT Clear() override;
  // A new Coordinate holding point Index (0-based, in the order of Add); for
  // an Index outside the list a new Coordinate at (0, 0), still S_OK.
  HRESULT Get(LONG Index, ICoordinate** pVal) override;

  const std::vector<KyPoint2D>& GetPoints() const { return vecPoints_; }
  void SetPoints(std::vector<KyPoint2D> points) { vecPoints_ = std::move(points); }

 private:
  std::vector<KyPoint2D> vecPoints_;
};
