// A polygon shapefile with its table in a temporary folder, opened as a shape
// layer through the real shapefile access, and the 200 by 200 pixel view of
// the map square 0..100 that the editing tests draw and click in.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/data/KyAttributeTable.h"
#include "core/data/KyShapeRow.h"
#include "core/geometry/KyClipper.h"
#include "core/types/KyAttributeRowStore.h"
#include "core/types/KyObjectSet.h"
#include "core/view/KyViewTransform.h"
#include "engine/layers/KyShapeMapLayer.h"
#include "tests/engine/support/KyShapefileFixture.h"

namespace kytest {

using Ring = std::vector<std::pair<double, double>>;

// Record 0: a square ring; record 1: a square and a triangle (two rings).
// Fields name (text), area (double), count (integer).
class PolygonLayerFixture : public ::testing::Test {
 protected:
  static const Ring& Square() {
    static const Ring r{{10, 10}, {10, 30}, {30, 30}, {30, 10}, {10, 10}};
    return r;
  }
  static const Ring& Island() {
    static const Ring r{{60, 50}, {65, 60}, {70, 50}, {60, 50}};
    return r;
  }

  void SetUp() override {
    const std::string base = folder_.Path() + "/parcels";
    ASSERT_TRUE(WriteShapefile(
        base, SHPT_POLYGON, {{"name", FTString, 16, 0}, {"area", FTDouble, 12, 3}, {"count", FTInteger, 6, 0}},
        {{{Square()}, {"first", "400.0", "1"}},
         {{{{50, 10}, {50, 40}, {80, 40}, {80, 10}, {50, 10}}, Island()}, {"second", "2.5", "2"}}}));
    auto access = OpenShapefile(base);
    ASSERT_TRUE(access);
    layer_ = std::make_unique<KyShapeMapLayer>("parcels", access.release());
    clipper_ = std::make_unique<KyClipper>();
    view_.SetExtentMin(0, 0);
    view_.SetExtentMax(100, 100);
    std::int32_t sx, sy;
    view_.WorldToScreen(10, 10, &sx, &sy);
    ASSERT_EQ(sx, 20);
    ASSERT_EQ(sy, 180);
  }

  KyObjectSet* Set() { return layer_->GetAccess()->GetObjectSet(); }
  KyShapeRow* Row(std::uint32_t fid) { return dynamic_cast<KyShapeRow*>(Set()->Find(fid)); }
  KyAttributeRowStore* Store() {
    return static_cast<KyShapeMapAccess*>(layer_->GetAccess())->GetAttributeTable()->GetRowStore();
  }
  KyAttributeTable* Table() { return static_cast<KyShapeMapAccess*>(layer_->GetAccess())->GetAttributeTable(); }
  // Part part of record fid as read now (loaded for the read, unloaded after).
  Ring PartOf(std::uint32_t fid, int part) {
    KyShapeRow* row = Row(fid);
    Ring out;
    if (!row || !row->Load()) return out;
    for (int i = 0; i < row->GetVertexCountFromPart(part); ++i) {
      KyPoint2D p{0, 0};
      row->GetVertexFromPart(part, i, &p);
      out.emplace_back(p.x, p.y);
    }
    row->Unload();
    return out;
  }

  TempFolder folder_;
  std::unique_ptr<KyShapeMapLayer> layer_;
  std::unique_ptr<KyClipper> clipper_;
  KyViewTransform view_{0, 0, 200, 200, 0, 0, 100, 100};
};

}  // namespace kytest
