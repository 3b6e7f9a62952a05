// The remote vector source against its test server on 127.0.0.1: the
// connection string and the requests, the description, features filtered by
// box with their rows only when asked, every fault of the server ending the
// query empty with the layer still working, cancelling, and records whose
// parts lie beyond 64 KiB.
#include "core/data/vtp/KyVtpMapAccess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/data/KyShapeRow.h"
#include "core/data/vtp/KyVtpAttributeTable.h"
#include "core/http/KyHttpClient.h"
#include "core/types/KyAttributeRowStore.h"
#include "core/util/KyAbortFlag.h"
#include "core/util/KyBufferPool.h"
#include "core/view/KyViewTransform.h"
#include "platform/http/WinInet.h"
#include "tests/core/data/vector/KyVectorFileEncoder.h"
#include "tests/support/http/KyVtpTestServer.h"

namespace kytest {
namespace {

using Parts = std::vector<std::vector<XY>>;

// Builds small layers in memory, serves them from a KyVtpTestServer and reads them back over HTTP
// with KyVtpMapAccess. Descriptors, Feature and Squares make the served bytes, while the VtpTest
// fixture opens the internet session, adds the layer "roads" and lends the buffer pool. Connect
// fetches the description without records; each Query then fills the object set, and the rows if
// asked, in place of the previous result. ReadParts and Ids turn that result into values to
// compare. Descriptors writes letter, name length and name for each field, so a name may have at
// most 255 bytes.
std::string Descriptors(const std::vector<FieldDesc>& fields) {
  std::string s;
  for (const FieldDesc& f : fields) {
    s += f.letter;
    s += static_cast<char>(f.name.size());
    s += f.name;
  }
  return s;
}

// Feature and the duplicate-id test give their row values in this order, since EncodeRow pairs
// values and fields by index. A field added here needs a value in both, or EncodeRow throws.
const std::vector<FieldDesc> kFields = {{'I', "ID"}, {'X', "NAME"}, {'D', "AREA"}};

// The box starts inverted and grows over the vertices of all parts, so it matches the one
// EncodeRecord puts into a polyline or polygon record. The row is derived from the id: id 2 gives
// 2, "name 2" and 3.0.
KyVtpTestFeature Feature(std::uint32_t id, char letter, const Parts& parts) {
  KyVtpTestFeature f{id, {1e30f, 1e30f, -1e30f, -1e30f}, EncodeRecord(letter, parts),
                     EncodeRow(kFields, {static_cast<int>(id), "name " + std::to_string(id), id * 1.5})};
  for (const auto& part : parts)
    for (const XY& p : part) {
      f.box[0] = std::min(f.box[0], p.x);
      f.box[1] = std::min(f.box[1], p.y);
      f.box[2] = std::max(f.box[2], p.x);
      f.box[3] = std::max(f.box[3], p.y);
    }
  return f;
}

// Three squares side by side, 10 wide, at x = 0, 20 and 40.
KyVtpTestLayer Squares() {
  KyVtpTestLayer layer;
  layer.cLetter = 'A';
  layer.nRecordCount = 3;
  layer.extent[0] = 0, layer.extent[1] = 0, layer.extent[2] = 50, layer.extent[3] = 10;
  layer.nFieldCount = static_cast<std::uint8_t>(kFields.size());
  layer.sDescriptors = Descriptors(kFields);
  // Each ring repeats its first vertex at the end, hence five vertices for a square. The ids are
  // 0, 1 and 2.
  for (std::uint32_t i = 0; i < 3; ++i) {
    const float x = 20.0f * i;
    layer.features.push_back(Feature(i, 'A', {{{x, 0}, {x, 10}, {x + 10, 10}, {x + 10, 0}, {x, 0}}}));
  }
  return layer;
}

// Needs a loaded record. The narrowing to float is exact, as the records hold 32-bit floats.
Parts ReadParts(KyShapeRow& row) {
  Parts parts;
  KyPoint2D v;
  for (int p = 0; p < row.GetPartCount(); ++p) {
    parts.emplace_back();
    for (int i = 0; i < row.GetVertexCountFromPart(p); ++i) {
      row.GetVertexFromPart(p, i, &v);
      parts.back().push_back({static_cast<float>(v.x), static_cast<float>(v.y)});
    }
  }
  return parts;
}

// Keeps the order in which the set hands out its items, so a comparison with a list of ids checks
// that order too.
std::vector<std::uint32_t> Ids(const KyObjectSet* set) {
  std::vector<std::uint32_t> ids;
  KyObjectSet::Iterator it;
  set->First(it);
  while (KyMapItem* item = set->Next(it)) ids.push_back(item->GetId());
  return ids;
}

class VtpTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Exempts the loopback address from any proxy set in the environment, in both spellings of the
    // variable, so that requests reach the test server directly. It runs before SetUp opens the
    // first session.
    setenv("no_proxy", "127.0.0.1,localhost", 1);
    setenv("NO_PROXY", "127.0.0.1,localhost", 1);
  }
  void SetUp() override {
    // If an assertion here fails, GoogleTest skips the test body but still runs TearDown.
    ASSERT_TRUE(server_.IsRunning());
    ASSERT_TRUE(OpenInternetSession());
    server_.AddLayer("roads", Squares());
  }
  void TearDown() override { CloseInternetSession(); }

