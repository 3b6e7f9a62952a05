// Moves a whole row by a distance in map units.
#pragma once

#include "engine/edit/KyEditCommand.h"

class KyMoveFeatureCommand : public KyEditCommand {
 public:
  KyMoveFeatureCommand(std::int32_t fid, double dx, double dy);

  bool Undo(KyLayer* layer) override;
  bool Redo(KyLayer* layer) override;

 private:
  bool Apply(KyLayer* layer, double dx, double dy);

  double dDX_, dDY_;
};
