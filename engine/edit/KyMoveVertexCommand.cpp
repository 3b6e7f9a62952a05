/*
 * Applies the drag of one vertex or handle, choosing the edit by layer and element type. Redo and
 * Undo both go through Apply, and Undo passes the negated distance. A rectangle is the exception:
 * Redo saves its corners and Undo writes them back, so Redo has to run first. Each successful path
 * ends by updating the extent.
 */
#include "engine/edit/KyMoveVertexCommand.h"

#include <utility>
#include <vector>

#include "core/data/KyShapeRow.h"
#include "core/graphic/KyCircleGraphicElement.h"
#include "core/graphic/KyEllipseGraphicElement.h"
#include "core/graphic/KyPointGraphicElement.h"
#include "core/graphic/KyPolygonGraphicElement.h"
#include "core/graphic/KyPolylineGraphicElement.h"
#include "core/graphic/KyRectangleGraphicElement.h"
#include "core/types/KyObjectSet.h"
#include "engine/edit/KyEditTarget.h"

KyMoveVertexCommand::KyMoveVertexCommand(std::int32_t fid, std::uint32_t part, std::uint32_t index, double dx,
                                         double dy)
    : KyEditCommand(fid, kMoveVertex), nPart_(part), nIndex_(index), dDX_(dx), dDY_(dy) {}

bool KyMoveVertexCommand::Apply(KyLayer* layer, double dx, double dy, bool undo) {
  const auto fid = static_cast<std::uint32_t>(nFid_);
  const int part = static_cast<int>(nPart_), index = static_cast<int>(nIndex_);
  if (KyEditTarget::IsShapeLayer(layer)) {
    KyShapeRow* row = KyEditTarget::LoadEditableRow(layer, fid);
    if (!row) return false;
    // A point record has a single position, so part and index are ignored.
    if (row->GetShapeType() == kKyContentPoint) {
      row->Move(dx, dy);
    } else {
      // This also refuses the closing copy of a ring, which may only move together with vertex 0.
      if (!KyEditTarget::HasVertex(*row, part, index)) return false;
      KyEditTarget::MoveRingVertex(row, part, index, dx, dy);
    }
    row->UpdateExtent();
    return true;
  }
  KyGraphicElement* element = KyEditTarget::FindElement(layer, fid);
  if (!element) return false;
  switch (element->GetType()) {
    case KyGraphicElement::kPolyline:
    case KyGraphicElement::kPolygon: {
      auto* parts = dynamic_cast<KyMultiPartList*>(element);
      const KyMultiPartList::Part* list = parts ? parts->GetPart(part) : nullptr;
      // The index is stored unsigned but used as int, so a value beyond the int range turns
      // negative and is refused here.
      if (!list || index < 0 || static_cast<std::size_t>(index) >= list->size()) return false;
      parts->MoveVertex(part, index, dx, dy);
      break;
    }
    case KyGraphicElement::kPoint: {
      auto* points = static_cast<KyPointGraphicElement*>(element);
      // The change is made in a copy that is set back as a whole, so a refused index leaves the
      // element untouched.
      std::vector<KyPoint2D> list = points->GetPoints();
      if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return false;
      list[static_cast<std::size_t>(index)].x += dx;
      list[static_cast<std::size_t>(index)].y += dy;
      points->SetPoints(list);
      break;
    }
    case KyGraphicElement::kCircle:
      static_cast<KyCircleGraphicElement*>(element)->ResizeCircle(index, dx, dy);
      break;
    case KyGraphicElement::kEllipse:
      static_cast<KyEllipseGraphicElement*>(element)->ResizeEllipse(index, dx, dy);
      break;
    case KyGraphicElement::kRectangle: {
      auto* rect = static_cast<KyRectangleGraphicElement*>(element);
      // Dragging back would not be reliable, because the sorting below can change which corner a
      // handle belongs to.
      if (undo) {
        rect->SetCorner1(ptCorner1_);
        rect->SetCorner2(ptCorner2_);
        break;
      }
      // Saved before Resize alters them, and saved anew at each Redo.
      ptCorner1_ = rect->GetCorner1();
      ptCorner2_ = rect->GetCorner2();
      rect->Resize(index, dx, dy);
      KyPoint2D a = rect->GetCorner1(), b = rect->GetCorner2();
      // Each axis is sorted on its own, so corner 1 holds the smaller x and y even after a handle
      // crosses the opposite side: (12, 0) and (10, 5) become (10, 0) and (12, 5).
      if (a.x > b.x) std::swap(a.x, b.x);
      if (a.y > b.y) std::swap(a.y, b.y);
      rect->SetCorner1(a);
      rect->SetCorner2(b);
      break;
    }
    default:
      return false;
  }
  element->UpdateExtent();
  return true;
}

bool KyMoveVertexCommand::Redo(KyLayer* layer) { return Apply(layer, dDX_, dDY_, false); }
bool KyMoveVertexCommand::Undo(KyLayer* layer) { return Apply(layer, -dDX_, -dDY_, true); }
