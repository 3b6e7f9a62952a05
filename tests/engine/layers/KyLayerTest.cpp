// Layers: the kinds and their start state, the shape layer's theme and
// symbols, and features found at a point on real shapefile layers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/geometry/KyClipper.h"
#include "core/view/KyViewTransform.h"
#include "engine/layers/KyChartLayer.h"
#include "engine/layers/KyGraphicLayer.h"
#include "engine/drawers/KyGridCellColorTable.h"
#include "engine/layers/KyGridMapLayer.h"
#include "engine/layers/KyImageMapLayer.h"
#include "engine/layers/KyLayer.h"
#include "engine/layers/KyShapeMapLayer.h"
#include "engine/layers/KyTileMapLayer.h"
#include "engine/symbols/KySymbolSet.h"
#include "engine/symbols/KySymbolSetMap.h"
#include "engine/themes/KyMapThemeEqual.h"
#include "engine/themes/KyMapThemeNone.h"
#include "tests/engine/support/KyShapefileFixture.h"

namespace {

using kytest::Field;
using kytest::Record;

// The layers are added in the order of their type numbers, so the loop index serves as the
// expected type: 0 for shape up to 5 for tile. A new kind has to be placed at the index equal to
// its number.
TEST(KyLayerTest, KindsStartVisibleWithTheirType) {
  std::vector<std::unique_ptr<KyLayer>> layers;
  layers.push_back(std::make_unique<KyShapeMapLayer>("shape", nullptr));
  layers.push_back(std::make_unique<KyGraphicLayer>("graphic", nullptr));
  layers.push_back(std::make_unique<KyGridMapLayer>("grid", nullptr));
  layers.push_back(std::make_unique<KyChartLayer>("chart", nullptr));
  layers.push_back(std::make_unique<KyImageMapLayer>("image", nullptr));
  layers.push_back(std::make_unique<KyTileMapLayer>("tile", nullptr));
  const char* names[] = {"shape", "graphic", "grid", "chart", "image", "tile"};
  for (int type = 0; type < 6; ++type) {
    const KyLayer& layer = *layers[type];
    EXPECT_EQ(layer.GetLayerType(), type);
    EXPECT_EQ(layer.GetName(), names[type]);
    EXPECT_TRUE(layer.GetVisibility().GetInnerVisible()) << names[type];
    EXPECT_FALSE(layer.GetVisibility().GetUseMapScale()) << names[type];
    // Even a very large scale is visible, because the scale range is ignored until it is switched
    // on.
    EXPECT_TRUE(layer.GetVisibility().IsVisibleAtScale(1e7)) << names[type];
    // Without data: the empty box, and no theme reads attributes.
    EXPECT_TRUE(IsEmptyBox(*layer.GetExtent())) << names[type];
    EXPECT_FALSE(layer.IsDrawnWithTheme(1000)) << names[type];
  }
}

// Checks what each kind holds when built without data. Callers have to expect a null chart
// definition, grid and cache bitmap, while the graphic layer's symbol set and the grid's color
// table exist from the start.
TEST(KyLayerTest, KindMembersAtStart) {
  KyGraphicLayer graphic("g", nullptr);
  EXPECT_NE(graphic.GetSymbolSet(), nullptr);
  KyChartLayer chart("c", nullptr);
  EXPECT_EQ(chart.GetChartDefine(), nullptr);
  EXPECT_EQ(chart.GetChartType(), 99);
  KyGridMapLayer grid("r", nullptr);
  EXPECT_EQ(grid.GetAlpha(), 255);
  EXPECT_EQ(grid.GetCacheBitmap(), nullptr);
  ASSERT_NE(grid.GetColorTable(), nullptr);
  EXPECT_EQ(grid.GetColorTable()->GetCount(), 18);
  EXPECT_EQ(grid.GetGrid(), nullptr);
  grid.RebuildCacheBitmap();  // no grid: the cache stays empty
  EXPECT_EQ(grid.GetCacheBitmap(), nullptr);
  // Clearing a cache that was never built is allowed and leaves it null.
  grid.ClearCacheBitmap();
  EXPECT_EQ(grid.GetCacheBitmap(), nullptr);
}

// Values outside 0 to 255 must stop at the nearer end and not wrap. Cut to one byte, 256 would
// turn into 0 and 300 into 44, but both have to be stored as 255.
TEST(KyLayerTest, AlphaIsClamped) {
  const struct {
    int given;
    int stored;
  } cases[] = {{-5, 0}, {0, 0}, {1, 1}, {128, 128}, {255, 255}, {256, 255}, {300, 255}, {INT32_MIN, 0}};
  // New layers for every case let the default of 255 be checked before each set, with nothing
  // carried over from the case before.
  for (const auto& c : cases) {
    KyImageMapLayer image("i", nullptr);
    KyTileMapLayer tile("t", nullptr);
    EXPECT_EQ(image.GetAlpha(), 255);
    image.SetAlpha(c.given);
    tile.SetAlpha(c.given);
    EXPECT_EQ(image.GetAlpha(), c.stored) << c.given;
    EXPECT_EQ(tile.GetAlpha(), c.stored) << c.given;
  }
}

// Follows one layer through its themes: the none theme it starts with, an equal theme that
// replaces it, refused replacements, and the none theme again. The steps share the layer, so their
// order matters.
TEST(KyShapeMapLayerTest, ThemeAndDefaultSymbols) {
  KyShapeMapLayer layer("roads", nullptr);
  ASSERT_NE(layer.GetTheme(), nullptr);
  EXPECT_EQ(layer.GetTheme()->GetThemeType(), kKyThemeNone);
  EXPECT_EQ(layer.GetTheme()->GetLayer(), &layer);
  ASSERT_NE(layer.GetSymbolSetMap(), nullptr);
  // Key 0 holds the default symbol set. The same pointer is compared after the second
  // CreateDefaultSymbols call, to show that the set was not rebuilt.
  KySymbolSet* def = layer.GetSymbolSetMap()->Find(0);
  EXPECT_NE(def, nullptr);
  layer.CreateDefaultSymbols();  // a constructor step: nothing once made
  EXPECT_EQ(layer.GetSymbolSetMap()->Find(0), def);

  // The none theme never reads attributes.
  for (double scale : {0.0, 1000.0, 1e9}) EXPECT_FALSE(layer.IsDrawnWithTheme(scale)) << scale;

  // Allocated with new because SetTheme takes ownership; the test must not delete it.
  auto* equal = new KyMapThemeEqual(&layer);
  ASSERT_TRUE(equal->AddValue("A", new KySymbolSet()));
  layer.SetTheme(equal);  // deletes the none theme
  EXPECT_EQ(layer.GetTheme(), equal);
  // The layer has to notice that this is its current theme before it deletes the old one.
  // Otherwise it would be left holding a freed pointer.
  layer.SetTheme(equal);    // its own theme: kept, not deleted
  layer.SetTheme(nullptr);  // a shape layer always has a theme
  EXPECT_EQ(layer.GetTheme(), equal);

  // Another theme follows the visibility.
  KyVisibility& v = layer.GetVisibility();
  // From here the theme is used only when the layer is visible at the scale. The lower bound
  // counts as inside and the upper one as outside: 1000 and 4999 are themed, 999 and 5000 are not.
  v.SetUseMapScale(true);
  v.SetMinMapScale(1000);
  v.SetMaxMapScale(5000);
  // The last case has a scale inside the range with the inner flag off, which shows that the flag
  // alone is enough to hide the layer.
  const struct {
    bool inner;
    double scale;
    bool themed;
  } cases[] = {{true, 999, false}, {true, 1000, true}, {true, 4999, true}, {true, 5000, false}, {false, 2000, false}};
  for (const auto& c : cases) {
    v.SetInnerVisible(c.inner);
    EXPECT_EQ(layer.IsDrawnWithTheme(c.scale), c.themed) << c.inner << " " << c.scale;
  }
  // Replacing the equal theme deletes it with the set it holds.
  layer.SetTheme(new KyMapThemeNone(&layer));
  EXPECT_FALSE(layer.IsDrawnWithTheme(2000));
}

// Real shapefile layers in a 100 x 100 pixel view of the map box 0..100, one
// map unit per pixel (y up on the map, down on the screen).
class KyFindFeaturesTest : public ::testing::Test {
 protected:
  // The view and its extent cover the same 100 by 100 area, so distances in the cases below can be
  // read as pixels.
  KyFindFeaturesTest() : view_(0, 0, 100, 100, 0, 0, 100, 100) {
    view_.SetExtentMin(0, 0);
    view_.SetExtentMax(100, 100);
  }

