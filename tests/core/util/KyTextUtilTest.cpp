/*
 * Runs four string helpers over tables of inputs. GetConnectionValue answers through its result
 * and its last argument, TrimSpaces and ToLowerCase rewrite the string they are given, and
 * IsNumeric only answers. The loops stream the input into each check, so a failure names its row.
 */
#include <gtest/gtest.h>

#include "core/util/KyTextUtil.h"

namespace {

TEST(KyTextUtilTest, ConnectionValueIsMatchedOnlyAtTheStartOfAnEntry) {
  const struct {
    const char* connection;
    const char* key;
    bool found;
    const char* value;
  } cases[] = {
      {"grid://FileName=a.flt;OnMemory=1", "OnMemory", true, "1"},
      {"grid://FileName=a.flt;OnMemory=1", "FileName", true, "a.flt"},
      {"grid://FileName=a.flt;OnMemory=1", "Name", false, "unchanged"},  // the end of another key
      {"grid://FileName=a.flt;OnMemory=1", "MinX", false, "unchanged"},
      {"grid://FileName=a.flt;OnMemory=1", "filename", false, "unchanged"},  // case-sensitive
      {"grid://MinX=1;MaxX=", "MaxX", true, ""},
      {"grid://MinX=4;X=9;", "X", true, "9"},
      // A key name inside another key's value is part of that value.
      {"grid://FileName=/d/RowsCount=9/a.flt;RowsCount=3", "RowsCount", true, "3"},
      {"grid://FileName=/d/RowsCount=9/a.flt;RowsCount=3", "FileName", true, "/d/RowsCount=9/a.flt"},
      {"grid://FileName=/d/RowsCount=9/a.flt", "RowsCount", false, "unchanged"},
      {"FileName=a.flt;RowsCount=3", "FileName", true, "a.flt"},  // no scheme
      {"grid://FileName=http://h/a.flt;X=1", "FileName", true, "http://h/a.flt"},
      {"grid://;;X=2", "X", true, "2"},
  };
  for (const auto& c : cases) {
    // Set again for each row, so a failed lookup passes only if it leaves the caller's string
    // alone. "MaxX=" is found with an empty value, so the returned bool is what tells an empty
    // value from a missing key.
    std::string value = "unchanged";
    EXPECT_EQ(GetConnectionValue(c.connection, c.key, value), c.found) << c.connection << " " << c.key;
    EXPECT_EQ(value, c.value) << c.connection << " " << c.key;
  }
}

TEST(KyTextUtilTest, TrimSpacesRemovesOnlySpacesAroundTheText) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"  two words  ", "two words"}, {"\tlead", "\tlead"}, {"   ", "   "}, {"", ""}, {"x\n ", "x\n"},
  };
  for (const auto& c : cases) {
    std::string s = c.in;
    // Text of nothing but spaces comes back whole: three spaces stay three spaces.
    TrimSpaces(s);
    EXPECT_EQ(s, c.out) << '"' << c.in << '"';
  }
}

TEST(KyTextUtilTest, IsNumericAcceptsDigitsPointsAndALeadingMinus) {
  // A true answer does not promise a convertible number: the empty string, ".", "-" and "1.2.3"
  // pass too.
  for (const char* yes : {"", "-12.5", "0", ".", "1.2.3", "-"}) EXPECT_TRUE(IsNumeric(yes)) << yes;
  for (const char* no : {"1-2", "12a", " 1", "+1", "1e5", "\xB0\xA1"}) EXPECT_FALSE(IsNumeric(no)) << no;
}

TEST(KyTextUtilTest, ToLowerCaseLeavesBytesAboveAsciiAlone) {
  // EA B0 80 is one character in UTF-8, so changing any of its bytes would damage the text.
  std::string s = "ROADS.SHP \xEA\xB0\x80\xFF";
  ToLowerCase(s);
  EXPECT_EQ(s, "roads.shp \xEA\xB0\x80\xFF");
}

}  // namespace
