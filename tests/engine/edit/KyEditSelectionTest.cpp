// The edit selection's hit test, offset and replacement, and the snap search
// over real shapefile layers: layer and record order, vertex before edge, the
// flags, and the layer kinds that can snap.
#include <gtest/gtest.h>

#include <memory>

#include "core/view/KyViewTransform.h"
#include "engine/edit/KyEditSelection.h"
#include "engine/edit/KySnapLayerTable.h"
#include "engine/layers/KyShapeMapLayer.h"
#include "tests/engine/support/KyShapefileFixture.h"

namespace {

// At this scale a tolerance of 4 pixels is 2 map units, which the hit test's cases are built
// around.
KyViewTransform MakeView() {
  KyViewTransform view(0, 0, 200, 200, 0, 0, 100, 100);  // 2 pixels per map unit
  view.SetExtentMin(0, 0);
  view.SetExtentMax(100, 100);
  return view;
}

TEST(EditSelection, HitsWithinFourPixelsStrictlyAndFollowsOffsets) {
  const KyViewTransform view = MakeView();
  KyEditSelection selection;
  const KyFloatBox box{10, 10, 20, 20};
  const KyPoint2D anchor{10, 10};
  selection.Add(7, &box, &anchor);
  struct Case {
    double x, y;
    // no
    bool hit;
  } cases[] = {
      {15, 15, true}, {20 + 1.95, 15, true}, {20 + 2.0, 15, false}, {15, 10 - 1.95, true}, {15, 10 - 2.0, false}};
  // The box ends at 20, so 1.95 units beyond it is 3.9 pixels and hits, while 2.0 units is exactly
  // 4 pixels and misses.
  for (const Case& c : cases) EXPECT_EQ(selection.HitTest(c.x, c.y, &view), c.hit) << c.x << ", " << c.y;

  selection.Offset(10, -5);
  EXPECT_EQ(selection.Find(7)->bounds.xmin, 20.0f);
  EXPECT_EQ(selection.Find(7)->anchorY, 5);
  // The box now spans 20 to 30 in x and 5 to 15 in y. The old centre, 15, 15, is 5 units or 10
  // pixels to its left, well out of reach.
  EXPECT_TRUE(selection.HitTest(29, 7, &view));
  EXPECT_FALSE(selection.HitTest(15, 15, &view));

  const KyFloatBox other{0, 0, 1, 1};
  selection.Add(7, &other, &anchor);
  EXPECT_EQ(selection.GetCount(), 1u) << "a second Add replaces";
  EXPECT_EQ(selection.Find(7)->bounds.xmax, 1.0f);
  EXPECT_EQ(KyEditSelection().GetFirstFid(), -1);
}

class SnapTable : public ::testing::Test {
 protected:
  std::unique_ptr<KyShapeMapLayer> Polygons(const std::string& name, const std::vector<kytest::Record>& records) {
    const std::string base = folder_.Path() + "/" + name;
    // EXPECT_TRUE rather than ASSERT_TRUE, because a fatal assertion cannot be used in a function
    // that returns a value.
    EXPECT_TRUE(kytest::WriteShapefile(base, SHPT_POLYGON, {{"ID", FTInteger, 4, 0}}, records));
    auto access = kytest::OpenShapefile(base);
    return std::make_unique<KyShapeMapLayer>(name, access.release());
  }
  // A closed 10 by 10 ring that runs clockwise, as a shapefile wants its outer rings, with one
  // value for the ID field.
  static kytest::Record Square(double x, double y) {
    return {{{{x, y}, {x, y + 10}, {x + 10, y + 10}, {x + 10, y}, {x, y}}}, {"1"}};
  }

  kytest::TempFolder folder_;
  KyViewTransform view_ = MakeView();
};

TEST_F(SnapTable, TheFirstLayerByNameAndRecordByIdWinsAndAVertexBeatsAnEdge) {
  auto b = Polygons("b", {Square(10, 10)});
  auto a = Polygons("a", {Square(10, 10), Square(10.5, 10)});
  KySnapLayerTable table;
  table.SetView(&view_);
  // Layer b goes in first on purpose: a still wins below, so the search goes by name and not by
  // the order of adding.
  ASSERT_TRUE(table.AddSnapLayer(b.get()));
  ASSERT_TRUE(table.AddSnapLayer(a.get()));
  EXPECT_FALSE(table.AddSnapLayer(a.get())) << "listed already";
  table.SetEdgeSnapEnable("a", true);

  KyPoint2D p{0, 0};
  // Record 1's vertex at 10.5 is nearer (about 0.41 units against 0.72 for record 0's), so the
  // first match in reach wins, not the closest.
  ASSERT_TRUE(table.FindSnapPoint(10.6, 10.4, &p));
  EXPECT_EQ(table.GetSnapKind(), KySnapLayerTable::kVertex);
  EXPECT_EQ(p.x, 10) << "layer a, record 0, its vertex rather than record 1's";

  table.SetVertexSnapEnable("a", false);
  table.SetVertexSnapEnable("b", false);
  ASSERT_TRUE(table.FindSnapPoint(10.6, 10.4, &p));
  EXPECT_EQ(table.GetSnapKind(), KySnapLayerTable::kEdge);
  // The foot point on the bottom edge, 0.4 units away, would be nearer than this one at 0.6, but
  // the ring's left edge comes first.
  EXPECT_EQ(p.x, 10) << "only edges: the foot point on the first edge near, beside the vertex";
  EXPECT_NEAR(p.y, 10.4, 1e-9);

  table.SetEdgeSnapEnable("a", false);
  EXPECT_FALSE(table.FindSnapPoint(10.6, 10.4, &p)) << "both flags off: not searched";
  EXPECT_EQ(table.GetSnapKind(), KySnapLayerTable::kNone);
  EXPECT_FALSE(table.IsEdgeSnapEnable("c"));
  // Setting a flag for a name that is not listed must not add it to the table.
  table.SetEdgeSnapEnable("c", true);
  EXPECT_FALSE(table.IsSnapLayer("c"));
}

// A layer of another kind (an image layer's type).
struct OtherLayer : KyLayer {
  OtherLayer() : KyLayer(kKyLayerImage, "photo", nullptr) {}
};

TEST_F(SnapTable, OnlyShapeAndGraphicLayersSnapAndARemovedLayerIsForgotten) {
  OtherLayer image;
  KySnapLayerTable table;
  EXPECT_FALSE(table.AddSnapLayer(&image));
  auto a = Polygons("a", {Square(10, 10)});
  ASSERT_TRUE(table.AddSnapLayer(a.get()));
  table.ForgetLayer(a.get());
  EXPECT_FALSE(table.IsSnapLayer("a"));
}

}  // namespace
