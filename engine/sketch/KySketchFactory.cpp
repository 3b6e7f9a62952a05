/*
 * Builds sketches, either empty by shape type or filled from a record, and converts path geometry
 * between sketches and shapefile records. CreateSketchForRow copies simple shapes field by field
 * and sends paths through LoadSketchParts, which opens polygon rings; CreatePathShapeRow closes
 * them again on the way back. Rows are loaded only while their vertices are being copied. The
 * functions keep no state between calls.
 */
#include "engine/sketch/KySketchFactory.h"

#include <shapefil.h>

#include <vector>

#include "core/data/KyShapeRow.h"
#include "core/data/shape/KyShpShapeRow.h"
#include "core/graphic/KyCircleGraphicElement.h"
#include "core/graphic/KyEllipseGraphicElement.h"
#include "core/graphic/KyGraphicElement.h"
#include "core/graphic/KyMultiPartList.h"
#include "core/graphic/KyPointGraphicElement.h"
#include "core/graphic/KyRectangleGraphicElement.h"
#include "core/types/KyObjectSet.h"
#include "engine/sketch/KyCircleSketch.h"
#include "engine/sketch/KyEllipseSketch.h"
#include "engine/sketch/KyPointSketch.h"
#include "engine/sketch/KyPolygonSketch.h"
#include "engine/sketch/KyPolylineSketch.h"
#include "engine/sketch/KyRectangleSketch.h"
#include "engine/symbols/KyFillSymbol.h"
#include "engine/symbols/KyLineSymbol.h"
#include "engine/symbols/KyPointSymbol.h"
#include "engine/symbols/KySymbolSet.h"

namespace {

// Null for a kind other than 1 or 2, which is how both callers turn down shape types they do not
// handle themselves.
KyPathSketch* NewPathSketch(int kind, KyViewTransform* view, KyClipper* clipper) {
  if (kind == 1) return new KyPolylineSketch(view, clipper);
  if (kind == 2) return new KyPolygonSketch(view, clipper);
  return nullptr;
}

}  // namespace

KySketch* CreateNewSketch(int shapeType, KyViewTransform* view, KyClipper* clipper) {
  switch (shapeType) {
    case 0:
      return new KyPointSketch(view, clipper);
    case 3:
      return new KyCircleSketch(view, clipper);
    case 4:
      return new KyEllipseSketch(view, clipper);
    case 5:
      return new KyRectangleSketch(view, clipper);
    default:
      return NewPathSketch(shapeType, view, clipper);
  }
}

bool LoadSketchParts(KyMapItem* record, int kind, KyMultiPartList* parts) {
  if (!record || !parts) return false;
  if (kind == kKyContentGraphic) {
    const auto* source = dynamic_cast<const KyMultiPartList*>(record);
    if (!source) return false;
    *parts = *source;
    return true;
  }
  auto* row = dynamic_cast<KyShapeRow*>(record);
  // Load comes last in the test, so a row of the wrong class or kind is never loaded and the
  // failure return owes no Unload. Until this point parts is untouched, so a failed call keeps its
  // old content.
  if (!row || (kind != kKyContentPolyline && kind != kKyContentPolygon) || !row->Load()) return false;
  parts->Clear();
  // A closed square of five vertices ends up as a part of four. The ends must be exactly equal for
  // that; a ring whose ends differ keeps all its vertices, and so does a part of a single vertex.
  for (int p = 0; p < row->GetPartCount(); ++p) {
    auto* part = new KyMultiPartList::Part(static_cast<std::size_t>(row->GetVertexCountFromPart(p)));
    for (std::size_t i = 0; i < part->size(); ++i) row->GetVertexFromPart(p, static_cast<int>(i), &(*part)[i]);
    // Sketches hold rings open: the closing vertex would count as a vertex of its own.
    if (kind == kKyContentPolygon && part->size() >= 2 && part->front().x == part->back().x &&
        part->front().y == part->back().y)
      part->pop_back();
    parts->AddPart(part);
  }
  // Only after the last vertex has been copied out, since the loop reads from the loaded row.
  row->Unload();
  return true;
}

