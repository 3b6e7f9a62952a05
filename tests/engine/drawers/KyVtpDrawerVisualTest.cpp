// Remote vector layers served by the test server on 127.0.0.1, opened through
// their connection strings with the control's buffer pool, queried for the
// view and drawn by the shape-layer drawer under an equal theme: the same
// picture as the own vector file's reference and as the same features read
// from shapefiles.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/http/KyHttpClient.h"
#include "core/util/KyBufferPool.h"
#include "tests/engine/drawers/KyVectorKindsScene.h"
#include "tests/support/http/KyVtpTestServer.h"

namespace kytest {
namespace {

KyVtpTestLayer ServedLayer(const KindFeatures& k) {
  KyVtpTestLayer layer;
  layer.cLetter = k.letter;
  layer.nRecordCount = static_cast<std::uint32_t>(k.features.size());
  layer.extent[2] = layer.extent[3] = 160;
  layer.nFieldCount = 1;
  layer.sDescriptors = std::string("X\x04NAME", 6);
  for (std::size_t i = 0; i < k.features.size(); ++i) {
    KyVtpTestFeature f{static_cast<std::uint32_t>(i), {1e30f, 1e30f, -1e30f, -1e30f},
                       EncodeRecord(k.letter, k.features[i]), EncodeRow({{'X', "NAME"}}, {Value(NameOf(i))})};
    for (const auto& part : k.features[i])
      for (const XY& p : part) {
        f.box[0] = std::min(f.box[0], p.x);
        f.box[1] = std::min(f.box[1], p.y);
        f.box[2] = std::max(f.box[2], p.x);
        f.box[3] = std::max(f.box[3], p.y);
      }
    layer.features.push_back(f);
  }
  return layer;
}

TEST(VtpDrawerVisualTest, RemoteKindsDrawAsFromShapefiles) {
  setenv("no_proxy", "127.0.0.1,localhost", 1);
  KyVtpTestServer server;
  ASSERT_TRUE(server.IsRunning());
  ASSERT_TRUE(OpenInternetSession());
  KyBufferPool pool(2, 10485760);
  KyAccessContext context;
  context.pBufferPool = &pool;
  TempDir dir;
  DrawScene fromVtp(kW, kH, 0, 0, kW, kH);
  DrawScene fromShp(kW, kH, 0, 0, kW, kH);
  for (const KindFeatures& k : Layout()) {
    server.AddLayer(k.name, ServedLayer(k));
    WriteShapefile(dir / k.name, k);
    DrawThroughFactory(fromVtp, server.Connection(k.name), context);
    DrawThroughFactory(fromShp, dir / (std::string(k.name) + ".shp"));
  }
  CloseInternetSession();
  EXPECT_EQ(server.GetQueries().size(), Layout().size());
  EXPECT_TRUE(KyMatchesReference("vector-file-kinds", fromVtp.Canvas().View(), 0));
  EXPECT_EQ(DifferingPixels(fromVtp, fromShp), 0);
}

}  // namespace
}  // namespace kytest
