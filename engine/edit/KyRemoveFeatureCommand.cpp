/*
 * Redo and Undo each look the row up again by its id through FindRow, so no row pointer is held
 * between calls. Redo must run first, because it records the edited mark that Undo restores.
 */
#include "engine/edit/KyRemoveFeatureCommand.h"

#include "core/data/KyShapeRow.h"
#include "core/graphic/KyGraphicElement.h"
#include "engine/edit/KyEditTarget.h"
#include "engine/sketch/KySketch.h"

namespace {

KyEditableMapItem* FindRow(KyLayer* layer, std::uint32_t fid) {
  if (KyEditTarget::IsShapeLayer(layer)) return KyEditTarget::FindEditableRow(layer, fid);
  return KyEditTarget::FindElement(layer, fid);
}

}  // namespace

// With take true the command owns the caller's sketch, which the caller must not delete; otherwise
// the caller keeps its own.
KyRemoveFeatureCommand::KyRemoveFeatureCommand(std::int32_t fid, KySketch* sketch, bool take)
    : KyEditCommand(fid, kRemoveFeature), pSketch_(take ? sketch : (sketch ? sketch->Clone() : nullptr)) {}

KyRemoveFeatureCommand::~KyRemoveFeatureCommand() = default;

bool KyRemoveFeatureCommand::Redo(KyLayer* layer) {
  KyEditableMapItem* row = FindRow(layer, static_cast<std::uint32_t>(nFid_));
  // Refusing a row already deleted also keeps a repeated Redo from recording the edited mark that
  // the first one set.
  if (!row || row->IsDeleted()) return false;
  // Read before SetEditMarks changes it.
  bWasEdited_ = row->IsEdited();
  row->SetEditMarks(true);
  return true;
}

bool KyRemoveFeatureCommand::Undo(KyLayer* layer) {
  KyEditableMapItem* row = FindRow(layer, static_cast<std::uint32_t>(nFid_));
  if (!row) return false;
  // Earlier edits keep their mark, and with it their geometry in memory.
  row->SetDeleted(false);
  if (!bWasEdited_) row->SetEdited(false);
  return true;
}
