// The ".hdr" text header beside a ".flt" cell file: six lines of a word and a
// number (columns, rows, lower-left x and y, cell side, null value) and a
// byte-order line. The words are not compared and the byte-order line is not
// read, so only the order of the lines carries meaning; numbers are read and
// written in the C locale whatever locale the host has set.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct KyGridHeader {
  std::int32_t nColumns = 0;
  std::int32_t nRows = 0;
  double dMinX = 0;
  double dMinY = 0;
  double dResolution = 0;  // side of a cell, map units
  double dNullValue = 0;

  // The longest word read from a line; a longer one fails the header.
  static constexpr std::size_t kMaxWord = 63;

  // Reads the six word-number pairs from text (separated by any white
  // space). False when a pair is missing, a word is longer than kMaxWord,
  // a count is not a whole number from 1 to 2^31 - 1, a value is not a
  // finite number, the cell side is not positive or the grid would hold
  // more cells than a file can address.
  bool Parse(std::string_view text);
  // Parse of the start of the file at path; false when it cannot be opened.
  bool Read(const std::string& path);
  // Writes the seven lines: "ncols\t%ld\n", "nrows\t%ld\n", then
  // "xllcorner", "yllcorner", "cellsize" and "NODATA_value" each with a tab
  // and the value with four decimals, and "byteorder     LSBFIRST\n".
  bool Write(const std::string& path) const;
  // The text Write puts in the file.
  std::string Format() const;
};

// Do the counts, the corner, the side and the null value make a grid this
// system can hold (the checks of Parse)?
bool KyIsUsableGridGeometry(double columns, double rows, double minx, double miny, double resolution,
                            double nullValue);