// mode tells how the record is read, kind which sketch class is made. They are equal for feature
// records; for a graphic element, kind is replaced by the element's own type.
KySketch* CreateSketchForRow(int mode, KyMapItem* record, KyViewTransform* view, KyClipper* clipper) {
  if (!record) return nullptr;
  int kind = mode;
  if (mode == kKyContentGraphic) {
    const auto* element = dynamic_cast<const KyGraphicElement*>(record);
    if (!element) return nullptr;
    kind = element->GetType();
    // The casts below rely on GetType agreeing with the element's class. The four simple shapes
    // return from here; other types leave the switch and are tried as paths.
    switch (kind) {
      case KyGraphicElement::kPoint: {
        auto* sketch = new KyPointSketch(view, clipper);
        sketch->SetPoints(static_cast<const KyPointGraphicElement*>(element)->GetPoints());
        return sketch;
      }
      case KyGraphicElement::kCircle: {
        const auto* circle = static_cast<const KyCircleGraphicElement*>(element);
        auto* sketch = new KyCircleSketch(view, clipper);
        sketch->SetCenter(circle->GetCenter());
        sketch->SetWidth(circle->GetWidth());
        return sketch;
      }
      case KyGraphicElement::kEllipse: {
        const auto* ellipse = static_cast<const KyEllipseGraphicElement*>(element);
        auto* sketch = new KyEllipseSketch(view, clipper);
        sketch->SetCenter(ellipse->GetCenter());
        sketch->SetWidth(ellipse->GetWidth());
        sketch->SetHeight(ellipse->GetHeight());
        return sketch;
      }
      case KyGraphicElement::kRectangle: {
        const auto* rect = static_cast<const KyRectangleGraphicElement*>(element);
        auto* sketch = new KyRectangleSketch(view, clipper);
        sketch->SetCorner1(rect->GetCorner1());
        sketch->SetCorner2(rect->GetCorner2());
        return sketch;
      }
      default:
        break;
    }
  } else if (mode == kKyContentPoint) {
    auto* row = dynamic_cast<KyShapeRow*>(record);
    if (!row || !row->Load()) return nullptr;
    KyPoint2D p{0, 0};
    // Asked while the row is still loaded. A record without vertices gives a sketch without points
    // rather than null.
    const bool has = row->GetVertexCount() > 0;
    row->GetVertex(0, &p);
    row->Unload();
    auto* sketch = new KyPointSketch(view, clipper);
    if (has) sketch->AddPoint(p);
    return sketch;
  } else if (mode != kKyContentPolyline && mode != kKyContentPolygon) {
    return nullptr;
  }
  KyPathSketch* sketch = NewPathSketch(kind, view, clipper);
  if (!sketch) return nullptr;
  // The path sketch is itself the part list being filled. It gets mode and not kind, because the
  // graphic mode is what selects the element branch there.
  if (!LoadSketchParts(record, mode, sketch)) {
    delete sketch;
    return nullptr;
  }
  return sketch;
}

// Lays the parts end to end in flat arrays, with starts holding the index of each part's first
// vertex. Two open polygon rings of 4 and 3 vertices become 5 and 4 once closed, so starts is 0
// and 5 and the vertex count is 9.
KyShpShapeRow* CreatePathShapeRow(const KyMultiPartList& parts, std::uint32_t fid, bool polygon) {
  std::vector<int> starts;
  std::vector<double> x, y;
  for (int p = 0; p < parts.GetPartCount(); ++p) {
    const KyMultiPartList::Part& part = *parts.GetPart(p);
    // An empty part would get a start index with no vertex of its own behind it.
    if (part.empty()) continue;
    starts.push_back(static_cast<int>(x.size()));
    for (const KyPoint2D& v : part) x.push_back(v.x), y.push_back(v.y);
    // A ring that is already closed gets no second closing vertex.
    const bool open = part.front().x != part.back().x || part.front().y != part.back().y;
    if (polygon && part.size() >= 2 && open) x.push_back(part.front().x), y.push_back(part.front().y);
  }
  if (x.empty()) return nullptr;
  // Every part a ring, polylines included, as the records of new features are typed.
  std::vector<int> types(starts.size(), SHPP_RING);
  // Shapelib copies the arrays into the object, so the local vectors may go when the function
  // returns.
  SHPObject* shape =
      SHPCreateObject(polygon ? SHPT_POLYGON : SHPT_ARC, static_cast<int>(fid), static_cast<int>(starts.size()),
                      starts.data(), types.data(), static_cast<int>(x.size()), x.data(), y.data(), nullptr, nullptr);
  if (!shape) return nullptr;
  return new KyShpShapeRow(fid, shape, polygon ? kKyContentPolygon : kKyContentPolyline);
}

void CopySymbolsInto(const KySymbolSet* symbols, KyGraphicElement* element) {
  KySymbolSet* own = element ? element->GetSymbolSet() : nullptr;
  if (!symbols || !own) return;
  // The point symbol is replaced by a clone because its class depends on its kind: copying into
  // the old one could not turn a circle into an image. Line and fill symbols are copied in place.
  own->SetPointSymbol(symbols->GetPointSymbol()->Clone());
  own->GetLineSymbol()->CopyFrom(symbols->GetLineSymbol());
  own->GetFillSymbol()->CopyFrom(symbols->GetFillSymbol());
}
