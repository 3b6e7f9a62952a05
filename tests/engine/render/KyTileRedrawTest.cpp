// A tile layer on the rendering thread: its tiles reach the map image from
// the fetch threads, and a new redraw while tiles are in flight aborts the
// running one (no further fetch starts; the running ones are awaited).
#include <gtest/gtest.h>

#include <chrono>

#include "core/data/tile/KyTileMapAccess.h"
#include "core/http/KyHttpClient.h"
#include "engine/drawers/KyTileMapLayerDrawer.h"
#include "engine/render/RendererControl.h"
#include "tests/core/data/tile/KyTileTestServer.h"
#include "tests/engine/render/KyRendererFixture.h"

namespace kytest {
namespace {

class TileRedrawTest : public RendererFixture {
 protected:
  static void SetUpTestSuite() { OpenInternetSession(); }
  static void TearDownTestSuite() { CloseInternetSession(); }

  void AddTileLayer(KyTileTestServer& server) {
    auto* access = new KyTileMapAccess(server.Connection(), hWnd_, renderer_.GetMapSurface(), &DrawRasterTile);
    ASSERT_TRUE(access->Connect(nullptr));
    ASSERT_GE(layers_.AddLayer("tiles", access), 0);
    renderer_.ZoomFullExtent();
  }
};

// 8 x 8 slow tiles (150 ms each: 8 rounds of 8 fetches for a whole draw).
TEST_F(TileRedrawTest, ANewRedrawAbortsTheTilesInFlight) {
  KyTileTestServer server({{16, 16, 1, 0, 0, 8, 8}});
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) server.SetFault(0, r, c, KyTileTestServer::Fault::Slow, 150);
  AddTileLayer(server);
  renderer_.Redraw();
  ASSERT_TRUE(KyTestHttpServer::WaitUntil([&] { return server.TileRequests() >= 8; }, 5000));
  const auto start = std::chrono::steady_clock::now();
  renderer_.Redraw();  // aborts the running draw, waits for it, draws again
  const auto waited = std::chrono::steady_clock::now() - start;
  const int asked = server.TileRequests();
  // The rest of a whole draw would take 7 more rounds (1,050 ms) and 56 more fetches.
  EXPECT_LT(waited, std::chrono::milliseconds(600)) << "the first draw ran on";
  EXPECT_LT(asked, 40) << "fetches went on starting after the abort";
  ASSERT_TRUE(PumpUntil([&] { return Completions() >= 2 && !renderer_.IsDrawing(); }, 20000));
  renderer_.WaitForIdle(false);
  // The second draw fetched what the first had not: every tile asked for, none twice over.
  EXPECT_LE(server.TileRequests(), 64 + 8);
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) EXPECT_GE(server.Requests(0, r, c), 1);
}

}  // namespace
}  // namespace kytest
