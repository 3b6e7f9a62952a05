// Text helpers: connection-string values, trimming, case and number tests.
#include "core/util/KyTextUtil.h"

#include <locale.h>
#include <stdlib.h>

#include <cctype>
#include <cerrno>
#include <climits>

bool GetConnectionValue(const std::string& connection, const std::string& key, std::string& value) {
  const std::string needle = key + "=";
  const auto at = connection.find(needle);
  if (at == std::string::npos) return false;
  const auto begin = at + needle.size();
  const auto end = connection.find(';', begin);
  value = connection.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
  return true;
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
