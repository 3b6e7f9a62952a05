// Sets one attribute value of a row, exactly as given; Undo puts the old
// value back. Shape layers only.
#pragma once

#include <optional>
#include <string>

#include "engine/edit/KyEditCommand.h"

class KyModifyAttributeCommand : public KyEditCommand {
 public:
  KyModifyAttributeCommand(std::int32_t fid, std::int32_t field, std::string text)
      : KyEditCommand(fid, kModifyAttribute), nField_(field), strNew_(std::move(text)) {}

  bool Undo(KyLayer* layer) override;
  // False when the row cannot be had or the field does not exist.
  bool Redo(KyLayer* layer) override;

 private:
  std::int32_t nField_;
  std::string strNew_;
  std::optional<std::string> strOld_;  // the value before the last Redo; none before the first
};