  // A failed Connect is recorded but the access is returned all the same, so the test goes on. The
  // access borrows pool_, which as a member of the fixture outlives the test body.
  std::unique_ptr<KyVtpMapAccess> Connected(const std::string& name = "roads") {
    auto access = std::make_unique<KyVtpMapAccess>(server_.Connection(name), nullptr, &pool_);
    EXPECT_TRUE(access->Connect(nullptr));
    return access;
  }
  static KyFloatBox Box(float x0, float y0, float x1, float y1) { return KyFloatBox{x0, y0, x1, y1}; }
  static KyVtpAttributeTable* Table(KyVtpMapAccess& a) {
    return static_cast<KyVtpAttributeTable*>(a.GetAttributeTable());
  }

  KyVtpTestServer server_;
  KyBufferPool pool_{2, 10485760};
};

TEST(VtpRequestTest, ConnectionStringsAndRequests) {
  struct Case {
    const char* connection;
    bool splits;
    const char* url;  // the connect request; "" when refused
  };
  const Case cases[] = {
      {"KyVtp://roads@127.0.0.1:8080/vtp/layers", true, "http://127.0.0.1:8080/vtp/layers?CnGD|N|roads"},
      {"KyVtp://roads@user@host.org", true, "http://user@host.org?CnGD|N|roads"},
      {"KyVtp://no-at-sign", false, ""},
      {"KyTileMap://roads@host", false, ""},
      // The name cannot end its field, the query or the request.
      {"KyVtp://a|b c#d/e?f%g@host", true, "http://host?CnGD|N|a%7Cb%20c%23d%2Fe%3Ff%25g"},
      // Nor can the server part send the request to another host or query.
      {"KyVtp://roads@evil.org#@good.org", true, ""},
      {"KyVtp://roads@good.org?x=1", true, ""},
      {"KyVtp://roads@good.org\\evil.org", true, ""},
      {"KyVtp://roads@", true, ""},
      {"KyVtp://roads@host/a b?c#d|e%41", true, "http://host/a%20b%3Fc%23d%7Ce%41?CnGD|N|roads"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.connection);
    std::string name, server;
    ASSERT_EQ(KyVtpMapAccess::SplitConnection(c.connection, &name, &server), c.splits);
    // Without a split there are no name and server to build a request from.
    if (!c.splits) continue;
    EXPECT_EQ(KyVtpMapAccess::MakeConnectUrl(server, name), c.url);
  }
  std::string name, server;
  ASSERT_TRUE(KyVtpMapAccess::SplitConnection("KyVtp://roads@host:81/p", &name, &server));
  EXPECT_EQ(name, "roads");
  EXPECT_EQ(server, "host:81/p");
  // The fourth argument is taken off ymin only: 0 - 100 * 0.5 = -50, with the other three sides
  // unchanged.
  EXPECT_EQ(KyVtpMapAccess::MakeQueryUrl(server, name, KyFloatBox{0, 0, 10, 10}, 100 * 0.5, true),
            "http://host:81/p?RqGD|Y|roads|0.000000|-50.000000|10.000000|10.000000|Y|null");
  // 3e38 is close to the largest float and prints with 39 digits before the point, so the request
  // has to have room for numbers of that length.
  EXPECT_EQ(KyVtpMapAccess::MakeQueryUrl(server, name, KyFloatBox{-1.5f, 2, 3e38f, 4}, 0, false),
            "http://host:81/p?RqGD|Y|roads|-1.500000|2.000000|"
            "300000000549775575777803994281145270272.000000|4.000000|N|null");
}

