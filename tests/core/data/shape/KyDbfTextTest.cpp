// dBASE text and numbers as other programs write them: text converted on
// read from the table's code page (its ".cpg", else its language-driver
// byte) to the engine's, exports labelled with the engine's code page, and
// decimal fields whose declared decimals do not fit their width for large
// values. Every fixture is a real file written with shapelib.
#include <gtest/gtest.h>

#include <shapefil.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/data/shape/KyDbfAttributeTable.h"
#include "core/data/shape/KyDbfCodePage.h"
#include "core/data/shape/KyDbfWriter.h"
#include "core/data/shape/KyShpFileMapAccess.h"
#include "core/types/KyAttributeRow.h"
#include "core/types/KyAttributeRowStore.h"
#include "core/types/KyFieldSet.h"
#include "platform/kernel/CodePage.h"
#include "tests/core/data/shape/ShapeFixtures.h"

using namespace kytest;

namespace {

// A table with one text field "NAME" holding the raw bytes of value, under
// codePage as shapelib writes it ("LDID/n" in the header, anything else in
// a ".cpg"; null for neither).
void WriteNameTable(const std::string& path, const char* codePage, const std::string& value, int width = 20) {
  DBFHandle h = codePage ? DBFCreateEx(path.c_str(), codePage) : DBFCreateEx(path.c_str(), "LDID/0");
  DBFAddField(h, "NAME", FTString, width, 0);
  DBFWriteAttributeDirectly(h, 0, 0, const_cast<char*>(value.c_str()));
  DBFClose(h);
}

std::string ReadName(const std::string& path) {
  KyDbfAttributeTable table(path, nullptr);
  if (!table.Open(nullptr) || !table.LoadRow(0)) return "<unreadable>";
  return table.GetRowStore()->FindRow(0)->GetValueAsString(0);
}

TEST(KyDbfText, TextIsConvertedFromTheTablesCodePage) {
  ASSERT_STREQ(KyGetEngineCodeset(), "UTF-8");
  const struct {
    const char* codePage;
    std::string bytes;
    std::string text;  // as the engine holds it (UTF-8)
  } cases[] = {
      {"LDID/87", "Lom\xE9", "Lom\xC3\xA9"},              // "ANSI", read as ISO-8859-1
      {"LDID/87", "x\x80y", "x\xC2\x80y"},                // ISO-8859-1, not CP1252
      {"LDID/3", "x\x80y", "x\xE2\x82\xACy"},             // CP1252: the euro sign
      {"LDID/1", "x\x82y", "x\xC3\xA9y"},                 // CP437
      {"LDID/78", "\xC7\xD1", "\xED\x95\x9C"},            // 0x4E: CP949
      {"ISO-8859-1", "Qu\xE9" "bec", "Qu\xC3\xA9" "bec"},  // a ".cpg"
      {"88591", "Lom\xE9", "Lom\xC3\xA9"},
      {"1252", "x\x80y", "x\xE2\x82\xACy"},
      {"UTF-8", "Lom\xC3\xA9", "Lom\xC3\xA9"},            // already the engine's
      {"UTF-8", "Lom\xE9", "Lom\xE9"},                    // claimed UTF-8: taken as it is
      {nullptr, "Lom\xE9", "Lom\xE9"},                    // no hint: as it is
      {"LDID/250", "Lom\xE9", "Lom\xE9"},                 // an unknown driver
      {"ANSI 1252", "Lom\xE9", "Lom\xE9"},                // a name iconv does not know
  };
  for (const auto& c : cases) {
    TempDir dir;
    WriteNameTable(dir / "t.dbf", c.codePage, c.bytes);
    EXPECT_EQ(ReadName(dir / "t.dbf"), c.text) << (c.codePage ? c.codePage : "(none)");
  }
}

TEST(KyDbfText, CodePageNames) {
  const struct {
    const char* given;
    const char* codeset;
  } cases[] = {
      {"LDID/87", "ISO-8859-1"}, {"LDID/0", ""},           {"LDID/201", "CP1251"}, {"UTF-8\r\n", "UTF-8"},
      {"utf8", "UTF-8"},         {"ISO 88591", "ISO-8859-1"}, {"ISO-8859-15", "ISO-8859-15"},
      {"949", "CP949"},          {"65001", "UTF-8"},       {" CP949 ", "CP949"},   {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(KyDbfCodesetOf(c.given), c.codeset) << c.given;
  EXPECT_EQ(KyDbfCodesetOf(nullptr), "");
}

// One table of a text field and decimal fields.
std::unique_ptr<KyFieldSet> Fields() {
  auto fields = std::make_unique<KyFieldSet>();
  fields->AddField(std::make_unique<KyFieldDef>(kKyFieldString, "NAME", 20, 0));
  fields->AddField(std::make_unique<KyFieldDef>(kKyFieldDouble, "POP_EST", 24, 15));
  fields->AddField(std::make_unique<KyFieldDef>(kKyFieldDouble, "AREA", 19, 11));
  fields->AddField(std::make_unique<KyFieldDef>(kKyFieldFloat, "RATE", 6, 3));
  return fields;
}

std::unique_ptr<KyAttributeRow> Row(const std::vector<std::string>& values) {
  auto row = std::make_unique<KyAttributeRow>(0);
  for (const std::string& v : values) row->AddValue(v);
  return row;
}

TEST(KyDbfText, DecimalsGiveWayToTheIntegerPart) {
  TempDir dir;
  const auto fields = Fields();
  // Values that fit their fields as text but not with every declared decimal.
  const std::vector<std::vector<std::string>> rows = {
      {"Qu\xC3\xA9" "bec", "328239523.0", "53679478.6801", "1.5"},
      {"small", "889953.000000000000000", "0.00000000001", "-9.125"},
      {"negative", "-328239523.5", "-5367947.68", "99.999"},
      {"huge", "123456789012345678901.5", "12345678901234567.5", "-99.99"},
  };
  {
    KyDbfWriter writer(dir / "out.dbf", *fields);
    ASSERT_TRUE(writer.IsOpen());
    for (const auto& r : rows) ASSERT_TRUE(writer.WriteRow(*Row(r))) << r[0];
    ASSERT_TRUE(writer.Close());
  }
  DBFHandle h = DBFOpen((dir / "out.dbf").c_str(), "rb");
  ASSERT_NE(h, nullptr);
  for (int r = 0; r < 4; ++r)
    for (int f = 1; f < 4; ++f) EXPECT_EQ(DBFReadDoubleAttribute(h, r, f), std::stod(rows[r][f])) << rows[r][f];
  // The field's decimals while they fit, then as many as the width leaves.
  EXPECT_STREQ(DBFReadStringAttribute(h, 1, 1), "889953.000000000000000");
  EXPECT_STREQ(DBFReadStringAttribute(h, 0, 1), "328239523.00000000000000");
  EXPECT_STREQ(DBFReadStringAttribute(h, 0, 2), "53679478.6801000000");
  EXPECT_STREQ(DBFReadStringAttribute(h, 3, 3), "-99.99");
  // Text is the engine's, labelled by a ".cpg" and no language driver.
  EXPECT_STREQ(DBFGetCodePage(h), "UTF-8");
  EXPECT_STREQ(DBFReadStringAttribute(h, 0, 0), "Qu\xC3\xA9" "bec");
  DBFClose(h);
  EXPECT_EQ(ReadBytes(dir / "out.dbf")[29], 0);
  EXPECT_EQ(ReadName(dir / "out.dbf"), "Qu\xC3\xA9" "bec");
}

TEST(KyDbfText, NumbersWhoseIntegerPartDoesNotFitStillFail) {
  const auto fields = Fields();
  const std::vector<std::vector<std::string>> rows = {
      {"x", "1234567890123456789012345", "0", "0"},  // 25 digits in 24
      {"x", "0", "0", "1234567"},                    // 7 digits in 6
      {"x", "0", "0", "-99999.5"},                   // rounds to -100000
      {"x", "0", "1e999", "0"},                      // not a finite number
  };
  for (const auto& r : rows) {
    TempDir dir;
    KyDbfWriter writer(dir / "out.dbf", *fields);
    ASSERT_TRUE(writer.IsOpen());
    EXPECT_FALSE(writer.WriteRow(*Row(r))) << r[1] << " " << r[2] << " " << r[3];
  }
}

// A full ISO-8859-1 field: "Lomé" fills C(4) there and takes 5 bytes of
// UTF-8, so the export widens the field rather than failing.
TEST(KyDbfText, ExportWidensTextThatGrewInTheEnginesCodePage) {
  TempDir dir;
  WriteShp(dir / "t", SHPT_POINT, {{{{1, 2}}}});
  WriteNameTable(dir / "t.dbf", "ISO-8859-1", "Lom\xE9", 4);
  KyShpFileMapAccess access(dir / "t.shp", nullptr);
  ASSERT_TRUE(access.Connect(nullptr));
  ASSERT_TRUE(access.ExportAttributes(dir / "out.dbf"));
  DBFHandle h = DBFOpen((dir / "out.dbf").c_str(), "rb");
  ASSERT_NE(h, nullptr);
  int width = 0;
  DBFGetFieldInfo(h, 0, nullptr, &width, nullptr);
  EXPECT_EQ(width, 5);
  EXPECT_STREQ(DBFReadStringAttribute(h, 0, 0), "Lom\xC3\xA9");
  DBFClose(h);
}

}  // namespace
