// The packed attribute row and the field descriptors that lay it out, as the
// own attribute table (".KyT") stores them and the remote vector server sends
// them. A descriptor is a type letter, a name length L and L name bytes (the
// name ends at the first NUL among them). A row holds one value per
// descriptor in descriptor order, without padding, little-endian:
//   's' 8-bit, 'S' 16-bit, 'I' 32-bit signed integer, 'F' 32-bit float,
//   'D' 64-bit double, 'X' a length byte L and L bytes of text;
//   any other letter holds no bytes.
// An instance is the layout of one table's rows. The bytes come from outside:
// a row is read only as far as the bytes held reach.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class KyAttributeRow;
class KyFieldSet;

// The field code of a type letter without a value kind.
constexpr std::int32_t kKyFieldUnknown = 99;

class KyPackedAttributeRow {
 public:
  // The KyFieldType code of a type letter; kKyFieldUnknown for any other.
  static std::int32_t FieldCodeOf(unsigned char letter);

  // Reads the descriptor at data into the layout and, unless fields holds its
  // name already, adds its field (code, name, width and decimals -1). *used is
  // the descriptor's byte length. False, nothing added, when length ends
  // inside the descriptor.
  bool ReadDescriptor(const unsigned char* data, std::size_t length, KyFieldSet* fields, std::size_t* used);
  std::size_t GetDescriptorCount() const { return descriptors_.size(); }

  // Appends to row one value per field of the set, as text: integers in
  // decimal, floats with 3 and doubles with 6 decimals (C locale), text up to
  // its first NUL; text is trimmed of blanks by the row. A descriptor whose
  // name repeats an earlier one has its value read and dropped, so the values
  // of the fields after it stay in their columns; a field of unknown type gets
  // the empty text. False when the row's bytes end inside a value (the row is
  // then partly filled: discard it). Bytes after the last value are ignored.
  bool ParseValues(const unsigned char* data, std::size_t length, KyAttributeRow* row) const;

 private:
  struct Descriptor {
    std::int32_t nCode;  // KyFieldType code or kKyFieldUnknown
    bool bKept;          // its field is in the set (not a repeated name)
  };
  std::vector<Descriptor> descriptors_;  // in row order
};
