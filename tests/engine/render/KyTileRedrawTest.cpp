// A tile layer on the rendering thread: its tiles reach the map image from
// the fetch threads, and a new redraw while tiles are in flight aborts the
// running one (no further fetch starts; the running ones are awaited).
#include <gtest/gtest.h>

#include <thread>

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

// 8 x 8 tiles, held by the server until the test lets them go: the first
// draw's eight fetches are held when the second redraw aborts it.
TEST_F(TileRedrawTest, ANewRedrawAbortsTheTilesInFlight) {
  constexpr int kWaitMs = 30000;  // only against a hang
  KyTileTestServer server({{16, 16, 1, 0, 0, 8, 8}});
  AddTileLayer(server);
  server.Hold();
  renderer_.Redraw();
  ASSERT_TRUE(KyTestHttpServer::WaitUntil([&] { return server.HeldNow() == 8; }, kWaitMs));
  // The held fetches go on once the abort is raised; the next draw's are held again.
  std::thread releaser([&] {
    KyTestHttpServer::WaitUntil([&] { return renderer_.IsAbortRaised(); }, kWaitMs);
    server.ReleaseHeld();
  });
  renderer_.Redraw();  // aborts the running draw, waits for it, draws again
  releaser.join();
  const bool secondHeld = KyTestHttpServer::WaitUntil([&] { return server.HeldNow() == 8; }, kWaitMs);
  const int asked = server.TileRequests();
  server.Release();
  ASSERT_TRUE(secondHeld);
  EXPECT_EQ(asked, 8 + 8) << "fetches went on starting after the abort";
  ASSERT_TRUE(PumpUntil([&] { return Completions() >= 2 && !renderer_.IsDrawing(); }, kWaitMs));
  renderer_.WaitForIdle(false);
  // The second draw fetched what the first had not: every tile asked for, none twice over.
  EXPECT_LE(server.TileRequests(), 64 + 8);
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) EXPECT_GE(server.Requests(0, r, c), 1);
}

}  // namespace
}  // namespace kytest
