#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "core/data/tile/KyTileImage.h"
#include "core/data/tile/KyTileMapAccess.h"
#include "core/http/KyHttpClient.h"
#include "core/util/KyAbortFlag.h"
#include "core/view/KyViewTransform.h"
#include "platform/gdiplus/Gdiplus.h"
#include "tests/core/data/tile/KyTileTestServer.h"

using namespace kytest;

namespace {

// The session for the suite's own: other suites of the program close theirs.
class KyTileMapAccessTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { OpenInternetSession(); }
  static void TearDownTestSuite() { CloseInternetSession(); }
};

// Three levels over 0..64 x 0..64: 16-pixel tiles of 4, 2 and 1 map units a
// pixel (1 x 1, 2 x 2 and 4 x 4 tiles), and a fourth finer level of 8 x 8.
std::vector<TileServerLevel> Levels() {
  return {{64, 64, 4, 0, 0, 1, 1}, {32, 32, 2, 0, 0, 2, 2}, {16, 16, 1, 0, 0, 4, 4}, {8, 8, 0.5, 0, 0, 8, 8}};
}

// A view of the map box in a square window of side pixels.
KyViewTransform View(int side, double minx, double miny, double maxx, double maxy) {
  KyViewTransform v(0, 0, side, side, minx, miny, maxx, maxy);
  v.SetScreenCorner(side, side);
  v.SetExtentMin(minx, miny);
  v.SetExtentMax(maxx, maxy);
  return v;
}

KyFloatBox BoxOf(const KyViewTransform& v) {
  return {static_cast<float>(v.ScreenToWorldX(0)), static_cast<float>(v.ScreenToWorldY(v.GetScreenHeight())),
          static_cast<float>(v.ScreenToWorldX(v.GetScreenWidth())), static_cast<float>(v.ScreenToWorldY(0))};
}

std::unique_ptr<KyTileMapAccess> Connected(KyTileTestServer& server) {
  auto a = std::make_unique<KyTileMapAccess>(server.Connection(), nullptr, nullptr, nullptr);
  if (!a->Connect(nullptr)) return nullptr;
  return a;
}

int Query(KyTileMapAccess& a, const KyViewTransform& v, const bool* cancel = nullptr) {
  const KyFloatBox box = BoxOf(v);
  return a.Query(&box, &v, false, cancel);
}

// Every held tile with its colour.
std::map<std::tuple<int, int, int>, std::uint32_t> Held(KyTileMapAccess& a) {
  std::map<std::tuple<int, int, int>, std::uint32_t> held;
  KyObjectSet::Iterator it;
  a.GetObjectSet()->First(it);
  while (KyMapItem* item = a.GetObjectSet()->Next(it)) {
    auto* t = static_cast<KyTileImage*>(item);
    Gdiplus::Color c;
    if (t->GetBitmap()) t->GetBitmap()->GetPixel(0, 0, &c);
    held[{t->GetLevel(), t->GetRow(), t->GetColumn()}] = c.GetValue() & 0xFFFFFF;
  }
  return held;
}

TEST_F(KyTileMapAccessTest, ConnectReadsTheLevels) {
  KyTileTestServer server(Levels());
  auto a = Connected(server);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetAccessKind(), kKyAccessTiledRaster);
  EXPECT_EQ(a->GetBaseAddress(), server.Http().Url("/tiles"));
  ASSERT_EQ(a->GetLevels().size(), 4u);
  EXPECT_EQ(a->GetLevels()[2].dUnitsPerPixel_, 1);
  EXPECT_EQ(a->GetLevels()[2].nRows_, 4);
  const KyFloatBox& b = a->GetObjectSet()->GetBox();
  EXPECT_EQ(b.xmin, 0);
  EXPECT_EQ(b.ymin, 0);
  EXPECT_EQ(b.xmax, 64);
  EXPECT_EQ(b.ymax, 64);
  EXPECT_EQ(a->GetObjectSet()->GetCount(), 0u);
  EXPECT_EQ(server.TileRequests(), 0);
}

// Two levels, the text cut inside the second.
std::string Damaged() {
  const std::string text = TileMetadataXml({{64, 64, 4, 0, 0, 1, 1}, {32, 32, 2, 0, 0, 2, 2}});
  return text.substr(0, text.find("<Level>", text.find("<Level>") + 1) + 40);
}

