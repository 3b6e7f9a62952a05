// The common part of the two part commands: a copy of one part of a sketch
// (its points, open rings) and the part's index in the row.
#pragma once

#include <vector>

#include "core/types/KyPoint2D.h"
#include "engine/edit/KyEditCommand.h"

class KyMultiPartList;

class KyPartCommand : public KyEditCommand {
 protected:
  // Copies part partIndex of parts (nothing when it has none).
  KyPartCommand(std::int32_t fid, std::uint32_t partIndex, const KyMultiPartList* parts);

  // Appends (add) or inserts at the part index a copy of the points.
  bool PutPart(KyLayer* layer, bool append);
  // Removes the part at the part index.
  bool TakePart(KyLayer* layer);

  std::vector<KyPoint2D> vecPoints_;
  std::uint32_t nPart_;
};
