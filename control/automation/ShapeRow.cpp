// ShapeRow.
#include "control/automation/ShapeRow.h"

#include <algorithm>

#include "control/automation/Coordinate.h"
#include "control/automation/Extent.h"
#include "control/automation/KyAutomation.h"
#include "control/automation/KyGeometryConversion.h"
#include "control/automation/SpatialOperator.h"
#include "core/data/KyShapeRow.h"
#include "core/types/KyObjectSet.h"

namespace {

// Common last step of the members that answer a point: wraps plain x and y in a new Coordinate, so
// the client's object has no tie to the record.
HRESULT HandOutPoint(const KyPoint2D& p, ICoordinate** pVal) {
  return KyHandOut<Coordinate>(pVal, [&](Coordinate& c) {
    c.put_X(p.x);
    c.put_Y(p.y);
  });
}

// Copies the record's vertices into one vector per part, in record order: parts of 4 and 3
// vertices give two vectors of sizes 4 and 3. Counts below 0 are raised to 0 first, because a
// negative int cast to size_t would ask for a huge vector.
KyPointParts PartsOf(const KyShapeRow& row) {
  KyPointParts parts(static_cast<std::size_t>(std::max(row.GetPartCount(), 0)));
  for (int k = 0; k < static_cast<int>(parts.size()); ++k) {
    parts[k].resize(static_cast<std::size_t>(std::max(row.GetVertexCountFromPart(k), 0)));
    for (int i = 0; i < static_cast<int>(parts[k].size()); ++i) row.GetVertexFromPart(k, i, &parts[k][i]);
  }
  return parts;
}

}  // namespace

// Looks the record up by id at each call and keeps no pointer. An id that is gone and an object
// that is not a shape row both end as null, which the callers turn into CO_E_OBJNOTCONNECTED.
KyShapeRow* ShapeRow::Find() const {
  const KyObjectSet* objects = data_.GetObjects();
  return objects ? dynamic_cast<KyShapeRow*>(objects->Find(nFid_)) : nullptr;
}

// Settles the layer data only when there is a record to work on. Members that touch parts or
// vertices must come through here rather than Find, or a draw could be using the same geometry.
KyShapeRow* ShapeRow::FindSettled() const {
  KyShapeRow* row = Find();
  if (row) data_.Settle();
  return row;
}

HRESULT ShapeRow::get_Extent(IExtent** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  const KyShapeRow* row = Find();
  if (!row) return CO_E_OBJNOTCONNECTED;
  // Copied by value, so the Extent handed out does not follow later changes of the record.
  const KyFloatBox box = *row->GetExtent();
  return KyHandOut<Extent>(pVal, [&](Extent& e) { e.SetBox(box); });
}

HRESULT ShapeRow::get_PartCount(LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = 0;
  const KyShapeRow* row = FindSettled();
  if (!row) return CO_E_OBJNOTCONNECTED;
  *pVal = row->GetPartCount();
  return S_OK;
}

HRESULT ShapeRow::GetVertexCountFromPart(LONG PartIndex, LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = 0;
  const KyShapeRow* row = FindSettled();
  if (!row) return CO_E_OBJNOTCONNECTED;
  // An index outside the range keeps the 0 set above and still returns S_OK: with 3 parts, 0 to 2
  // are looked up and 3 or -1 gives 0.
  if (PartIndex >= 0 && PartIndex < row->GetPartCount()) *pVal = row->GetVertexCountFromPart(PartIndex);
  return S_OK;
}

HRESULT ShapeRow::get_Vertex(ICoordinate** pVal) { return GetVertex(0, pVal); }

HRESULT ShapeRow::GetVertexFromPart(LONG PartIndex, LONG VertexIndex, ICoordinate** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  const KyShapeRow* row = FindSettled();
  if (!row) return CO_E_OBJNOTCONNECTED;
  // This (0, 0) is what the client gets when the record has no vertex at these indexes.
  KyPoint2D p{0.0, 0.0};
  row->GetVertexFromPart(PartIndex, VertexIndex, &p);
  return HandOutPoint(p, pVal);
}

HRESULT ShapeRow::GetVertex(LONG VertexIndex, ICoordinate** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  const KyShapeRow* row = FindSettled();
  if (!row) return CO_E_OBJNOTCONNECTED;
  KyPoint2D p{0.0, 0.0};
  row->GetVertex(VertexIndex, &p);
  return HandOutPoint(p, pVal);
}

HRESULT ShapeRow::get_VertexCount(LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = 0;
  const KyShapeRow* row = FindSettled();
  if (!row) return CO_E_OBJNOTCONNECTED;
  *pVal = row->GetVertexCount();
  return S_OK;
}

