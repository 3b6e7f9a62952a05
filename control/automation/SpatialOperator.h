// SpatialOperator: one GEOS geometry, owned and never changed, with GEOS's
// predicates, measures and constructive operations; every constructive
// member hands out a new operator with a geometry of its own. One a client
// made itself holds no geometry: its predicates are false, its measures 0,
// it is empty, and its operations give null.
#pragma once

#include "control/KyMapLibServer.h"
#include "control/automation/KyImplementation.h"
#include "engine/geometry/KyGeometryFactory.h"
#include "platform/com/ComObject.h"

class SpatialOperator : public CComObjectRoot,
                        public KyDispatchImpl<ISpatialOperator>,
                        public KyImplementationOf<SpatialOperator> {
 public:
  using Interfaces = KyInterfaceList<ISpatialOperator, IDispatch, IKyImplementation>;

  // SegmentDetail: segments per quarter circle.
  HRESULT Buffer(DOUBLE Distance, LONG SegmentDetail, ISpatialOperator** pVal) override;
  HRESULT get_SimpleGeometry(VARIANT_BOOL* pVal) override;
  // A null or foreign pOther gives VARIANT_FALSE.
  HRESULT Disjoint(ISpatialOperator* pOther, VARIANT_BOOL* pVal) override;
  HRESULT Touch(ISpatialOperator* pOther, VARIANT_BOOL* pVal) override;
  HRESULT Intersect(ISpatialOperator* pOther, VARIANT_BOOL* pVal) override;
  HRESULT Cross(ISpatialOperator* pOther, VARIANT_BOOL* pVal) override;
  // This geometry lies within the other.
  HRESULT Within(ISpatialOperator* pOther, VARIANT_BOOL* pVal) override;
  HRESULT Contain(ISpatialOperator* pOther, VARIANT_BOOL* pVal) override;
  HRESULT Overlap(ISpatialOperator* pOther, VARIANT_BOOL* pVal) override;
  // (0, 0) for an empty geometry.
  HRESULT get_Centroid(ICoordinate** pVal) override;
  // A point inside the geometry; (0, 0) for an empty one.
  HRESULT get_InnerPoint(ICoordinate** pVal) override;
  HRESULT ConvexHull(ISpatialOperator** pVal) override;
  // Null when GEOS refuses (invalid input raises a topology error).
  HRESULT Intersection(ISpatialOperator* pOther, ISpatialOperator** pVal) override;
  HRESULT Union(ISpatialOperator* pOther, ISpatialOperator** pVal) override;
  // This geometry minus the other.
  HRESULT Difference(ISpatialOperator* pOther, ISpatialOperator** pVal) override;
  // 0 when either side has no geometry.
  HRESULT DistanceTo(ISpatialOperator* pOther, DOUBLE* pVal) override;
  HRESULT get_Area(DOUBLE* pVal) override;
  HRESULT get_Length(DOUBLE* pVal) override;
  HRESULT get_Empty(VARIANT_BOOL* pVal) override;
  // Points 0, lines 1, polygons 2 (single or multi); any other geometry
  // leaves *pVal as the caller set it.
  HRESULT get_GeometryType(KyGeometryTypeEnum* pVal) override;
  // Douglas-Peucker; an invalid result gives S_FALSE and null.
  HRESULT Simplify(DOUBLE tolerance, ISpatialOperator** pVal) override;

  const GEOSGeometry* GetGeometry() const { return pGeometry_.get(); }
  void SetGeometry(KyGeometry geometry) { pGeometry_ = std::move(geometry); }

 private:
  template <class Test>
  HRESULT Predicate(ISpatialOperator* pOther, VARIANT_BOOL* pVal, Test test);
  template <class Make>
  HRESULT Construct(ISpatialOperator** pVal, Make make);

  KyGeometry pGeometry_;  // null for an operator a client made
};

// Hands out a new operator owning geometry (null geometry: a null result, S_OK).
HRESULT KyHandOutOperator(KyGeometry geometry, ISpatialOperator** pVal);
