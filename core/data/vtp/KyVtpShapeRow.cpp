/*
 * Copies the body out of the caller's buffer, which may then be reused, so Load needs no further
 * request.
 */
#include "core/data/vtp/KyVtpShapeRow.h"

#include <cstdlib>
#include <cstring>

#include "core/data/packed/KyPackedVectorRecord.h"

KyVtpShapeRow::KyVtpShapeRow(std::uint32_t id, const unsigned char* body, std::uint32_t length, std::int32_t shapeType)
    : KyPackedShapeRow(id, shapeType, MakeEmptyBox()), nLength_(length) {
  // malloc(0) may return null, which would look like a failed allocation, so an empty body still
  // takes one byte.
  pBody_ = static_cast<unsigned char*>(std::malloc(length > 0 ? length : 1));
  if (!pBody_) {
    nLength_ = 0;
    return;
  }
  if (length > 0) std::memcpy(pBody_, body, length);
  KyPackedVectorRecord::ReadBox(shapeType, pBody_, nLength_, &box_);
}

KyVtpShapeRow::~KyVtpShapeRow() {
  FreeParts();
  std::free(pBody_);
}

bool KyVtpShapeRow::Load() { return HasParts() || BuildParts(nLength_); }

void KyVtpShapeRow::Unload() {
  if (!bEdited_) FreeParts();
}
