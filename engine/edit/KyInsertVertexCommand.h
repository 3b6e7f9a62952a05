// Inserts a vertex after vertex index of a part (a point element appends a
// point); point records refuse it.
#pragma once

#include "core/types/KyPoint2D.h"
#include "engine/edit/KyEditCommand.h"

class KyInsertVertexCommand : public KyEditCommand {
 public:
  KyInsertVertexCommand(std::int32_t fid, std::uint32_t part, std::uint32_t index, double x, double y);

  bool Undo(KyLayer* layer) override;
  bool Redo(KyLayer* layer) override;

 private:
  std::uint32_t nPart_, nIndex_;
  KyPoint2D pt_;
};
