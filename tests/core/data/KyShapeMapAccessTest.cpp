// Writing a vector access out as a shapefile with its dBASE table.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/data/KyShapeMapAccess.h"
#include "core/data/shape/KyDbfAttributeTable.h"
#include "core/data/shape/KyShpFileMapAccess.h"
#include "core/data/shape/KyShpShapeRow.h"
#include "core/types/KyAttributeRowStore.h"
#include "tests/core/data/shape/ShapeFixtures.h"
#include "tests/support/KySmallDisk.h"

using namespace kytest;

namespace {

// The cast is unchecked, so use it only on accesses whose objects are shape rows. The pointer is
// borrowed and must not be deleted.
KyShapeRow* Row(KyShapeMapAccess& access, std::uint32_t id) {
  return static_cast<KyShapeRow*>(access.GetObjectSet()->Find(id));
}

// Gives a record's attributes as text. They are copied into the vector before ReleaseRow, so the
// result does not depend on the row staying loaded. A row that cannot be found gives an empty
// vector besides the failed expectation.
std::vector<std::string> Values(KyShapeMapAccess& access, std::uint32_t id) {
  KyAttributeTable* table = access.GetAttributeTable();
  EXPECT_TRUE(table->LoadRow(id));
  const KyAttributeRow* row = table->GetRowStore()->FindRow(id);
  std::vector<std::string> values;
  for (std::int32_t i = 0; row && i < row->GetValueCount(); ++i) values.push_back(row->GetValueAsString(i));
  table->ReleaseRow(id);
  return values;
}

// A vector access held in memory: records made by editing and a table whose
// fields and rows the test chooses.
class MemoryTable : public KyAttributeTable {
 public:
  // The size is read from rows_, not from rows: the parameter has already been moved from when the
  // body runs.
  MemoryTable(KyFieldSet* fields, std::vector<std::vector<std::string>> rows)
      : KyAttributeTable(kKyAccessAttributeTable, "memory", nullptr), rows_(std::move(rows)) {
    pRowStore_ = new KyAttributeRowStore(fields, static_cast<std::uint32_t>(rows_.size()));
  }
  bool Open(const bool*) override { return true; }
  bool LoadRow(std::uint32_t fid) override {
    // Loading a row twice succeeds without adding it again.
    if (pRowStore_->FindRow(fid)) return true;
    // An id past the last row fails, which is how a test gets a record without attributes: give
    // fewer rows than features.
    if (fid >= rows_.size()) return false;
    auto row = std::make_unique<KyAttributeRow>(fid);
    // Values go in unchecked against the fields, so a test can hold text or numbers that do not
    // fit and leave the export to reject them.
    for (const std::string& v : rows_[fid]) row->AddValue(v);
    return pRowStore_->AddRow(std::move(row));
  }

