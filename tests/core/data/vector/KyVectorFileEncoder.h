// A writer of the own vector file and its attribute table for the tests: the
// system itself only reads them. Written from the byte layouts of the
// formats, not from the readers, so that a round trip through the readers
// checks both. Everything is little-endian; coordinates are 32-bit floats.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace kytest {

// Bytes of a file, appended to in order.
class ByteWriter {
 public:
  void U8(std::uint8_t v) { bytes_.push_back(static_cast<char>(v)); }
  void U16(std::uint16_t v) {
    U8(static_cast<std::uint8_t>(v));
    U8(static_cast<std::uint8_t>(v >> 8));
  }
  void U32(std::uint32_t v) {
    U16(static_cast<std::uint16_t>(v));
    U16(static_cast<std::uint16_t>(v >> 16));
  }
  void U64(std::uint64_t v) {
    U32(static_cast<std::uint32_t>(v));
    U32(static_cast<std::uint32_t>(v >> 32));
  }
  void F32(float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    U32(u);
  }
  void F64(double v) {
    std::uint64_t u;
    std::memcpy(&u, &v, 8);
    U64(u);
  }
  void Raw(const std::string& s) { bytes_ += s; }
  // n bytes of a filler that no reader may look at.
  void Filler(std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) U8(static_cast<std::uint8_t>(0xA5 ^ i));
  }
  const std::string& Bytes() const { return bytes_; }
  std::size_t Size() const { return bytes_.size(); }

 private:
  std::string bytes_;
};

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct XY {
  float x, y;
};

// The shape letters of the ".kyv" header.
constexpr char kPointLetter = 'p';
constexpr char kMultiPointLetter = 'P';
constexpr char kPolylineLetter = 'L';
constexpr char kPolygonLetter = 'A';

// The packed record of one feature of the kind letter. A point takes the
// first point of the first part; a multipoint all points of the first part;
// polylines and polygons one part each, their box over all vertices.
inline std::string EncodeRecord(char letter, const std::vector<std::vector<XY>>& parts) {
  ByteWriter w;
  if (letter == kPointLetter) {
    w.F32(parts.at(0).at(0).x);
    w.F32(parts.at(0).at(0).y);
    return w.Bytes();
  }
  float box[4] = {1e30f, 1e30f, -1e30f, -1e30f};
  for (const auto& part : parts)
    for (const XY& p : part) {
      box[0] = std::min(box[0], p.x);
      box[1] = std::min(box[1], p.y);
      box[2] = std::max(box[2], p.x);
      box[3] = std::max(box[3], p.y);
    }
  for (float f : box) w.F32(f);
  if (letter == kMultiPointLetter) {
    const auto& points = parts.at(0);
    w.U32(static_cast<std::uint32_t>(points.size()));
    for (const XY& p : points) {
      w.F32(p.x);
      w.F32(p.y);
    }
    return w.Bytes();
  }
  w.U16(static_cast<std::uint16_t>(parts.size()));
  for (const auto& part : parts) w.U32(static_cast<std::uint32_t>(part.size()));
  for (const auto& part : parts)
    for (const XY& p : part) {
      w.F32(p.x);
      w.F32(p.y);
    }
  return w.Bytes();
}

struct VectorFileBytes {
  std::string kyv, kyvi;
};

// ".kyv" and ".kyvi" holding the packed records in order (record i is
// bodies[i]); count and extent as the header states them.
inline VectorFileBytes EncodeVectorFile(char letter, const std::vector<std::string>& bodies, const float extent[4],
                                        std::uint32_t count) {
  ByteWriter kyv, kyvi;
  kyv.Filler(24);
  kyv.U8(static_cast<std::uint8_t>(letter));
  kyv.U32(count);
  for (int i = 0; i < 4; ++i) kyv.F32(extent[i]);
  kyvi.Filler(29);
  for (const std::string& body : bodies) {
    kyvi.U32(static_cast<std::uint32_t>(kyv.Size()));
    kyv.Raw(body);
  }
  kyvi.U32(static_cast<std::uint32_t>(kyv.Size()));
  return {kyv.Bytes(), kyvi.Bytes()};
}
inline VectorFileBytes EncodeVectorFile(char letter, const std::vector<std::string>& bodies, const float extent[4]) {
  return EncodeVectorFile(letter, bodies, extent, static_cast<std::uint32_t>(bodies.size()));
}

