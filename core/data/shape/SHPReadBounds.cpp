/*
 * Finds the bounding box of a record from its raw bytes, which KyShpRecordReader supplies. The
 * bytes start with the 8-byte record header; the shape type follows at byte 8 and the coordinates
 * at byte 12.
 */
#include "core/data/shape/SHPReadBounds.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "core/data/shape/KyShpRecordReader.h"
#include "core/types/KyFloatBox.h"

namespace {

// Copying through memcpy allows any alignment; the doubles at byte 12 need not lie on an 8-byte
// boundary.
double LittleEndianDouble(const unsigned char* p) {
  std::uint64_t bits;
  std::memcpy(&bits, p, 8);
  if constexpr (std::endian::native == std::endian::big) bits = __builtin_bswap64(bits);
  double d;
  std::memcpy(&d, &bits, 8);
  return d;
}

std::int32_t LittleEndianInt(const unsigned char* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
  return static_cast<std::int32_t>(v);
}

}  // namespace

int SHPReadBounds(SHPHandle hShp, int entity, double* bounds) {
  const unsigned char* rec = nullptr;
  std::uint32_t size = 0;
  if (!bounds || !KyShpRecordReader::ReadRecord(hShp, entity, &rec, &size)) return 0;
  // A point needs 12 + 2 * 8 = 28 bytes, any other type 12 + 4 * 8 = 44. The size test against 12
  // comes first, so the type is not read from a shorter record.
  const bool point =
      hShp->nShapeType == SHPT_POINT || hShp->nShapeType == SHPT_POINTZ || hShp->nShapeType == SHPT_POINTM;
  // A null record, or one too short for its box, has no box to read.
  if (size < 12 || LittleEndianInt(rec + 8) == SHPT_NULL || size < (point ? 28u : 44u)) {
    bounds[0] = bounds[1] = kKyEmptyBoxMin;
    bounds[2] = bounds[3] = kKyEmptyBoxMax;
    return 1;
  }
  if (point) {
    bounds[0] = bounds[2] = LittleEndianDouble(rec + 12);
    bounds[1] = bounds[3] = LittleEndianDouble(rec + 20);
  } else {
    for (int k = 0; k < 4; ++k) bounds[k] = LittleEndianDouble(rec + 12 + 8 * k);
  }
  return 1;
}
