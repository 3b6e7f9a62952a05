/*
 * Builds a table of byte offsets over a packed geometry record and answers vertex reads from it.
 * BuildParts has the counts checked against the record's length before the table is filled; until
 * it succeeds the counts are 0 and the vertex reads leave *out unchanged.
 */
#include "core/data/packed/KyPackedShapeRow.h"

#include <new>

#include "core/data/packed/KyPackedVectorRecord.h"

namespace {

constexpr std::uint32_t kVertexBytes = 8;

}  // namespace

KyPackedShapeRow::~KyPackedShapeRow() { FreeParts(); }

bool KyPackedShapeRow::BuildParts(std::size_t length, std::uint32_t* spare, std::size_t spareEntries) {
  // Dropping the old table first means that a failed build leaves none, rather than one for an
  // earlier body.
  FreeParts();
  std::uint32_t parts = 0;
  if (!pBody_ || !KyPackedVectorRecord::CountParts(nShapeType_, pBody_, length, &parts)) return false;
  // Two parts need three entries, the last being the end of the final part.
  if (spare && std::size_t{parts} + 1 <= spareEntries) {
    pStarts_ = spare;
  } else {
    pStarts_ = new (std::nothrow) std::uint32_t[std::size_t{parts} + 1];
    if (!pStarts_) return false;
    bOwnsStarts_ = true;
  }
  KyPackedVectorRecord::FillPartStarts(nShapeType_, pBody_, parts, pStarts_);
  nParts_ = parts;
  return true;
}

void KyPackedShapeRow::FreeParts() {
  // A table in the spare room is only forgotten, since the deriving kind holds that memory.
  if (bOwnsStarts_) delete[] pStarts_;
  bOwnsStarts_ = false;
  pStarts_ = nullptr;
  nParts_ = 0;
}

int KyPackedShapeRow::GetVertexCount() const {
  // Offsets 20, 44 and 60 give (60 - 20) / 8 = 5 vertices, 3 in part 0 and 2 in part 1.
  return pStarts_ ? static_cast<int>((pStarts_[nParts_] - pStarts_[0]) / kVertexBytes) : 0;
}

int KyPackedShapeRow::GetVertexCountFromPart(int part) const {
  if (!pStarts_ || part < 0 || static_cast<std::uint32_t>(part) >= nParts_) return 0;
  return static_cast<int>((pStarts_[part + 1] - pStarts_[part]) / kVertexBytes);
}

void KyPackedShapeRow::GetVertex(int i, KyPoint2D* out) const {
  if (i < 0 || i >= GetVertexCount()) return;
  *out = KyPackedVectorRecord::ReadVertex(pBody_ + pStarts_[0] + std::size_t{kVertexBytes} * i);
}

void KyPackedShapeRow::GetVertexFromPart(int part, int i, KyPoint2D* out) const {
  // Called once per vertex by every drawer: kept free of further calls.
  if (!pStarts_ || part < 0 || static_cast<std::uint32_t>(part) >= nParts_ || i < 0) return;
  // The bound is the part's own end, so an index too large does not run on into the next part.
  if (static_cast<std::uint32_t>(i) >= (pStarts_[part + 1] - pStarts_[part]) / kVertexBytes) return;
  *out = KyPackedVectorRecord::ReadVertex(pBody_ + pStarts_[part] + std::size_t{kVertexBytes} * i);
}
