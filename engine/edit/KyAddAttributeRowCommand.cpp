/*
 * Appends a default-filled attribute row to the layer's row store on Redo and deletes it by fid on
 * Undo. The command keeps nothing of the row, so a repeated Redo builds it afresh from the store's
 * current fields.
 */
#include "engine/edit/KyAddAttributeRowCommand.h"

#include <memory>

#include "core/types/KyAttributeRowStore.h"
#include "engine/edit/KyEditTarget.h"

bool KyAddAttributeRowCommand::Redo(KyLayer* layer) {
  KyAttributeRowStore* store = KyEditTarget::RowStoreOf(layer);
  const auto fid = static_cast<std::uint32_t>(nFid_);
  // With a record count of 10, fid 9 is refused and fid 10 passes.
  if (!store || store->FindRow(fid) || fid < store->GetRecordCount()) return false;
  auto row = std::make_unique<KyAttributeRow>(fid);
  row->SetEdited(true);
  const KyFieldSet* fields = store->GetFieldSet();
  // Without a field set the row is still added, holding no values.
  for (std::int32_t i = 0; fields && i < fields->GetFieldCount(); ++i) {
    switch (fields->GetField(i)->GetType()) {
      case kKyFieldVeryShort:
      case kKyFieldShort:
      case kKyFieldInteger:
        row->AddValue("0");
        break;
      case kKyFieldFloat:
      case kKyFieldDouble:
        row->AddValue("0.0");
        break;
      default:
        // Text, and kinds without a default: the values stay in line with the fields.
        row->AddValue("");
        break;
    }
  }
  return store->AddRow(std::move(row));
}

bool KyAddAttributeRowCommand::Undo(KyLayer* layer) {
  KyAttributeRowStore* store = KyEditTarget::RowStoreOf(layer);
  if (!store) return false;
  store->DeleteRow(static_cast<std::uint32_t>(nFid_));
  return true;
}
