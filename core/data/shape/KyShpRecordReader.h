// Reads one shapefile record through an open shapelib handle: its bytes into
// the handle's record buffer, checked against the file, and its shape into one
// block of memory. shapelib's own reader allocates the shape and each of its
// six arrays apart, which costs more than reading the record when every
// record of a layer is loaded for a draw.
#pragma once

#include <shapefil.h>

#include <cstdint>

class KyShpRecordReader {
 public:
  // The record of entity, header included, in hShp's record buffer (grown as
  // needed; shapelib frees it). False for an entity outside the file, a
  // record that does not end inside the file, or a short read.
  static bool ReadRecord(SHPHandle hShp, int entity, const unsigned char** bytes, std::uint32_t* size);

  // The shape of the record read by ReadRecord, in one malloc block: the
  // object and its arrays (part starts, part types, X, Y, Z, M), to be freed
  // with free() on the object alone. Null when the record's counts do not fit
  // its bytes. Z and M are not read: they are zero.
  static SHPObject* ParseShape(const unsigned char* bytes, std::uint32_t size, int entity);

  // Copies a shape made by ParseShape into the layout shapelib's functions
  // expect (every array its own malloc block), for editing and
  // SHPDestroyObject; frees the block. Null when memory runs out (the block
  // is then kept).
  static SHPObject* Detach(SHPObject* block);
};