HRESULT ShapeRow::get_Centroid(ICoordinate** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  const KyShapeRow* row = FindSettled();
  if (!row) return CO_E_OBJNOTCONNECTED;
  KyPoint2D p{0.0, 0.0};
  // The label point is asked for only when there are vertices; a record without them, such as one
  // not loaded, answers (0, 0).
  if (row->GetVertexCount() > 0) row->GetLabelPoint(&p);
  return HandOutPoint(p, pVal);
}

HRESULT ShapeRow::Load(VARIANT_BOOL* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = VARIANT_FALSE;
  KyShapeRow* row = FindSettled();
  if (!row) return CO_E_OBJNOTCONNECTED;
  // The deleted test comes first and short-circuits, so a record marked deleted is never loaded.
  return KyGuard([&] {
    *pVal = KyBoolOut(!row->IsDeleted() && row->Load());
    return S_OK;
  });
}

HRESULT ShapeRow::Unload() {
  KyShapeRow* row = FindSettled();
  if (!row) return CO_E_OBJNOTCONNECTED;
  row->Unload();
  return S_OK;
}

HRESULT ShapeRow::ToSpatialOperator(ISpatialOperator** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  const KyShapeRow* row = FindSettled();
  if (!row) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    KyGeometry geometry;
    switch (row->GetShapeType()) {
      case kKyContentPoint:
      case kKyContentMultiPoint: {
        // Points are read by their index over all parts, so a multipoint needs no split into parts
        // as lines and polygons do.
        std::vector<KyPoint2D> points(static_cast<std::size_t>(std::max(row->GetVertexCount(), 0)));
        for (int i = 0; i < static_cast<int>(points.size()); ++i) row->GetVertex(i, &points[i]);
        geometry = KyBuildPointGeometry(points);
        break;
      }
      case kKyContentPolyline:
        geometry = KyBuildLineGeometry(PartsOf(*row));
        break;
      case kKyContentPolygon:
        geometry = KyBuildPolygonGeometry(PartsOf(*row));
        break;
      // Any other shape type leaves geometry null, which KyHandOutOperator turns into a null
      // result with S_OK.
      default:
        break;
    }
    return KyHandOutOperator(std::move(geometry), pVal);
  });
}

HRESULT ShapeRow::FromSpatialOperator(ISpatialOperator* pGeometry, VARIANT_BOOL* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = VARIANT_FALSE;
  KyShapeRow* row = FindSettled();
  if (!row) return CO_E_OBJNOTCONNECTED;
  const SpatialOperator* op = KyGetImplementation<SpatialOperator>(pGeometry);
  // An operator that is not ours, or one holding no geometry, is no error: the client sees S_OK
  // with VARIANT_FALSE.
  if (!op || !op->GetGeometry()) return S_OK;
  return KyGuard([&] {
    const std::int32_t type = row->GetShapeType();
    // The new parts are read whole first: a geometry of the wrong kind
    // leaves the record as it was.
    KyPointParts parts;
    std::vector<KyPoint2D> points;
    bool ok = false;
    if (type == kKyContentPoint || type == kKyContentMultiPoint)
      ok = KyReadPointGeometry(op->GetGeometry(), points);
    else if (type == kKyContentPolyline)
      ok = KyReadLineGeometry(op->GetGeometry(), parts);
    else if (type == kKyContentPolygon)
      ok = KyReadPolygonGeometry(op->GetGeometry(), parts);
    if (!ok) return S_OK;
    const bool pointKind = type == kKyContentPoint || type == kKyContentMultiPoint;
    if (pointKind) {
      // The vertex count can be compared only on a loaded record, so it is loaded here and its
      // earlier state remembered. With 3 vertices in the record, a geometry of 2 points is turned
      // down, and a record loaded just for this test is unloaded again.
      const bool wasLoaded = row->IsLoaded();
      if (!row->Load()) return S_OK;
      if (static_cast<int>(points.size()) != row->GetVertexCount()) {
        if (!wasLoaded) row->Unload();
        return S_OK;
      }
    }
    // Marked edited before any vertex changes: a refusal here still leaves the old geometry whole,
    // and an edited record keeps its geometry through Unload.
    if (!row->SetEdited(true)) return S_OK;
    if (pointKind) {
      // Points are overwritten in place in part 0; the count check above keeps i within the vertex
      // list.
      for (int i = 0; i < static_cast<int>(points.size()); ++i) row->SetVertexFromPart(0, i, points[i]);
    } else {
      row->DeleteAllParts();
      for (const auto& part : parts) row->AddPart(part);
    }
    // Must follow the last vertex change, since get_Extent reads the stored box and does not work
    // it out from the vertices.
    row->UpdateExtent();
    *pVal = VARIANT_TRUE;
    return S_OK;
  });
}
