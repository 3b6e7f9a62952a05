// Label expressions: how '{field}' references become placeholders and how a
// row's values fill them in, against the fields of a real shapefile table.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/types/KyAttributeRow.h"
#include "tests/engine/labels/KyLabelFixture.h"

namespace kytest {
namespace {

// Columns 0..2 are A, B, C; columns 3..14 are F0..F11.
std::vector<std::string> Fields() {
  // A column's position in this vector is the index the tests expect back from the label, so
  // inserting or reordering names shifts the expected columns in Cases().
  std::vector<std::string> names = {"A", "B", "C"};
  for (int i = 0; i < 12; ++i) names.push_back("F" + std::to_string(i));
  return names;
}

// One expression with what parsing and filling it must give. For an invalid expression the test
// stops after the validity check, so format, columns and text are left empty there and are never
// compared.
struct ExpressionCase {
  const char* name;
  std::string expression;
  bool valid;
  std::string format;                  // when valid
  std::vector<std::int32_t> columns;   // when valid
  std::vector<std::string> values;     // the row, column by column
  std::string text;                    // when valid
};

// GoogleTest prints a parameter through this operator, so a failing case shows its name.
std::ostream& operator<<(std::ostream& os, const ExpressionCase& c) { return os << c.name; }

// This fills columns A, B and C only. A case using it may therefore refer to no F field, because
// the row built from it has three values although the table has fifteen columns.
const std::vector<std::string> kAbc = {"a", "b", "c"};

std::vector<ExpressionCase> Cases() {
  // Despite the name this holds fifteen values, one per column in the order of Fields(): a, b, c,
  // then v0 to v11.
  std::vector<std::string> eleven;
  for (int i = 0; i < 3; ++i) eleven.push_back(kAbc[i]);
  for (int i = 0; i < 12; ++i) eleven.push_back("v" + std::to_string(i));
  std::string elevenExpr, elevenFormat, elevenText;
  std::vector<std::int32_t> elevenColumns;
  // Twelve distinct references take the placeholder numbers into two digits. For i = 10 the loop
  // appends "{F10};", "%10;" and "v10;" with column 13.
  for (int i = 0; i < 12; ++i) {
    elevenExpr += "{F" + std::to_string(i) + "};";
    elevenFormat += "%" + std::to_string(i) + ";";
    elevenText += "v" + std::to_string(i) + ";";
    elevenColumns.push_back(3 + i);
  }
  // Placeholders are numbered by the first appearance of each distinct field, so "{A} - {B} / {A}"
  // gives "%0 - %1 / %0" with columns {0, 1}. Filling must not rescan its own output: with A
  // holding "%1", "{A}:{B}" becomes "%1:b". A literal "%0" in the expression also stays as text,
  // although it looks the same as a placeholder in the format string.
  return {
      {"fields_and_repeats", "{A} - {B} / {A}", true, "%0 - %1 / %0", {0, 1}, kAbc, "a - b / a"},
      {"repeated_field_one_placeholder", "{A}/{A}", true, "%0/%0", {0}, kAbc, "a/a"},
      {"constant_text", "Seoul", true, "Seoul", {}, kAbc, "Seoul"},
      {"open_brace_without_close_is_literal", "ID {", true, "ID {", {}, kAbc, "ID {"},
      {"literal_after_last_reference", "{B} {", true, "%0 {", {1}, kAbc, "b {"},
      {"unknown_field", "{X}", false, "", {}, kAbc, ""},
      {"unknown_after_known", "{A}{X}", false, "", {}, kAbc, ""},
      {"empty_name", "{}", false, "", {}, kAbc, ""},
      {"names_are_case_sensitive", "{a}", false, "", {}, kAbc, ""},
      {"brace_inside_name", "{{A}", false, "", {}, kAbc, ""},
      {"close_before_open", "a}{B} c", true, "a}%0 c", {1}, kAbc, "a}b c"},
      {"reference_followed_by_digit", "{A}1{B}", true, "%01%1", {0, 1}, kAbc, "a1b"},
      {"value_holding_a_placeholder", "{A}:{B}", true, "%0:%1", {0, 1}, {"%1", "b", "c"}, "%1:b"},
      {"value_holding_braces", "{A}", true, "%0", {0}, {"{B}", "b", "c"}, "{B}"},
      {"literal_percent_text", "100%0 {A}", true, "100%0 %0", {0}, kAbc, "100%0 a"},
      {"eleven_and_more_fields", elevenExpr, true, elevenFormat, elevenColumns, eleven, elevenText},
      {"empty_value", "{C}", true, "%0", {2}, {"a", "b", ""}, ""},
      {"empty_expression", "", true, "", {}, kAbc, ""},
  };
}

class KyLabelExpressionTest : public ::testing::TestWithParam<ExpressionCase> {};

TEST_P(KyLabelExpressionTest, ParsesAndFills) {
  const ExpressionCase& c = GetParam();
  LabelScene scene(10, 10);
  // The table is written with columns but no rows, which is enough for parsing because references
  // are checked against the field names. The values come from the row built by hand below.
  KyShapeMapLayer* layer = scene.AddLayer("places", SHPT_POINT, {{{{1, 1}}}}, Fields(), {});
  KyLabel label(layer, c.expression, scene.Labels().GetRectList());
  ASSERT_EQ(label.IsExpressionValid(), c.valid);
  if (!c.valid) return;
  EXPECT_EQ(label.GetExpressionString(), c.expression);
  EXPECT_EQ(label.GetFormatString(), c.format);
  EXPECT_EQ(label.GetFieldIndexes(), c.columns);
  // Values go in by column order, so index i in the label's field indexes picks c.values[i];
  // column 14, for example, is "v11".
  KyAttributeRow row(0);
  for (const std::string& v : c.values) row.AddValue(v);
  EXPECT_EQ(label.BuildText(row), c.text);
}

INSTANTIATE_TEST_SUITE_P(Cases, KyLabelExpressionTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A failed parse leaves what an earlier one set, and the definition stays
// as valid as it was.
TEST(KyLabelExpression, FailedReparseKeepsTheDefinition) {
  LabelScene scene(10, 10);
  KyShapeMapLayer* layer = scene.AddLayer("places", SHPT_POINT, {{{{1, 1}}}}, {"A", "B"}, {});
  KyLabel label(layer, "{A}-{B}", scene.Labels().GetRectList());
  ASSERT_TRUE(label.IsExpressionValid());
  // {B} resolves before {Missing} fails, so this would expose a parse that stores its results as
  // it goes: column 1 would then have replaced {0, 1}.
  EXPECT_FALSE(label.ParseExpression("{B}{Missing}"));
  EXPECT_EQ(label.GetExpressionString(), "{A}-{B}");
  EXPECT_EQ(label.GetFormatString(), "%0-%1");
  EXPECT_EQ(label.GetFieldIndexes(), (std::vector<std::int32_t>{0, 1}));
  EXPECT_TRUE(label.IsExpressionValid());
}

// A layer without an attribute table takes constant texts only.
TEST(KyLabelExpression, LayerWithoutTableTakesOnlyConstants) {
  MemoryLayer memory(kKyContentPoint);
  LabelScene scene(10, 10);
  // Each label here is a temporary that is never handed to the manager, so it ends with its
  // statement.
  EXPECT_TRUE(KyLabel(&memory.layer, "Depot", scene.Labels().GetRectList()).IsExpressionValid());
  EXPECT_FALSE(KyLabel(&memory.layer, "{ID}", scene.Labels().GetRectList()).IsExpressionValid());
}

// Five bytes hold four characters and the terminator. "%999" just fits, while "%12345" needs seven
// bytes and keeps only its first four characters.
TEST(KyLabelExpression, PlaceholdersAreCutToFiveBytes) {
  char buffer[5];
  EXPECT_EQ(FormatPlaceholder(buffer, "%%%d", 7), 2);
  EXPECT_STREQ(buffer, "%7");
  EXPECT_EQ(FormatPlaceholder(buffer, "%%%d", 999), 4);
  EXPECT_STREQ(buffer, "%999");
  FormatPlaceholder(buffer, "%%%d", 12345);
  EXPECT_STREQ(buffer, "%123");
}

}  // namespace
}  // namespace kytest
