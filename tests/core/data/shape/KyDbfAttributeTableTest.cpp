/*
 * Checks how a dBASE file becomes an attribute table: Open reads the field definitions into the
 * row store's field set, LoadRow brings in one record at a time, and ReleaseRow drops it again
 * unless it was edited. Each test writes its own table to a temporary directory and looks at the
 * result through the row store. Besides plain tables there are null values, repeated field names,
 * tables without fields and files cut short.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/data/shape/KyDbfAttributeTable.h"
#include "core/types/KyAttributeRowStore.h"
#include "tests/core/data/shape/ShapeFixtures.h"

using namespace kytest;

namespace {

// Null for a row that has not been loaded or has been released; it does not load anything itself.
const KyAttributeRow* RowOf(KyDbfAttributeTable& table, std::uint32_t fid) { return table.GetRowStore()->FindRow(fid); }

}  // namespace

// The cases sit on both sides of each limit. Without decimals, width 2 is very short, 3 and 4 are
// short, and 5 and up integer. With decimals, width 8 is still float and 9 is double. Logical and
// date fields follow the same rule through their widths of 1 and 8.
TEST(KyDbfAttributeTable, FieldKindsFollowTheWidthAndDecimalsOfEveryNonTextField) {
  struct Case {
    Field field;
    std::int32_t code;
  } cases[] = {
      {{"TEXT", 'C', 20, 0}, kKyFieldString},  {{"N2", 'N', 2, 0}, kKyFieldVeryShort},
      {{"N3", 'N', 3, 0}, kKyFieldShort},      {{"N4", 'N', 4, 0}, kKyFieldShort},
      {{"N5", 'N', 5, 0}, kKyFieldInteger},    {{"N10", 'N', 10, 0}, kKyFieldInteger},
      {{"N6_2", 'N', 6, 2}, kKyFieldFloat},    {{"N8_3", 'N', 8, 3}, kKyFieldFloat},
      {{"N9_3", 'N', 9, 3}, kKyFieldDouble},   {{"N10_2", 'N', 10, 2}, kKyFieldDouble},
      {{"F12_4", 'F', 12, 4}, kKyFieldDouble}, {{"LOGICAL", 'L', 1, 0}, kKyFieldVeryShort},
      {{"DATE", 'D', 8, 0}, kKyFieldInteger},
  };
  std::vector<Field> fields;
  for (const Case& c : cases) fields.push_back(c.field);
  TempDir dir;
  WriteDbf(dir / "t.dbf", fields, {});
  KyDbfAttributeTable table(dir / "t.dbf", nullptr);
  ASSERT_TRUE(table.Open(nullptr));
  const KyFieldSet* set = table.GetRowStore()->GetFieldSet();
  // Every field name in the list is different, which matters because a repeated name would be
  // dropped and the counts would not agree.
  ASSERT_EQ(set->GetFieldCount(), static_cast<std::int32_t>(std::size(cases)));
  for (std::int32_t i = 0; i < set->GetFieldCount(); ++i) {
    const KyFieldDef* f = set->GetField(i);
    EXPECT_EQ(f->GetName(), cases[i].field.name);
    EXPECT_EQ(f->GetType(), cases[i].code) << f->GetName();
    EXPECT_EQ(f->GetWidth(), cases[i].field.width) << f->GetName();
    EXPECT_EQ(f->GetDecimals(), cases[i].field.decimals) << f->GetName();
  }
  EXPECT_EQ(table.GetRowStore()->GetRecordCount(), 0u);
}

TEST(KyDbfAttributeTable, RowsLoadOnDemandAsTrimmedText) {
  TempDir dir;
  WriteDbf(dir / "t.dbf", {{"NAME", 'C', 12, 0}, {"COUNT", 'N', 6, 0}, {"RATE", 'N', 10, 3}, {"OK", 'L', 1, 0}},
           {{"  Seoul  ", "    42", "     3.250", "T"}, {"", "", "", ""}, {"Busan", "-7", "0.125", "F"}});
  KyDbfAttributeTable table(dir / "t.dbf", nullptr);
  ASSERT_TRUE(table.Open(nullptr));
  KyAttributeRowStore* store = table.GetRowStore();
  EXPECT_EQ(store->GetRecordCount(), 3u);
  // The record count is what the file holds, the row count what has been loaded so far, so opening
  // alone leaves the latter at 0.
  EXPECT_EQ(store->GetRowCount(), 0u);

  ASSERT_TRUE(table.LoadRow(0));
  const KyAttributeRow* r0 = RowOf(table, 0);
  EXPECT_EQ(r0->GetFid(), 0u);
  EXPECT_EQ(r0->GetValueAsString(0), "Seoul");
  EXPECT_EQ(r0->GetValueAsString(1), "42");
  // Values are trimmed but not reformatted: the trailing zero of "3.250" stays.
  EXPECT_EQ(r0->GetValueAsString(2), "3.250");
  EXPECT_EQ(r0->GetValueAsString(3), "T");
  EXPECT_TRUE(table.LoadRow(0));  // already there
  // Null values come as shapelib reads them: numbers filled with '*'.
  ASSERT_TRUE(table.LoadRow(1));
  EXPECT_EQ(RowOf(table, 1)->GetValueAsString(0), "");
  // One star for each character of the field's width of 6; read as an integer, the same value
  // gives 0.
  EXPECT_EQ(RowOf(table, 1)->GetValueAsString(1), "******");
  EXPECT_EQ(RowOf(table, 1)->GetValueAsInteger(1), 0);
  EXPECT_EQ(RowOf(table, 1)->GetValueAsString(3), "?");
  // Two rows after three calls: loading row 0 again added no second copy.
  EXPECT_EQ(store->GetRowCount(), 2u);

  // 3 is the first number past the end, and 0xFFFFFFFF turns into -1 when taken as a signed 32-bit
  // number, so both ends of the range check are tried.
  for (std::uint32_t fid : {3u, 4u, 1000000u, 0xFFFFFFFFu}) {
    EXPECT_FALSE(table.LoadRow(fid)) << fid;
    EXPECT_EQ(RowOf(table, fid), nullptr);
  }
  // The refused numbers must not leave empty rows behind in the store.
  EXPECT_EQ(store->GetRowCount(), 2u);

  store->FindRow(1)->SetEdited(true);
  table.ReleaseRow(0);
  table.ReleaseRow(1);
  EXPECT_EQ(RowOf(table, 0), nullptr);
  EXPECT_NE(RowOf(table, 1), nullptr);  // edited rows stay
}

// The field set drops the second field of a name; the row must still take
// each value from its own field.
TEST(KyDbfAttributeTable, ADuplicateFieldNameKeepsTheFirstAndTheValuesStayInTheirColumns) {
  TempDir dir;
  WriteDbf(dir / "t.dbf", {{"A", 'C', 5, 0}, {"B", 'C', 5, 0}, {"A", 'C', 5, 0}, {"C", 'C', 5, 0}},
           {{"a", "b", "dup", "c"}});
  KyDbfAttributeTable table(dir / "t.dbf", nullptr);
  ASSERT_TRUE(table.Open(nullptr));
  const KyFieldSet* set = table.GetRowStore()->GetFieldSet();
  ASSERT_EQ(set->GetFieldCount(), 3);
  // "C" is the fourth column in the file but third in the field set. If the row took its values by
  // field set position, "C" would read "dup".
  EXPECT_EQ(set->IndexOf("C"), 2);
  ASSERT_TRUE(table.LoadRow(0));
  const KyAttributeRow* row = RowOf(table, 0);
  ASSERT_EQ(row->GetValueCount(), 3);
  EXPECT_EQ(row->GetValueAsString(set->IndexOf("A")), "a");
  EXPECT_EQ(row->GetValueAsString(set->IndexOf("B")), "b");
  EXPECT_EQ(row->GetValueAsString(set->IndexOf("C")), "c");
}

TEST(KyDbfAttributeTable, ATableWithoutFieldsGivesAnEmptyRowForAnyRecord) {
  TempDir dir;
  WriteDbf(dir / "t.dbf", {}, {});
  KyDbfAttributeTable table(dir / "t.dbf", nullptr);
  ASSERT_TRUE(table.Open(nullptr));
  // The table holds no records, yet row 17 loads: with no fields there is nothing to read, and the
  // row has no values. The truncation test below has to allow for this.
  ASSERT_TRUE(table.LoadRow(17));
  EXPECT_EQ(RowOf(table, 17)->GetValueCount(), 0);
}

TEST(KyDbfAttributeTable, OpenWantsADbfOrDBFExtensionAndAFile) {
  TempDir dir;
  WriteIdDbf(dir / "lower.dbf", 1);
  WriteIdDbf(dir / "upper.dbf", 1);
  std::filesystem::rename(dir / "upper.dbf", dir / "upper.DBF");
  WriteIdDbf(dir / "mixed.dbf", 1);
  std::filesystem::rename(dir / "mixed.dbf", dir / "mixed.Dbf");
  struct Case {
    const char* name;
    bool opens;
  } cases[] = {{"lower.dbf", true},    {"upper.DBF", true},  {"mixed.Dbf", false},
               {"missing.dbf", false}, {"lower.txt", false}, {"mixed.dbf", true}};
  for (const Case& c : cases) {
    KyDbfAttributeTable table(dir / c.name, nullptr);
    EXPECT_EQ(table.Open(nullptr), c.opens) << c.name;
    // Close reports whether there was an open table to close, so it matches Open's result the
    // first time and is false the second time.
    EXPECT_EQ(table.Close(), c.opens) << c.name;
    EXPECT_FALSE(table.Close());
  }
}

TEST(KyDbfAttributeTable, ATruncatedTableGivesOnlyWholeRows) {
  TempDir good;
  const std::vector<std::vector<std::string>> rows = {{"alpha", "1"}, {"beta", "22"}, {"gamma", "333"}};
  WriteDbf(good / "t.dbf", {{"NAME", 'C', 8, 0}, {"N", 'N', 5, 0}}, rows);
  const std::vector<char> whole = ReadBytes(good / "t.dbf");
  // Tries every length from an empty file to one byte short of the whole, so cuts fall in the
  // header, in the field descriptors and in the middle of records.
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    TempDir dir;
    WriteBytes(dir / "t.dbf", std::vector<char>(whole.begin(), whole.begin() + cut));
    KyDbfAttributeTable table(dir / "t.dbf", nullptr);
    // Refusing a cut file is a correct outcome, as is refusing a row below. What must not happen
    // is a row that loads with wrong or partial text.
    if (!table.Open(nullptr)) continue;
    // Goes one past the three records written, so a row made up beyond the end is noticed.
    for (std::uint32_t fid = 0; fid < 4; ++fid) {
      if (!table.LoadRow(fid)) continue;
      const KyAttributeRow* row = RowOf(table, fid);
      if (row->GetValueCount() == 0) continue;  // the cut left no field descriptors
      // Also guards the lookups in rows below, which would run past its end for fid 3.
      ASSERT_LT(fid, rows.size()) << cut;
      ASSERT_EQ(row->GetValueCount(), 2) << cut;
      // Compares whole values, so "gam" read from a record cut inside "gamma" would fail.
      EXPECT_EQ(row->GetValueAsString(0), rows[fid][0]) << "cut " << cut << " fid " << fid;
      EXPECT_EQ(row->GetValueAsString(1), rows[fid][1]) << "cut " << cut << " fid " << fid;
    }
  }
}
