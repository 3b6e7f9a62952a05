// The sources without a file of their own, made by the access factory from
// their connection strings: "ref://" over a shapefile layer of a real layer
// list, and the empty "graphic://" and "chart://" sets.
#include <gtest/gtest.h>

#include <memory>

#include "core/data/KyRefMapAccess.h"
#include "core/data/KyShapeRow.h"
#include "engine/access/KyConnectionFactory.h"
#include "engine/layers/KyShapeMapLayer.h"
#include "engine/layers/LayerControl.h"
#include "engine/symbols/KyFillSymbol.h"
#include "engine/symbols/KySymbolSet.h"
#include "engine/symbols/KySymbolSetMap.h"
#include "tests/engine/drawers/KyDrawerFixture.h"
#include "tests/engine/support/KyLogCapture.h"
#include "tests/engine/support/KyTestAccess.h"

namespace kytest {
namespace {

// Counts by iterating instead of calling GetCount, so a row the iterator skips is not counted:
// three rows with one marked deleted give 2.
int Walk(KyObjectSet* set) {
  int n = 0;
  KyObjectSet::Iterator it;
  // First only prepares the iterator. Next then succeeds once per row, the first one included, so
  // counting starts at 0.
  set->First(it);
  while (set->Next(it)) ++n;
  return n;
}

// A layer list holding "roads" (a shapefile of three polygons with a table),
// "notes" (graphic) and "ref" made through the factory as the worker makes it.
class ReferenceSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Three clockwise squares of side 30 in a 100 by 100 area: lower left, lower right and upper
    // left. The upper right quarter stays empty, which the drawing test relies on.
    WriteLayerFiles(dir_ / "roads", SHPT_POLYGON,
                    {{{{10, 10}, {10, 40}, {40, 40}, {40, 10}, {10, 10}}},
                     {{{60, 10}, {60, 40}, {90, 40}, {90, 10}, {60, 10}}},
                     {{{10, 60}, {10, 90}, {40, 90}, {40, 60}, {10, 60}}}},
                    {{"a", "1"}, {"b", "2"}, {"c", "3"}});
    context_.pLayerControl = &layers_;
    ASSERT_GE(Add("roads", dir_ / "roads.shp"), 0);
    ASSERT_GE(Add("notes", "graphic://notes"), 0);
  }
  // The factory's access for connection, connected and added as name; -1
  // when no access was made or the layer was refused.
  int Add(const std::string& name, const std::string& connection) {
    KyMapAccess* access = CreateMapAccess(connection, context_);
    if (!access) return -1;
    // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
    // function returning int.
    EXPECT_TRUE(access->Connect(nullptr));
    const int index = layers_.AddLayer(name, access);
    // A refused access still belongs to the caller and is deleted here; after a successful add it
    // must not be.
    if (index < 0) delete access;
    return index;
  }
  // Null both for a name not in the list and for a layer of another kind, such as "notes".
  KyShapeMapLayer* Shape(const std::string& name) { return dynamic_cast<KyShapeMapLayer*>(layers_.FindLayer(name)); }

  // Members are destroyed in reverse order, so the layers go before the directory holding their
  // shapefile.
  TempDir dir_;
  LayerControl layers_;
  KyAccessContext context_;
};

TEST_F(ReferenceSourceTest, SharesTheTargetsDataWithoutOwningIt) {
  ASSERT_GE(Add("ref", "ref://roads"), 0);
  KyShapeMapLayer* roads = Shape("roads");
  KyShapeMapLayer* ref = Shape("ref");
  ASSERT_NE(ref, nullptr);
  auto* access = dynamic_cast<KyRefMapAccess*>(ref->GetAccess());
  ASSERT_NE(access, nullptr);
  EXPECT_EQ(access->GetAccessKind(), kKyAccessVector);
  auto* target = dynamic_cast<KyShapeMapAccess*>(roads->GetAccess());
  EXPECT_EQ(access->GetReferencedAccess(), target);
  EXPECT_EQ(access->GetObjectSet(), target->GetObjectSet()) << "the very set";
  EXPECT_EQ(access->GetAttributeTable(), target->GetAttributeTable());
  EXPECT_EQ(access->Query(ref->GetExtent(), nullptr, false, nullptr), 3);
  // GetExtent returns a pointer, so this compares addresses: both layers give the same box, not
  // two equal ones.
  EXPECT_EQ(ref->GetExtent(), roads->GetExtent());

  // A record marked deleted in the target is skipped in both layers.
  static_cast<KyShapeRow*>(target->GetObjectSet()->Find(1))->SetDeleted(true);
  // The mark was set through the target alone; both walks drop from 3 to 2 because they read one
  // set.
  EXPECT_EQ(Walk(roads->GetAccess()->GetObjectSet()), 2);
  EXPECT_EQ(Walk(ref->GetAccess()->GetObjectSet()), 2);
}

