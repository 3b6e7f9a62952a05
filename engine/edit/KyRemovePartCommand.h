// Removes a part of the edited row; Undo puts a copy back at its index.
#pragma once

#include "engine/edit/KyPartCommand.h"

class KyRemovePartCommand : public KyPartCommand {
 public:
  KyRemovePartCommand(std::int32_t fid, std::uint32_t partIndex, const KyMultiPartList* sketch)
      : KyPartCommand(fid, partIndex, sketch) {}

  bool Undo(KyLayer* layer) override { return PutPart(layer, false); }
  bool Redo(KyLayer* layer) override { return TakePart(layer); }
};
