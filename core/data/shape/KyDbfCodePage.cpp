/*
 * Turns the code page hint of a dBASE table into a codeset name for iconv, and compares such
 * names. A hint starting with "LDID/" is looked up in the driver table; other text is trimmed and
 * rewritten by its spelling. An unknown driver gives an empty result, but an unknown name is
 * passed on, so the caller has to find out whether it converts. The comparison goes by spelling
 * alone: "CP1252" and "windows-1252" count as different.
 */
#include "core/data/shape/KyDbfCodePage.h"

#include <cctype>
#include <cstdlib>

namespace {

// dBASE language-driver ids and the code pages their text is in.
struct LanguageDriver {
  int id;
  const char* codeset;
};

constexpr LanguageDriver kDrivers[] = {
    {0x01, "CP437"},  {0x02, "CP850"},  {0x03, "CP1252"}, {0x08, "CP865"},  {0x09, "CP437"},  {0x0A, "CP850"},
    {0x0B, "CP437"},  {0x0D, "CP437"},  {0x0E, "CP850"},  {0x0F, "CP437"},  {0x10, "CP850"},  {0x11, "CP437"},
    {0x12, "CP850"},  {0x13, "CP932"},  {0x14, "CP850"},  {0x15, "CP437"},  {0x16, "CP850"},  {0x17, "CP865"},
    {0x18, "CP437"},  {0x19, "CP437"},  {0x1A, "CP850"},  {0x1B, "CP437"},  {0x1C, "CP863"},  {0x1D, "CP850"},
    {0x1F, "CP852"},  {0x22, "CP852"},  {0x23, "CP852"},  {0x24, "CP860"},  {0x25, "CP850"},  {0x26, "CP866"},
    {0x37, "CP850"},  {0x40, "CP852"},  {0x4D, "CP936"},  {0x4E, "CP949"},  {0x4F, "CP950"},  {0x50, "CP874"},
    {0x57, "ISO-8859-1"},  // "ANSI": what other programs take it for
    {0x58, "CP1252"}, {0x59, "CP1252"}, {0x64, "CP852"},  {0x65, "CP866"},  {0x66, "CP865"},  {0x67, "CP861"},
    {0x6A, "CP737"},  {0x6B, "CP857"},  {0x78, "CP950"},  {0x79, "CP949"},  {0x7A, "CP936"},  {0x7B, "CP932"},
    {0x7C, "CP874"},  {0x86, "CP737"},  {0x87, "CP852"},  {0x88, "CP857"},  {0xC8, "CP1250"}, {0xC9, "CP1251"},
    {0xCA, "CP1254"}, {0xCB, "CP1253"}, {0xCC, "CP1257"},
};

std::string Upper(std::string s) {
  // toupper is undefined for negative values, which a plain char above 0x7F can be, hence the
  // cast.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool AllDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

std::string KyDbfCodesetOf(const char* codePage) {
  if (!codePage) return {};
  std::string text(codePage);
  if (text.starts_with("LDID/")) {
    // The number is decimal while the table is in hex: "LDID/38" finds 0x26, CP866. Text without
    // digits reads as 0, which has no entry.
    const int id = std::atoi(text.c_str() + 5);
    for (const LanguageDriver& d : kDrivers)
      if (d.id == id) return d.codeset;
    return {};
  }
  // A ".cpg" holds one name, often with a line end after it.
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
  const std::string upper = Upper(text);
  std::string compact;  // "ISO 88591", "ISO8859-1" and "88591" alike
  for (char c : upper)
    if (c != ' ' && c != '-' && c != '_') compact += c;
  if (compact.starts_with("ISO")) compact.erase(0, 3);
  // Has to come before the plain-number rule, which would make "88591" into "CP88591". "iso
  // 8859-15" shrinks to 885915 and gives "ISO-8859-15"; a bare "8859" has no part number and falls
  // through.
  if (AllDigits(compact) && compact.starts_with("8859") && compact.size() > 4) return "ISO-8859-" + compact.substr(4);
  // Tested ahead of the next rule, which would give "CP65001".
  if (upper == "65001") return "UTF-8";
  if (AllDigits(upper)) return "CP" + upper;
  if (upper == "UTF8") return "UTF-8";
  return text;  // a name iconv may know ("CP949", "EUC-KR", "windows-1252")
}

bool KyIsSameCodeset(const std::string& a, const std::string& b) {
  // Case, '-' and '_' are dropped, so "utf_8" equals "UTF-8"; spaces still count.
  const auto norm = [](const std::string& s) {
    std::string out;
    for (char c : Upper(s))
      if (c != '-' && c != '_') out += c;
    return out;
  };
  return norm(a) == norm(b);
}