// One field of a table: its type letter and name bytes as written (a NUL
// among them ends the name for readers).
struct FieldDesc {
  char letter;
  std::string name;
};

// One value: number for 's', 'S', 'I', 'F', 'D' (converted to the field's
// width), text for 'X' (its bytes as written, at most 255); unknown letters
// write nothing.
struct Value {
  double number = 0;
  std::string text;
  Value(double n) : number(n) {}  // NOLINT: tables of values read naturally
  Value(int n) : number(n) {}     // NOLINT
  Value(const char* t) : text(t) {}  // NOLINT
  Value(std::string t) : text(std::move(t)) {}  // NOLINT
};

inline std::string EncodeRow(const std::vector<FieldDesc>& fields, const std::vector<Value>& values) {
  ByteWriter w;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const Value& v = values.at(i);
    switch (fields[i].letter) {
      case 's':
        w.U8(static_cast<std::uint8_t>(static_cast<std::int8_t>(v.number)));
        break;
      case 'S':
        w.U16(static_cast<std::uint16_t>(static_cast<std::int16_t>(v.number)));
        break;
      case 'I':
        w.U32(static_cast<std::uint32_t>(static_cast<std::int32_t>(v.number)));
        break;
      case 'F':
        w.F32(static_cast<float>(v.number));
        break;
      case 'D':
        w.F64(v.number);
        break;
      case 'X':
        w.U8(static_cast<std::uint8_t>(v.text.size()));
        w.Raw(v.text);
        break;
      default:
        break;
    }
  }
  return w.Bytes();
}

struct TableBytes {
  std::string kyt, kyti;
};

// ".KyT" and ".kyti" for the fields and the packed rows (row i is rows[i]);
// recordCount as the header states it.
inline TableBytes EncodeTable(const std::vector<FieldDesc>& fields, const std::vector<std::string>& rows,
                              std::uint32_t recordCount) {
  ByteWriter kyt, kyti;
  kyt.Filler(24);
  kyt.U32(static_cast<std::uint32_t>(fields.size()));
  kyt.U32(recordCount);
  for (const FieldDesc& f : fields) {
    kyt.U8(static_cast<std::uint8_t>(f.letter));
    kyt.U8(static_cast<std::uint8_t>(f.name.size()));
    kyt.Raw(f.name);
  }
  kyti.Filler(29);
  // Row i ends where row i + 1 starts: one offset per row and one past the last.
  for (const std::string& row : rows) {
    kyti.U32(static_cast<std::uint32_t>(kyt.Size()));
    kyt.Raw(row);
  }
  kyti.U32(static_cast<std::uint32_t>(kyt.Size()));
  return {kyt.Bytes(), kyti.Bytes()};
}
inline TableBytes EncodeTable(const std::vector<FieldDesc>& fields, const std::vector<std::vector<Value>>& rows) {
  std::vector<std::string> packed;
  for (const auto& r : rows) packed.push_back(EncodeRow(fields, r));
  return EncodeTable(fields, packed, static_cast<std::uint32_t>(rows.size()));
}

// Writes base + ".kyv", ".kyvi", ".KyT", ".kyti".
inline void WriteVectorLayer(const std::string& base, const VectorFileBytes& v, const TableBytes& t) {
  WriteFile(base + ".kyv", v.kyv);
  WriteFile(base + ".kyvi", v.kyvi);
  WriteFile(base + ".KyT", t.kyt);
  WriteFile(base + ".kyti", t.kyti);
}

}  // namespace kytest
