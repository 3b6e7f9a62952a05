// Moves one vertex of a row (a point record moves whole), or drags a resize
// handle of a circle, ellipse or rectangle element.
#pragma once

#include "core/types/KyPoint2D.h"
#include "engine/edit/KyEditCommand.h"

class KyMoveVertexCommand : public KyEditCommand {
 public:
  KyMoveVertexCommand(std::int32_t fid, std::uint32_t part, std::uint32_t index, double dx, double dy);

  // The negated move; a rectangle gets back exactly the corners it had.
  bool Undo(KyLayer* layer) override;
  // False when the row or the vertex does not exist.
  bool Redo(KyLayer* layer) override;

 private:
  bool Apply(KyLayer* layer, double dx, double dy, bool undo);

  std::uint32_t nPart_, nIndex_;
  double dDX_, dDY_;
  KyPoint2D ptCorner1_{0, 0}, ptCorner2_{0, 0};  // a rectangle's corners before the last Redo
};
