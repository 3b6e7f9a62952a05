// SpatialOperator.
#include "control/automation/SpatialOperator.h"

#include "control/automation/Coordinate.h"
#include "control/automation/KyAutomation.h"

namespace {

// The GEOS context of the shared geometry factory. The reentrant _r calls need a context.
GEOSContextHandle_t Handle() { return GetGeometryFactory()->GetHandle(); }

// Gives the raw geometry behind another operator, still owned by it. Null stands both for an
// operator that is not ours and for one without a geometry, so callers need a single test.
const GEOSGeometry* GeometryOf(ISpatialOperator* p) {
  SpatialOperator* other = KyGetImplementation<SpatialOperator>(p);
  return other ? other->GetGeometry() : nullptr;
}

HRESULT HandOutPoint(double x, double y, ICoordinate** pVal) {
  return KyHandOut<Coordinate>(pVal, [&](Coordinate& c) {
    c.put_X(x);
    c.put_Y(y);
  });
}

// The x and y of a point GEOS made; (0, 0) when there is none or it is empty.
HRESULT HandOutGeosPoint(GEOSGeometry* point, ICoordinate** pVal) {
  // Takes ownership at once: a point GEOS makes belongs to the caller, and this frees it on every
  // way out.
  KyGeometry held(point);
  double x = 0.0, y = 0.0;
  // Comparing with 0 also keeps out 2, GEOS's answer for an exception. If either coordinate cannot
  // be read both go back to 0, so no half-read point gets out.
  if (held && GEOSisEmpty_r(Handle(), held.get()) == 0) {
    if (!GEOSGeomGetX_r(Handle(), held.get(), &x) || !GEOSGeomGetY_r(Handle(), held.get(), &y)) x = y = 0.0;
  }
  return HandOutPoint(x, y, pVal);
}

}  // namespace

// Every operation that makes a geometry ends here. The geometry is moved into the new operator,
// which becomes its only owner.
HRESULT KyHandOutOperator(KyGeometry geometry, ISpatialOperator** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  if (!geometry) return S_OK;
  return KyHandOut<SpatialOperator>(pVal, [&](SpatialOperator& op) { op.SetGeometry(std::move(geometry)); });
}

// Shared body of the two-geometry tests: test is a GEOS function called with this geometry first
// and the other second, an order that matters for Within and Contain. A missing geometry on either
// side gives VARIANT_FALSE with S_OK.
template <class Test>
HRESULT SpatialOperator::Predicate(ISpatialOperator* pOther, VARIANT_BOOL* pVal, Test test) {
  if (!pVal) return E_POINTER;
  *pVal = VARIANT_FALSE;
  const GEOSGeometry* other = GeometryOf(pOther);
  if (!pGeometry_ || !other) return S_OK;
  // GEOS answers 2 for an exception: no answer is not a yes.
  *pVal = KyBoolOut(test(Handle(), pGeometry_.get(), other) == 1);
  return S_OK;
}

// Shared body of the operations that make a geometry. It returns before calling make when this
// operator holds none, so the lambdas may use pGeometry_ unchecked. The raw result goes to the
// factory's Adopt, and a null one reaches the client as a null operator with S_OK.
template <class Make>
HRESULT SpatialOperator::Construct(ISpatialOperator** pVal, Make make) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  if (!pGeometry_) return S_OK;
  return KyGuard([&] { return KyHandOutOperator(GetGeometryFactory()->Adopt(make(Handle())), pVal); });
}

HRESULT SpatialOperator::Buffer(DOUBLE Distance, LONG SegmentDetail, ISpatialOperator** pVal) {
  return Construct(pVal, [&](GEOSContextHandle_t h) {
    // With 8 segments per quarter circle, the buffer of a single point is a ring of 32 segments. A
    // negative distance shrinks a polygon and may leave it empty.
    return GEOSBuffer_r(h, pGeometry_.get(), Distance, static_cast<int>(SegmentDetail));
  });
}

HRESULT SpatialOperator::get_SimpleGeometry(VARIANT_BOOL* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = KyBoolOut(pGeometry_ && GEOSisSimple_r(Handle(), pGeometry_.get()) == 1);
  return S_OK;
}

HRESULT SpatialOperator::Disjoint(ISpatialOperator* pOther, VARIANT_BOOL* pVal) {
  return Predicate(pOther, pVal, GEOSDisjoint_r);
}
HRESULT SpatialOperator::Touch(ISpatialOperator* pOther, VARIANT_BOOL* pVal) {
  return Predicate(pOther, pVal, GEOSTouches_r);
}
HRESULT SpatialOperator::Intersect(ISpatialOperator* pOther, VARIANT_BOOL* pVal) {
  return Predicate(pOther, pVal, GEOSIntersects_r);
}
HRESULT SpatialOperator::Cross(ISpatialOperator* pOther, VARIANT_BOOL* pVal) {
  return Predicate(pOther, pVal, GEOSCrosses_r);
}
HRESULT SpatialOperator::Within(ISpatialOperator* pOther, VARIANT_BOOL* pVal) {
  return Predicate(pOther, pVal, GEOSWithin_r);
}
HRESULT SpatialOperator::Contain(ISpatialOperator* pOther, VARIANT_BOOL* pVal) {
  return Predicate(pOther, pVal, GEOSContains_r);
}
HRESULT SpatialOperator::Overlap(ISpatialOperator* pOther, VARIANT_BOOL* pVal) {
  return Predicate(pOther, pVal, GEOSOverlaps_r);
}

