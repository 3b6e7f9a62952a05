/*
 * Runs the download client against a local test server and compares the result, the received byte
 * count, what the server saw and the coloured trace. The fixture opens the global internet session
 * before each test and closes it afterwards, and downloads depend on that session being open. A
 * failed or cancelled download must report zero bytes, so many tests start the count at another
 * value to prove that it was written. The last tests cover URL decoding and the session on their
 * own, without a server.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "core/http/KyHttpClient.h"
#include "core/log/KyConsoleLogger.h"
#include "tests/support/http/KyTestHttpServer.h"

namespace {

using Clock = std::chrono::steady_clock;

// Captures the logger's lines with their colours (as ANSI escapes).
class TraceCapture {
 public:
  TraceCapture() : out_(open_memstream(&data_, &size_)) {
    logger_.Enable(true);
    logger_.SetOutput(out_, true);
    g_Logger = &logger_;
  }
  // The order matters: the global pointer goes first so nothing logs here any more, then the
  // logger lets go of the stream before it is closed. The memory is freed last, because closing
  // the stream can still write to it.
  ~TraceCapture() {
    g_Logger = nullptr;
    logger_.SetOutput(stderr, false);
    logger_.Enable(false);
    std::fclose(out_);
    std::free(data_);
  }
  std::string Text() {
    // The stream updates the data pointer and the size only on a flush or close, so reading
    // without it could give stale text.
    std::fflush(out_);
    return std::string(data_, size_);
  }

 private:
  // The pointer and size must stay above the stream: members are initialised in the order they are
  // declared, and these defaults would otherwise overwrite what opening the stream had stored.
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* out_;
  KyConsoleLogger logger_;
};

constexpr const char* kWhite = "\x1b[97m";
constexpr const char* kRed = "\x1b[91m";
constexpr const char* kGrey = "\x1b[90m";
constexpr const char* kCyan = "\x1b[96m";

class HttpClient : public ::testing::Test {
 protected:
  // Keeps a proxy set in the environment from catching requests to the local server; both
  // spellings are set before any session opens.
  static void SetUpTestSuite() {
    setenv("no_proxy", "127.0.0.1,localhost", 1);
    setenv("NO_PROXY", "127.0.0.1,localhost", 1);
  }
  void SetUp() override {
    ASSERT_TRUE(server_.IsRunning());
    ASSERT_TRUE(OpenInternetSession());
    ASSERT_NE(g_InternetSession, nullptr);
  }
  // Also runs after a test that has closed the session itself, which works because closing twice
  // does nothing.
  void TearDown() override {
    CloseInternetSession();
    EXPECT_EQ(g_InternetSession, nullptr);
  }

  bool Download(const std::string& pathAndQuery, std::vector<BYTE>& buffer, DWORD* received,
                const std::atomic<bool>* cancel = nullptr) {
    return DownloadUrl(server_.Url(pathAndQuery).c_str(), buffer.data(), static_cast<DWORD>(buffer.size()), received,
                       cancel);
  }
  // Uses the received count, since the buffer is larger than the reply and has no terminator.
  static std::string Text(const std::vector<BYTE>& buffer, DWORD n) {
    return std::string(reinterpret_cast<const char*>(buffer.data()), n);
  }

  KyTestHttpServer server_;
};

TEST_F(HttpClient, SendsAPlainGetWithTheAgentAndNothingOfItsOwn) {
  server_.Answer("/vtp", KyTestHttpReply::Text("ok"));
  std::vector<BYTE> buffer(64);
  DWORD received = 0;
  // The space must reach the server as %20 while the bars go through unchanged. The reply is
  // registered for the path alone, so the query does not affect which answer is given.
  ASSERT_TRUE(Download("/vtp?CnGD|N|my roads", buffer, &received));
  EXPECT_EQ(Text(buffer, received), "ok");
  const KyTestHttpRequest seen = server_.GetRequests().at(0);
  EXPECT_EQ(seen.sMethod, "GET");
  EXPECT_EQ(seen.sTarget, "/vtp?CnGD|N|my%20roads");
  EXPECT_EQ(seen.Header("user-agent"), "HTTP_Ky_INTERNET");
  EXPECT_EQ(seen.headers.count("cache-control"), 0u);
  EXPECT_EQ(seen.headers.count("pragma"), 0u);
  EXPECT_EQ(seen.headers.count("accept-encoding"), 0u);
}

TEST_F(HttpClient, AnyStatusIsAReplyAndAnEmptyOneIsToo) {
  server_.Answer("/empty", KyTestHttpReply::Bytes(""));
  std::vector<BYTE> buffer(1024, 0xEE);
  DWORD received = 99;
  EXPECT_TRUE(Download("/empty", buffer, &received));
  EXPECT_EQ(received, 0u);

  // No answer is registered for this path. The 404 page still counts as a successful download, so
  // callers cannot read the status from the result.
  EXPECT_TRUE(Download("/missing.png", buffer, &received));  // the server's 404 page
  EXPECT_EQ(Text(buffer, received), "not found");
}

TEST_F(HttpClient, ReplyMustFitTheCallersBuffer) {
  constexpr DWORD kSize = 524288;  // a tile's buffer
  struct Case {
    std::size_t replySize;
    bool chunked;
    bool fits;
  } cases[] = {{kSize - 1, false, true}, {kSize, false, true},     {kSize + 1, false, false},
               {kSize, true, true},      {kSize + 1, true, false}, {3 * kSize, false, false}};
  for (const Case& c : cases) {
    KyTestHttpReply reply = KyTestHttpReply::Oversize(c.replySize);
    reply.bChunked = c.chunked;
    server_.Answer("/tile", reply);
    // A guard zone behind the buffer shows any write past its end.
    std::vector<BYTE> buffer(kSize + 4096, 0xA5);
    DWORD received = 12345;
    // Passes the size directly, because the helper would pass the full vector and count the guard
    // zone as usable space.
    EXPECT_EQ(DownloadUrl(server_.Url("/tile").c_str(), buffer.data(), kSize, &received, nullptr), c.fits)
        << c.replySize << (c.chunked ? " chunked" : "");
    if (c.fits) {
      EXPECT_EQ(received, c.replySize);
      // A plain comparison keeps half a megabyte of data out of the failure message.
      EXPECT_TRUE(Text(buffer, received) == KyTestPattern(c.replySize));
    } else {
      EXPECT_EQ(received, 0u);
    }
    for (std::size_t i = kSize; i < buffer.size(); ++i)
      ASSERT_EQ(buffer[i], 0xA5) << "written past the buffer at " << i;
  }
}

TEST_F(HttpClient, CancelBeforeTheCallMakesNoRequest) {
  server_.Answer("/x", KyTestHttpReply::Text("x"));
  std::atomic<bool> cancel{true};
  std::vector<BYTE> buffer(64);
  DWORD received = 7;
  TraceCapture trace;
  EXPECT_FALSE(Download("/x", buffer, &received, &cancel));
  EXPECT_EQ(received, 0u);
  EXPECT_EQ(server_.GetRequestCount(), 0);
  // The flag is checked before anything is logged, so not even the URL appears in the trace.
  EXPECT_EQ(trace.Text(), "");
}

TEST_F(HttpClient, CancelWhileReadingGivesFalseAndNothingReceived) {
  KyTestHttpReply reply = KyTestHttpReply::Bytes(KyTestPattern(200000));
  reply.nStallAt = 50000;
  server_.Answer("/stall", reply);
  std::atomic<bool> cancel{false};
  std::vector<BYTE> buffer(300000);
  // The reader thread writes these two results, so they may be read only after the join.
  DWORD received = 0;
  bool result = true;
  std::thread reader([&] { result = Download("/stall", buffer, &received, &cancel); });
  ASSERT_TRUE(KyTestHttpServer::WaitUntil([this] { return server_.GetWaitingCount() == 1; }, 30000));
  // The flag must be set before the server is released. The other way round, the remaining bytes
  // could arrive first and the download, which fits its buffer, would succeed.
  cancel = true;
  const auto released = Clock::now();
  server_.Release();
  reader.join();
  EXPECT_FALSE(result);
  EXPECT_EQ(received, 0u);
  EXPECT_LT(Clock::now() - released, std::chrono::seconds(2));  // the cancel, not the time-out, ended it
}

TEST_F(HttpClient, ServerThatStopsMidReplyTimesOut) {
  KyTestHttpReply reply = KyTestHttpReply::Bytes(KyTestPattern(100000));
  reply.nStallAt = 30000;
  server_.Answer("/stall", reply);
  std::vector<BYTE> buffer(200000);
  DWORD received = 0;
  const auto start = Clock::now();
  // Nothing releases the server or cancels the call, so only the client's own time-out can end it.
  EXPECT_FALSE(Download("/stall", buffer, &received));
  const auto took = Clock::now() - start;
  EXPECT_EQ(received, 0u);
  EXPECT_GE(took, std::chrono::milliseconds(4900));  // the 5000 ms receive time-out ...
  EXPECT_LT(took, std::chrono::milliseconds(7000));  // ... and not much more
}

TEST_F(HttpClient, BrokenRepliesAreFailures) {
  KyTestHttpReply truncated = KyTestHttpReply::Bytes(KyTestPattern(10000));
  truncated.nTruncateAt = 4000;
  server_.Answer("/truncated", truncated);
  KyTestHttpReply refused = KyTestHttpReply::Text("x");
  refused.bRefuse = true;
  server_.Answer("/refused", refused);
  // There is room for the full 10000 bytes, so the failure comes from the cut at 4000 and not from
  // the size limit.
  std::vector<BYTE> buffer(20000);
  for (const char* path : {"/truncated", "/refused"}) {
    DWORD received = 1;
    EXPECT_FALSE(Download(path, buffer, &received)) << path;
    EXPECT_EQ(received, 0u) << path;
  }
}

TEST_F(HttpClient, FetchesOnlyWebUrls) {
  const std::string port = std::to_string(server_.GetPort());
  // Covers an upper-case scheme and a file URL behind another prefix, so a check for lower-case
  // "file:" alone would not pass.
  const std::string urls[] = {"file:///etc/hostname", "file://localhost/etc/passwd", "FILE:///etc/hostname",
                              "ftp://127.0.0.1:" + port + "/", "KyTileMap://file:///etc/hostname"};
  // The first address is an ordinary web URL, so the limit on schemes has to hold for the
  // redirect's target as well.
  server_.Answer("/to-file", KyTestHttpReply::Redirect("file:///etc/hostname"));
  std::vector<BYTE> buffer(65536);
  for (const std::string& url : urls) {
    DWORD received = 1;
    EXPECT_FALSE(DownloadUrl(url.c_str(), buffer.data(), 65536, &received, nullptr)) << url;
    EXPECT_EQ(received, 0u) << url;
  }
  DWORD received = 1;
  EXPECT_FALSE(Download("/to-file", buffer, &received));
  EXPECT_EQ(received, 0u);
  EXPECT_EQ(server_.GetRequestCount(), 1);  // only the redirect
}

TEST_F(HttpClient, EightyDownloadsFromEightThreadsShareAtMostTwelveConnections) {
  for (int i = 0; i < 80; ++i)
    server_.Answer("/t/" + std::to_string(i), KyTestHttpReply::Text("tile " + std::to_string(i)));
  std::atomic<int> good{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      std::vector<BYTE> buffer(524288);
      // Thread t takes t, t + 8, t + 16 and so on, ten paths each with no overlap, which adds up
      // to the 80 requests counted below.
      for (int i = t; i < 80; i += 8) {
        DWORD received = 0;
        // Every path has its own text, so replies swapped between threads would lower the count.
        if (Download("/t/" + std::to_string(i), buffer, &received) &&
            Text(buffer, received) == "tile " + std::to_string(i))
          ++good;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(good, 80);
  EXPECT_EQ(server_.GetRequestCount(), 80);
  EXPECT_LE(server_.GetMaxConnectionsOpen(), 12);
  EXPECT_LE(server_.GetConnectionCount(), 12);  // kept open and reused, not one per download
}

TEST_F(HttpClient, MoreThanTwelveWaitingDownloadsQueueForAConnection) {
  KyTestHttpReply held = KyTestHttpReply::Text("held");
  held.bHold = true;
  server_.Answer("/held", held);
  std::atomic<int> good{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 16; ++t)
    threads.emplace_back([&] {
      std::vector<BYTE> buffer(64);
      DWORD received = 0;
      if (Download("/held", buffer, &received) && Text(buffer, received) == "held") ++good;
    });
  // Held replies keep their connections busy, so twelve requests wait at the server and the other
  // four wait in the client. This does not abort on failure, because leaving with unjoined threads
  // would terminate the program.
  EXPECT_TRUE(KyTestHttpServer::WaitUntil([this] { return server_.GetWaitingCount() == 12; }, 30000));
  // Gives the four queued downloads time to open a thirteenth connection if the limit did not
  // hold.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(server_.GetConnectionsOpen(), 12);
  server_.Release();
  for (auto& t : threads) t.join();
  EXPECT_EQ(good, 16);
  EXPECT_EQ(server_.GetMaxConnectionsOpen(), 12);
}

TEST_F(HttpClient, TracesASuccessfulDownload) {
  server_.Answer("/x", KyTestHttpReply::Text("hello"));
  std::vector<BYTE> buffer(64);
  DWORD received = 0;
  // Created after the fixture has opened the session, so it holds only what the download itself
  // logs.
  TraceCapture trace;
  ASSERT_TRUE(Download("/x", buffer, &received));
  const std::string url = server_.Url("/x");
  // The URL is in white, then a progress bar in cyan whose pieces each carry their own colour
  // code. This five-byte reply gives a single dot.
  EXPECT_EQ(trace.Text(), kWhite + url + "\n" + kCyan + "\t[" + kCyan + "." + kCyan + "]\n");
}

TEST_F(HttpClient, TracesAFailedOpenWithTheDecodedUrl) {
  // With no session the download fails before reaching the server, which leads to the failure
  // trace.
  CloseInternetSession();
  std::vector<BYTE> buffer(64);
  DWORD received = 0;
  TraceCapture trace;
  const std::string url = server_.Url("/a%2fb?name=%41%20x");
  EXPECT_FALSE(DownloadUrl(url.c_str(), buffer.data(), 64, &received, nullptr));
  // %2f becomes a slash, %41 an A and %20 a space. The decoded form is only logged as an extra
  // line; the failure line keeps the URL as it was passed.
  const std::string decoded = server_.Url("/a/b?name=A x");
  EXPECT_EQ(trace.Text(), kWhite + url + "\n" + kRed + "Failed: " + kGrey + url + "\n" + kWhite + decoded + "\n");
}

// An escape needs two hex digits, in either case; anything else is copied as it stands, and a plus
// is not turned into a space. In "%%41" the first percent sign is copied and the rest decodes,
// giving "%A".
TEST(UrlDecode, DecodesPercentEscapesOnly) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"%41", "A"},
               {"%2f", "/"},
               {"%2F%2f", "//"},
               {"a+b", "a+b"},
               {"%4", "%4"},
               {"%", "%"},
               {"%zz%4g", "%zz%4g"},
               {"100%", "100%"},
               {"%%41", "%A"},
               {"", ""},
               {"KyVtp%7Croads", "KyVtp|roads"}};
  for (const Case& c : cases) {
    char out[64];
    UrlDecode(c.in, out, sizeof out);
    EXPECT_STREQ(out, c.out) << c.in;
  }
}

TEST(UrlDecode, TruncatesToTheDestination) {
  const std::string longUrl = "http://h/" + std::string(2000, 'x');
  char out[1024];
  UrlDecode(longUrl.c_str(), out, sizeof out);
  // One of the 1024 bytes is for the terminator, which leaves 1023 characters.
  EXPECT_EQ(std::string(out), longUrl.substr(0, 1023));
  char small[4];
  // The limit applies to the decoded text: twelve characters of input make four letters, of which
  // three fit beside the terminator.
  UrlDecode("%41%42%43%44", small, sizeof small);
  EXPECT_STREQ(small, "ABC");
}

// Does not use the fixture, which would already have opened a session.
TEST(InternetSession, OpensOnceAndClosesCleanly) {
  EXPECT_TRUE(OpenInternetSession());
  EXPECT_NE(g_InternetSession, nullptr);
  CloseInternetSession();
  EXPECT_EQ(g_InternetSession, nullptr);
  CloseInternetSession();  // closing a closed session does nothing
  EXPECT_EQ(g_InternetSession, nullptr);
}

}  // namespace
