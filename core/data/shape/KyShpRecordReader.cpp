/*
 * Turns an entity number into checked record bytes, and those bytes into a point or a shape block.
 * ReadRecord takes offset and length from the handle's index, checks them against the file and
 * hands out bytes that stay valid until the next read, so parsing has to come before it.
 * ParseShape and ParsePoint read at fixed offsets that count the 8-byte record header, and check
 * the size first. Whoever receives a shape block releases it as a whole with free.
 */
#include "core/data/shape/KyShpRecordReader.h"

#include <bit>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/data/shape/KyShpFileHooks.h"

namespace {

constexpr std::uint64_t kRecordHeaderSize = 8;  // record number and content length, big-endian
constexpr std::uint64_t kFileHeaderSize = 100;

// Copied bytewise because a double in a record need not be aligned: a point's X starts at byte 12.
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

// Rounds up to a multiple of 16, so 20 becomes 32 and 32 stays.
std::size_t AlignUp(std::size_t n) { return (n + 15) & ~std::size_t{15}; }

void ReadPoints(SHPObject* s, const unsigned char* p) {
  for (int i = 0; i < s->nVertices; ++i, p += 16) {
    s->padfX[i] = LittleEndianDouble(p);
    s->padfY[i] = LittleEndianDouble(p + 8);
  }
}

}  // namespace

unsigned char* KyShpRecordReader::AllocateShape(std::size_t reserve, int type, int entity, int parts, int vertices) {
  if (parts < 0 || vertices < 0) return nullptr;
  const std::size_t head = reserve + AlignUp(sizeof(SHPObject));
  const std::size_t partBytes = AlignUp(sizeof(int) * static_cast<std::size_t>(parts));
  const std::size_t vertexBytes = sizeof(double) * static_cast<std::size_t>(vertices);
  // With 3 parts and 5 vertices the two part arrays take 16 bytes each (12 rounded up) and the
  // four coordinate arrays 40 each: 192 bytes after the head.
  auto* block = static_cast<unsigned char*>(std::malloc(head + 2 * partBytes + 4 * vertexBytes));
  if (!block) return nullptr;
  // Field by field: a draw loads one block per record, and clearing the
  // whole object compiles to a string store that costs more than the rest.
  SHPObject* s = new (block + reserve) SHPObject;
  s->nSHPType = type;
  s->nShapeId = entity;
  s->nParts = parts;
  s->nVertices = vertices;
  unsigned char* at = block + head;
  s->panPartStart = parts > 0 ? reinterpret_cast<int*>(at) : nullptr;
  s->panPartType = parts > 0 ? reinterpret_cast<int*>(at + partBytes) : nullptr;
  at += 2 * partBytes;
  if (vertices > 0) {
    s->padfX = reinterpret_cast<double*>(at);
    s->padfY = reinterpret_cast<double*>(at + vertexBytes);
    s->padfZ = reinterpret_cast<double*>(at + 2 * vertexBytes);
    s->padfM = reinterpret_cast<double*>(at + 3 * vertexBytes);
    // Z and M lie side by side, so one call clears both.
    std::memset(s->padfZ, 0, 2 * vertexBytes);
  } else {
    s->padfX = s->padfY = s->padfZ = s->padfM = nullptr;
  }
  s->dfXMin = s->dfYMin = s->dfZMin = s->dfMMin = 0;
  s->dfXMax = s->dfYMax = s->dfZMax = s->dfMMax = 0;
  s->bMeasureIsUsed = 0;
  s->bFastModeReadObject = 0;
  return block;
}

