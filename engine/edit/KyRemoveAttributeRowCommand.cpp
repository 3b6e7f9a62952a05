/*
 * Redo clones the row before deleting it from the store, and Undo puts that clone back, so Undo
 * fails until a Redo has succeeded.
 */
#include "engine/edit/KyRemoveAttributeRowCommand.h"

#include "core/data/KyAttributeTable.h"
#include "core/types/KyAttributeRowStore.h"
#include "engine/edit/KyEditTarget.h"

bool KyRemoveAttributeRowCommand::Redo(KyLayer* layer) {
  KyAttributeTable* table = KyEditTarget::TableOf(layer);
  KyAttributeRowStore* store = table ? table->GetRowStore() : nullptr;
  const auto fid = static_cast<std::uint32_t>(nFid_);
  // Loading comes first, so that a row not yet in the store can be cloned.
  if (!store || !table->LoadRow(fid)) return false;
  const KyAttributeRow* row = store->FindRow(fid);
  if (!row) return false;
  pRemoved_.reset(row->Clone());
  pRemoved_->SetEdited(true);
  store->DeleteRow(fid);
  return true;
}

bool KyRemoveAttributeRowCommand::Undo(KyLayer* layer) {
  KyAttributeRowStore* store = KyEditTarget::RowStoreOf(layer);
  if (!store || !pRemoved_) return false;
  const auto fid = static_cast<std::uint32_t>(nFid_);
  // A row already present under this id makes way for the restored one.
  store->DeleteRow(fid);
  return store->AddRow(std::move(pRemoved_));
}
