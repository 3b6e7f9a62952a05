/*
 * Checks one attribute row, which keeps its values as text and converts them on each read. Reads
 * outside the row give empty or zero results, so callers need no range check, while writes there
 * are refused.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "core/types/KyAttributeRow.h"

namespace {

TEST(KyAttributeRowTest, AddValueTrimsSpacesOnly) {
  // Spaces are cut at both ends, but a value of spaces alone stays as it is. Tabs are kept and
  // also stop the trimming: "\tx " loses only its last space.
  const struct {
    const char* in;
    const char* stored;
  } cases[] = {
      {"  Main Street  ", "Main Street"}, {"   ", "   "}, {"", ""}, {"\tx ", "\tx"}, {"a\t", "a\t"},
  };
  KyAttributeRow row(3);
  for (const auto& c : cases) row.AddValue(c.in);
  ASSERT_EQ(row.GetValueCount(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(row.GetValueAsString(i), cases[i].stored) << i;
}

TEST(KyAttributeRowTest, NumbersAreParsedWhenRead) {
  // Each reader parses the text by itself and stops at the first character it cannot use. "1e3" is
  // therefore 1 as an integer, which stops at the e, and 1000 as a real number.
  const struct {
    const char* text;
    int integer;
    double real;
  } cases[] = {
      {"12.7", 12, 12.7},
      {"", 0, 0.0},
      {"3.5km", 3, 3.5},
      {"  -42", -42, -42.0},
      {"abc", 0, 0.0},
      {"1e3", 1, 1000.0},
      {"99999999999", INT_MAX, 99999999999.0},  // beyond 32 bits: clamped, not undefined
      {"-99999999999", INT_MIN, -99999999999.0},
  };
  KyAttributeRow row(0);
  for (const auto& c : cases) row.AddValue(c.text);
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
    SCOPED_TRACE(cases[i].text);
    EXPECT_EQ(row.GetValueAsInteger(i), cases[i].integer);
    EXPECT_DOUBLE_EQ(row.GetValueAsFloat(i), cases[i].real);
  }
}

TEST(KyAttributeRowTest, ColumnsTheRowLacksReadAsEmpty) {
  KyAttributeRow row(0);
  row.AddValue("7");
  // With one value stored, column 1 is the first one past the end. SetValue must fail there and
  // not extend the row.
  for (const int column : {-1, 1, 1000}) {
    EXPECT_EQ(row.GetValueAsString(column), "") << column;
    EXPECT_EQ(row.GetValueAsInteger(column), 0) << column;
    EXPECT_EQ(row.GetValueAsFloat(column), 0.0) << column;
    EXPECT_FALSE(row.SetValue(column, "x"));
  }
}

TEST(KyAttributeRowTest, CloneCopiesValuesAndIdButNotTheEditMark) {
  KyAttributeRow row(17);
  row.AddValue("a");
  row.AddValue("b");
  row.SetEdited(true);
  ASSERT_TRUE(row.SetValue(1, "  exact  "));  // no trimming on edit
  std::unique_ptr<KyAttributeRow> copy(row.Clone());
  EXPECT_EQ(copy->GetFid(), 17u);
  EXPECT_FALSE(copy->IsEdited());
  EXPECT_EQ(copy->GetValueAsString(0), "a");
  EXPECT_EQ(copy->GetValueAsString(1), "  exact  ");
  // Changing the original after cloning shows that the copy holds its own values.
  row.SetValue(0, "changed");
  EXPECT_EQ(copy->GetValueAsString(0), "a");
}

}  // namespace