 private:
  std::vector<std::vector<std::string>> rows_;
};

class MemoryAccess : public KyShapeMapAccess {
 public:
  // Fills in the members that a real access would set up on connecting, so an export can run
  // without any source file.
  MemoryAccess(std::uint32_t kind, KyAttributeTable* table) : KyShapeMapAccess(kKyAccessVector, "memory", nullptr) {
    pObjectSet_ = new KyObjectSet(kind);
    pAttributeTable_ = table;
  }
  bool Connect(const bool*) override { return true; }
  int Query(const KyFloatBox*, const KyViewTransform*, bool, const bool*) override { return 0; }
  // Flattens the parts into one list of coordinates and notes where each begins. The offset is
  // taken before the part's points are added, so parts of 5 and 4 points start at 0 and 5.
  void AddFeature(int shpType, const Feature& f) {
    std::vector<double> x, y;
    std::vector<int> starts;
    for (const auto& part : f) {
      starts.push_back(static_cast<int>(x.size()));
      for (const Pt& p : part) {
        x.push_back(p.x);
        y.push_back(p.y);
      }
    }
    // Id -1 marks a shape not yet in a file. No part types, heights or measures are given. The
    // library copies the arrays, so the local vectors may go out of scope.
    SHPObject* shape = SHPCreateObject(shpType, -1, static_cast<int>(starts.size()), starts.data(), nullptr,
                                       static_cast<int>(x.size()), x.data(), y.data(), nullptr, nullptr);
    // The count before adding becomes the id, so features are numbered 0, 1, 2 in the order added
    // and match the table's rows by position.
    const auto id = pObjectSet_->GetCount();
    pObjectSet_->Add(
        std::make_unique<KyShpShapeRow>(id, shape, static_cast<std::int32_t>(pObjectSet_->GetContentKind())), true);
  }
};

// The definitions are copied, because the elements of an initializer list are constant and
// short-lived.
KyFieldSet* Fields(std::initializer_list<KyFieldDef> defs) {
  auto* set = new KyFieldSet;
  for (const KyFieldDef& d : defs) set->AddField(std::make_unique<KyFieldDef>(d));
  return set;
}

// A shapefile with a table of every field kind that survives a round trip.
struct Fixture {
  const char* name;
  int shpType;
  std::vector<Feature> features;
};

// The order must match RowFor, which fills the columns by position.
const std::vector<Field> kFields = {
    {"NAME", 'C', 16, 0}, {"SMALL", 'N', 4, 0},  {"COUNT", 'N', 9, 0}, {"BIG", 'N', 11, 0},
    {"RATE", 'N', 10, 2}, {"RATIO", 'F', 12, 4}, {"SINCE", 'D', 8, 0},
};

// Values are spelled as the fields will give them back, with two decimals for RATE and four for
// RATIO, so they can be compared as text. Record 2 gives "name 2", "11", "246912", "12345678901",
// "2.25", "-2.1250" and "20240102". The fourth does not fit in 32 bits, and i % 10 keeps the date
// at eight characters.
std::vector<std::string> RowFor(int i) {
  return {
      "name " + std::to_string(i), std::to_string(i * 7 - 3),         std::to_string(123456 * i),        "12345678901",
      std::to_string(i) + ".25",   "-" + std::to_string(i) + ".1250", "2024010" + std::to_string(i % 10)};
}

}  // namespace