TEST_F(VtpTest, ConnectAsksOnceForTheDescription) {
  auto access = Connected();
  EXPECT_EQ(access->GetShapeType(), kKyContentPolygon);
  // The count comes from the description; the object set is still empty, as no query has been
  // made.
  EXPECT_EQ(access->GetRecordCount(), 3u);
  const KyObjectSet* set = access->GetObjectSet();
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->GetContentKind(), static_cast<std::uint32_t>(kKyContentPolygon));
  EXPECT_EQ(set->GetCount(), 0u);
  EXPECT_EQ(set->GetBox().xmax, 50.0f);
  KyVtpAttributeTable* table = Table(*access);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->GetSchemaByte(), 1);
  const KyFieldSet* fields = table->GetRowStore()->GetFieldSet();
  ASSERT_EQ(fields->GetFieldCount(), 3);
  EXPECT_EQ(fields->GetField(1)->GetName(), "NAME");
  EXPECT_EQ(fields->GetField(2)->GetType(), kKyFieldDouble);
  EXPECT_EQ(table->GetRowStore()->GetRecordCount(), 3u);
  const auto requests = server_.Http().GetRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].sTarget, "/vtp?CnGD|N|roads");
}

TEST_F(VtpTest, QueryFillsTheBoxAndRowsOnlyWhenAsked) {
  auto access = Connected();
  // 20 x 20 pixels over 10 map units: 0.5 units per pixel, so ymin goes 50 down.
  KyViewTransform view(0, 0, 20, 20, 0, 0, 10, 10);
  view.SetScreenCorner(20, 20);
  view.SetExtentMin(0, 0);
  view.SetExtentMax(10, 10);
  ASSERT_EQ(view.dWorldPerPixelY_, 0.5);
  // As given, y from 60 to 70 misses the squares, which end at y = 10. Lowered by 50 the box
  // starts at y = 10 and touches them, and x from 5 to 25 meets those at 0 and 20 but not the one
  // at 40.
  const KyFloatBox box = Box(5, 60, 25, 70);
  EXPECT_EQ(access->Query(&box, &view, false, nullptr), 2);
  EXPECT_EQ(Ids(access->GetObjectSet()), (std::vector<std::uint32_t>{0, 1}));
  auto* row = static_cast<KyShapeRow*>(access->GetObjectSet()->Find(1));
  ASSERT_TRUE(row->Load());
  EXPECT_EQ(row->GetExtent()->xmin, 20.0f);
  const Parts parts = ReadParts(*row);
  ASSERT_EQ(parts.size(), 1u);
  ASSERT_EQ(parts[0].size(), 5u);
  EXPECT_EQ(parts[0][2].x, 30.0f);
  EXPECT_EQ(parts[0][2].y, 10.0f);
  KyVtpAttributeTable* table = Table(*access);
  // This query did not ask for attributes, so there is no row to load, although the table and its
  // fields have been there since Connect.
  EXPECT_EQ(table->GetRowStore()->GetRowCount(), 0u);
  EXPECT_FALSE(table->LoadRow(0));

  const KyFloatBox all = Box(-100, 0, 100, 10);
  EXPECT_EQ(access->Query(&all, &view, true, nullptr), 3);
  ASSERT_TRUE(table->LoadRow(2));
  const KyAttributeRow* r = table->GetRowStore()->FindRow(2);
  EXPECT_EQ(r->GetValueAsString(0), "2");
  EXPECT_EQ(r->GetValueAsString(1), "name 2");
  EXPECT_EQ(r->GetValueAsString(2), "3.000000");
  // Looked up again instead of going through row, which points to a record of the earlier query.
  EXPECT_FALSE(static_cast<KyShapeRow*>(access->GetObjectSet()->Find(1))->IsLoaded()) << "records of a new query";

  const auto queries = server_.GetQueries();
  ASSERT_EQ(queries.size(), 2u);
  // The server has to receive the lowered ymin, 60 - 50 = 10.
  EXPECT_EQ(queries[0].box[1], 60.0 - 50.0);
  EXPECT_EQ(queries[0].cAttributes, 'N');
  EXPECT_EQ(queries[1].cAttributes, 'Y');
  // Request 0 was the one made by Connect.
  EXPECT_EQ(server_.Http().GetRequests()[1].sTarget,
            "/vtp?RqGD|Y|roads|5.000000|10.000000|25.000000|70.000000|N|null");
}