// The centroid may lie outside the geometry, as with a C-shaped polygon; get_InnerPoint is the one
// to use when the point must lie on it.
HRESULT SpatialOperator::get_Centroid(ICoordinate** pVal) {
  if (!pGeometry_) return HandOutPoint(0.0, 0.0, pVal);
  return HandOutGeosPoint(GEOSGetCentroid_r(Handle(), pGeometry_.get()), pVal);
}

HRESULT SpatialOperator::get_InnerPoint(ICoordinate** pVal) {
  if (!pGeometry_) return HandOutPoint(0.0, 0.0, pVal);
  return HandOutGeosPoint(GEOSPointOnSurface_r(Handle(), pGeometry_.get()), pVal);
}

HRESULT SpatialOperator::ConvexHull(ISpatialOperator** pVal) {
  return Construct(pVal, [&](GEOSContextHandle_t h) { return GEOSConvexHull_r(h, pGeometry_.get()); });
}

// The other geometry is looked up before Construct runs; when it is null the lambda makes nothing,
// and the result is null with S_OK. Union and Difference work the same way.
HRESULT SpatialOperator::Intersection(ISpatialOperator* pOther, ISpatialOperator** pVal) {
  const GEOSGeometry* other = GeometryOf(pOther);
  return Construct(
      pVal, [&](GEOSContextHandle_t h) { return other ? GEOSIntersection_r(h, pGeometry_.get(), other) : nullptr; });
}

HRESULT SpatialOperator::Union(ISpatialOperator* pOther, ISpatialOperator** pVal) {
  const GEOSGeometry* other = GeometryOf(pOther);
  return Construct(pVal,
                   [&](GEOSContextHandle_t h) { return other ? GEOSUnion_r(h, pGeometry_.get(), other) : nullptr; });
}

// Not symmetric: the square from 0 to 2 on both axes minus the one from 1 to 3 leaves an L of area
// 3, and swapping them leaves the opposite L.
HRESULT SpatialOperator::Difference(ISpatialOperator* pOther, ISpatialOperator** pVal) {
  const GEOSGeometry* other = GeometryOf(pOther);
  return Construct(
      pVal, [&](GEOSContextHandle_t h) { return other ? GEOSDifference_r(h, pGeometry_.get(), other) : nullptr; });
}

HRESULT SpatialOperator::DistanceTo(ISpatialOperator* pOther, DOUBLE* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = 0.0;
  const GEOSGeometry* other = GeometryOf(pOther);
  // GEOS returns 0 on an exception; the output is then set again, as the call may already have
  // written to it. A result of 0 can thus mean touching geometries, a missing one or a failure.
  if (pGeometry_ && other && !GEOSDistance_r(Handle(), pGeometry_.get(), other, pVal)) *pVal = 0.0;
  return S_OK;
}

HRESULT SpatialOperator::get_Area(DOUBLE* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = 0.0;
  // Points and lines have area 0, so 0 does not mean that the geometry is missing; get_Empty
  // tells.
  if (pGeometry_ && !GEOSArea_r(Handle(), pGeometry_.get(), pVal)) *pVal = 0.0;
  return S_OK;
}

HRESULT SpatialOperator::get_Length(DOUBLE* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = 0.0;
  // For a polygon this is the length of its rings, holes included.
  if (pGeometry_ && !GEOSLength_r(Handle(), pGeometry_.get(), pVal)) *pVal = 0.0;
  return S_OK;
}

// No geometry counts as empty, but an exception in GEOS, answered by 2, does not.
HRESULT SpatialOperator::get_Empty(VARIANT_BOOL* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = KyBoolOut(!pGeometry_ || GEOSisEmpty_r(Handle(), pGeometry_.get()) == 1);
  return S_OK;
}

HRESULT SpatialOperator::get_GeometryType(KyGeometryTypeEnum* pVal) {
  if (!pVal) return E_POINTER;
  if (!pGeometry_) return S_OK;
  // Single and multi forms share one value, so a client cannot tell them apart here. A geometry
  // collection falls to the default.
  switch (GEOSGeomTypeId_r(Handle(), pGeometry_.get())) {
    case GEOS_POINT:
    case GEOS_MULTIPOINT:
      *pVal = KyPointGeometry;
      break;
    case GEOS_LINESTRING:
    case GEOS_MULTILINESTRING:
      *pVal = KyPolylineGeometry;
      break;
    case GEOS_POLYGON:
    case GEOS_MULTIPOLYGON:
      *pVal = KyPolygonGeometry;
      break;
    default:
      break;  // left as the caller set it
  }
  return S_OK;
}

HRESULT SpatialOperator::Simplify(DOUBLE tolerance, ISpatialOperator** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  if (!pGeometry_) return S_OK;
  return KyGuard([&]() -> HRESULT {
    KyGeometryFactory& f = *GetGeometryFactory();
    // This GEOS call does not preserve topology, so a large tolerance can make a polygon cross
    // itself; hence the validity test on the result. S_FALSE is a success code that FAILED() does
    // not catch, so a client must look at the null result too.
    KyGeometry simple = f.Adopt(GEOSSimplify_r(f.GetHandle(), pGeometry_.get(), tolerance));
    if (!simple || GEOSisValid_r(f.GetHandle(), simple.get()) != 1) return S_FALSE;
    return KyHandOutOperator(std::move(simple), pVal);
  });
}