TEST(KyShapeMapAccessExport, ARoundTripKeepsEveryLiveRecordsGeometryAndValues) {
  // Every set needs at least three records, since the loop deletes record 1 and blanks numbers in
  // record 2. An empty feature stands for a record without geometry; in the multipoints and
  // polygons it is record 2, so it has to survive the export.
  const Fixture fixtures[] = {
      {"points", SHPT_POINT, {{{{1.5, 2.25}}}, {}, {{{-1e6, 3e6}}}, {{{0.1, 0.2}}}}},
      {"pointsz", SHPT_POINTZ, {{{{1, 2}}}, {{{3, 4}}}, {{{5, 6}}}}},
      {"multipoints", SHPT_MULTIPOINT, {{{{1, 1}, {2, 2}, {3, 5}}}, {{{7, 7}}}, {}, {{{0, 0}, {9, 9}}}}},
      {"lines", SHPT_ARC, {{{{0, 0}, {10, 5}, {20, 0}}, {{5, 5}, {6, 6}}}, {}, {{{1, 1}, {2, 2}}}, {{{3, 3}, {4, 3}}}}},
      {"polygons",
       SHPT_POLYGON,
       {{SquareCw(0, 0, 100), SquareCcw(10, 10, 20), SquareCcw(50, 50, 30)},
        {SquareCw(200, 0, 10)},
        {},
        {SquareCw(300, 0, 10), SquareCw(400, 0, 10), SquareCcw(402, 2, 4)}}},
  };
  for (const Fixture& fx : fixtures) {
    TempDir dir;
    const std::string base = dir / fx.name;
    WriteShp(base, fx.shpType, fx.features);
    std::vector<std::vector<std::string>> rows;
    for (std::size_t i = 0; i < fx.features.size(); ++i) rows.push_back(RowFor(static_cast<int>(i)));
    rows[2][2] = rows[2][4] = "";  // null numbers
    WriteDbf(base + ".dbf", kFields, rows);

    KyShpFileMapAccess source(base + ".shp", nullptr);
    ASSERT_TRUE(source.Connect(nullptr)) << fx.name;
    Row(source, 1)->SetDeleted(true);  // in neither file
    // Shapes and table are written by separate calls. Both must skip the same record, or each
    // later shape would be paired with its neighbour's attributes.
    ASSERT_TRUE(source.ExportShapes(dir / "out.shp")) << fx.name;
    ASSERT_TRUE(source.ExportAttributes(dir / "out.dbf")) << fx.name;
    // Loaded for the export, released again; point records keep their points.
    const bool points = fx.shpType == SHPT_POINT || fx.shpType == SHPT_POINTZ;
    EXPECT_EQ(Row(source, 0)->IsLoaded(), points) << fx.name;

    KyShpFileMapAccess copy(dir / "out.shp", nullptr);
    ASSERT_TRUE(copy.Connect(nullptr)) << fx.name;
    // One record fewer than the source, the deleted one.
    ASSERT_EQ(copy.GetObjectSet()->GetCount(), fx.features.size() - 1) << fx.name;
    const KyFieldSet* in = source.GetAttributeTable()->GetRowStore()->GetFieldSet();
    const KyFieldSet* out = copy.GetAttributeTable()->GetRowStore()->GetFieldSet();
    ASSERT_EQ(out->GetFieldCount(), in->GetFieldCount());
    for (std::int32_t i = 0; i < in->GetFieldCount(); ++i) {
      EXPECT_EQ(out->GetField(i)->GetName(), in->GetField(i)->GetName());
      EXPECT_EQ(out->GetField(i)->GetType(), in->GetField(i)->GetType()) << in->GetField(i)->GetName();
      EXPECT_EQ(out->GetField(i)->GetWidth(), in->GetField(i)->GetWidth()) << in->GetField(i)->GetName();
      EXPECT_EQ(out->GetField(i)->GetDecimals(), in->GetField(i)->GetDecimals()) << in->GetField(i)->GetName();
    }
    // Two counters, because the copy closes the gap: source record 2 is compared with record 1 of
    // the copy, and 3 with 2.
    std::uint32_t to = 0;
    for (std::uint32_t from = 0; from < fx.features.size(); ++from) {
      if (from == 1) continue;
      KyShapeRow* a = Row(source, from);
      KyShapeRow* b = Row(copy, to);
      // Geometry is read only after Load, since the export let go of what it had loaded and the
      // copy has not been read yet.
      ASSERT_TRUE(a->Load());
      ASSERT_TRUE(b->Load());
      EXPECT_TRUE(SameGeometry(GeometryOf(*a), GeometryOf(*b))) << fx.name << " record " << from;
      // Compared exactly, not within a tolerance: coordinates are stored as doubles and must come
      // back unchanged.
      EXPECT_EQ(a->GetExtent()->xmin, b->GetExtent()->xmin);
      EXPECT_EQ(a->GetExtent()->ymax, b->GetExtent()->ymax);
      EXPECT_EQ(Values(source, from), Values(copy, to)) << fx.name << " record " << from;
      ++to;
    }
  }
}

TEST(KyShapeMapAccessExport, AnExistingFileIsNeverReplaced) {
  TempDir dir;
  WriteShp(dir / "src", SHPT_POINT, {{{{1, 1}}}});
  WriteIdDbf(dir / "src.dbf", 1);
  KyShpFileMapAccess source(dir / "src.shp", nullptr);
  ASSERT_TRUE(source.Connect(nullptr));
  // The first letter gives the target, so "b.shx" leads to an export to b.shp. That file does not
  // exist, but its index does, and this alone must stop the export.
  for (const char* existing : {"a.shp", "b.shx"}) {
    WriteBytes(dir / existing, {'k', 'e', 'e', 'p'});
    EXPECT_FALSE(source.ExportShapes(dir / (std::string(1, existing[0]) + ".shp"))) << existing;
    EXPECT_EQ(ReadBytes(dir / existing), (std::vector<char>{'k', 'e', 'e', 'p'}));
  }
  WriteBytes(dir / "c.dbf", {'k'});
  // The name passed ends in .shp while the table belongs in c.dbf, so the check has to look at the
  // name actually written.
  EXPECT_FALSE(source.ExportAttributes(dir / "c.shp"));
  EXPECT_EQ(ReadBytes(dir / "c.dbf"), std::vector<char>{'k'});
  // The exporting source itself is a target that exists.
  EXPECT_FALSE(source.ExportShapes(dir / "src.shp"));
  // The full listing also proves that no b.shp and no temporary file was left by the refused
  // exports.
  EXPECT_EQ((std::vector<std::string>{"a.shp", "b.shx", "c.dbf", "src.dbf", "src.shp", "src.shx"}), dir.List());
}