// Every fault ends the query empty; the layer and the pool serve the next one.
TEST_F(VtpTest, EveryFaultEndsTheQueryEmptyAndTheLayerIntact) {
  // A short receive time-out for the slow reply only, so that it outlasts it
  // quickly; the other replies keep the session's 5 s (a loaded machine or a
  // sanitizer build can take longer than 300 ms for them).
  const auto receiveTimeout = [](DWORD ms) {
    return InternetSetOption(g_InternetSession, INTERNET_OPTION_RECEIVE_TIMEOUT, &ms, sizeof ms);
  };
  // Lies between the two time-outs used below: longer than 300 ms, so the slow reply fails, and
  // shorter than 5 s.
  server_.SetDelayMs(1500);
  auto access = Connected();
  const KyFloatBox all = Box(-100, -100, 100, 100);
  const KyVtpFault faults[] = {KyVtpFault::kTruncated,   KyVtpFault::kSectionLies,    KyVtpFault::kRecordLies,
                               KyVtpFault::kRowLies,     KyVtpFault::kCountLies,      KyVtpFault::kInflatesTooBig,
                               KyVtpFault::kNotZlib,     KyVtpFault::kErrorPage,      KyVtpFault::kSlow,
                               KyVtpFault::kRefused,     KyVtpFault::kEmpty};
  for (KyVtpFault fault : faults) {
    SCOPED_TRACE(static_cast<int>(fault));
    // A good query first, so that the set and the table hold something the failing one has to
    // clear.
    ASSERT_EQ(access->Query(&all, nullptr, true, nullptr), 3);
    server_.SetFault(fault);
    if (fault == KyVtpFault::kSlow) {
      ASSERT_TRUE(receiveTimeout(300));
    }
    EXPECT_EQ(access->Query(&all, nullptr, true, nullptr), 0);
    // Set back in every round, because more faults and good queries follow the slow one.
    ASSERT_TRUE(receiveTimeout(5000));
    EXPECT_EQ(access->GetObjectSet()->GetCount(), 0u);
    EXPECT_EQ(Table(*access)->GetRowStore()->GetRowCount(), 0u);
    server_.SetFault(KyVtpFault::kNone);
    // Both blocks have to be in the pool again; one kept by a failed query would be missing for
    // the next.
    EXPECT_EQ(pool_.GetBlockCount(), 2u);
    EXPECT_EQ(access->Query(&all, nullptr, true, nullptr), 3);
    EXPECT_TRUE(Table(*access)->LoadRow(0));
  }
}

TEST_F(VtpTest, ConnectFailsOnEveryBadDescription) {
  KyVtpTestLayer odd = Squares();
  odd.cLetter = 'x';
  server_.AddLayer("odd", odd);
  KyVtpTestLayer cut = Squares();
  cut.nFieldCount = 4;  // one descriptor more than it sends
  server_.AddLayer("cut", cut);
  struct Case {
    const char* name;
    KyVtpFault fault;
  };
  // "missing" was never added to the server, "odd" has an unknown shape letter, and the "roads"
  // cases fail through the fault alone.
  const Case cases[] = {{"missing", KyVtpFault::kNone},  {"odd", KyVtpFault::kNone},
                        {"cut", KyVtpFault::kNone},      {"roads", KyVtpFault::kTruncated},
                        {"roads", KyVtpFault::kRefused}, {"roads", KyVtpFault::kErrorPage}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_.SetFault(c.fault, true);
    KyVtpMapAccess access(server_.Connection(c.name), nullptr, &pool_);
    EXPECT_FALSE(access.Connect(nullptr));
  }
  // Cleared so that the two checks below cannot fail because of a leftover fault.
  server_.SetFault(KyVtpFault::kNone, true);
  // Nothing listens there.
  std::string closed;
  {
    // Takes a port that was really in use and gives it up at the end of the block, rather than
    // relying on a fixed number being free.
    KyTestHttpServer gone;
    closed = "KyVtp://roads@127.0.0.1:" + std::to_string(gone.GetPort()) + "/vtp";
  }
  KyVtpMapAccess nowhere(closed, nullptr, &pool_);
  EXPECT_FALSE(nowhere.Connect(nullptr));
  // A server part that would move the request: no request at all.
  const int before = server_.Http().GetRequestCount();
  // The part before the '#' is the running test server, so a request that was cut off there would
  // arrive and raise the count.
  KyVtpMapAccess moved("KyVtp://roads@127.0.0.1:" + std::to_string(server_.Http().GetPort()) + "#@other.org/vtp",
                       nullptr, &pool_);
  EXPECT_FALSE(moved.Connect(nullptr));
  EXPECT_EQ(server_.Http().GetRequestCount(), before);
}