TEST_F(KyTileMapAccessTest, DescriptionsThatGiveNoLevel) {
  struct Case {
    const char* what;
    std::string text;
    std::size_t levels;  // usable levels, 0: Connect fails
  };
  const Case cases[] = {
      {"an error page", "<html><body>404 Not Found</body></html>", 0},
      {"no Levels", "<TileMap><Level><Rows>1</Rows></Level></TileMap>", 0},
      {"zero tile size", TileMetadataXml({{0, 64, 4, 0, 0, 1, 1}}), 0},
      {"no TileMapHeight", "<T><Levels><Level><TileMapWidth>1</TileMapWidth><UnitsPerPixel>1</UnitsPerPixel>"
                           "<Rows>1</Rows><Columns>1</Columns></Level></Levels></T>", 0},
      {"negative rows", TileMetadataXml({{64, 64, 4, 0, 0, -1, 1}}), 0},
      {"zero columns", TileMetadataXml({{64, 64, 4, 0, 0, 1, 0}}), 0},
      {"zero units per pixel", TileMetadataXml({{64, 64, 0, 0, 0, 1, 1}}), 0},
      {"a lying level among good ones", TileMetadataXml({{64, 64, 4, 0, 0, 1, 1}, {0, 0, 2, 0, 0, 2, 2},
                                                         {16, 16, 1, 0, 0, 4, 4}}), 2},
      // Cut short: the elements left open hold nothing, Levels included.
      {"cut in the second level", Damaged(), 0},
  };
  KyTileTestServer server(Levels());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(KyTileMapAccess::ParseLevels(c.text).size(), c.levels);
    server.SetMetadata(c.text);
    KyTileMapAccess a(server.Connection(), nullptr, nullptr, nullptr);
    EXPECT_EQ(a.Connect(nullptr), c.levels > 0);
  }
  // A level left out keeps the numbers of the others in their addresses.
  const auto levels = KyTileMapAccess::ParseLevels(cases[7].text);
  EXPECT_EQ(levels[1].nIndex_, 2);

  KyTileMapAccess missing("KyTileMap://127.0.0.1:" + std::to_string(server.Http().GetPort()) + "/none", nullptr,
                          nullptr, nullptr);
  EXPECT_FALSE(missing.Connect(nullptr)) << "404: an error page is no description";
  bool cancel = true;
  KyTileMapAccess cancelled(server.Connection(), nullptr, nullptr, nullptr);
  EXPECT_FALSE(cancelled.Connect(&cancel));
}

// Units per pixel 4, 2, 1, 0.5 and a view of 1.4: level 2 (difference 0.4),
// asked for as level 3; the box's tiles only.
TEST_F(KyTileMapAccessTest, NearestLevelAndTheTilesOfTheBox) {
  KyTileTestServer server(Levels());
  auto a = Connected(server);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->ChooseLevel(1.4), 2);
  EXPECT_EQ(a->ChooseLevel(3), 0) << "ties keep the first level";
  EXPECT_EQ(a->ChooseLevel(100), 0);
  EXPECT_EQ(a->ChooseLevel(0.01), 3);
  // 20 pixels over 28 units (1.4 a pixel), x 2..30, y 2..30: rows and columns 0..1 (and 2 by the ceiling).
  KyViewTransform v = View(20, 2, 2, 30, 30);
  EXPECT_EQ(Query(*a, v), 4);
  const auto held = Held(*a);
  EXPECT_EQ(held.size(), 4u);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) {
      EXPECT_EQ(held.count({2, r, c}), 1u) << r << "," << c;
      EXPECT_EQ(held.at({2, r, c}), TileColour(2, r, c));
      EXPECT_EQ(server.Requests(2, r, c), 1);
    }
  EXPECT_EQ(server.TileRequests(), 4);
  for (const KyTestHttpRequest& request : server.Http().GetRequests()) {
    if (request.sPath == "/tiles/metadata.xml") continue;
    EXPECT_EQ(request.sPath.rfind("/tiles/3/", 0), 0u) << request.sPath;
  }
}

