// Layers of the own vector file opened through their connection strings and
// drawn by the shape-layer drawer, under an equal theme on a text field of
// their tables: the picture is the reference's, and the same pixels as the
// same features read from shapefiles.
#include <gtest/gtest.h>

#include <string>

#include "tests/engine/drawers/KyVectorKindsScene.h"

namespace kytest {
namespace {

TEST(VectorFileDrawerVisualTest, KindsDrawAsFromShapefiles) {
  TempDir dir;
  DrawScene fromKyv(kW, kH, 0, 0, kW, kH);
  DrawScene fromShp(kW, kH, 0, 0, kW, kH);
  for (const KindFeatures& k : Layout()) {
    WriteKyv(dir / k.name, k);
    WriteShapefile(dir / k.name, k);
    DrawThroughFactory(fromKyv, dir / (std::string(k.name) + ".kyv"));
    DrawThroughFactory(fromShp, dir / (std::string(k.name) + ".shp"));
  }
  EXPECT_TRUE(KyMatchesReference("vector-file-kinds", fromKyv.Canvas().View(), 0));
  EXPECT_EQ(DifferingPixels(fromKyv, fromShp), 0);
}

}  // namespace
}  // namespace kytest