TEST(KyShapeMapAccessExport, PolygonRingsAreWrittenClosedAndOriented) {
  TempDir dir;
  // The table has no fields because only the shapes are exported here.
  MemoryAccess access(kKyContentPolygon, new MemoryTable(Fields({}), {{}, {}}));
  // Two closed parts of 5 and 4 vertices.
  access.AddFeature(SHPT_POLYGON, {SquareCw(0, 0, 10), {{20, 20}, {20, 25}, {25, 20}, {20, 20}}});
  // Open rings from editing, the outer one counter-clockwise, with a hole.
  access.AddFeature(SHPT_POLYGON, {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{2, 2}, {2, 4}, {4, 4}, {4, 2}}});
  ASSERT_TRUE(access.ExportShapes(dir / "out.shp"));
  // Read with the shapefile library directly, so the check sees the rings as stored and not as the
  // project's own reader would arrange them.
  SHPHandle h = SHPOpen((dir / "out.shp").c_str(), "rb");
  ASSERT_NE(h, nullptr);
  SHPObject* a = SHPReadObject(h, 0);
  ASSERT_NE(a, nullptr);
  // These rings were already closed, so no vertex is added: 5 and 4 make 9, and the second part
  // starts at 5.
  EXPECT_EQ(a->nParts, 2);
  EXPECT_EQ(a->panPartStart[0], 0);
  EXPECT_EQ(a->panPartStart[1], 5);
  EXPECT_EQ(a->nVertices, 9);
  SHPDestroyObject(a);

  SHPObject* b = SHPReadObject(h, 1);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->nParts, 2);
  // Both rings came in open with 4 vertices. Repeating the first point at the end gives 5 each, 10
  // together.
  ASSERT_EQ(b->nVertices, 10);
  EXPECT_EQ(b->panPartStart[1], 5);
  // Signed area by the shoelace sum: positive for counter-clockwise, negative for clockwise. It
  // needs no step from last to first, because the ring repeats its first point.
  auto area = [&](int from, int to) {
    double sum = 0;
    for (int i = from; i + 1 < to; ++i) sum += b->padfX[i] * b->padfY[i + 1] - b->padfX[i + 1] * b->padfY[i];
    return sum / 2;
  };
  for (int part = 0; part < 2; ++part) {
    const int s = b->panPartStart[part];
    // s + 4 is the fifth and last vertex of the ring.
    EXPECT_EQ(b->padfX[s], b->padfX[s + 4]) << part;
    EXPECT_EQ(b->padfY[s], b->padfY[s + 4]) << part;
  }
  // The 10 by 10 square came in counter-clockwise, so it must have been turned round. The 2 by 2
  // hole came in clockwise and is turned as well, giving 4.
  EXPECT_EQ(area(0, 5), -100);  // the outer ring clockwise
  EXPECT_EQ(area(5, 10), 4);    // the hole counter-clockwise
  SHPDestroyObject(b);
  SHPClose(h);
}

