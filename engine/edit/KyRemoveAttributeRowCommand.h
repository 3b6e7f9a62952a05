// Removes a feature's attribute row from the row store, keeping a copy that
// Undo puts back. Shape layers only.
#pragma once

#include <memory>

#include "core/types/KyAttributeRow.h"
#include "engine/edit/KyEditCommand.h"

class KyRemoveAttributeRowCommand : public KyEditCommand {
 public:
  explicit KyRemoveAttributeRowCommand(std::int32_t fid) : KyEditCommand(fid, kRemoveAttributeRow) {}

  // The saved row replaces whatever the store holds for fid.
  bool Undo(KyLayer* layer) override;
  // False when the row cannot be loaded.
  bool Redo(KyLayer* layer) override;

 private:
  std::unique_ptr<KyAttributeRow> pRemoved_;  // owned until handed back by Undo
};
