/*
 * Decodes the head of a packed feature record straight from its bytes and keeps no state between
 * calls. The body does not name its own kind, so the same shape type has to go into each call.
 * CountParts comes first and compares the counts with the length; FillPartStarts then reads the
 * same counts without a length to check them by, into a table the caller has sized. ReadBox stands
 * apart: it needs just the leading bytes, so it also works where the rest of the record is not at
 * hand.
 */
#include "core/data/packed/KyPackedVectorRecord.h"

#include <algorithm>
#include <cstdint>

#include "core/types/KyObjectSet.h"

namespace {

constexpr std::size_t kBoxBytes = 16;
constexpr std::size_t kMultiPointHead = 20;  // box, point count
constexpr std::size_t kPathHead = 18;        // box, part count
constexpr std::size_t kVertexBytes = 8;

// Put together from single bytes, so the address needs no alignment: 01 02 00 00 gives 513.
std::uint32_t ReadU32(const unsigned char* at) {
  return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 | std::uint32_t{at[3]} << 24;
}
std::uint32_t ReadU16(const unsigned char* at) { return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8; }

}  // namespace

std::size_t KyPackedVectorRecord::BoxBytes(std::int32_t shapeType) {
  switch (shapeType) {
    case kKyContentPoint:
      return kVertexBytes;
    case kKyContentMultiPoint:
    case kKyContentPolyline:
    case kKyContentPolygon:
      return kBoxBytes;
    default:
      return 0;
  }
}

bool KyPackedVectorRecord::ReadBox(std::int32_t shapeType, const unsigned char* body, std::size_t length,
                                   KyFloatBox* box) {
  const std::size_t need = BoxBytes(shapeType);
  if (need == 0 || length < need) return false;
  float f[4];
  std::memcpy(f, body, need);
  // A point's 8 bytes fill only f[0] and f[1]; the far corner would stay uninitialised without
  // this. Point (3, 7) gives the box 3, 7, 3, 7.
  if (shapeType == kKyContentPoint) {
    f[2] = f[0];
    f[3] = f[1];
  }
  *box = KyFloatBox{f[0], f[1], f[2], f[3]};
  return true;
}

bool KyPackedVectorRecord::CountParts(std::int32_t shapeType, const unsigned char* body, std::size_t length,
                                      std::uint32_t* parts) {
  // Sums are taken in 64 bits, where 32-bit counts times 8 cannot wrap, and
  // bounded by 32 bits, so that every part start fits its table entry.
  const std::uint64_t limit = std::min<std::uint64_t>(length, UINT32_MAX);
  switch (shapeType) {
    case kKyContentPoint:
      if (length < kVertexBytes) return false;
      *parts = 1;
      return true;
    case kKyContentMultiPoint: {
      if (length < kMultiPointHead) return false;
      const std::uint64_t need = kMultiPointHead + std::uint64_t{ReadU32(body + 16)} * kVertexBytes;
      if (need > limit) return false;
      *parts = 1;
      return true;
    }
    case kKyContentPolyline:
    case kKyContentPolygon: {
      if (length < kPathHead) return false;
      const std::uint32_t p = ReadU16(body + 16);
      std::uint64_t need = kPathHead + std::uint64_t{p} * 4;
      if (need > limit) return false;
      // The table of counts is known to fit before the first one is read here. Two parts of 3 and
      // 4 vertices raise need from 26 to 50 and then 82, so a length of 81 fails at the second
      // part. With p = 0 the record is accepted and has no parts.
      for (std::uint32_t i = 0; i < p; ++i) {
        need += std::uint64_t{ReadU32(body + kPathHead + 4 * i)} * kVertexBytes;
        if (need > limit) return false;
      }
      *parts = p;
      return true;
    }
    default:
      return false;
  }
}

void KyPackedVectorRecord::FillPartStarts(std::int32_t shapeType, const unsigned char* body, std::uint32_t parts,
                                          std::uint32_t* starts) {
  if (shapeType == kKyContentPoint) {
    starts[0] = 0;
    starts[1] = kVertexBytes;
    return;
  }
  if (shapeType == kKyContentMultiPoint) {
    starts[0] = kMultiPointHead;
    starts[1] = static_cast<std::uint32_t>(kMultiPointHead + ReadU32(body + 16) * kVertexBytes);
    return;
  }
  // CountParts checked that every start lies within the record's length,
  // which fits 32 bits.
  std::uint32_t at = static_cast<std::uint32_t>(kPathHead + 4 * parts);
  // With the same parts of 3 and 4 vertices the entries are 26, 50 and, after the loop, 82.
  // Without parts, only the closing entry is written, 18.
  for (std::uint32_t i = 0; i < parts; ++i) {
    starts[i] = at;
    at += ReadU32(body + kPathHead + 4 * i) * static_cast<std::uint32_t>(kVertexBytes);
  }
  starts[parts] = at;
}

// Case matters: 'p' and 'P' are different kinds. For an unknown letter *type is left as it was.
bool KyPackedVectorRecord::ShapeTypeOf(unsigned char letter, std::int32_t* type) {
  switch (letter) {
    case 'A':
      *type = kKyContentPolygon;
      return true;
    case 'L':
      *type = kKyContentPolyline;
      return true;
    case 'p':
      *type = kKyContentPoint;
      return true;
    case 'P':
      *type = kKyContentMultiPoint;
      return true;
    default:
      return false;
  }
}
