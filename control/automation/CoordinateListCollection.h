// CoordinateListCollection: a value object holding an ordered vector of point
// lists (the parts of a polyline or polygon). Lists are copied in by Add and
// out by Get: a CoordinateList and the collection never share points.
#pragma once

#include <vector>

#include "control/KyMapLibServer.h"
#include "control/automation/KyImplementation.h"
#include "core/types/KyPoint2D.h"
#include "platform/com/ComObject.h"

class CoordinateListCollection : public CComObjectRoot,
                                 public KyDispatchImpl<ICoordinateListCollection>,
                                 public KyImplementationOf<CoordinateListCollection> {
 public:
  using Interfaces = KyInterfaceList<ICoordinateListCollection, IDispatch, IKyImplementation>;

  HRESULT get_Count(LONG* pVal) override;
  // Appends a copy of the list's points; a null list or one of another
  // implementation adds nothing.
  HRESULT Add(ICoordinateList* CoordList) override;
  HRESULT Clear() override;
  // A new CoordinateList holding a copy of list Index; null (S_OK) for an
  // Index outside the collection.
  HRESULT Get(LONG Index, ICoordinateList** pVal) override;

  const std::vector<std::vector<KyPoint2D>>& GetLists() const { return vecLists_; }
  void AddList(std::vector<KyPoint2D> points) { vecLists_.push_back(std::move(points)); }

 private:
  std::vector<std::vector<KyPoint2D>> vecLists_;
};
