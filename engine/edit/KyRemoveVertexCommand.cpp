/*
 * Takes one vertex out and puts it back, on two separate paths: rows of a shape layer are edited
 * through KyEditTarget, elements of other layers directly. Undo inserts the point given to the
 * constructor, since Redo does not read the vertex it deletes. Part and index are plain positions,
 * so edits made after Redo must be undone first for Undo to hit the same place.
 */
#include "engine/edit/KyRemoveVertexCommand.h"

#include <algorithm>

#include "core/data/KyShapeRow.h"
#include "core/graphic/KyMultiPartList.h"
#include "core/graphic/KyPointGraphicElement.h"
#include "core/types/KyObjectSet.h"
#include "engine/edit/KyEditTarget.h"

KyRemoveVertexCommand::KyRemoveVertexCommand(std::int32_t fid, std::uint32_t part, std::uint32_t index, double x,
                                             double y)
    : KyEditCommand(fid, kRemoveVertex), nPart_(part), nIndex_(index), pt_{x, y} {}

bool KyRemoveVertexCommand::Redo(KyLayer* layer) {
  const auto fid = static_cast<std::uint32_t>(nFid_);
  const int part = static_cast<int>(nPart_), index = static_cast<int>(nIndex_);
  if (KyEditTarget::IsShapeLayer(layer)) {
    KyShapeRow* row = KyEditTarget::FindEditableRow(layer, fid);
    // The tests run from left to right: a point record is refused before it is marked edited, and
    // no vertex is touched unless the row accepts the mark.
    if (!row || row->GetShapeType() == kKyContentPoint || !row->SetEdited(true)) return false;
    if (!KyEditTarget::HasVertex(*row, part, index) || !KyEditTarget::DeleteRingVertex(row, part, index)) return false;
    // The vertex may have defined a side of the extent, which FindSnapPoint tests before it looks
    // at a record's geometry.
    row->UpdateExtent();
    return true;
  }
  KyGraphicElement* element = KyEditTarget::FindElement(layer, fid);
  if (!element) return false;
  // Points of a point element are addressed by index alone; nPart_ plays no role here or in Undo.
  if (element->GetType() == KyGraphicElement::kPoint) {
    auto* points = static_cast<KyPointGraphicElement*>(element);
    if (index < 0 || index >= points->GetCount()) return false;
    points->RemovePoint(index);
  } else if (auto* parts = dynamic_cast<KyMultiPartList*>(element)) {
    if (!parts->DeleteVertex(part, index)) return false;
  } else {
    return false;
  }
  element->UpdateExtent();
  return true;
}

bool KyRemoveVertexCommand::Undo(KyLayer* layer) {
  const auto fid = static_cast<std::uint32_t>(nFid_);
  const int part = static_cast<int>(nPart_), index = static_cast<int>(nIndex_);
  if (KyEditTarget::IsShapeLayer(layer)) {
    KyShapeRow* row = KyEditTarget::LoadEditableRow(layer, fid);
    if (!row || row->GetShapeType() == kKyContentPoint) return false;
    KyEditTarget::InsertRingVertexAt(row, part, index, pt_);
    row->UpdateExtent();
    return true;
  }
  KyGraphicElement* element = KyEditTarget::FindElement(layer, fid);
  if (!element) return false;
  if (element->GetType() == KyGraphicElement::kPoint) {
    // After point index - 1; at the front for index 0.
    static_cast<KyPointGraphicElement*>(element)->InsertPointAfter(index - 1, pt_);
  } else if (auto* parts = dynamic_cast<KyMultiPartList*>(element)) {
    if (KyMultiPartList::Part* list = parts->GetPart(part)) {
      // Clamped to the list: with 3 vertices left, index 3 or 5 appends, and 0 or a negative index
      // inserts at the front.
      const std::size_t at = index < 0 ? 0 : std::min(static_cast<std::size_t>(index), list->size());
      list->insert(list->begin() + static_cast<std::ptrdiff_t>(at), pt_);
    }
  }
  element->UpdateExtent();
  return true;
}
