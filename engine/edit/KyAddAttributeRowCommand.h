// Adds the attribute row of a new feature: one default value per field.
// Shape layers only.
#pragma once

#include "engine/edit/KyEditCommand.h"

class KyAddAttributeRowCommand : public KyEditCommand {
 public:
  explicit KyAddAttributeRowCommand(std::int32_t fid) : KyEditCommand(fid, kAddAttributeRow) {}

  bool Undo(KyLayer* layer) override;
  // False when a row for fid is loaded or the table's file has one: a new
  // row must never shadow an existing record's attributes.
  bool Redo(KyLayer* layer) override;
};
