// The attribute table of the own vector file: value texts, names, repeated
// and unknown fields, rows past the end or shorter than their values, and
// counts that lie.
#include "core/data/vector/KyVectorFileAttributeTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/types/KyAttributeRowStore.h"
#include "tests/core/data/shape/ShapeFixtures.h"
#include "tests/core/data/vector/KyVectorFileEncoder.h"

namespace kytest {
namespace {

// Writes a table and its index under fixed names, then opens them. The table is constructed before
// the files exist, so only Open may depend on them. Its result is kept in opened, not asserted,
// because one test expects failure. A second OpenTable in the same directory overwrites both
// files, so the earlier one must be gone by then.
struct OpenTable {
  OpenTable(const TempDir& dir, const TableBytes& t) : table(dir / "t.KyT", nullptr) {
    WriteFile(dir / "t.KyT", t.kyt);
    WriteFile(dir / "t.kyti", t.kyti);
    opened = table.Open(nullptr);
  }
  // Loads the row first, then reads it back from the row store. A refused row gives one marker
  // text, which can't be mistaken for a row of empty values.
  std::vector<std::string> Row(std::uint32_t fid) {
    std::vector<std::string> text;
    if (!table.LoadRow(fid)) return {"<not loaded>"};
    const KyAttributeRow* row = table.GetRowStore()->FindRow(fid);
    for (int c = 0; c < row->GetValueCount(); ++c) text.push_back(row->GetValueAsString(c));
    return text;
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    const KyFieldSet* set = table.GetRowStore()->GetFieldSet();
    for (int c = 0; c < set->GetFieldCount(); ++c) names.push_back(set->GetField(c)->GetName());
    return names;
  }
  KyVectorFileAttributeTable table;
  bool opened;
};

using Texts = std::vector<std::string>;

TEST(VectorFileAttributeTableTest, ValuesReadAsTheirTexts) {
  TempDir dir;
  const std::vector<FieldDesc> fields = {{'s', "A"}, {'S', "B"}, {'I', "C"}, {'F', "D"}, {'D', "E"}, {'X', "F"}};
  OpenTable t(dir, EncodeTable(fields, {{-5, -300, 70000, 1.25, 2.5, "abc"},
                                        {127, 32767, -2147483648.0, -0.0005, 1e308, "  two blanks  "},
                                        {0, 0, 0, 3.4e38, -1e-7, std::string("nul\0after", 9)}}));
  ASSERT_TRUE(t.opened);
  EXPECT_EQ(t.Row(0), (Texts{"-5", "-300", "70000", "1.250", "2.500000", "abc"}));
  // A double near its largest prints 309 digits before the point.
  const Texts big = t.Row(1);
  ASSERT_EQ(big.size(), 6u);
  EXPECT_EQ(big[2], "-2147483648");
  // Binary floating point holds 0.0005 slightly above its decimal value, so this is past the half
  // and not a tie that could round to zero.
  EXPECT_EQ(big[3], "-0.001") << "rounded to 3 decimals as printf does";
  // 1e308 has 309 integer digits; the point and six decimals add 7. Only the leading digits are
  // compared next, since those beyond double precision are not zeros.
  EXPECT_EQ(big[4].size(), 309u + 7u);
  EXPECT_EQ(big[4].substr(0, 3), "100");
  EXPECT_EQ(big[5], "two blanks");
  const Texts third = t.Row(2);
  EXPECT_EQ(third[3].substr(third[3].size() - 4), ".000");
  // Rounds to zero at six decimals but keeps its sign.
  EXPECT_EQ(third[4], "-0.000000");
  EXPECT_EQ(third[5], "nul");
}

TEST(VectorFileAttributeTableTest, NamesEndAtTheirFirstNul) {
  TempDir dir;
  // The explicit length 7 carries the bytes after the NUL into the file; a plain literal would
  // stop at "ID" and test nothing.
  OpenTable t(dir, EncodeTable({{'I', std::string("ID\0junk", 7)}, {'X', ""}, {'D', std::string(255, 'n')}},
                               {{1, "x", 2}}));
  ASSERT_TRUE(t.opened);
  EXPECT_EQ(t.Names(), (Texts{"ID", "", std::string(255, 'n')}));
  EXPECT_EQ(t.Row(0), (Texts{"1", "x", "2.000000"}));
}

// A repeated name keeps the first field only, and the unknown kind holds no
// bytes; the values after either stay in their own columns.
TEST(VectorFileAttributeTableTest, RepeatedAndUnknownFieldsKeepLaterValuesInTheirColumns) {
  TempDir dir;
  OpenTable t(dir, EncodeTable({{'I', "ID"}, {'X', "ID"}, {'q', "ODD"}, {'S', "LAST"}}, {{7, "dropped", 0, -2}}));
  ASSERT_TRUE(t.opened);
  EXPECT_EQ(t.Names(), (Texts{"ID", "ODD", "LAST"}));
  EXPECT_EQ(t.table.GetRowStore()->GetFieldSet()->GetField(1)->GetType(), 99);
  // The 7 fills ID, the text "dropped" is stepped over, ODD takes no bytes, and -2 lands in LAST.
  EXPECT_EQ(t.Row(0), (Texts{"7", "", "-2"}));
}

TEST(VectorFileAttributeTableTest, RowsPastTheEndOrDamagedAreRefused) {
  TempDir dir;
  const std::vector<FieldDesc> fields = {{'I', "ID"}, {'X', "NAME"}};
  TableBytes bytes = EncodeTable(fields, {{1, "one"}, {2, "two"}});
  {
    OpenTable t(dir, bytes);
    ASSERT_TRUE(t.opened);
    EXPECT_EQ(t.Row(1), (Texts{"2", "two"}));
    // Not the previous row under a new number.
    EXPECT_EQ(t.Row(2), (Texts{"<not loaded>"}));
    // The largest row number: adding 1 to it in 32 bits wraps to 0, which a careless bounds check
    // would accept.
    EXPECT_EQ(t.Row(0xFFFFFFFFu), (Texts{"<not loaded>"}));
    // Row 1 stays loaded; the refused rows added nothing.
    EXPECT_EQ(t.table.GetRowStore()->GetRowCount(), 1u);
  }
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    std::uint32_t records;
  };
  const std::string one = EncodeRow(fields, {1, "one"});
  // In order: three of the integer's four bytes, a text announcing 3 bytes with 2 left, and two
  // records claimed for one row.
  const Case cases[] = {
      {"a row shorter than its integer", {one.substr(0, 3)}, 1},
      {"a text whose length byte lies", {one.substr(0, one.size() - 1)}, 1},
      {"the record count beyond the row index", {one}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenTable t(dir, EncodeTable(fields, c.rows, c.records));
    ASSERT_TRUE(t.opened);
    // Asks for the last claimed row: row 0 in the first two cases, row 1 in the third.
    EXPECT_EQ(t.Row(c.records - 1), (Texts{"<not loaded>"}));
    EXPECT_EQ(t.table.GetRowStore()->GetRowCount(), 0u);
  }
  {
    // Row 0 ends before it starts; row 1 ends past the file.
    TableBytes lying = bytes;
    // Overwrites index entry i, low byte first. Entry i + 1 ends row i and starts the next, so
    // entry 1 spoils both rows.
    auto set = [&](int i, std::uint32_t v) {
      for (int b = 0; b < 4; ++b) lying.kyti[29 + 4 * i + b] = static_cast<char>(v >> (8 * b));
    };
    set(1, 10);
    set(2, static_cast<std::uint32_t>(lying.kyt.size() + 1));
    OpenTable t(dir, lying);
    ASSERT_TRUE(t.opened);
    EXPECT_EQ(t.Row(0), (Texts{"<not loaded>"}));
    EXPECT_EQ(t.Row(1), (Texts{"<not loaded>"}));
  }
}

TEST(VectorFileAttributeTableTest, FieldCountThatLiesRunsOutOfBytes) {
  TempDir dir;
  TableBytes t = EncodeTable({{'I', "ID"}}, {{1}});
  // Claims 0xFFFFFFFF fields where only one is described, so Open itself must fail, not a later
  // row load.
  for (int b = 0; b < 4; ++b) t.kyt[24 + b] = static_cast<char>(0xFF);
  OpenTable table(dir, t);
  EXPECT_FALSE(table.opened);
}

}  // namespace
}  // namespace kytest