TEST(KyShapeMapAccessExport, ValuesAreWrittenByTheirFieldsKind) {
  TempDir dir;
  MemoryAccess access(kKyContentPoint,
                      new MemoryTable(Fields({{kKyFieldInteger, "N", 12, 0},
                                              {kKyFieldDouble, "D", 12, 3},
                                              {kKyFieldString, "S", 8, 0},
                                              {kKyFieldShort, "T", 4, 0}}),
                                      {{"12abc", "2.5e1x", "text", ""}, {"-9876543210", "  -0.0626", "", "  7 "}}));
  // One feature for each of the two rows.
  access.AddFeature(SHPT_POINT, {{{1, 1}}});
  access.AddFeature(SHPT_POINT, {{{2, 2}}});
  ASSERT_TRUE(access.ExportAttributes(dir / "out.dbf"));
  KyDbfAttributeTable table(dir / "out.dbf", nullptr);
  ASSERT_TRUE(table.Open(nullptr));
  ASSERT_TRUE(table.LoadRow(0));
  ASSERT_TRUE(table.LoadRow(1));
  const KyAttributeRow* r0 = table.GetRowStore()->FindRow(0);
  const KyAttributeRow* r1 = table.GetRowStore()->FindRow(1);
  // A number is read from the front of the text and the rest dropped, so "12abc" gives 12. In the
  // same way "2.5e1x" gives 25, written with the field's three decimals.
  EXPECT_EQ(r0->GetValueAsString(0), "12");
  EXPECT_EQ(r0->GetValueAsString(1), "25.000");
  EXPECT_EQ(r0->GetValueAsString(2), "text");
  EXPECT_EQ(r0->GetValueAsString(3), "****");  // blank: a null number
  // Too large for 32 bits, so an integer field must not be narrowed on the way; its 11 characters
  // fit the width of 12.
  EXPECT_EQ(r1->GetValueAsString(0), "-9876543210");
  // -0.0626 rounded to three decimals, not cut off, which would give -0.062.
  EXPECT_EQ(r1->GetValueAsString(1), "-0.063");
  EXPECT_EQ(r1->GetValueAsString(2), "");
  // Blanks around the number are ignored.
  EXPECT_EQ(r1->GetValueAsString(3), "7");
}

