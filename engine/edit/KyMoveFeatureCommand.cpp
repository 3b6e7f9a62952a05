/*
 * Moves a whole record or element by the stored distance, with Redo and Undo sharing Apply so that
 * both treat a row alike.
 */
#include "engine/edit/KyMoveFeatureCommand.h"

#include "core/data/KyShapeRow.h"
#include "core/graphic/KyGraphicElement.h"
#include "engine/edit/KyEditTarget.h"

KyMoveFeatureCommand::KyMoveFeatureCommand(std::int32_t fid, double dx, double dy)
    : KyEditCommand(fid, kMoveFeature), dDX_(dx), dDY_(dy) {}

bool KyMoveFeatureCommand::Apply(KyLayer* layer, double dx, double dy) {
  const auto fid = static_cast<std::uint32_t>(nFid_);
  if (KyEditTarget::IsShapeLayer(layer)) {
    KyShapeRow* row = KyEditTarget::LoadEditableRow(layer, fid);
    if (!row) return false;
    row->Move(dx, dy);
    // The extent follows the move; otherwise it would still describe the old position.
    row->UpdateExtent();
    return true;
  }
  KyGraphicElement* element = KyEditTarget::FindElement(layer, fid);
  if (!element) return false;
  element->SetEdited(true);
  element->Move(dx, dy);
  element->UpdateExtent();
  return true;
}

bool KyMoveFeatureCommand::Redo(KyLayer* layer) { return Apply(layer, dDX_, dDY_); }
// The row is moved back by the negated distance, so no old coordinates have to be kept.
bool KyMoveFeatureCommand::Undo(KyLayer* layer) { return Apply(layer, -dDX_, -dDY_); }
