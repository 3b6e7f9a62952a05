// Adds a new row with the geometry of a sketch: a shapefile record on a shape
// layer, a graphic element (with the layer's symbols) on a graphic layer.
// Undo destroys the row again.
#pragma once

#include <memory>

#include "engine/edit/KyEditCommand.h"

class KySketch;

class KyAddFeatureCommand : public KyEditCommand {
 public:
  // Keeps a clone of sketch.
  KyAddFeatureCommand(std::int32_t fid, const KySketch* sketch);
  ~KyAddFeatureCommand() override;

  bool Undo(KyLayer* layer) override;
  // False when the sketch has no form for the layer, the set holds fid
  // already, or a record's kind differs from what the layer holds.
  bool Redo(KyLayer* layer) override;

 private:
  std::unique_ptr<KySketch> pSketch_;  // owned
};