  // Layer on base.shp of type shpType; *access is the layer's access.
  std::unique_ptr<KyShapeMapLayer> MakeLayer(const std::string& name, int shpType, const std::vector<Record>& records,
                                             KyShpFileMapAccess** access = nullptr) {
    const std::string base = folder_.Path() + "/" + name;
    // EXPECT is used since the ASSERT macros work only in functions returning void. A file that
    // cannot be opened gives a null layer, which the tests catch with their own ASSERT_NE.
    EXPECT_TRUE(kytest::WriteShapefile(base, shpType, {{"ID", FTInteger, 5, 0}}, records));
    auto opened = kytest::OpenShapefile(base);
    EXPECT_NE(opened, nullptr);
    if (!opened) return nullptr;
    // The pointer is copied out before release() empties the unique_ptr. It is only borrowed, so
    // callers must not delete it.
    if (access) *access = opened.get();
    return std::make_unique<KyShapeMapLayer>(name, opened.release());
  }

  // Runs one search and checks on every call that the returned flag agrees with whether any id was
  // found.
  std::vector<std::uint32_t> Find(KyLayer& layer, double x, double y, bool onlyOne, bool* found = nullptr) {
    // No test layer has a record 999, so an entry left over from before the call would show up as
    // a wrong result.
    std::vector<std::uint32_t> ids = {999};  // emptied first
    const bool result = layer.FindFeaturesAtPoint(x, y, &view_, &scratch_, &ids, onlyOne);
    EXPECT_EQ(result, !ids.empty());
    if (found) *found = result;
    return ids;
  }

