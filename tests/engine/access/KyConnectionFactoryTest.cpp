#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/access/KyConnectionFactory.h"
#include "engine/layers/KyLayer.h"
#include "tests/core/data/shape/ShapeFixtures.h"
#include "tests/engine/support/KyTestAccess.h"

using namespace kytest;

namespace {

// Names a kind for failure messages.
const char* KindName(KyConnectionKind kind) {
  switch (kind) {
// The .def file expands this macro once per kind, so a kind added there gets its case here without
// an edit. Only the first argument is used. The macro has to be defined before the include and is
// removed after it.
#define KY_CONNECTION_KIND(kind, test, patterns, accept, make, layer) \
  case kKyConnection##kind:                                           \
    return #kind;
#include "engine/access/KyConnectionKinds.def"
#undef KY_CONNECTION_KIND
    // Not an entry of the .def file, so it needs a case of its own.
    case kKyConnectionNone:
      break;
  }
  return "None";
}

// The kinds whose source is built; every other recognised kind gives no access
// yet. A reference needs the layer list, which these cases do not give.
bool IsBuilt(KyConnectionKind kind) {
  // Reference, remote vector and none are left out, and the grammar test expects a null access for
  // them. When another kind gets its source, add it here or its rows fail.
  return kind == kKyConnectionShapefile || kind == kKyConnectionVectorFile || kind == kKyConnectionGraphic ||
         kind == kKyConnectionChart || kind == kKyConnectionImage || kind == kKyConnectionGrid ||
         kind == kKyConnectionRasterPyramid || kind == kKyConnectionTileServer;
}

// The access kind expected for a built connection kind; pyramids and tile servers share one. The
// test asks only after an access was made, so the default stands for shapefiles and vector files.
KyAccessKind AccessKindOf(KyConnectionKind kind) {
  switch (kind) {
    case kKyConnectionGraphic:
      return kKyAccessGraphic;
    case kKyConnectionChart:
      return kKyAccessChart;
    case kKyConnectionGrid:
      return kKyAccessGrid;
    case kKyConnectionImage:
      return kKyAccessImage;
    case kKyConnectionRasterPyramid:
    case kKyConnectionTileServer:
      return kKyAccessTiledRaster;
    default:
      return kKyAccessVector;
  }
}

struct GrammarCase {
  const char* connection;
  KyConnectionKind kind;  // what CreateMapAccess picks
  int layerType;          // what CreateLayer makes over an access of this string, -1 none
};

void PrintTo(const GrammarCase& c, std::ostream* os) { *os << '"' << c.connection << "\" -> " << KindName(c.kind); }

const GrammarCase kGrammar[] = {
    // References: the prefix is case-sensitive and wins over any extension.
    {"ref://roads", kKyConnectionReference, 0},
    {"ref://roads.png", kKyConnectionReference, 0},
    {"ref://", kKyConnectionReference, 0},
    {"REF://roads", kKyConnectionNone, -1},
    {"Ref://roads.shp", kKyConnectionShapefile, 0},
    {" ref://roads", kKyConnectionNone, -1},
    // Remote vector server.
    {"KyVtp://roads@127.0.0.1", kKyConnectionRemoteVector, 0},
    {"KyVtp://", kKyConnectionRemoteVector, 0},
    {"kyvtp://roads@127.0.0.1", kKyConnectionNone, -1},
    {"KyVtp://roads@host/x.kyr", kKyConnectionRemoteVector, 0},
    // Files by extension, compared lower-cased, over the last path element only.
    {"/data/roads.shp", kKyConnectionShapefile, 0},
    {"/data/ROADS.SHP", kKyConnectionShapefile, 0},
    {"C:\\maps\\roads.Shp", kKyConnectionShapefile, 0},
    {"/data/roads.shp.bak", kKyConnectionNone, -1},
    {"/data.shp/roads", kKyConnectionNone, -1},
    {"/data/roads", kKyConnectionNone, -1},
    {"/data/.shp", kKyConnectionShapefile, 0},
    {"", kKyConnectionNone, -1},
    {"/data/roads.kyv", kKyConnectionVectorFile, 0},
    {"/data/ROADS.KYV", kKyConnectionVectorFile, 0},
    {"/data/roads.kyvi", kKyConnectionNone, -1},
    // In-memory sources.
    {"graphic://", kKyConnectionGraphic, 1},
    {"graphic://notes", kKyConnectionGraphic, 1},
    {"Graphic://notes", kKyConnectionNone, -1},
    {"graphic://notes.shp", kKyConnectionShapefile, 0},
    {"chart://", kKyConnectionChart, 3},
    {"chart://sales.kyr", kKyConnectionChart, 3},
    // Grids: "FileName" must name a ".flt" file in any case, or be absent.
    {"grid://", kKyConnectionGrid, 2},
    {"grid://MinX=0;MinY=0;Resolution=1;ColumnsCount=4;RowsCount=3;NullValue=-9999", kKyConnectionGrid, 2},
    {"grid://FileName=/data/dem.flt", kKyConnectionGrid, 2},
    {"grid://FileName=/data/DEM.FLT", kKyConnectionGrid, 2},
    {"grid://FileName=/data/dem.flt;MinX=0;MinY=0", kKyConnectionGrid, 2},
    {"grid://MinX=0;FileName=/data/dem.Flt;RowsCount=3", kKyConnectionGrid, 2},
    {"grid://FileName=/data/dem.hdr", kKyConnectionNone, 2},
    {"grid://FileName=/data/dem.png", kKyConnectionNone, 2},
    {"grid://FileName=/data/dem", kKyConnectionNone, 2},
    {"grid://FileName=;MinX=0", kKyConnectionNone, 2},
    {"grid://FileName=/data/dem.flt;Name=x.shp", kKyConnectionShapefile, 0},
    {"GRID://FileName=/data/dem.flt", kKyConnectionNone, -1},
    // Images: five extensions only.
    {"/img/a.tif", kKyConnectionImage, 4},
    {"/img/a.TIF", kKyConnectionImage, 4},
    {"/img/a.jpg", kKyConnectionImage, 4},
    {"/img/a.gif", kKyConnectionImage, 4},
    {"/img/a.png", kKyConnectionImage, 4},
    {"/img/a.Bmp", kKyConnectionImage, 4},
    {"/img/a.jpeg", kKyConnectionNone, -1},
    {"/img/a.tiff", kKyConnectionNone, -1},
    // Raster pyramids and the tile server.
    {"/img/a.kyr", kKyConnectionRasterPyramid, 5},
    {"/img/a.KYR", kKyConnectionRasterPyramid, 5},
    {"KyTileMap://127.0.0.1:8080/tiles", kKyConnectionTileServer, 5},
    {"KyTileMap://127.0.0.1:8080", kKyConnectionTileServer, 5},
    {"KyTileMap://127.0.0.1/t/x.png", kKyConnectionImage, 4},
    {"KyTileMap://127.0.0.1/t/x.kyr", kKyConnectionRasterPyramid, 5},
    {"kytilemap://127.0.0.1/tiles", kKyConnectionNone, -1},
    // Unknown schemes.
    {"http://127.0.0.1/roads", kKyConnectionNone, -1},
    {"file:///data/roads", kKyConnectionNone, -1},
    {"wms://127.0.0.1/layer", kKyConnectionNone, -1},
};

// Has no state; it only hands each table row to both tests below.
class ConnectionGrammarTest : public ::testing::TestWithParam<GrammarCase> {};

TEST_P(ConnectionGrammarTest, PicksKindAndMakesOnlyBuiltAccesses) {
  const GrammarCase& c = GetParam();
  EXPECT_EQ(GetConnectionKind(c.connection), c.kind) << KindName(GetConnectionKind(c.connection));

  // Nothing is connected here, so the paths in the table need not exist.
  std::unique_ptr<KyMapAccess> access(CreateMapAccess(c.connection, KyAccessContext{}));
  // Fatal on a mismatch in either direction: a missing access for a built kind, or an access for
  // one that is not built.
  ASSERT_EQ(access != nullptr, IsBuilt(c.kind));
  if (access) {
    EXPECT_EQ(access->GetConnection(), c.connection);
    EXPECT_EQ(access->GetAccessKind(), AccessKindOf(c.kind));
    EXPECT_EQ(access->GetObjectSet(), nullptr) << "made unconnected";
  }
}

TEST_P(ConnectionGrammarTest, LayerClassFollowsTheAccessConnection) {
  const GrammarCase& c = GetParam();
  // Always a vector access, whatever the string says. "/img/a.png" must still give a layer of type
  // 4, which shows that the class follows the string and not the access kind.
  auto* access = new FixedSetAccess(kKyAccessVector, c.connection);
  std::unique_ptr<KyLayer> layer(CreateLayer("L", access));
  if (c.layerType < 0) {
    EXPECT_EQ(layer, nullptr);
    // CreateLayer takes the access over only when it makes a layer.
    delete access;  // still ours
    return;
  }
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->GetLayerType(), c.layerType);
  EXPECT_EQ(layer->GetName(), "L");
  EXPECT_EQ(layer->GetAccess(), access);
}

