/*
 * Writes small shapefiles into temporary directories, some of them deliberately damaged, and
 * checks what KyShpFileMapAccess makes of them. Connect fills an object set with records and opens
 * the attribute table, Row looks a record up by id, and Load brings in its geometry, which is
 * compared with the Feature list the file was written from. A record's id is its index in that
 * list and also its row in the table. Most tests share the polygon fixture, so its coordinates are
 * the source of the boxes, counts and byte offsets expected further down.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "core/data/shape/KyDbfAttributeTable.h"
#include "core/data/shape/KyShpFileMapAccess.h"
#include "core/data/shape/KyShpShapeRow.h"
#include "core/types/KyAttributeRowStore.h"
#include "tests/core/data/shape/ShapeFixtures.h"

using namespace kytest;

namespace {

// The four records cover a ring with a hole, a plain ring, no geometry at all, and two separate
// rings. Together they span -3 to 32 on both axes: -3 from the triangle in record 3, and 30 + 2
// from its square. Changing a coordinate changes the expected boxes, and changing record 0 also
// moves the byte offsets used by the lying-parts test.
const std::vector<Feature> kPolygons = {
    {SquareCw(0, 0, 10), SquareCcw(2, 2, 3)},
    {SquareCw(20, 0, 5)},
    {},  // a null record
    {{{-3, -3}, {-3, 1}, {1, 1}, {-3, -3}}, SquareCw(30, 30, 2)},
};

// The table gets one row per feature, null record included, so that ids and row numbers stay in
// step.
void WritePolygonFixture(const std::string& base) {
  WriteShp(base, SHPT_POLYGON, kPolygons);
  WriteIdDbf(base + ".dbf", static_cast<int>(kPolygons.size()));
}

// The set is null until a Connect has filled it, so this may only be called afterwards.
KyShapeRow* Row(KyShpFileMapAccess& access, std::uint32_t id) {
  return static_cast<KyShapeRow*>(access.GetObjectSet()->Find(id));
}

// This overload of rename throws on failure, so a test cannot go on with files under the wrong
// names.
void Rename(const std::string& from, const std::string& to) { std::filesystem::rename(from, to); }

}  // namespace

TEST(KyShpFileMapAccess, ConnectFillsTheSetWithUnloadedRecordsAndOpensTheTable) {
  TempDir dir;
  WritePolygonFixture(dir / "poly");
  KyShpFileMapAccess access(dir / "poly.shp", nullptr);
  EXPECT_EQ(access.GetAccessKind(), kKyAccessVector);
  // There is no set, not even an empty one, before the first connect.
  EXPECT_EQ(access.GetObjectSet(), nullptr);
  ASSERT_TRUE(access.Connect(nullptr));

  KyObjectSet* set = access.GetObjectSet();
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->GetContentKind(), kKyContentPolygon);
  // The null record counts as a member; dropping it would shift record 3 away from its table row.
  EXPECT_EQ(set->GetCount(), 4u);
  // The box is the file header's.
  EXPECT_EQ(set->GetBox().xmin, -3);
  EXPECT_EQ(set->GetBox().ymin, -3);
  EXPECT_EQ(set->GetBox().xmax, 32);
  EXPECT_EQ(set->GetBox().ymax, 32);

  KyShapeRow* r0 = Row(access, 0);
  ASSERT_NE(r0, nullptr);
  // Type and extent must be available while the geometry is still unloaded, which is why they are
  // checked before any Load.
  EXPECT_FALSE(r0->IsLoaded());
  EXPECT_EQ(r0->GetShapeType(), kKyContentPolygon);
  EXPECT_EQ(r0->GetExtent()->xmax, 10);
  // A null record has the empty box, not a box at the origin, which would look like a real place.
  EXPECT_TRUE(IsEmptyBox(*Row(access, 2)->GetExtent()));
  EXPECT_EQ(Row(access, 3)->GetExtent()->xmin, -3);

  for (std::uint32_t id = 0; id < 4; ++id) {
    KyShapeRow* r = Row(access, id);
    // This includes record 2: loading a null record succeeds and gives no parts.
    ASSERT_TRUE(r->Load()) << id;
    EXPECT_TRUE(SameGeometry(GeometryOf(*r), kPolygons[id])) << id;
    EXPECT_FALSE(r->IsHolePart(1));  // shapelib gives every polygon part the plain ring type
    r->Unload();
    EXPECT_FALSE(r->IsLoaded());
  }

  KyAttributeTable* table = access.GetAttributeTable();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->GetAccessKind(), kKyAccessAttributeTable);
  EXPECT_EQ(table->GetConnection(), dir / "poly.dbf");
  // A row has to be loaded before FindRow can be relied on for its values.
  ASSERT_TRUE(table->LoadRow(3));
  EXPECT_EQ(table->GetRowStore()->FindRow(3)->GetValueAsString(0), "3");
}

TEST(KyShpFileMapAccess, QueryAnswersTheMemberCountWhateverTheBox) {
  TempDir dir;
  WritePolygonFixture(dir / "poly");
  KyShpFileMapAccess access(dir / "poly.shp", nullptr);
  // An access that is not connected answers 0 rather than failing.
  EXPECT_EQ(access.Query(nullptr, nullptr, false, nullptr), 0);
  ASSERT_TRUE(access.Connect(nullptr));
  // A deleted record still counts, so both answers below stay 4.
  Row(access, 1)->SetDeleted(true);
  // This box lies wholly outside the data, which ends at 32, so a query that filtered by box would
  // answer 0.
  const KyFloatBox far{1000, 1000, 2000, 2000};
  EXPECT_EQ(access.Query(&far, nullptr, false, nullptr), 4);
  EXPECT_EQ(access.Query(&access.GetObjectSet()->GetBox(), nullptr, true, nullptr), 4);
}

// The Z and M variants fold into the content kind of their plain type, so callers need only tell
// four kinds apart.
TEST(KyShpFileMapAccess, EveryShapeTypeGivesItsContentKind) {
  struct Case {
    int shpType;
    std::uint32_t kind;
  } cases[] = {{SHPT_POINT, kKyContentPoint},
               {SHPT_POINTZ, kKyContentPoint},
               {SHPT_POINTM, kKyContentPoint},
               {SHPT_ARC, kKyContentPolyline},
               {SHPT_ARCZ, kKyContentPolyline},
               {SHPT_ARCM, kKyContentPolyline},
               {SHPT_POLYGON, kKyContentPolygon},
               {SHPT_POLYGONZ, kKyContentPolygon},
               {SHPT_POLYGONM, kKyContentPolygon},
               {SHPT_MULTIPOINT, kKyContentMultiPoint},
               {SHPT_MULTIPOINTZ, kKyContentMultiPoint},
               {SHPT_MULTIPOINTM, kKyContentMultiPoint}};
  TempDir dir;
  for (const Case& c : cases) {
    const std::string base = dir / ("t" + std::to_string(c.shpType));
    const bool point = c.kind == kKyContentPoint;
    // Two records per file: the second is another point for point files and a null record
    // otherwise. The path of four vertices ends where it starts, so the same one serves as line,
    // closed ring and multipoint.
    WriteShp(
        base, c.shpType,
        {point ? Feature{{{1, 2}}} : Feature{{{1, 2}, {3, 4}, {5, 1}, {1, 2}}}, point ? Feature{{{7, 8}}} : Feature{}});
    WriteIdDbf(base + ".dbf", 2);
    KyShpFileMapAccess access(base + ".shp", nullptr);
    ASSERT_TRUE(access.Connect(nullptr)) << c.shpType;
    EXPECT_EQ(access.GetObjectSet()->GetContentKind(), c.kind) << c.shpType;
    EXPECT_EQ(access.GetObjectSet()->GetCount(), 2u);
    KyShapeRow* r = Row(access, 0);
    ASSERT_TRUE(r->Load());
    KyPoint2D v{};
    r->GetVertexFromPart(0, 0, &v);
    EXPECT_EQ(v.x, 1);
    EXPECT_EQ(v.y, 2);
    EXPECT_EQ(r->GetPartCount(), 1);
    // All four vertices are kept, the repeated closing one too, in a single part.
    EXPECT_EQ(r->GetVertexCount(), point ? 1 : 4);
  }
}

TEST(KyShpFileMapAccess, ConnectRefusesWhatIsNotAPointLineOrPolygonShapefile) {
  TempDir dir;
  // A multipatch file.
  WriteShp(dir / "patch", SHPT_MULTIPATCH, {{{{0, 0}, {1, 0}, {1, 1}}}});
  // The refused files get a table of their own, so the refusal comes from the shapes and not from
  // a missing table.
  WriteIdDbf(dir / "patch.dbf", 1);
  // A file of null shapes.
  WriteShp(dir / "null", SHPT_NULL, {{}, {}});
  WriteIdDbf(dir / "null.dbf", 2);
  // Not a shapefile at all.
  WriteBytes(dir / "text.shp", std::vector<char>(300, 'x'));
  // At 300 bytes both files are longer than the 100-byte shapefile header, so it is the content
  // that is refused, not the length.
  WriteBytes(dir / "text.shx", std::vector<char>(300, 'x'));
  WriteIdDbf(dir / "text.dbf", 1);
  for (const char* name : {"patch.shp", "null.shp", "text.shp", "missing.shp"}) {
    KyShpFileMapAccess access(dir / name, nullptr);
    EXPECT_FALSE(access.Connect(nullptr)) << name;
    // Nothing may be left half set up: a caller that ignores the result finds neither records nor
    // a table.
    EXPECT_EQ(access.GetObjectSet(), nullptr) << name;
    EXPECT_EQ(access.GetAttributeTable(), nullptr) << name;
  }
}

TEST(KyShpFileMapAccess, OnlyALowerOrUpperCaseShpExtensionConnects) {
  TempDir dir;
  struct Case {
    const char* base;
    const char* shp;
    bool connects;
  } cases[] = {{"lower", "lower.shp", true}, {"upper", "upper.SHP", true}, {"mixed", "mixed.Shp", false}};
  for (const Case& c : cases) {
    WritePolygonFixture(dir / c.base);
    // Only the main file is renamed; the index and table keep their lower-case extensions. For
    // "mixed.Shp" everything needed is therefore there, and the extension alone decides.
    Rename(dir / (std::string(c.base) + ".shp"), dir / c.shp);
    KyShpFileMapAccess access(dir / c.shp, nullptr);
    EXPECT_EQ(access.Connect(nullptr), c.connects) << c.shp;
  }
  WritePolygonFixture(dir / "other");
  // The content is still a valid shapefile, so this too is refused by name only.
  Rename(dir / "other.shp", dir / "other.txt");
  KyShpFileMapAccess access(dir / "other.txt", nullptr);
  EXPECT_FALSE(access.Connect(nullptr));
}

// Shapefiles made elsewhere come with companion files in any case.
TEST(KyShpFileMapAccess, CompanionFilesAreFoundWhateverTheirCase) {
  struct Case {
    const char* shp;
    const char* shx;
    const char* dbf;
  } cases[] = {
      {"ROADS.SHP", "ROADS.SHX", "ROADS.DBF"},
      {"roads.SHP", "roads.shx", "roads.dbf"},
      {"Lake.shp", "Lake.SHX", "lake.Dbf"},
      {"x.shp", "X.Shx", "X.DBF"},
  };
  for (const Case& c : cases) {
    // Each case has its own directory, so that companions left by an earlier case cannot be picked
    // up by a search that ignores case.
    TempDir dir;
    WritePolygonFixture(dir / "f");
    Rename(dir / "f.shp", dir / c.shp);
    Rename(dir / "f.shx", dir / c.shx);
    Rename(dir / "f.dbf", dir / c.dbf);
    KyShpFileMapAccess access(dir / c.shp, nullptr);
    ASSERT_TRUE(access.Connect(nullptr)) << c.shp << " " << c.shx << " " << c.dbf;
    EXPECT_EQ(access.GetObjectSet()->GetCount(), 4u);
    ASSERT_TRUE(Row(access, 1)->Load());
    // Reading a value shows that the table was really found and opened, as loading record 1 does
    // for the index and shapes.
    ASSERT_TRUE(access.GetAttributeTable()->LoadRow(1));
    EXPECT_EQ(access.GetAttributeTable()->GetRowStore()->FindRow(1)->GetValueAsString(0), "1");
  }
}

// The records are filed before the table is opened, so a false Connect does not imply a null set.
// The records left behind can still be loaded.
TEST(KyShpFileMapAccess, AMissingTableFailsTheConnectButKeepsTheRecords) {
  TempDir dir;
  WriteShp(dir / "poly", SHPT_POLYGON, kPolygons);
  KyShpFileMapAccess access(dir / "poly.shp", nullptr);
  EXPECT_FALSE(access.Connect(nullptr));
  ASSERT_NE(access.GetObjectSet(), nullptr);
  EXPECT_EQ(access.GetObjectSet()->GetCount(), 4u);
  EXPECT_EQ(access.GetAttributeTable(), nullptr);
  EXPECT_TRUE(Row(access, 0)->Load());
}

// Loading reads from the open file, so it depends on the access and not on the record alone.
TEST(KyShpFileMapAccess, ClosedRecordsCannotLoadUntilTheAccessConnectsAgain) {
  TempDir dir;
  WritePolygonFixture(dir / "poly");
  KyShpFileMapAccess access(dir / "poly.shp", nullptr);
  ASSERT_TRUE(access.Connect(nullptr));
  KyShapeRow* loaded = Row(access, 0);
  ASSERT_TRUE(loaded->Load());
  EXPECT_TRUE(access.Close());
  // Close answers true only when there was something to close.
  EXPECT_FALSE(access.Close());
  EXPECT_FALSE(Row(access, 1)->Load());
  EXPECT_TRUE(loaded->IsLoaded());  // what was loaded stays
  EXPECT_TRUE(access.Connect(nullptr));
  // The record is looked up afresh after the second connect instead of using a pointer taken
  // before it.
  ASSERT_TRUE(Row(access, 1)->Load());
  EXPECT_TRUE(SameGeometry(GeometryOf(*Row(access, 1)), kPolygons[1]));
}

// A file without records says 0, 0, 0, 0 in its header: taken as the set's
// box, it would pull the map's full extent to the origin.
TEST(KyShpFileMapAccess, AFileWithoutRecordsHasTheEmptyBox) {
  TempDir dir;
  WriteShp(dir / "none", SHPT_POLYGON, {});
  WriteIdDbf(dir / "none.dbf", 0);
  KyShpFileMapAccess access(dir / "none.shp", nullptr);
  ASSERT_TRUE(access.Connect(nullptr));
  EXPECT_EQ(access.GetObjectSet()->GetCount(), 0u);
  EXPECT_TRUE(IsEmptyBox(access.GetObjectSet()->GetBox()));
  KyFloatBox full{10, 20, 30, 40};
  // Widening by the empty box must change nothing. A box of 0, 0, 0, 0 would have pulled xmin from
  // 10 and ymin from 20 down to 0.
  WidenBox(full, access.GetObjectSet()->GetBox());
  EXPECT_EQ(full.xmin, 10);
  EXPECT_EQ(full.ymin, 20);
  EXPECT_EQ(full.xmax, 30);
  EXPECT_EQ(full.ymax, 40);
}

// Editing rebuilds a file record's shape; the record must still know its
// file, so that it reads it again once the edit marks are cleared.
TEST(KyShpFileMapAccess, AnEditedRecordReadsItsFileAgainOnceTheMarksAreCleared) {
  TempDir dir;
  WritePolygonFixture(dir / "poly");
  KyShpFileMapAccess access(dir / "poly.shp", nullptr);
  ASSERT_TRUE(access.Connect(nullptr));
  KyShapeRow* r = Row(access, 0);
  // The mark comes first: it is what keeps the changed shape through the Unload below.
  ASSERT_TRUE(r->SetEdited(true));
  // The new vertex goes in after vertex 0, not before it: (0,0), (0,10) becomes (0,0), (1,5),
  // (0,10).
  r->InsertVertexFromPart(0, 0, {1, 5});
  // This removes the hole. Of 5 + 5 vertices and the inserted one, 6 are left.
  r->DeletePart(1);
  r->UpdateExtent();
  r->Unload();  // an edited record keeps its shape
  ASSERT_TRUE(r->IsLoaded());
  EXPECT_TRUE(SameGeometry(GeometryOf(*r), {{{0, 0}, {1, 5}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}}));
  // The underlying shapelib object has to agree with the edited geometry, since it was rebuilt by
  // the edit.
  EXPECT_EQ(dynamic_cast<KyShpShapeRow*>(r)->GetShape()->nVertices, 6);
  // Clearing the mark drops the edited shape at once, so the next Load has to go to the file.
  r->SetEdited(false);
  EXPECT_FALSE(r->IsLoaded());
  ASSERT_TRUE(r->Load());
  EXPECT_TRUE(SameGeometry(GeometryOf(*r), kPolygons[0]));

  // Closed under an edited record: the shape stays while marked, then cannot load.
  ASSERT_TRUE(r->SetEdited(true));
  // The file goes away while the edited shape exists only in memory; the shape must outlive it for
  // as long as the mark is set.
  access.Close();
  r->Unload();
  EXPECT_TRUE(r->IsLoaded());
  r->SetEdited(false);
  EXPECT_FALSE(r->Load());
}

// Records are read in place from a read-ahead window; those that straddle its
// end, lie behind it, or are larger than it must load just as well.
TEST(KyShpFileMapAccess, RecordsOfALargeFileLoadInAnyOrder) {
  std::vector<Feature> lines;
  for (int i = 0; i < 12000; ++i) {
    std::vector<Pt> part;
    // Records have 2 to 8 points, so their sizes differ and their boundaries fall at changing
    // offsets. The coordinates depend on i, so a neighbour's data would not pass for the right
    // record, and as multiples of 0.25 they are exact doubles.
    for (int k = 0; k < 2 + i % 7; ++k) part.push_back({i + k * 0.5, -i + k * 0.25});
    lines.push_back({part});
  }
  std::vector<Pt> huge;  // 320,000 bytes of points
  for (int k = 0; k < 20000; ++k) huge.push_back({k * 1.0, k * -1.0});
  // Inserted in the middle, the huge record has ordinary ones on both sides. Those from 6000 on
  // move up by one id, which is why the checks use the list after the insertion.
  lines.insert(lines.begin() + 6000, Feature{huge});
  TempDir dir;
  WriteShp(dir / "lines", SHPT_ARC, lines);
  WriteIdDbf(dir / "lines.dbf", static_cast<int>(lines.size()));
  KyShpFileMapAccess access(dir / "lines.shp", nullptr);
  ASSERT_TRUE(access.Connect(nullptr));
  const auto n = static_cast<std::uint32_t>(lines.size());
  ASSERT_EQ(access.GetObjectSet()->GetCount(), n);
  // An ASSERT in here leaves only the lambda, so the loops below go on after a failure. Each
  // record is unloaded again, so that the next pass has to read it anew.
  auto check = [&](std::uint32_t id) {
    KyShapeRow* r = Row(access, id);
    ASSERT_TRUE(r->Load()) << id;
    ASSERT_TRUE(SameGeometry(GeometryOf(*r), lines[id])) << id;
    r->Unload();
  };
  for (std::uint32_t id = 0; id < n; ++id) check(id);
  // The decrement sits in the condition so that the unsigned id runs from n - 1 down to 0 without
  // wrapping.
  for (std::uint32_t id = n; id-- > 0;) check(id);
  // A scattered order that still visits each record once, because 7919 and n = 12001 have no
  // common factor: 0, 7919, 3837 and so on. The largest product, about 95 million, fits in 32
  // bits.
  for (std::uint32_t k = 0; k < n; ++k) check(k * 7919 % n);
}

// A damaged file must never crash, read past a buffer or give geometry that is
// not the record's: each record either loads what was written or fails.
TEST(KyShpFileMapAccess, ATruncatedShapefileGivesOnlyWholeRecords) {
  TempDir good;
  WritePolygonFixture(good / "poly");
  const std::vector<char> shp = ReadBytes(good / "poly.shp");
  const std::vector<char> shx = ReadBytes(good / "poly.shx");
  for (int which = 0; which < 2; ++which) {
    const std::vector<char>& whole = which == 0 ? shp : shx;
    // Tries every length from the empty file to one byte short of the whole, first for the shapes
    // and then for the index.
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
      TempDir dir;
      // A fresh fixture each time, so only one of the two files is cut while the other stays
      // whole.
      WritePolygonFixture(dir / "poly");
      WriteBytes(dir / (which == 0 ? "poly.shp" : "poly.shx"), std::vector<char>(whole.begin(), whole.begin() + cut));
      KyShpFileMapAccess access(dir / "poly.shp", nullptr);
      // The result is ignored on purpose: a short cut may be refused and a longer one may connect.
      // Only what is then in the set is judged.
      access.Connect(nullptr);
      KyObjectSet* set = access.GetObjectSet();
      if (!set) continue;
      ASSERT_LE(set->GetCount(), kPolygons.size());
      for (std::uint32_t id = 0; id < set->GetCount(); ++id) {
        KyShapeRow* r = Row(access, id);
        ASSERT_NE(r, nullptr);
        if (r->Load()) {
          // Failing to load is acceptable; loading with a vertex missing or changed is not.
          EXPECT_TRUE(SameGeometry(GeometryOf(*r), kPolygons[id])) << which << " cut " << cut << " id " << id;
        }
      }
    }
  }
}

// Record 0 of the polygon fixture lies about its layout: a record that still
// loads holds only what its bytes hold, in parts that lie within its vertices.
TEST(KyShpFileMapAccess, ARecordWhosePartsLieLoadsNothingBeyondItsBytes) {
  TempDir good;
  WritePolygonFixture(good / "poly");
  const std::vector<char> shp = ReadBytes(good / "poly.shp");
  // Record 0 starts at 100: header 8, type 4, box 32, part count at 144,
  // point count at 148, part starts from 152 (two: 0 and 5), then 10 points.
  struct Case {
    // Each case overwrites one 4-byte field. Claiming 11 points, for example, makes them end at
    // 160 + 11 * 16 = 336, which is 16 bytes into record 1, as record 0 ends at 320.
    const char* what;
    std::size_t at;
    std::int32_t value;
  } cases[] = {
      {"huge part count", 144, 0x7FFFFFFF},
      {"negative part count", 144, -2},
      {"three parts", 144, 3},
      {"huge point count", 148, 0x7FFFFFFF},
      {"negative point count", 148, -1},
      {"one point more", 148, 11},
      {"fewer points than the parts need", 148, 4},
      {"second part past the points", 156, 1000},
      {"negative second part", 156, -5},
      {"first part not at 0", 152, 3},
      {"parts out of order", 152, 7},
      {"a point record in a polygon file", 108, SHPT_POINT},
  };
  // The ten points really stored in record 0, whatever part a lie may assign them to.
  std::vector<std::pair<double, double>> written;
  for (const auto& part : kPolygons[0])
    for (const Pt& p : part) written.push_back({p.x, p.y});
  for (const Case& c : cases) {
    TempDir dir;
    WritePolygonFixture(dir / "poly");
    std::vector<char> lying = shp;
    // Shapefiles store these fields little-endian, so copying the value's bytes as they are
    // assumes a little-endian host.
    std::memcpy(&lying[c.at], &c.value, 4);
    WriteBytes(dir / "poly.shp", lying);
    KyShpFileMapAccess access(dir / "poly.shp", nullptr);
    // The connect must succeed despite the lie: one bad record may not cost the user the whole
    // file.
    ASSERT_TRUE(access.Connect(nullptr)) << c.what;
    KyShapeRow* r = Row(access, 0);
    // Refusing the record is a correct answer, so only those that load are examined.
    if (!r->Load()) continue;
    int total = 0;
    for (int p = 0; p < r->GetPartCount(); ++p) {
      ASSERT_GE(r->GetVertexCountFromPart(p), 0) << c.what;
      total += r->GetVertexCountFromPart(p);
    }
    // Parts that overlapped or left vertices out would make this sum differ from the total.
    EXPECT_EQ(total, r->GetVertexCount()) << c.what;
    for (const auto& part : GeometryOf(*r))
      for (const Pt& p : part)
        EXPECT_NE(std::find(written.begin(), written.end(), std::make_pair(p.x, p.y)), written.end()) << c.what;
    // The other records are untouched by the lie.
    ASSERT_TRUE(Row(access, 1)->Load());
    EXPECT_TRUE(SameGeometry(GeometryOf(*Row(access, 1)), kPolygons[1]));
  }
}

// Bytes that are not a shapefile beside a good index and table: no source,
// rather than an empty map reported as connected.
TEST(KyShpFileMapAccess, ConnectRefusesAShpThatIsNotAShapefile) {
  TempDir dir;
  WritePolygonFixture(dir / "poly");
  std::vector<char> junk = ReadBytes(dir / "poly.shp");
  // The length is kept and only the content spoiled. Byte 0 becomes 7, where a shapefile header
  // starts with a zero byte.
  for (std::size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>(i * 131 + 7);
  WriteBytes(dir / "poly.shp", junk);
  KyShpFileMapAccess access(dir / "poly.shp", nullptr);
  EXPECT_FALSE(access.Connect(nullptr));
}