TEST_F(VtpTest, DuplicateIdsKeepTheFirstRecordAndRow) {
  KyVtpTestLayer layer = Squares();
  KyVtpTestFeature again = Feature(0, 'A', {{{90, 0}, {90, 5}, {95, 5}, {90, 0}}});
  again.sRow = EncodeRow(kFields, {99, "second", 0});
  // The server now holds the ids 0, 0, 1, 2. With the copy in second place, the rows of 1 and 2
  // come after its row, so they read correctly only if that row is stepped over and not just
  // ignored.
  layer.features.insert(layer.features.begin() + 1, again);
  server_.AddLayer("twice", layer);
  auto access = Connected("twice");
  const KyFloatBox all = Box(-100, -100, 100, 100);
  EXPECT_EQ(access->Query(&all, nullptr, true, nullptr), 3);
  EXPECT_EQ(access->GetObjectSet()->Find(0)->GetExtent()->xmin, 0.0f);
  EXPECT_EQ(Table(*access)->GetRowStore()->FindRow(0)->GetValueAsString(1), "name 0");
  EXPECT_EQ(Table(*access)->GetRowStore()->FindRow(2)->GetValueAsString(1), "name 2") << "rows stay aligned";
}

TEST_F(VtpTest, RaisedAbortFlagStopsTheQuery) {
  auto access = Connected();
  const KyFloatBox all = Box(-100, -100, 100, 100);
  bool abort = false;
  // Raises the flag while the server handles the query, so the request is already under way when
  // the abort comes.
  server_.OnQuery([&abort] { KySetAbortFlag(abort, true); });
  EXPECT_EQ(access->Query(&all, nullptr, true, &abort), 0);
  EXPECT_EQ(access->GetObjectSet()->GetCount(), 0u);
  // The callback has to go before the flag is lowered, or the next query would raise it again. It
  // also refers to a local variable that server_ outlives.
  server_.OnQuery(nullptr);
  KySetAbortFlag(abort, false);
  EXPECT_EQ(access->Query(&all, nullptr, true, &abort), 3);
  // Raised before the query: nothing is asked.
  const int before = server_.Http().GetRequestCount();
  KySetAbortFlag(abort, true);
  EXPECT_EQ(access->Query(&all, nullptr, true, &abort), 0);
  EXPECT_EQ(server_.Http().GetRequestCount(), before);
}

// Part starts beyond 64 KiB from the record's start read the right vertices.
TEST_F(VtpTest, PartsBeyond64KiBReadTheirOwnVertices) {
  Parts parts(2);
  // 9000 vertices of 8 bytes take 72000 bytes. Behind 26 bytes of box and counts the second part
  // starts at byte 72026, which in 16 bits would become 6490 and point into the first part.
  for (int i = 0; i < 9000; ++i) parts[0].push_back({static_cast<float>(i), 0});
  parts[1] = {{-1, -1}, {-2, -2}, {-3, -3}};
  KyVtpTestLayer layer;
  layer.cLetter = 'L';
  layer.nRecordCount = 1;
  layer.features.push_back(Feature(7, 'L', parts));
  server_.AddLayer("long", layer);
  auto access = Connected("long");
  const KyFloatBox all = Box(-100, -100, 10000, 100);
  ASSERT_EQ(access->Query(&all, nullptr, false, nullptr), 1);
  auto* row = static_cast<KyShapeRow*>(access->GetObjectSet()->Find(7));
  ASSERT_TRUE(row->Load());
  ASSERT_EQ(row->GetPartCount(), 2);
  ASSERT_EQ(row->GetVertexCountFromPart(1), 3);
  KyPoint2D v;
  row->GetVertexFromPart(1, 2, &v);
  EXPECT_EQ(v.x, -3);
  // Vertices are numbered through all parts: 0 to 8999 belong to the first, so 9001 is the second
  // vertex of the second part.
  row->GetVertex(9001, &v);
  EXPECT_EQ(v.x, -2);
}

}  // namespace
}  // namespace kytest
