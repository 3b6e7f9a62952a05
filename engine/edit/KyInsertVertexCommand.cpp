/*
 * Adds a vertex behind an existing one and removes it again by its position, on a shape record or
 * a graphic element. Undo stores nothing about the insertion: it relies on the row being as Redo
 * left it, with the new vertex at index + 1. For a point element it relies on the new point being
 * the last.
 */
#include "engine/edit/KyInsertVertexCommand.h"

#include "core/data/KyShapeRow.h"
#include "core/graphic/KyMultiPartList.h"
#include "core/graphic/KyPointGraphicElement.h"
#include "core/types/KyObjectSet.h"
#include "engine/edit/KyEditTarget.h"

KyInsertVertexCommand::KyInsertVertexCommand(std::int32_t fid, std::uint32_t part, std::uint32_t index, double x,
                                             double y)
    : KyEditCommand(fid, kInsertVertex), nPart_(part), nIndex_(index), pt_{x, y} {}

bool KyInsertVertexCommand::Redo(KyLayer* layer) {
  const auto fid = static_cast<std::uint32_t>(nFid_);
  const int part = static_cast<int>(nPart_), index = static_cast<int>(nIndex_);
  if (KyEditTarget::IsShapeLayer(layer)) {
    KyShapeRow* row = KyEditTarget::FindEditableRow(layer, fid);
    // The plain lookup is used here so that a point record is refused before SetEdited can mark it
    // as changed.
    if (!row || row->GetShapeType() == kKyContentPoint || !row->SetEdited(true)) return false;
    // The closing copy is refused as a starting vertex, since a point behind it would leave the
    // ring open. In A B C A the highest index is 2, which puts the point between C and the closing
    // A.
    if (!KyEditTarget::HasVertex(*row, part, index)) return false;
    row->InsertVertexFromPart(part, index, pt_);
    row->UpdateExtent();
    return true;
  }
  KyGraphicElement* element = KyEditTarget::FindElement(layer, fid);
  if (!element) return false;
  if (element->GetType() == KyGraphicElement::kPoint) {
    static_cast<KyPointGraphicElement*>(element)->AddPoint(pt_);
  } else if (auto* parts = dynamic_cast<KyMultiPartList*>(element)) {
    const KyMultiPartList::Part* list = parts->GetPart(part);
    if (!list || index < 0 || static_cast<std::size_t>(index) >= list->size()) return false;
    parts->InsertVertexAfter(part, index, pt_);
  } else {
    return false;
  }
  element->UpdateExtent();
  return true;
}

bool KyInsertVertexCommand::Undo(KyLayer* layer) {
  const auto fid = static_cast<std::uint32_t>(nFid_);
  const int part = static_cast<int>(nPart_), index = static_cast<int>(nIndex_);
  if (KyEditTarget::IsShapeLayer(layer)) {
    KyShapeRow* row = KyEditTarget::LoadEditableRow(layer, fid);
    if (!row || row->GetShapeType() == kKyContentPoint) return false;
    // The inserted vertex is never vertex 0, so the closing vertex needs no adjustment and a plain
    // delete is enough.
    row->DeleteVertexFromPart(part, index + 1);
    row->UpdateExtent();
    return true;
  }
  KyGraphicElement* element = KyEditTarget::FindElement(layer, fid);
  if (!element) return false;
  if (element->GetType() == KyGraphicElement::kPoint) {
    auto* points = static_cast<KyPointGraphicElement*>(element);
    // Part and index play no role for points, as in Redo.
    if (points->GetCount() > 0) points->RemovePoint(points->GetCount() - 1);
  } else if (auto* parts = dynamic_cast<KyMultiPartList*>(element)) {
    parts->DeleteVertex(part, index + 1);
  }
  element->UpdateExtent();
  return true;
}
