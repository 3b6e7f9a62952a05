// Removes vertex index of a part (a point of a point element); Undo puts the
// saved point back at the same position, the front included. Point records
// refuse it.
#pragma once

#include "core/types/KyPoint2D.h"
#include "engine/edit/KyEditCommand.h"

class KyRemoveVertexCommand : public KyEditCommand {
 public:
  // (x, y): the vertex's position, put back by Undo.
  KyRemoveVertexCommand(std::int32_t fid, std::uint32_t part, std::uint32_t index, double x, double y);

  bool Undo(KyLayer* layer) override;
  bool Redo(KyLayer* layer) override;

 private:
  std::uint32_t nPart_, nIndex_;
  KyPoint2D pt_;
};