TEST_F(ReferenceSourceTest, RefersOnlyToAListedLayerOfItsOwnVectorData) {
  ASSERT_GE(Add("ref", "ref://roads"), 0);
  EXPECT_EQ(CreateMapAccess("ref://missing", context_), nullptr);
  EXPECT_EQ(CreateMapAccess("ref://notes", context_), nullptr) << "a graphic layer";
  EXPECT_EQ(CreateMapAccess("ref://ref", context_), nullptr) << "a reference";
  EXPECT_EQ(CreateMapAccess("ref://Roads", context_), nullptr) << "names are case-sensitive";
  EXPECT_EQ(CreateMapAccess("ref://roads", KyAccessContext{}), nullptr) << "no layer list";
}

TEST_F(ReferenceSourceTest, GoesWithItsTargetAndLeavesItWhenRemovedItself) {
  ASSERT_GE(Add("ref", "ref://roads"), 0);
  ASSERT_GE(Add("ref2", "ref://roads"), 0);
  layers_.RemoveLayer("ref2");
  ASSERT_NE(Shape("roads"), nullptr);
  EXPECT_EQ(Walk(Shape("roads")->GetAccess()->GetObjectSet()), 3) << "the target's data stays";
  // Removing a target also removes the layers that refer to it, so "ref" goes without a call of
  // its own.
  layers_.RemoveLayer("roads");
  EXPECT_EQ(layers_.FindLayer("ref"), nullptr);
  EXPECT_EQ(layers_.FindLayer("roads"), nullptr);
  // Four layers were listed; "ref2" went first, then "roads" together with "ref", which leaves
  // "notes".
  EXPECT_EQ(layers_.GetCount(), 1);
}

// The reference layer draws the target's features with its own symbols.
TEST_F(ReferenceSourceTest, DrawsTheTargetsFeaturesWithItsOwnSymbols) {
  ASSERT_GE(Add("ref", "ref://roads"), 0);
  const COLORREF red = RGB(220, 30, 30);
  Shape("ref")->GetSymbolSetMap()->Find(0)->GetFillSymbol()->SetColor(red);
  DrawScene refScene(100, 100);
  refScene.Draw(Shape("ref"));
  DrawScene roadsScene(100, 100);
  roadsScene.Draw(Shape("roads"));
  // Pixel y runs down and map y up: pixel (25, 75) is map (25, 25) in the first square, (75, 75)
  // falls in the second and (25, 25) in the third.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{25, 75}, {75, 75}, {25, 25}}) {
    EXPECT_EQ(refScene.At(x, y), red) << x << "," << y;
    EXPECT_EQ(roadsScene.At(x, y), RGB(0xF2, 0xE8, 0xA8)) << "the target keeps its default fill";
  }
  // Map (75, 75), the quarter without a square, keeps the background.
  EXPECT_EQ(refScene.At(75, 25), RGB(255, 255, 255));
}

TEST(InMemorySourcesTest, GraphicAndChartLayersStartEmpty) {
  struct Case {
    const char* connection;
    KyAccessKind kind;
    std::uint32_t content;
    int layerType;
  };
  for (const Case& c : {Case{"graphic://notes", kKyAccessGraphic, kKyContentGraphic, 1},
                        Case{"chart://sales", kKyAccessChart, kKyContentChart, 3}}) {
    // A new capture for each case, so the exact comparison below sees only this source's log text.
    LogCapture log;
    std::unique_ptr<KyMapAccess> access(CreateMapAccess(c.connection, KyAccessContext{}));
    ASSERT_NE(access, nullptr) << c.connection;
    EXPECT_EQ(access->GetAccessKind(), c.kind);
    // The set comes into being in Connect, so callers must connect before using it.
    EXPECT_EQ(access->GetObjectSet(), nullptr) << "until connected";
    ASSERT_TRUE(access->Connect(nullptr));
    KyObjectSet* set = access->GetObjectSet();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetContentKind(), c.content);
    EXPECT_EQ(set->GetCount(), 0u);
    EXPECT_TRUE(IsEmptyBox(set->GetBox()));
    EXPECT_EQ(access->Query(&set->GetBox(), nullptr, false, nullptr), 0);
    EXPECT_EQ(log.Text(), c.kind == kKyAccessChart ? "chart layer connect!\n" : "");
    // release gives up the unique_ptr's hold, so the access is not deleted a second time when the
    // pointer goes out of scope.
    std::unique_ptr<KyLayer> layer(CreateLayer("L", access.release()));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->GetLayerType(), c.layerType);
  }
}

}  // namespace
}  // namespace kytest