// A failed export reports false and leaves no file behind, staged or final.
TEST(KyShapeMapAccessExport, WhatCannotBeWrittenFailsAndLeavesNothing) {
  // Where the data is at fault, the first record is good and the second is bad: "abc" fits a width
  // of 3 and "abcd" does not. The export then fails after it has begun, when there is something to
  // clean up.
  struct Case {
    const char* what;
    std::initializer_list<KyFieldDef> fields;
    std::vector<std::vector<std::string>> rows;
  } cases[] = {
      {"text longer than its field", {{kKyFieldString, "S", 3, 0}}, {{"abc"}, {"abcd"}}},
      {"number wider than its field", {{kKyFieldInteger, "N", 3, 0}}, {{"1"}, {"1234"}}},
      {"a field of an unknown kind", {{kKyFieldString, "S", 3, 0}, {99, "X", 3, 0}}, {{"a", "b"}, {"c", "d"}}},
      {"a field without width", {{kKyFieldString, "S", -1, -1}}, {{"a"}, {"b"}}},
      {"a missing row", {{kKyFieldString, "S", 3, 0}}, {{"a"}}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    // Built anew for each case, together with its own directory, so a leftover file can be traced
    // to one case.
    MemoryAccess access(kKyContentPoint, new MemoryTable(Fields(c.fields), c.rows));
    access.AddFeature(SHPT_POINT, {{{1, 1}}});
    access.AddFeature(SHPT_POINT, {{{2, 2}}});
    EXPECT_FALSE(access.ExportAttributes(dir / "out.dbf")) << c.what;
    EXPECT_TRUE(dir.List().empty()) << c.what;
  }

  TempDir dir;
  // Graphics are not a kind of content that a shapefile can hold.
  MemoryAccess graphic(kKyContentGraphic, new MemoryTable(Fields({}), {}));
  EXPECT_FALSE(graphic.ExportShapes(dir / "out.shp"));
  // Never connected, and its file does not exist, so neither export has anything to write from.
  KyShpFileMapAccess closed(dir / "none.shp", nullptr);
  EXPECT_FALSE(closed.ExportShapes(dir / "out.shp"));
  EXPECT_FALSE(closed.ExportAttributes(dir / "out.shp"));
  EXPECT_TRUE(dir.List().empty());
}

TEST(KyShapeMapAccessExport, ARecordThatCannotLoadFailsTheShapesAndLeavesNothing) {
  TempDir dir;
  WriteShp(dir / "src", SHPT_POLYGON, {{SquareCw(0, 0, 1)}, {SquareCw(5, 5, 1)}});
  WriteIdDbf(dir / "src.dbf", 2);
  KyShpFileMapAccess source(dir / "src.shp", nullptr);
  ASSERT_TRUE(source.Connect(nullptr));
  // Record 0 is loaded before the source closes and can still be written. The failure then comes
  // at record 1, with the output already started.
  ASSERT_TRUE(Row(source, 0)->Load());
  source.Close();  // record 1 can no longer load
  EXPECT_FALSE(source.ExportShapes(dir / "out.shp"));
  // Only the source's own files remain, so the partly written output is gone.
  EXPECT_EQ((std::vector<std::string>{"src.dbf", "src.shp", "src.shx"}), dir.List());
}

// A full or read-only disk under an export: reported, and nothing is left
// under the target names or beside them. One page short is the case that
// matters: only the last buffer, written when the file closes, fails.
TEST(KyShapeMapAccessExport, AFullOrReadOnlyDiskFailsAndLeavesNothing) {
  KySmallDisk disk(512 * 1024);
  // Not every machine lets a test mount a disk, so the test is skipped there with the reason
  // instead of failing.
  if (!disk.IsMounted()) GTEST_SKIP() << disk.Reason();
  // The source lies here and not on the small disk, so filling that disk or making it read-only
  // affects the output alone.
  TempDir dir;
  std::vector<Feature> points;
  for (int i = 0; i < 3000; ++i) points.push_back({{{i * 0.5, -i * 0.25}}});  // ~84 KB of .shp, 24 KB of .shx
  WriteShp(dir / "src", SHPT_POINT, points);
  WriteIdDbf(dir / "src.dbf", static_cast<int>(points.size()));
  KyShpFileMapAccess source(dir / "src.shp", nullptr);
  ASSERT_TRUE(source.Connect(nullptr));
  // Rounds a file's size up to whole 4096-byte pages. The .shp has a 100-byte header and 3000
  // records of 28 bytes, 84100 bytes in all, and so takes 21 pages. The source files serve as the
  // measure for the output, so they must be written before the cases are built.
  const auto pages = [&dir](const char* name) {
    return static_cast<std::uintmax_t>((std::filesystem::file_size(dir / name) + 4095) / 4096);
  };
  // Sorted because a directory is listed in no fixed order. Hidden names are included, so a staged
  // file would be seen.
  auto names = [&disk] {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(disk.Path())) found.push_back(e.path().filename());
    std::sort(found.begin(), found.end());
    return found;
  };
  struct Case {
    const char* what;
    // Selects which export is called; the other one is not tried in that case.
    bool shapes;              // the export tried: shapes, else the table
    std::uintmax_t roomPages;  // pages left free; none read-only
    bool readOnly;
  };
  // For the shapes the room is shared by two files: 21 pages of .shp and 6 of .shx need 27, so 26
  // are left free.
  const Case cases[] = {
      {"shapes on a full disk", true, 0, false},
      {"shapes a page short", true, pages("src.shp") + pages("src.shx") - 1, false},
      {"shapes on a read-only disk", true, 0, true},
      {"table on a full disk", false, 0, false},
      {"table a page short", false, pages("src.dbf") - 1, false},
      {"table on a read-only disk", false, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.readOnly) {
      ASSERT_TRUE(disk.SetReadOnly(true));
    } else {
      // Fills the disk completely, then shortens the filler file by the wanted number of pages.
      // That leaves exactly this much room, whatever the disk itself takes up. With 0 pages the
      // size stays as it is.
      ASSERT_TRUE(disk.Fill());
      const std::string filler = disk / ".filler";
      std::filesystem::resize_file(filler, std::filesystem::file_size(filler) - c.roomPages * 4096);
    }
    EXPECT_FALSE(c.shapes ? source.ExportShapes(disk / "out.shp") : source.ExportAttributes(disk / "out.shp"));
    // The disk is put back before it is listed, so the filler is not counted and the next case
    // starts from an empty, writable disk.
    if (c.readOnly) {
      ASSERT_TRUE(disk.SetReadOnly(false));
    } else {
      disk.Unfill();
    }
    // Compared as a list, so a failure names the files left behind.
    EXPECT_EQ(names(), std::vector<std::string>{});
  }
  // With room the same exports succeed.
  EXPECT_TRUE(source.ExportShapes(disk / "out.shp"));
  EXPECT_TRUE(source.ExportAttributes(disk / "out.shp"));
}
