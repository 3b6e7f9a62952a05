#include "core/data/shape/KyShpRecordReader.h"

#include <bit>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::uint64_t kRecordHeaderSize = 8;  // record number and content length, big-endian
constexpr std::uint64_t kFileHeaderSize = 100;

double LittleEndianDouble(const unsigned char* p) {
  std::uint64_t bits;
  std::memcpy(&bits, p, 8);
  if constexpr (std::endian::native == std::endian::big) bits = __builtin_bswap64(bits);
  double d;
  std::memcpy(&d, &bits, 8);
  return d;
}

std::uint32_t LittleEndianWord(const unsigned char* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
  return v;
}

std::size_t AlignUp(std::size_t n) { return (n + 15) & ~std::size_t{15}; }

// The object and room for its arrays in one zeroed block.
SHPObject* AllocateShape(int type, int entity, int parts, int vertices) {
  const std::size_t head = AlignUp(sizeof(SHPObject));
  const std::size_t partBytes = AlignUp(sizeof(int) * static_cast<std::size_t>(parts));
  const std::size_t vertexBytes = sizeof(double) * static_cast<std::size_t>(vertices);
  // malloc and memset rather than calloc: glibc's calloc skips the per-thread
  // cache, and a draw loads and frees one such block per record.
  const std::size_t total = head + 2 * partBytes + 4 * vertexBytes;
  auto* block = static_cast<unsigned char*>(std::malloc(total));
  if (!block) return nullptr;
  std::memset(block, 0, total);
  auto* s = reinterpret_cast<SHPObject*>(block);
  s->nSHPType = type;
  s->nShapeId = entity;
  s->nParts = parts;
  s->nVertices = vertices;
  unsigned char* at = block + head;
  if (parts > 0) {
    s->panPartStart = reinterpret_cast<int*>(at);
    s->panPartType = reinterpret_cast<int*>(at + partBytes);
  }
  at += 2 * partBytes;
  if (vertices > 0) {
    s->padfX = reinterpret_cast<double*>(at);
    s->padfY = reinterpret_cast<double*>(at + vertexBytes);
    s->padfZ = reinterpret_cast<double*>(at + 2 * vertexBytes);
    s->padfM = reinterpret_cast<double*>(at + 3 * vertexBytes);
  }
  return s;
}

void ReadPoints(SHPObject* s, const unsigned char* p) {
  for (int i = 0; i < s->nVertices; ++i, p += 16) {
    s->padfX[i] = LittleEndianDouble(p);
    s->padfY[i] = LittleEndianDouble(p + 8);
  }
}

template <typename T>
T* CopyArray(const T* from, int n) {
  auto* to = static_cast<T*>(std::malloc(sizeof(T) * static_cast<std::size_t>(n > 0 ? n : 1)));
  if (to && from && n > 0) std::memcpy(to, from, sizeof(T) * static_cast<std::size_t>(n));
  return to;
}

}  // namespace

bool KyShpRecordReader::ReadRecord(SHPHandle hShp, int entity, const unsigned char** bytes, std::uint32_t* size) {
  if (!hShp || entity < 0 || entity >= hShp->nRecords) return false;
  if (!hShp->panRecOffset || !hShp->panRecSize || !hShp->fpSHP) return false;
  // The index may lie: the record must end inside the file the header
  // declares, and the read must deliver every byte.
  const std::uint64_t offset = hShp->panRecOffset[entity];
  const std::uint64_t length = std::uint64_t{hShp->panRecSize[entity]} + kRecordHeaderSize;
  if (offset < kFileHeaderSize || length > static_cast<std::uint64_t>(INT_MAX) || offset + length > hShp->nFileSize)
    return false;
  if (static_cast<std::uint64_t>(hShp->nBufSize) < length || !hShp->pabyRec) {
    void* grown = std::realloc(hShp->pabyRec, length);
    if (!grown) return false;
    hShp->pabyRec = static_cast<unsigned char*>(grown);
    hShp->nBufSize = static_cast<int>(length);
  }
  if (hShp->sHooks.FSeek(hShp->fpSHP, static_cast<SAOffset>(offset), SEEK_SET) != 0) return false;
  if (hShp->sHooks.FRead(hShp->pabyRec, static_cast<SAOffset>(length), 1, hShp->fpSHP) != 1) return false;
  *bytes = hShp->pabyRec;
  *size = static_cast<std::uint32_t>(length);
  return true;
}

