// Text helpers: connection-string values, trimming, case and number tests.
#include "core/util/KyTextUtil.h"

#include <locale.h>
#include <stdlib.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <string_view>

bool GetConnectionValue(const std::string& connection, const std::string& key, std::string& value) {
  // Entries start after the scheme's "://" (when it comes before any "=" or
  // ";") and after each ";". A key is matched only at the start of an entry,
  // so neither a key that ends another key nor a key name inside a value
  // (a path such as "/d/RowsCount=9/a.flt") is taken for it.
  std::size_t begin = 0;
  const auto scheme = connection.find("://");
  if (scheme != std::string::npos && connection.find_first_of("=;") > scheme) begin = scheme + 3;
  while (begin <= connection.size()) {
    auto end = connection.find(';', begin);
    if (end == std::string::npos) end = connection.size();
    const std::string_view entry(connection.data() + begin, end - begin);
    if (entry.size() > key.size() && entry.starts_with(key) && entry[key.size()] == '=') {
      value.assign(entry.substr(key.size() + 1));
      return true;
    }
    begin = end + 1;
  }
  return false;
}

void TrimSpaces(std::string& text) {
  const auto last = text.find_last_not_of(' ');
  if (last == std::string::npos) return;  // empty or only spaces
  text.erase(last + 1);
  text.erase(0, text.find_first_not_of(' '));
}

void ToLowerCase(std::string& text) {
  // tolower takes an unsigned char value; a plain char above 0x7F is negative.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool IsNumeric(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if ((c >= '0' && c <= '9') || c == '.' || (i == 0 && c == '-')) continue;
    return false;
  }
  return true;
}

namespace {
locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}
}  // namespace

double KyParseDouble(const char* text) {
  if (!text) return 0.0;
  return strtod_l(text, nullptr, CLocale());
}

std::int32_t KyParseInt(const char* text) {
  if (!text) return 0;
  const long long v = strtoll_l(text, nullptr, 10, CLocale());
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(v);
}
