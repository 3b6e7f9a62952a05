// Reads one shapefile record through an open shapelib handle: its bytes,
// checked against the file, and its shape into one block of memory. shapelib's
// own reader allocates the shape and each of its six arrays apart, which costs
// more than reading the record when every record of a layer is loaded for a
// draw.
#pragma once

#include <shapefil.h>

#include <cstddef>
#include <cstdint>

class KyShpRecordReader {
 public:
  // The record of entity, header included: in place in the read-ahead window
  // of a handle opened with KyShpFileHooks, otherwise in hShp's record buffer
  // (grown as needed; shapelib frees it). Valid until the handle is next read.
  // False for an entity outside the file, a record that does not end inside
  // the file, or a short read.
  static bool ReadRecord(SHPHandle hShp, int entity, const unsigned char** bytes, std::uint32_t* size);

  // A shape block: one malloc block holding reserve bytes for its owner (a
  // multiple of 16), then the shape object, then its arrays (part starts,
  // part types, X, Y, Z, M). The object comes zeroed but for its type, id,
  // counts and array pointers; Z and M come zero, the other arrays are left
  // to the caller. Freed with free() on the block. Null for negative counts
  // or when memory runs out.
  static unsigned char* AllocateShape(std::size_t reserve, int type, int entity, int parts, int vertices);
  // The shape object of a block.
  static SHPObject* ShapeOf(unsigned char* block, std::size_t reserve) {
    return reinterpret_cast<SHPObject*>(block + reserve);
  }

  // The shape of the record read by ReadRecord, as a shape block with every
  // array filled (part types are plain rings). Null when the record's counts
  // do not fit its bytes or its type is not a shape type. Z and M are not
  // read: they are zero.
  static unsigned char* ParseShape(const unsigned char* bytes, std::uint32_t size, int entity, std::size_t reserve);

  // What a record of a point shapefile holds, read by ReadRecord: 1 with its
  // point in x and y (Z and M are not read), 0 for a null record, -1 for a
  // record of another type or too short for its point.
  static int ParsePoint(const unsigned char* bytes, std::uint32_t size, double* x, double* y);
};