TEST_F(KyTileMapAccessTest, HeldTilesAreReusedPannedAndDroppedOnAnotherLevel) {
  KyTileTestServer server(Levels());
  auto a = Connected(server);
  ASSERT_NE(a, nullptr);
  KyViewTransform v = View(16, 1, 1, 8, 8);  // level 3 (0.4375 units a pixel): tiles 0..1 x 0..1
  ASSERT_EQ(a->ChooseLevel(v.ScreenToWorldX(1) - v.ScreenToWorldX(0)), 3);
  EXPECT_EQ(Query(*a, v), 4);
  EXPECT_EQ(server.TileRequests(), 4);
  EXPECT_EQ(Query(*a, v), 4);
  EXPECT_EQ(server.TileRequests(), 4) << "the same view again: nothing fetched";
  v.Zoom(1.1);  // still the finest level, inside the held tiles
  EXPECT_EQ(Query(*a, v), 4);
  EXPECT_EQ(server.TileRequests(), 4) << "a zoom within the level: nothing fetched";
  v.Zoom(1 / 1.1);
  v.Pan(-8, 0);  // one column east
  EXPECT_EQ(Query(*a, v), 4);
  EXPECT_EQ(server.TileRequests(), 6) << "only the new column";
  EXPECT_EQ(server.Requests(3, 0, 2), 1);
  EXPECT_EQ(server.Requests(3, 0, 1), 1);
  EXPECT_EQ(Held(*a).count({3, 0, 0}), 0u) << "out of range: dropped";
  KyViewTransform whole = View(16, 0, 0, 64, 64);  // 4 units a pixel: level 0
  EXPECT_EQ(Query(*a, whole), 1);
  EXPECT_EQ(Held(*a).begin()->first, std::make_tuple(0, 0, 0)) << "every tile of the old level destroyed";
  // Beyond the grid on both sides: clamped to its columns and rows.
  KyViewTransform wide = View(100, -40, -40, 100, 100);  // 1.4: level 2
  EXPECT_EQ(Query(*a, wide), 16);
}

// An error page and a broken PNG are not kept: the next query asks again.
TEST_F(KyTileMapAccessTest, FailedTilesAreAskedForAgain) {
  KyTileTestServer server(Levels());
  server.SetFault(1, 0, 0, KyTileTestServer::Fault::NotFound);
  server.SetFault(1, 1, 1, KyTileTestServer::Fault::BrokenPng);
  auto a = Connected(server);
  ASSERT_NE(a, nullptr);
  KyViewTransform v = View(32, 0, 0, 64, 64);  // 2 units a pixel: level 1, 2 x 2 tiles
  EXPECT_EQ(Query(*a, v), 2);
  EXPECT_EQ(Held(*a).count({1, 0, 0}), 0u);
  EXPECT_EQ(Held(*a).count({1, 1, 1}), 0u);
  server.SetFault(1, 0, 0, KyTileTestServer::Fault::None);
  EXPECT_EQ(Query(*a, v), 3);
  EXPECT_EQ(server.Requests(1, 0, 0), 2);
  EXPECT_EQ(server.Requests(1, 1, 1), 2);
  EXPECT_EQ(server.Requests(1, 0, 1), 1);
  EXPECT_EQ(Held(*a).at({1, 0, 0}), TileColour(1, 0, 0));
}

// At most 8 fetches at once; an abort stops new fetches, and the query still
// waits for those running. The server holds every tile until the test lets
// them go, so the fetches running at once are seen, not timed.
TEST_F(KyTileMapAccessTest, EightFetchesAtOnceAndAnAbortStartsNoMore) {
  constexpr int kWaitMs = 30000;  // only against a hang
  KyTileTestServer server(Levels());
  auto a = Connected(server);
  ASSERT_NE(a, nullptr);
  KyViewTransform v = View(128, 0, 0, 64, 64);  // level 3: 64 tiles
  server.Hold();
  int got = -1;
  std::thread query([&] { got = Query(*a, v); });
  const bool eight = KyTestHttpServer::WaitUntil([&] { return server.HeldNow() == 8; }, kWaitMs);
  const int askedWhileHeld = server.TileRequests();
  server.Release();
  query.join();
  ASSERT_TRUE(eight) << server.HeldNow() << " fetches held";
  EXPECT_EQ(askedWhileHeld, 8) << "a ninth fetch started while eight ran";
  EXPECT_EQ(got, 64);
  EXPECT_EQ(server.MostAtOnce(), 8);

  auto b = Connected(server);
  ASSERT_NE(b, nullptr);
  server.Hold();
  bool abort = false;
  std::atomic<bool> released{false};
  bool releasedFirst = false;
  query = std::thread([&] {
    got = Query(*b, v, &abort);
    releasedFirst = released;
  });
  const bool running = KyTestHttpServer::WaitUntil([&] { return server.HeldNow() == 8; }, kWaitMs);
  KySetAbortFlag(abort, true);
  released = true;
  server.Release();
  query.join();
  ASSERT_TRUE(running) << server.HeldNow() << " fetches held";
  EXPECT_TRUE(releasedFirst) << "the query waited for the running fetches";
  EXPECT_EQ(server.TileRequests() - 64, 8) << "no fetch started after the abort";
  EXPECT_EQ(got, static_cast<int>(b->GetObjectSet()->GetCount()));
}

}  // namespace
