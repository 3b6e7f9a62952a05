// The records of point shapefiles hold their points from the connect on;
// editing and clearing the marks, a closed file and records that are not
// points must still behave as every other record does.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "core/data/shape/KyShpFileMapAccess.h"
#include "core/data/shape/KyShpPointRow.h"
#include "tests/core/data/shape/ShapeFixtures.h"

using namespace kytest;

namespace {

const std::vector<Feature> kPoints = {{{{1.5, 2.25}}}, {}, {{{-1e6, 3e6 + 0.125}}}, {{{0.1, 0.2}}}};

KyShapeRow* Row(KyShpFileMapAccess& access, std::uint32_t id) {
  return static_cast<KyShapeRow*>(access.GetObjectSet()->Find(id));
}

KyPoint2D PointOf(const KyShapeRow& row) {
  KyPoint2D p{-7, -7};
  row.GetVertexFromPart(0, 0, &p);
  return p;
}

struct PointFile {
  TempDir dir;
  std::string shp;
  explicit PointFile(const std::vector<Feature>& features = kPoints) : shp(dir / "pts.shp") {
    WriteShp(dir / "pts", SHPT_POINT, features);
    WriteIdDbf(dir / "pts.dbf", static_cast<int>(features.size()));
  }
};

}  // namespace

TEST(KyShpPointRow, ConnectGivesEveryRecordItsPointAndNullRecordsNone) {
  PointFile file;
  KyShpFileMapAccess access(file.shp, nullptr);
  ASSERT_TRUE(access.Connect(nullptr));
  for (std::uint32_t id = 0; id < kPoints.size(); ++id) {
    KyShapeRow* r = Row(access, id);
    ASSERT_NE(dynamic_cast<KyShpPointRow*>(r), nullptr) << id;
    // Held from the connect on, through any number of loads and unloads.
    EXPECT_TRUE(r->IsLoaded()) << id;
    ASSERT_TRUE(r->LoadGeometry()) << id;
    r->UnloadGeometry();
    ASSERT_TRUE(r->Load()) << id;
    r->Unload();
    EXPECT_TRUE(SameGeometry(GeometryOf(*r), kPoints[id])) << id;
    const bool null = kPoints[id].empty();
    EXPECT_EQ(r->GetVertexCount(), null ? 0 : 1) << id;
    EXPECT_EQ(IsEmptyBox(*r->GetExtent()), null) << id;
    if (!null) {
      EXPECT_EQ(r->GetExtent()->xmin, static_cast<float>(kPoints[id][0][0].x)) << id;
      EXPECT_EQ(r->GetExtent()->ymax, static_cast<float>(kPoints[id][0][0].y)) << id;
    }
  }
  EXPECT_EQ(Row(access, 0)->GetVertexCountFromPart(1), 0);
  EXPECT_EQ(PointOf(*Row(access, 1)).x, -7);  // a null record leaves out alone
}

// Editing changes the point in the record; once the marks are cleared the
// record has the file's point again. The ".shp" is not needed for that: the
// access closed it once the records were filed.
TEST(KyShpPointRow, AnEditedPointGetsTheFilesPointBackOnceTheMarksAreCleared) {
  PointFile file;
  KyShpFileMapAccess access(file.shp, nullptr);
  ASSERT_TRUE(access.Connect(nullptr));
  EXPECT_FALSE(access.Close());
  std::filesystem::remove(file.shp);
  KyShapeRow* r = Row(access, 0);
  ASSERT_TRUE(r->SetEdited(true));
  r->Move(10, 20);
  r->UpdateExtent();
  r->UnloadGeometry();  // an edited record keeps its point
  EXPECT_EQ(PointOf(*r).x, 11.5);
  EXPECT_EQ(PointOf(*r).y, 22.25);
  EXPECT_EQ(r->GetExtent()->xmin, 11.5f);
  r->SetVertexFromPart(0, 0, {5, 6});
  r->MoveVertexFromPart(0, 0, 1, 1);
  EXPECT_EQ(PointOf(*r).x, 6);
  r->SetEdited(false);
  ASSERT_TRUE(r->LoadGeometry());
  EXPECT_EQ(PointOf(*r).x, 1.5);
  EXPECT_EQ(PointOf(*r).y, 2.25);

  // Deleting the vertex makes a null record, until the marks are cleared.
  ASSERT_TRUE(r->SetEdited(true));
  EXPECT_FALSE(r->DeleteVertexFromPart(0, 1));
  ASSERT_TRUE(r->DeleteVertexFromPart(0, 0));
  r->UpdateExtent();
  EXPECT_EQ(r->GetVertexCount(), 0);
  EXPECT_TRUE(IsEmptyBox(*r->GetExtent()));
  r->Move(1, 1);  // nothing to move
  r->SetEdited(false);
  ASSERT_TRUE(r->Load());
  EXPECT_EQ(PointOf(*r).x, 1.5);

  // A record changed without the mark goes back at its next unload.
  KyShapeRow* other = Row(access, 3);
  other->Move(1, 1);
  EXPECT_EQ(PointOf(*other).x, 1.1);
  other->UnloadGeometry();
  EXPECT_EQ(PointOf(*other).x, 0.1);
  EXPECT_TRUE(SameGeometry(GeometryOf(*other), kPoints[3]));
}

// Records of another type, or too short for a point, are filed without one
// and never load; their neighbours are untouched.
TEST(KyShpPointRow, ARecordThatIsNotAPointIsFiledButDoesNotLoad) {
  PointFile good;
  const std::vector<char> shp = ReadBytes(good.shp);
  // Record 1 is a null record at 128 (type at 136); record 2 starts at 140
  // (type at 148, x at 152), 28 bytes each but the null one (12).
  struct Case {
    const char* what;
    std::size_t at;
    std::int32_t value;
    std::uint32_t id;
  } cases[] = {
      {"a polygon record", 148, SHPT_POLYGON, 2},
      {"a multipoint record", 148, SHPT_MULTIPOINT, 2},
      {"an unknown type", 148, 77, 2},
      {"a null record claiming a point", 136, SHPT_POINT, 1},
  };
  for (const Case& c : cases) {
    PointFile file;
    std::vector<char> lying = shp;
    std::memcpy(&lying[c.at], &c.value, 4);
    WriteBytes(file.shp, lying);
    KyShpFileMapAccess access(file.shp, nullptr);
    ASSERT_TRUE(access.Connect(nullptr)) << c.what;
    KyShapeRow* r = Row(access, c.id);
    ASSERT_NE(r, nullptr) << c.what;
    EXPECT_FALSE(r->IsLoaded()) << c.what;
    EXPECT_FALSE(r->LoadGeometry()) << c.what;
    EXPECT_EQ(r->GetVertexCount(), 0) << c.what;
    EXPECT_TRUE(IsEmptyBox(*r->GetExtent())) << c.what;
    r->Move(1, 1);
    r->Unload();
    EXPECT_FALSE(r->Load()) << c.what;
    for (std::uint32_t id : {0u, 3u}) {
      ASSERT_TRUE(Row(access, id)->Load()) << c.what;
      EXPECT_TRUE(SameGeometry(GeometryOf(*Row(access, id)), kPoints[id])) << c.what;
    }
  }
}