SHPObject* KyShpRecordReader::ParseShape(const unsigned char* rec, std::uint32_t size, int entity) {
  if (size < 12) return nullptr;
  const int type = static_cast<int>(LittleEndianWord(rec + 8));
  switch (type) {
    case SHPT_NULL:
      return AllocateShape(SHPT_NULL, entity, 0, 0);
    case SHPT_POINT:
    case SHPT_POINTZ:
    case SHPT_POINTM: {
      if (size < 28) return nullptr;
      SHPObject* s = AllocateShape(type, entity, 0, 1);
      if (!s) return nullptr;
      ReadPoints(s, rec + 12);
      s->dfXMin = s->dfXMax = s->padfX[0];
      s->dfYMin = s->dfYMax = s->padfY[0];
      return s;
    }
    case SHPT_MULTIPOINT:
    case SHPT_MULTIPOINTZ:
    case SHPT_MULTIPOINTM:
    case SHPT_ARC:
    case SHPT_ARCZ:
    case SHPT_ARCM:
    case SHPT_POLYGON:
    case SHPT_POLYGONZ:
    case SHPT_POLYGONM:
      break;
    default:
      return nullptr;
  }
  const bool multipoint = type == SHPT_MULTIPOINT || type == SHPT_MULTIPOINTZ || type == SHPT_MULTIPOINTM;
  const std::uint64_t countsEnd = multipoint ? 48 : 52;
  if (size < countsEnd) return nullptr;
  const std::uint64_t parts = multipoint ? 0 : LittleEndianWord(rec + 44);
  const std::uint64_t vertices = LittleEndianWord(rec + (multipoint ? 44 : 48));
  // Both counts are bounded by the record's own bytes before anything is allocated.
  const std::uint64_t pointsAt = countsEnd + 4 * parts;
  if (parts > INT_MAX || vertices > INT_MAX || pointsAt + 16 * vertices > size) return nullptr;
  SHPObject* s = AllocateShape(type, entity, static_cast<int>(parts), static_cast<int>(vertices));
  if (!s) return nullptr;
  for (int k = 0; k < s->nParts; ++k) {
    s->panPartStart[k] = static_cast<int>(LittleEndianWord(rec + countsEnd + 4 * k));
    s->panPartType[k] = SHPP_RING;
  }
  ReadPoints(s, rec + pointsAt);
  s->dfXMin = LittleEndianDouble(rec + 12);
  s->dfYMin = LittleEndianDouble(rec + 20);
  s->dfXMax = LittleEndianDouble(rec + 28);
  s->dfYMax = LittleEndianDouble(rec + 36);
  return s;
}

SHPObject* KyShpRecordReader::Detach(SHPObject* block) {
  auto* s = static_cast<SHPObject*>(std::malloc(sizeof(SHPObject)));
  if (!s) return nullptr;
  *s = *block;
  s->panPartStart = CopyArray(block->panPartStart, block->nParts);
  s->panPartType = CopyArray(block->panPartType, block->nParts);
  s->padfX = CopyArray(block->padfX, block->nVertices);
  s->padfY = CopyArray(block->padfY, block->nVertices);
  s->padfZ = CopyArray(block->padfZ, block->nVertices);
  s->padfM = CopyArray(block->padfM, block->nVertices);
  if (!s->panPartStart || !s->panPartType || !s->padfX || !s->padfY || !s->padfZ || !s->padfM) {
    SHPDestroyObject(s);
    return nullptr;
  }
  std::free(block);
  return s;
}
