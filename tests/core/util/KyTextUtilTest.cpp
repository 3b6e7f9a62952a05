#include <gtest/gtest.h>

#include "core/util/KyTextUtil.h"

namespace {

TEST(KyTextUtilTest, ConnectionValueIsAPlainSubstringMatch) {
  const std::string grid = "grid://FileName=a.flt;OnMemory=1";
  const struct {
    const char* key;
    bool found;
    const char* value;
  } cases[] = {
      {"OnMemory", true, "1"},      {"FileName", true, "a.flt"},
      {"Name", true, "a.flt"},                                         // found inside FileName=
      {"MinX", false, "unchanged"}, {"filename", false, "unchanged"},  // case-sensitive
  };
  for (const auto& c : cases) {
    std::string value = "unchanged";
    EXPECT_EQ(GetConnectionValue(grid, c.key, value), c.found) << c.key;
    EXPECT_EQ(value, c.value) << c.key;
  }
  std::string value = "unchanged";
  EXPECT_TRUE(GetConnectionValue("grid://MinX=1;MaxX=", "MaxX", value));
  EXPECT_EQ(value, "");
  // A key that ends another key matches it: X is found in MinX=.
  EXPECT_TRUE(GetConnectionValue("grid://MinX=4;X=9;", "X", value));
  EXPECT_EQ(value, "4");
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
    TrimSpaces(s);
    EXPECT_EQ(s, c.out) << '"' << c.in << '"';
  }
}

TEST(KyTextUtilTest, IsNumericAcceptsDigitsPointsAndALeadingMinus) {
  for (const char* yes : {"", "-12.5", "0", ".", "1.2.3", "-"}) EXPECT_TRUE(IsNumeric(yes)) << yes;
  for (const char* no : {"1-2", "12a", " 1", "+1", "1e5", "\xB0\xA1"}) EXPECT_FALSE(IsNumeric(no)) << no;
}

TEST(KyTextUtilTest, ToLowerCaseLeavesBytesAboveAsciiAlone) {
  std::string s = "ROADS.SHP \xEA\xB0\x80\xFF";
  ToLowerCase(s);
  EXPECT_EQ(s, "roads.shp \xEA\xB0\x80\xFF");
}

}  // namespace
