/*
 * Converts grid geometry to and from the text header. Read loads a bounded amount and hands it to
 * Parse, which walks the tokens with one shared position, checks the six numbers together and only
 * then fills the fields; Write saves what Format builds. KyIsUsableGridGeometry also serves the
 * connection keys, so both sources obey the same limits.
 */
#include "core/data/grid/KyGridHeader.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// The header has six short lines; anything past this is not read.
constexpr std::size_t kMaxHeaderBytes = 64 * 1024;

// A fixed set, since std::isspace depends on the locale the host has set.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The next token of text from pos on, empty at the end.
std::string_view NextToken(std::string_view text, std::size_t& pos) {
  while (pos < text.size() && IsSpace(text[pos])) ++pos;
  const std::size_t start = pos;
  while (pos < text.size() && !IsSpace(text[pos])) ++pos;
  return text.substr(start, pos - start);
}

bool ParseWhole(std::string_view token, std::int64_t& out) {
  if (token.empty()) return false;
  const char* begin = token.data();
  // from_chars does not accept a leading plus, so it is stepped over. A count written as 10.0
  // fails, because parsing stops at the point.
  if (*begin == '+') ++begin;
  const auto [end, ec] = std::from_chars(begin, token.data() + token.size(), out);
  return ec == std::errc() && end == token.data() + token.size();
}

bool ParseNumber(std::string_view token, double& out) {
  if (token.empty()) return false;
  const char* begin = token.data();
  if (*begin == '+') ++begin;
  const auto [end, ec] = std::from_chars(begin, token.data() + token.size(), out);
  // from_chars also accepts inf and nan, hence the isfinite test.
  return ec == std::errc() && end == token.data() + token.size() && std::isfinite(out);
}

void AppendFixed4(std::string& out, double v) {
  // The largest double has 309 digits before the point; with sign, point and four decimals that
  // makes 315 characters, so 400 is enough.
  char buf[400];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 4);
  if (ec == std::errc()) out.append(buf, end);
}

}  // namespace

bool KyIsUsableGridGeometry(double columns, double rows, double minx, double miny, double resolution,
                            double nullValue) {
  constexpr double kMaxCount = 2147483647.0;
  // Byte offsets of 8-byte cells must stay within a signed 64-bit file offset.
  constexpr double kMaxCells = 1152921504606846976.0;  // 2^60
  // Written as a negated range so that NaN, which fails these comparisons, is refused.
  if (!(columns >= 1 && columns <= kMaxCount && rows >= 1 && rows <= kMaxCount)) return false;
  // Each count may pass alone while the pair does not: 2^31 - 1 both ways is about 2^62 cells.
  if (std::trunc(columns) * std::trunc(rows) > kMaxCells) return false;
  if (!std::isfinite(minx) || !std::isfinite(miny) || !std::isfinite(nullValue)) return false;
  return std::isfinite(resolution) && resolution > 0;
}

bool KyGridHeader::Parse(std::string_view text) {
  std::size_t pos = 0;
  std::int64_t counts[2];
  double values[4];
  for (int i = 0; i < 6; ++i) {
    const std::string_view word = NextToken(text, pos);
    if (word.empty() || word.size() > kMaxWord) return false;
    const std::string_view number = NextToken(text, pos);
    const bool ok = i < 2 ? ParseWhole(number, counts[i]) : ParseNumber(number, values[i - 2]);
    if (!ok) return false;
  }
  // Checked while the counts are still 64-bit: narrowed first, 4294967297 would turn into 1 and
  // pass.
  if (!KyIsUsableGridGeometry(static_cast<double>(counts[0]), static_cast<double>(counts[1]), values[0], values[1],
                              values[2], values[3]))
    return false;
  nColumns = static_cast<std::int32_t>(counts[0]);
  nRows = static_cast<std::int32_t>(counts[1]);
  dMinX = values[0];
  dMinY = values[1];
  dResolution = values[2];
  dNullValue = values[3];
  return true;
}

bool KyGridHeader::Read(const std::string& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) return false;
  std::string text(kMaxHeaderBytes, '\0');
  // Cuts the text to the bytes actually read, so the zero filler does not reach Parse.
  text.resize(std::fread(text.data(), 1, text.size(), file.get()));
  return Parse(text);
}

std::string KyGridHeader::Format() const {
  std::string out;
  out += "ncols\t" + std::to_string(nColumns) + "\n";
  out += "nrows\t" + std::to_string(nRows) + "\n";
  out += "xllcorner\t";
  AppendFixed4(out, dMinX);
  out += "\nyllcorner\t";
  AppendFixed4(out, dMinY);
  out += "\ncellsize\t";
  AppendFixed4(out, dResolution);
  out += "\nNODATA_value\t";
  AppendFixed4(out, dNullValue);
  out += "\nbyteorder     LSBFIRST\n";
  return out;
}

bool KyGridHeader::Write(const std::string& path) const {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const std::string text = Format();
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}