// Cases are numbered by their place in the table, so a row inserted in the middle shifts the
// numbers of those after it.
INSTANTIATE_TEST_SUITE_P(Strings, ConnectionGrammarTest, ::testing::ValuesIn(kGrammar));

TEST(ConnectionFactoryTest, ReferenceNamesOnlyTheTextAfterThePrefix) {
  EXPECT_TRUE(IsReferenceConnection("ref://roads"));
  EXPECT_FALSE(IsReferenceConnection("REF://roads"));
  EXPECT_FALSE(IsReferenceConnection("/x/ref://roads"));
  EXPECT_EQ(GetReferencedLayerName("ref://Main Roads"), "Main Roads");
  // A bare prefix and a string that is no reference both give an empty name; only
  // IsReferenceConnection tells them apart.
  EXPECT_EQ(GetReferencedLayerName("ref://"), "");
  EXPECT_EQ(GetReferencedLayerName("roads.shp"), "");
}

TEST(ConnectionFactoryTest, NullAccessGivesNoLayer) { EXPECT_EQ(CreateLayer("L", nullptr), nullptr); }

// The road of a shapefile: factory, connect, layer owning the access.
TEST(ConnectionFactoryTest, ShapefileOpensAndBecomesAShapeLayer) {
  TempDir dir;
  WriteShp(dir / "ROADS", SHPT_ARC, {{{{1, 2}, {5, 8}}}, {{{-3, 4}, {2, 2}}}});
  WriteIdDbf(dir / "ROADS.DBF", 2);
  // Gives the files upper-case extensions. Where file names are case-sensitive, Connect then has
  // to find the index and the table as ".SHX" and ".DBF" beside the ".SHP".
  std::filesystem::rename(dir / "ROADS.shp", dir / "ROADS.SHP");
  std::filesystem::rename(dir / "ROADS.shx", dir / "ROADS.SHX");
  const std::string path = dir / "ROADS.SHP";
  KyAccessContext context;
  // An arbitrary value, not a real window; the test only checks that the access hands it back.
  context.hOwnerWnd = reinterpret_cast<HWND>(0x1234);
  KyMapAccess* access = CreateMapAccess(path, context);
  ASSERT_NE(access, nullptr);
  EXPECT_EQ(access->GetOwnerWindow(), context.hOwnerWnd);
  ASSERT_TRUE(access->Connect(nullptr));
  std::unique_ptr<KyLayer> layer(CreateLayer("roads", access));
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->GetLayerType(), 0);
  // The box spans both lines: x from -3 in the second to 5 in the first, y from 2 to 8. Such small
  // whole numbers are exact as floats, so plain equality holds.
  const KyFloatBox& box = *layer->GetExtent();
  EXPECT_EQ(box.xmin, -3.0f);
  EXPECT_EQ(box.ymin, 2.0f);
  EXPECT_EQ(box.xmax, 5.0f);
  EXPECT_EQ(box.ymax, 8.0f);
}

// The kind comes from the string alone, so a missing file goes unnoticed until Connect, which
// reports it by returning false.
TEST(ConnectionFactoryTest, MissingShapefileMakesAnAccessThatFailsToConnect) {
  TempDir dir;
  std::unique_ptr<KyMapAccess> access(CreateMapAccess(dir / "none.shp", KyAccessContext{}));
  ASSERT_NE(access, nullptr);
  EXPECT_FALSE(access->Connect(nullptr));
}

}  // namespace