  // The lookup result is used unchecked, so the id must belong to a record in the layer's object
  // set.
  bool IsLoaded(KyLayer& layer, std::uint32_t id) { return layer.GetAccess()->GetObjectSet()->Find(id)->IsLoaded(); }

  // The layers are locals of the tests, so they are destroyed before this folder object and the
  // files under it.
  kytest::TempFolder folder_;
  KyViewTransform view_;
  // One clipper serves every search of a test, so a search must not depend on what the previous
  // one left in it.
  KyClipper scratch_;
};

TEST_F(KyFindFeaturesTest, PointsAtAMapPoint) {
  // Records 0 and 1 lie 2 map units (2 pixels) apart.
  auto layer = MakeLayer("wells", SHPT_POINT,
                         {{{{{10, 10}}}, {"0"}}, {{{{12, 10}}}, {"1"}}, {{{{50, 50}}}, {"2"}}, {{{{11, 90}}}, {"3"}}});
  ASSERT_NE(layer, nullptr);
  EXPECT_TRUE(layer->Query(layer->GetExtent(), &view_, false, nullptr));
  // Compares addresses: the layer's extent is the object set's own box and not a copy, so it
  // cannot fall out of step with it.
  EXPECT_EQ(layer->GetExtent(), &layer->GetAccess()->GetObjectSet()->GetBox());

  // The reach is 3 pixels on each axis, measured as a box and not as a radius. The point (53, 53)
  // is about 4.2 pixels from record 2 and still finds it, while (54, 50) is 4 pixels off on one
  // axis and does not.
  const struct {
    double x, y;
    bool onlyOne;
    std::vector<std::uint32_t> ids;
  } cases[] = {
      {11, 10, false, {0, 1}},                                              // both, ascending
      {11, 10, true, {0}},                                                  // the first only
      {12, 10, false, {0, 1}}, {50, 50, false, {2}}, {53, 53, false, {2}},  // 3 pixels off on both axes
      {54, 50, false, {}},                                                  // 4 pixels: outside the box margin
      {50, 56, false, {}},     {30, 30, false, {}},  {11, 90, true, {3}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Find(*layer, c.x, c.y, c.onlyOne), c.ids) << c.x << ", " << c.y << " onlyOne " << c.onlyOne;
  }
}

TEST_F(KyFindFeaturesTest, RecordsAreUnloadedExceptAnOnlyOneHit) {
  // Multipoints: point records keep their points whatever happens.
  auto layer = MakeLayer("pair", SHPT_MULTIPOINT, {{{{{10, 10}}}, {"0"}}, {{{{12, 10}}}, {"1"}}});
  ASSERT_NE(layer, nullptr);
  // A full search loads records to test them and unloads them again, hits included, so its caller
  // gets ids but no loaded shapes.
  EXPECT_EQ(Find(*layer, 11, 10, false), (std::vector<std::uint32_t>{0, 1}));
  EXPECT_FALSE(IsLoaded(*layer, 0));
  EXPECT_FALSE(IsLoaded(*layer, 1));
  // Stops at the first hit and leaves that record loaded. The checks above showed record 0
  // unloaded, so its loaded state can only come from this call.
  EXPECT_EQ(Find(*layer, 11, 10, true), (std::vector<std::uint32_t>{0}));
  EXPECT_TRUE(IsLoaded(*layer, 0));
  EXPECT_FALSE(IsLoaded(*layer, 1));
}

TEST_F(KyFindFeaturesTest, PolygonsDeletedAndUnloadableRecords) {
  KyShpFileMapAccess* access = nullptr;
  // Two overlapping squares, counter-clockwise rings closed explicitly.
  auto layer = MakeLayer("parcels", SHPT_POLYGON,
                         {{{{{20, 20}, {40, 20}, {40, 40}, {20, 40}, {20, 20}}}, {"0"}},
                          {{{{30, 30}, {60, 30}, {60, 60}, {30, 60}, {30, 30}}}, {"1"}}},
                         &access);
  ASSERT_NE(layer, nullptr);
  // The squares cover 20 to 40 and 30 to 60 on both axes. So 35 lies in both, 25 only in the
  // first, 55 only in the second and 70 in neither.
  EXPECT_EQ(Find(*layer, 35, 35, false), (std::vector<std::uint32_t>{0, 1}));
  EXPECT_EQ(Find(*layer, 25, 25, false), (std::vector<std::uint32_t>{0}));
  EXPECT_EQ(Find(*layer, 55, 55, false), (std::vector<std::uint32_t>{1}));
  EXPECT_EQ(Find(*layer, 70, 70, false), (std::vector<std::uint32_t>{}));

  // A record removed by editing is passed over.
  auto* first = static_cast<KyEditableMapItem*>(layer->GetAccess()->GetObjectSet()->Find(0));
  // Only a flag on the item changes, not the shapefile, which is why clearing it below brings the
  // record back.
  first->SetDeleted(true);
  EXPECT_EQ(Find(*layer, 35, 35, false), (std::vector<std::uint32_t>{1}));
  first->SetDeleted(false);

  // With the shapefile closed no record loads: nothing is found.
  ASSERT_TRUE(access->Close());
  // Starts as true, so the false checked below must have come from the search.
  bool found = true;
  EXPECT_EQ(Find(*layer, 35, 35, false, &found), (std::vector<std::uint32_t>{}));
  EXPECT_FALSE(found);
}

TEST_F(KyFindFeaturesTest, RefusesMissingArguments) {
  auto layer = MakeLayer("one", SHPT_POINT, {{{{{10, 10}}}, {"0"}}});
  ASSERT_NE(layer, nullptr);
  // The leftover 7 shows that a refused search still empties the list, so a caller never reads old
  // ids as hits.
  std::vector<std::uint32_t> ids = {7};
  EXPECT_FALSE(layer->FindFeaturesAtPoint(10, 10, nullptr, &scratch_, &ids, false));
  EXPECT_TRUE(ids.empty());
  EXPECT_FALSE(layer->FindFeaturesAtPoint(10, 10, &view_, nullptr, &ids, false));
  EXPECT_FALSE(layer->FindFeaturesAtPoint(10, 10, &view_, &scratch_, nullptr, false));
  // A layer without access has no records to search, so both calls must return false even though
  // the other arguments are valid.
  KyShapeMapLayer empty("empty", nullptr);
  EXPECT_FALSE(empty.FindFeaturesAtPoint(10, 10, &view_, &scratch_, &ids, false));
  EXPECT_FALSE(empty.Query(empty.GetExtent(), &view_, false, nullptr));
}

}  // namespace
