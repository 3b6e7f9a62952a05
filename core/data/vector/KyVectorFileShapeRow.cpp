/*
 * Fetches a record's bytes from the open file on demand and lays its part table behind them in the
 * same block, so one free releases both.
 */
#include "core/data/vector/KyVectorFileShapeRow.h"

#include <cstdint>
#include <cstdlib>

#include "core/types/KyObjectSet.h"

#include "core/data/vector/KyFileReader.h"

KyVectorFileShapeRow::~KyVectorFileShapeRow() { FreeBody(); }

bool KyVectorFileShapeRow::Load() {
  if (pBody_) return true;
  if (!pFile_ || nLength_ == 0) return false;
  // The body and its part table in one block: a full draw loads every record.
  std::size_t entries = 2;
  if (nShapeType_ == kKyContentPolyline || nShapeType_ == kKyContentPolygon) {
    unsigned char count[2];
    if (nLength_ < 18 || !pFile_->Read(std::uint64_t{nOffset_} + 16, 2, count)) return false;
    // Low byte first, and one entry more than the count: bytes 3 and 0 give 4 entries.
    entries = (std::size_t{count[0]} | std::size_t{count[1]} << 8) + 1;
  }
  // Rounds up to a multiple of 4 to align the 32-bit entries: a body of 18 bytes puts the table at
  // 20.
  const std::size_t tableAt = (std::size_t{nLength_} + 3) & ~std::size_t{3};
  pBody_ = static_cast<unsigned char*>(std::malloc(tableAt + 4 * entries));
  if (!pBody_) return false;
  auto* table = reinterpret_cast<std::uint32_t*>(pBody_ + tableAt);
  if (!pFile_->Read(nOffset_, nLength_, pBody_) || !BuildParts(nLength_, table, entries)) {
    FreeBody();
    return false;
  }
  return true;
}

void KyVectorFileShapeRow::Unload() {
  if (!bEdited_) FreeBody();
}

void KyVectorFileShapeRow::FreeBody() {
  FreeParts();
  std::free(pBody_);
  pBody_ = nullptr;
}
