// Adds a part drawn in a sketch to the edited row (appended).
#pragma once

#include "engine/edit/KyPartCommand.h"

class KyAddPartCommand : public KyPartCommand {
 public:
  KyAddPartCommand(std::int32_t fid, std::uint32_t partIndex, const KyMultiPartList* sketch)
      : KyPartCommand(fid, partIndex, sketch) {}

  bool Undo(KyLayer* layer) override { return TakePart(layer); }
  bool Redo(KyLayer* layer) override { return PutPart(layer, true); }
};
