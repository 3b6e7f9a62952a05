/*
 * Turns a sketch into a row of the layer's object set and takes that row out again by fid. Redo
 * converts the command's own sketch copy each time, so it can run again after Undo.
 */
#include "engine/edit/KyAddFeatureCommand.h"

#include "core/data/shape/KyShpShapeRow.h"
#include "core/graphic/KyGraphicElement.h"
#include "core/types/KyObjectSet.h"
#include "engine/edit/KyEditTarget.h"
#include "engine/layers/KyGraphicLayer.h"
#include "engine/sketch/KySketch.h"

KyAddFeatureCommand::KyAddFeatureCommand(std::int32_t fid, const KySketch* sketch)
    : KyEditCommand(fid, kAddFeature), pSketch_(sketch ? sketch->Clone() : nullptr) {}

// Defined here because the header only forward-declares KySketch, and unique_ptr needs the
// complete type to delete it.
KyAddFeatureCommand::~KyAddFeatureCommand() = default;

bool KyAddFeatureCommand::Redo(KyLayer* layer) {
  KyObjectSet* set = KyEditTarget::ObjectSetOf(layer);
  if (!set || !pSketch_) return false;
  const auto fid = static_cast<std::uint32_t>(nFid_);
  if (set->Find(fid)) return false;
  std::unique_ptr<KyMapItem> row;
  if (KyEditTarget::IsShapeLayer(layer)) {
    std::unique_ptr<KyShpShapeRow> record(pSketch_->CreateShpShapeRow(fid));
    // A polygon among points would be drawn and exported as the wrong kind.
    if (!record || static_cast<std::uint32_t>(record->GetShapeType()) != set->GetContentKind()) return false;
    row = std::move(record);
  } else {
    // The cast relies on a layer with an object set that is no shape layer being a graphic one.
    auto* graphic = static_cast<KyGraphicLayer*>(layer);
    row.reset(pSketch_->CreateGraphicElement(fid, graphic->GetSymbolSet()));
  }
  // A null conversion fails here, before the set changes.
  return row && set->Add(std::move(row), true);
}

bool KyAddFeatureCommand::Undo(KyLayer* layer) {
  KyObjectSet* set = KyEditTarget::ObjectSetOf(layer);
  if (!set) return false;
  set->Remove(static_cast<std::uint32_t>(nFid_));
  return true;
}