bool KyShpRecordReader::ReadRecord(SHPHandle hShp, int entity, const unsigned char** bytes, std::uint32_t* size) {
  if (!hShp || entity < 0 || entity >= hShp->nRecords) return false;
  if (!hShp->panRecOffset || !hShp->panRecSize || !hShp->fpSHP) return false;
  // The index and the header may lie: the record must end inside the file
  // the header declares and inside the file as it is on disk (nothing is
  // allocated for bytes the file does not have), and the read must deliver
  // every byte.
  std::uint64_t end = hShp->nFileSize;
  std::uint64_t real = 0;
  // The smaller of the two sizes is the limit; with other hooks only the header's counts.
  if (KyShpFileHooks::FileSize(hShp->sHooks, hShp->fpSHP, &real) && real < end) end = real;
  const std::uint64_t offset = hShp->panRecOffset[entity];
  const std::uint64_t length = std::uint64_t{hShp->panRecSize[entity]} + kRecordHeaderSize;
  // The sums are made in 64 bits and cannot wrap. A point record with 20 content bytes has length
  // 28, so at offset 100 it needs an end of at least 128. The INT_MAX limit keeps the length fit
  // for nBufSize.
  if (offset < kFileHeaderSize || length > static_cast<std::uint64_t>(INT_MAX) || offset + length > end) return false;
  *size = static_cast<std::uint32_t>(length);
  if (KyShpFileHooks::Peek(hShp->sHooks, hShp->fpSHP, offset, static_cast<std::size_t>(length), bytes)) return true;
  if (static_cast<std::uint64_t>(hShp->nBufSize) < length || !hShp->pabyRec) {
    void* grown = std::realloc(hShp->pabyRec, length);
    // A failed realloc leaves the old buffer with the handle, still of nBufSize bytes.
    if (!grown) return false;
    hShp->pabyRec = static_cast<unsigned char*>(grown);
    hShp->nBufSize = static_cast<int>(length);
  }
  if (hShp->sHooks.FSeek(hShp->fpSHP, static_cast<SAOffset>(offset), SEEK_SET) != 0) return false;
  if (hShp->sHooks.FRead(hShp->pabyRec, static_cast<SAOffset>(length), 1, hShp->fpSHP) != 1) return false;
  *bytes = hShp->pabyRec;
  return true;
}

unsigned char* KyShpRecordReader::ParseShape(const unsigned char* rec, std::uint32_t size, int entity,
                                             std::size_t reserve) {
  if (size < 12) return nullptr;
  const int type = static_cast<int>(LittleEndianWord(rec + 8));
  switch (type) {
    case SHPT_NULL:
      return AllocateShape(reserve, SHPT_NULL, entity, 0, 0);
    case SHPT_POINT:
    case SHPT_POINTZ:
    case SHPT_POINTM: {
      if (size < 28) return nullptr;
      unsigned char* block = AllocateShape(reserve, type, entity, 0, 1);
      if (!block) return nullptr;
      SHPObject* s = ShapeOf(block, reserve);
      ReadPoints(s, rec + 12);
      s->dfXMin = s->dfXMax = s->padfX[0];
      s->dfYMin = s->dfYMax = s->padfY[0];
      return block;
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
  // The counts follow the 8-byte header, the 4-byte type and the 32-byte box: multipoints have
  // their vertex count at 44, the others a part count at 44 and a vertex count at 48.
  const std::uint64_t countsEnd = multipoint ? 48 : 52;
  if (size < countsEnd) return nullptr;
  const std::uint64_t parts = multipoint ? 0 : LittleEndianWord(rec + 44);
  const std::uint64_t vertices = LittleEndianWord(rec + (multipoint ? 44 : 48));
  // Both counts are bounded by the record's own bytes before anything is allocated.
  const std::uint64_t pointsAt = countsEnd + 4 * parts;
  // A polygon of 1 part and 5 vertices has its points at 52 + 4 = 56 and needs 56 + 80 = 136
  // bytes. Bytes beyond that, such as Z and M, are accepted and ignored.
  if (parts > INT_MAX || vertices > INT_MAX || pointsAt + 16 * vertices > size) return nullptr;
  unsigned char* block = AllocateShape(reserve, type, entity, static_cast<int>(parts), static_cast<int>(vertices));
  if (!block) return nullptr;
  SHPObject* s = ShapeOf(block, reserve);
  // Starts are copied as the file has them; KyShpShapeRow checks their order before it keeps the
  // block.
  for (int k = 0; k < s->nParts; ++k) {
    s->panPartStart[k] = static_cast<int>(LittleEndianWord(rec + countsEnd + 4 * k));
    s->panPartType[k] = SHPP_RING;
  }
  ReadPoints(s, rec + pointsAt);
  s->dfXMin = LittleEndianDouble(rec + 12);
  s->dfYMin = LittleEndianDouble(rec + 20);
  s->dfXMax = LittleEndianDouble(rec + 28);
  s->dfYMax = LittleEndianDouble(rec + 36);
  return block;
}

int KyShpRecordReader::ParsePoint(const unsigned char* rec, std::uint32_t size, double* x, double* y) {
  if (size < 12) return -1;
  switch (static_cast<int>(LittleEndianWord(rec + 8))) {
    case SHPT_NULL:
      return 0;
    case SHPT_POINT:
    case SHPT_POINTZ:
    case SHPT_POINTM:
      // Header 8, type 4 and two doubles 16 make 28; the Z and M forms have X and Y at the same
      // place.
      if (size < 28) return -1;
      *x = LittleEndianDouble(rec + 12);
      *y = LittleEndianDouble(rec + 20);
      return 1;
    default:
      return -1;
  }
}
