/*
 * Puts a copied part into a row or takes it out again, a pair of opposite steps from which derived
 * commands can build Redo and Undo. The points are copied at construction, so later changes to the
 * sketch do not reach the command.
 */
#include "engine/edit/KyPartCommand.h"

#include "core/data/KyShapeRow.h"
#include "core/graphic/KyGraphicElement.h"
#include "core/graphic/KyMultiPartList.h"
#include "engine/edit/KyEditTarget.h"

KyPartCommand::KyPartCommand(std::int32_t fid, std::uint32_t partIndex, const KyMultiPartList* parts)
    : KyEditCommand(fid, kPart), nPart_(partIndex) {
  // With no such part the points stay empty, and PutPart then fails on a shape layer.
  if (const KyMultiPartList::Part* part = parts ? parts->GetPart(static_cast<int>(partIndex)) : nullptr)
    vecPoints_ = *part;
}

bool KyPartCommand::PutPart(KyLayer* layer, bool append) {
  const auto fid = static_cast<std::uint32_t>(nFid_);
  const int index = static_cast<int>(nPart_);
  if (KyEditTarget::IsShapeLayer(layer)) {
    KyShapeRow* row = KyEditTarget::LoadEditableRow(layer, fid);
    if (!row || vecPoints_.empty()) return false;
    // Polygon rings come back closed.
    if (append) {
      row->AddPart(vecPoints_);
    } else {
      // An index equal to the count is allowed and inserts at the end: a row with 2 parts accepts
      // 0 to 2 and refuses 3.
      if (index > row->GetPartCount()) return false;
      row->InsertPart(index, vecPoints_);
    }
    row->UpdateExtent();
    return true;
  }
  KyGraphicElement* element = KyEditTarget::FindElement(layer, fid);
  if (!element) return false;
  if (auto* parts = dynamic_cast<KyMultiPartList*>(element)) {
    if (append) {
      // The list gets a new copy, so vecPoints_ stays intact for the next time.
      parts->AddPart(new KyMultiPartList::Part(vecPoints_));
    } else if (!parts->InsertPart(index, vecPoints_)) {
      return false;
    }
    element->UpdateExtent();
  }
  return true;
}

bool KyPartCommand::TakePart(KyLayer* layer) {
  const auto fid = static_cast<std::uint32_t>(nFid_);
  const int index = static_cast<int>(nPart_);
  if (KyEditTarget::IsShapeLayer(layer)) {
    KyShapeRow* row = KyEditTarget::LoadEditableRow(layer, fid);
    // Unlike in PutPart, an index equal to the count is refused, as no part stands there.
    if (!row || index >= row->GetPartCount()) return false;
    row->DeletePart(index);
    row->UpdateExtent();
    return true;
  }
  KyGraphicElement* element = KyEditTarget::FindElement(layer, fid);
  if (!element) return false;
  if (auto* parts = dynamic_cast<KyMultiPartList*>(element)) {
    if (!parts->DeletePart(index)) return false;
    element->UpdateExtent();
  }
  return true;
}
