// One column of an attribute table, filled once when its source is opened
// and owned by its field set.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

// The field kinds (codes of the type library's field-type enumeration).
enum KyFieldType : std::int32_t {
  kKyFieldVeryShort = 0,
  kKyFieldShort = 1,
  kKyFieldInteger = 2,
  kKyFieldFloat = 3,
  kKyFieldDouble = 4,
  kKyFieldString = 5,
};

class KyFieldDef {
 public:
  // width and decimals: -1 when the source has none.
  KyFieldDef(std::int32_t type, std::string name, std::int32_t width, std::int32_t decimals)
      : nType_(type), strName_(std::move(name)), nWidth_(width), nDecimals_(decimals) {}

  std::int32_t GetType() const { return nType_; }
  const std::string& GetName() const { return strName_; }
  std::int32_t GetWidth() const { return nWidth_; }
  std::int32_t GetDecimals() const { return nDecimals_; }

 private:
  std::int32_t nType_;      // KyFieldType code
  std::string strName_;     // as the source gives it; compared byte for byte
  std::int32_t nWidth_;     // -1: none
  std::int32_t nDecimals_;  // -1: none
};
