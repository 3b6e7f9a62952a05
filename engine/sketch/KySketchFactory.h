// Making sketches: an empty one for a new row of a kind, or one holding a
// copy of a record's geometry; and the conversions between a sketch's open
// rings and the closed rings of shapefile records that every sketch shares.
#pragma once

#include <cstdint>

class KyClipper;
class KyGraphicElement;
class KyMapItem;
class KyMultiPartList;
class KyShpShapeRow;
class KySketch;
class KySymbolSet;
class KyViewTransform;

// An empty sketch of the KyShapeTypeEnum kind (0 point, 1 polyline, 2
// polygon, 3 circle, 4 ellipse, 5 rectangle); null for any other kind.
KySketch* CreateNewSketch(int shapeType, KyViewTransform* view, KyClipper* clipper);
// A sketch holding a copy of record's geometry, without an edit target.
// mode 0 to 2: record is a feature record of that kind, loaded for the copy
// and unloaded again (null when it does not load); polygon rings lose their
// closing vertex. mode 3: record is a graphic element; the sketch follows
// its kind. Null for any other mode (multipoints, 10).
KySketch* CreateSketchForRow(int mode, KyMapItem* record, KyViewTransform* view, KyClipper* clipper);
// The parts of a polyline or polygon record (content kind 1, 2, or 3 for an
// element) copied into parts, as CreateSketchForRow does; false when the
// record has no parts to give or does not load.
bool LoadSketchParts(KyMapItem* record, int kind, KyMultiPartList* parts);
// A shapefile record of the parts (polygon rings closed); null when they
// hold no vertex.
KyShpShapeRow* CreatePathShapeRow(const KyMultiPartList& parts, std::uint32_t fid, bool polygon);
// The element's own symbols become copies of those of symbols (null: kept).
void CopySymbolsInto(const KySymbolSet* symbols, KyGraphicElement* element);
