// The packed vector record: the bytes of one feature as the own vector file
// stores it and the remote vector server sends it. Little-endian, coordinates
// 32-bit floats:
//   point                x, y (the box is the point)
//   multipoint           box (xmin, ymin, xmax, ymax), point count N (32 bits),
//                        N points
//   polyline, polygon    box, part count P (16 bits), P vertex counts (32 bits
//                        each), then the vertices of all parts in part order
// No part is a hole. The bytes come from outside: every count is checked
// against the length actually held before anything is read by it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/types/KyFloatBox.h"
#include "core/types/KyPoint2D.h"

class KyPackedVectorRecord {
 public:
  // Bytes at the start of a record that hold its box: 8 for points, 16 for
  // the other kinds, 0 for a shape type without a packed form.
  static std::size_t BoxBytes(std::int32_t shapeType);
  // The record's box; false when length is too short for it or the type has
  // no packed form.
  static bool ReadBox(std::int32_t shapeType, const unsigned char* body, std::size_t length, KyFloatBox* box);
  // The number of parts of a whole record: 1 for points and multipoints, P
  // for polylines and polygons. False when the counts ask for more bytes than
  // length holds (bytes after the last vertex are allowed) or the type has no
  // packed form.
  static bool CountParts(std::int32_t shapeType, const unsigned char* body, std::size_t length,
                         std::uint32_t* parts);
  // The byte offset of each part's first vertex within the body, and after
  // them the offset just past the last vertex: parts + 1 entries, so part p
  // holds (starts[p + 1] - starts[p]) / 8 vertices. Only for a record that
  // CountParts accepted, with the parts it gave.
  static void FillPartStarts(std::int32_t shapeType, const unsigned char* body, std::uint32_t parts,
                             std::uint32_t* starts);
  // The content kind a header's shape letter names ('A' polygon, 'L'
  // polyline, 'p' point, 'P' multipoint); false for any other byte.
  static bool ShapeTypeOf(unsigned char letter, std::int32_t* type);
  // The vertex whose two floats start at at, widened to doubles.
  static KyPoint2D ReadVertex(const unsigned char* at) {
    float xy[2];
    std::memcpy(xy, at, sizeof xy);
    return {xy[0], xy[1]};
  }
};
