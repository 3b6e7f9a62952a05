/*
 * Resolves a layer and an id to the record, element or table that a command then changes, and
 * edits polygon rings so that the repeated closing vertex stays equal to the first. The lookups
 * return null at the first missing link, so a caller tests only the final pointer. The ring edits
 * ask IsClosedPolygonRing before they change anything, because the edit itself can break the
 * equality it looks for.
 */
#include "engine/edit/KyEditTarget.h"

#include "core/data/KyAttributeTable.h"
#include "core/data/KyShapeMapAccess.h"
#include "core/data/shape/KyShpPointRow.h"
#include "core/data/shape/KyShpShapeRow.h"
#include "core/graphic/KyGraphicElement.h"
#include "core/types/KyObjectSet.h"
#include "engine/layers/KyLayer.h"

namespace KyEditTarget {

namespace {

// Closed means that the first and last stored vertices are exactly equal, without tolerance. A
// line whose ends meet does not count, so its two ends remain separate vertices.
bool IsClosedPolygonRing(const KyShapeRow& row, int part) {
  if (row.GetShapeType() != kKyContentPolygon) return false;
  const int n = row.GetVertexCountFromPart(part);
  // A single vertex would otherwise be compared with itself and pass as closed.
  if (n < 2) return false;
  KyPoint2D a{0, 0}, b{0, 0};
  row.GetVertexFromPart(part, 0, &a);
  row.GetVertexFromPart(part, n - 1, &b);
  return a.x == b.x && a.y == b.y;
}

}  // namespace

bool IsShapeLayer(const KyLayer* layer) { return layer && layer->GetLayerType() == kKyLayerShape; }
bool IsGraphicLayer(const KyLayer* layer) { return layer && layer->GetLayerType() == kKyLayerGraphic; }

KyObjectSet* ObjectSetOf(KyLayer* layer) {
  if (!(IsShapeLayer(layer) || IsGraphicLayer(layer)) || !layer->GetAccess()) return nullptr;
  return layer->GetAccess()->GetObjectSet();
}

KyShapeRow* FindEditableRow(KyLayer* layer, std::uint32_t fid) {
  if (!IsShapeLayer(layer)) return nullptr;
  KyObjectSet* set = ObjectSetOf(layer);
  // Only shapefile records carry their geometry for editing; the records of
  // read-only sources would ignore every change.
  KyMapItem* item = set ? set->Find(fid) : nullptr;
  if (auto* row = dynamic_cast<KyShpShapeRow*>(item)) return row;
  return dynamic_cast<KyShpPointRow*>(item);
}

KyShapeRow* LoadEditableRow(KyLayer* layer, std::uint32_t fid) {
  KyShapeRow* row = FindEditableRow(layer, fid);
  // Marking comes before the caller's change; if it fails, the caller gets null and must not edit
  // the row.
  return row && row->SetEdited(true) ? row : nullptr;
}

KyGraphicElement* FindElement(KyLayer* layer, std::uint32_t fid) {
  if (!IsGraphicLayer(layer)) return nullptr;
  KyObjectSet* set = ObjectSetOf(layer);
  return set ? dynamic_cast<KyGraphicElement*>(set->Find(fid)) : nullptr;
}

KyAttributeTable* TableOf(KyLayer* layer) {
  if (!IsShapeLayer(layer)) return nullptr;
  auto* access = dynamic_cast<KyShapeMapAccess*>(layer->GetAccess());
  return access ? access->GetAttributeTable() : nullptr;
}

KyAttributeRowStore* RowStoreOf(KyLayer* layer) {
  KyAttributeTable* table = TableOf(layer);
  return table ? table->GetRowStore() : nullptr;
}

bool HasVertex(const KyShapeRow& row, int part, int i) {
  // A stored ring A B C D A has five vertices, but n is 4, so index 4, the closing copy, is
  // refused.
  const int n = row.GetVertexCountFromPart(part) - (IsClosedPolygonRing(row, part) ? 1 : 0);
  return i >= 0 && i < n;
}

void MoveRingVertex(KyShapeRow* row, int part, int i, double dx, double dy) {
  const int n = row->GetVertexCountFromPart(part);
  const bool closed = IsClosedPolygonRing(*row, part);
  row->MoveVertexFromPart(part, i, dx, dy);
  // In A B C A, moving vertex 0 must also move stored vertex 3, or the ring would open.
  if (closed && i == 0) row->MoveVertexFromPart(part, n - 1, dx, dy);
}

bool DeleteRingVertex(KyShapeRow* row, int part, int i) {
  const bool closed = IsClosedPolygonRing(*row, part);
  if (!row->DeleteVertexFromPart(part, i)) return false;
  // Removing A from A B C D A leaves B C D A, and the last vertex is then overwritten to give B C
  // D B.
  if (closed && i == 0) {
    // The closing vertex follows the new first vertex.
    KyPoint2D first{0, 0};
    row->GetVertexFromPart(part, 0, &first);
    row->SetVertexFromPart(part, row->GetVertexCountFromPart(part) - 1, first);
  }
  return true;
}

void InsertRingVertexAt(KyShapeRow* row, int part, int pos, const KyPoint2D& p) {
  if (pos > 0) {
    // The row inserts after the vertex it is given, so pos - 1 makes p vertex pos.
    row->InsertVertexFromPart(part, pos - 1, p);
    return;
  }
  const bool closed = IsClosedPolygonRing(*row, part);
  KyPoint2D first{0, 0};
  row->GetVertexFromPart(part, 0, &first);
  const int before = row->GetVertexCountFromPart(part);
  row->InsertVertexFromPart(part, 0, p);  // after the first vertex, then swapped in front of it
  // If the count did not grow, nothing was inserted, and the writes below would overwrite existing
  // vertices.
  if (row->GetVertexCountFromPart(part) != before + 1) return;
  row->SetVertexFromPart(part, 0, p);
  row->SetVertexFromPart(part, 1, first);
  // For A B C A and P, the insertion gives A P B C A and the swap P A B C A. before is 4, now the
  // last index, so the result is P A B C P.
  if (closed) row->SetVertexFromPart(part, before, p);
}

}  // namespace KyEditTarget
