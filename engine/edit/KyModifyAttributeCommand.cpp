/*
 * Exchanges one field's text in an attribute row. Redo reads the old text just before it
 * overwrites it, and Undo writes that text back.
 */
#include "engine/edit/KyModifyAttributeCommand.h"

#include "core/data/KyAttributeTable.h"
#include "core/types/KyAttributeRowStore.h"
#include "engine/edit/KyEditTarget.h"

bool KyModifyAttributeCommand::Redo(KyLayer* layer) {
  KyAttributeTable* table = KyEditTarget::TableOf(layer);
  KyAttributeRowStore* store = table ? table->GetRowStore() : nullptr;
  const auto fid = static_cast<std::uint32_t>(nFid_);
  if (!store) return false;
  KyAttributeRow* row = store->FindRow(fid);
  // A row that is not in the store yet is loaded into it and then looked up again.
  if (!row && table->LoadRow(fid)) row = store->FindRow(fid);
  // Both counts are checked, because the field set and the row's own values are separate lists.
  if (!row || nField_ < 0 || !store->GetFieldSet() || nField_ >= store->GetFieldSet()->GetFieldCount() ||
      nField_ >= row->GetValueCount())
    return false;
  row->SetEdited(true);
  strOld_ = row->GetValueAsString(nField_);
  return row->SetValue(nField_, strNew_);
}

bool KyModifyAttributeCommand::Undo(KyLayer* layer) {
  KyAttributeRowStore* store = KyEditTarget::RowStoreOf(layer);
  KyAttributeRow* row = store ? store->FindRow(static_cast<std::uint32_t>(nFid_)) : nullptr;
  if (!row) return false;
  row->SetEdited(true);
  // Without an earlier Redo there is no old text, and the value stays as it is.
  if (strOld_) row->SetValue(nField_, *strOld_);
  return true;
}
