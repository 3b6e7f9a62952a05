/*
 * Learns the layout of a packed attribute row from its field descriptors, then turns rows of that
 * layout into text values. ReadDescriptor must have run for every field, in row order, before
 * ParseValues, which walks the stored descriptors and advances a byte position by the width of
 * each value. Both check the remaining length before they touch the bytes, since length bytes and
 * row sizes come from the data itself.
 */
#include "core/data/packed/KyPackedAttributeRow.h"

#include <charconv>
#include <cstring>
#include <memory>

#include "core/types/KyAttributeRow.h"
#include "core/types/KyFieldDef.h"
#include "core/types/KyFieldSet.h"

namespace {

// Fixed notation of the largest double with 6 decimals: 309 digits, sign,
// point and decimals.
constexpr std::size_t kTextBytes = 330;

// The value 2.5 with 3 decimals gives "2.500"; a failed conversion gives the empty text.
std::string Fixed(double value, int decimals) {
  char text[kTextBytes];
  // to_chars prints as printf's "%.*f" does in the C locale, whatever the
  // host's locale is.
  const auto r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  return r.ec == std::errc() ? std::string(text, r.ptr) : std::string();
}

// Rows have no padding, so a value may start at any address; memcpy reads it without needing
// alignment. The bytes are taken in the host's order.
template <class T>
T Read(const unsigned char* at) {
  T v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

}  // namespace

// Case matters: 's' is the 8-bit kind and 'S' the 16-bit one.
std::int32_t KyPackedAttributeRow::FieldCodeOf(unsigned char letter) {
  switch (letter) {
    case 's':
      return kKyFieldVeryShort;
    case 'S':
      return kKyFieldShort;
    case 'I':
      return kKyFieldInteger;
    case 'F':
      return kKyFieldFloat;
    case 'D':
      return kKyFieldDouble;
    case 'X':
      return kKyFieldString;
    default:
      return kKyFieldUnknown;
  }
}

bool KyPackedAttributeRow::ReadDescriptor(const unsigned char* data, std::size_t length, KyFieldSet* fields,
                                          std::size_t* used) {
  if (length < 2) return false;
  const std::size_t nameBytes = data[1];
  // The subtraction cannot wrap, as length is at least 2 here. The bytes 'I', 4, "AREA" need a
  // length of 6 and set *used to 6.
  if (length - 2 < nameBytes) return false;
  const char* name = reinterpret_cast<const char*>(data + 2);
  const void* nul = std::memchr(name, 0, nameBytes);
  // A NUL shortens the name only; *used still counts all nameBytes, so the next descriptor is
  // found in the right place.
  const std::size_t nameLength = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - name) : nameBytes;
  const std::int32_t code = FieldCodeOf(data[0]);
  const bool kept = fields->AddField(std::make_unique<KyFieldDef>(code, std::string(name, nameLength), -1, -1));
  // Recorded even when the set refused the field, because its value still takes up bytes in every
  // row.
  descriptors_.push_back({code, kept});
  *used = 2 + nameBytes;
  return true;
}

bool KyPackedAttributeRow::ParseValues(const unsigned char* data, std::size_t length, KyAttributeRow* row) const {
  std::size_t at = 0;
  // at never passes length, so length - at cannot wrap. For the layout 's', 'X' the bytes 5, 2,
  // 'A', 'B' give "5" and "AB": at goes from 0 to 1 to 4.
  for (const Descriptor& d : descriptors_) {
    std::size_t width = 0;
    std::string text;
    switch (d.nCode) {
      case kKyFieldVeryShort:
        width = 1;
        if (length - at < width) return false;
        // The signed cast makes the byte 0xFF read as -1, not 255.
        text = std::to_string(static_cast<int>(static_cast<std::int8_t>(data[at])));
        break;
      case kKyFieldShort:
        width = 2;
        if (length - at < width) return false;
        text = std::to_string(static_cast<int>(Read<std::int16_t>(data + at)));
        break;
      case kKyFieldInteger:
        width = 4;
        if (length - at < width) return false;
        text = std::to_string(static_cast<long>(Read<std::int32_t>(data + at)));
        break;
      case kKyFieldFloat:
        width = 4;
        if (length - at < width) return false;
        text = Fixed(static_cast<double>(Read<float>(data + at)), 3);
        break;
      case kKyFieldDouble:
        width = 8;
        if (length - at < width) return false;
        text = Fixed(Read<double>(data + at), 6);
        break;
      case kKyFieldString: {
        if (length - at < 1) return false;
        const std::size_t n = data[at];
        width = 1 + n;
        if (length - at < width) return false;
        const char* s = reinterpret_cast<const char*>(data + at + 1);
        const void* nul = std::memchr(s, 0, n);
        text.assign(s, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - s) : n);
        break;
      }
      default:
        break;  // holds no bytes; its column gets the empty text
    }
    at += width;
    if (d.bKept) row->AddValue(text);
  }
  return true;
}
