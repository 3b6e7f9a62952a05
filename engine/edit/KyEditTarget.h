// What the edit commands work on, found afresh on every call: the layer's
// object set, a record by id, the attribute table of a shape layer, and the
// vertex edits of feature records that keep a polygon ring closed.
//
// Vertex numbers given to the ring edits count the ring's distinct vertices,
// as sketches and graphic elements hold them (open): a shapefile ring repeats
// its first vertex at the end, and moving or removing vertex 0 moves or
// replaces that closing vertex too.
#pragma once

#include <cstdint>

#include "core/types/KyPoint2D.h"

class KyAttributeRowStore;
class KyAttributeTable;
class KyGraphicElement;
class KyLayer;
class KyObjectSet;
class KyShapeRow;

namespace KyEditTarget {

// The layer's set when the layer is a shape or graphic layer with one.
KyObjectSet* ObjectSetOf(KyLayer* layer);
bool IsShapeLayer(const KyLayer* layer);
bool IsGraphicLayer(const KyLayer* layer);
// The shapefile record fid of a shape layer, loaded and marked edited (which
// keeps the change in memory). Null when the layer is no shape layer, the
// record is missing, is of a source that cannot be edited, or fails to load.
KyShapeRow* LoadEditableRow(KyLayer* layer, std::uint32_t fid);
// The same record without loading or marking it; null as above.
KyShapeRow* FindEditableRow(KyLayer* layer, std::uint32_t fid);
// The element fid of a graphic layer; null when missing.
KyGraphicElement* FindElement(KyLayer* layer, std::uint32_t fid);
// The attribute table and its row store of a shape layer; null otherwise.
KyAttributeTable* TableOf(KyLayer* layer);
KyAttributeRowStore* RowStoreOf(KyLayer* layer);

// Does part hold vertex i (counted as the ring's distinct vertices for a
// closed polygon ring)?
bool HasVertex(const KyShapeRow& row, int part, int i);
void MoveRingVertex(KyShapeRow* row, int part, int i, double dx, double dy);
bool DeleteRingVertex(KyShapeRow* row, int part, int i);
// Puts p into the part so that it becomes vertex pos (0: the front).
void InsertRingVertexAt(KyShapeRow* row, int part, int pos, const KyPoint2D& p);

}  // namespace KyEditTarget
