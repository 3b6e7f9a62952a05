// ShapeRow: one feature record of a shape layer, by its feature id, found
// again at every call (one kept after its layer was removed, or made by a
// client, answers CO_E_OBJNOTCONNECTED). Geometry members need the record
// loaded (Load, or a record that editing or a draw holds loaded); indexes
// outside the record's ranges give 0 and (0, 0). No draw runs while a member
// reads or changes the record: the renderer is let finish first.
#pragma once

#include <cstdint>

#include "control/KyMapLibServer.h"
#include "control/automation/KyImplementation.h"
#include "control/automation/KyLayerData.h"
#include "platform/com/ComObject.h"

class KyShapeRow;

class ShapeRow : public CComObjectRoot, public KyDispatchImpl<IShapeRow>, public KyImplementationOf<ShapeRow> {
 public:
  using Interfaces = KyInterfaceList<IShapeRow, IDispatch, IKyImplementation>;

  void Attach(const KyLayerData& data, std::uint32_t fid) {
    data_ = data;
    nFid_ = fid;
  }

  HRESULT get_Extent(IExtent** pVal) override;
  HRESULT get_PartCount(LONG* pVal) override;
  HRESULT GetVertexCountFromPart(LONG PartIndex, LONG* pVal) override;
  HRESULT get_Vertex(ICoordinate** pVal) override;
  HRESULT GetVertexFromPart(LONG PartIndex, LONG VertexIndex, ICoordinate** pVal) override;
  // Counted over all parts.
  HRESULT GetVertex(LONG VertexIndex, ICoordinate** pVal) override;
  HRESULT get_VertexCount(LONG* pVal) override;
  // Vertex 0 of points, the middle vertex of a polyline, a polygon's centroid.
  HRESULT get_Centroid(ICoordinate** pVal) override;
  // VARIANT_FALSE for a record marked deleted.
  HRESULT Load(VARIANT_BOOL* pVal) override;
  // An edited record keeps its geometry.
  HRESULT Unload() override;
  // Points -> multipoint, polyline -> multi line string, polygon -> multi
  // polygon; null when GEOS refuses a part.
  HRESULT ToSpatialOperator(ISpatialOperator** pVal) override;
  // Replaces the record's parts by the geometry (points for point records,
  // lines for polylines, polygons for polygons: each polygon's holes, then
  // its shell) and marks it edited; the map is not redrawn. A point or
  // multipoint record takes a geometry of as many points as it has (its
  // vertex list cannot change length). VARIANT_FALSE, the record unchanged,
  // for any other geometry.
  HRESULT FromSpatialOperator(ISpatialOperator* pGeometry, VARIANT_BOOL* pVal) override;

 private:
  KyShapeRow* Find() const;
  // The record with no draw running, or null.
  KyShapeRow* FindSettled() const;

  KyLayerData data_;
  std::uint32_t nFid_ = 0;
};
