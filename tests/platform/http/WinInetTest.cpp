/*
 * Drives a WinInet-shaped HTTP client against servers on loopback and checks both what the caller
 * gets back and what the server saw. Most tests register a reply for a path and then go through
 * one helper that opens the URL, reads to the end and closes the request. Tests about partial
 * data, time-outs or handle lifetime call the open, query and read functions themselves, because
 * the helper would hide the single steps. Malformed replies come from a small raw socket server.
 * The connection limit belongs to the process and not to a session, so the fixture sets it again
 * before each of its tests.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/http/WinInet.h"
#include "tests/support/http/KyTestHttpServer.h"

namespace {

using Clock = std::chrono::steady_clock;

class WinInet : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Loopback only, whatever proxy the machine has.
    setenv("no_proxy", "127.0.0.1,localhost", 1);
    // Both spellings are set, since an inherited value under either name could otherwise count.
    // The final 1 overwrites what the environment already holds.
    setenv("NO_PROXY", "127.0.0.1,localhost", 1);
  }
  void SetUp() override {
    ASSERT_TRUE(server_.IsRunning());
    session_ = InternetOpen("ky-test", INTERNET_OPEN_TYPE_PRECONFIG);
    ASSERT_NE(session_, nullptr);
    // A null handle addresses the whole process, so a limit set by one test would still hold in
    // the next. Setting 12 here undoes the 4 that the connection limit test leaves behind.
    DWORD twelve = 12;
    ASSERT_TRUE(InternetSetOption(nullptr, INTERNET_OPTION_MAX_CONNS_PER_SERVER, &twelve, sizeof twelve));
  }
  // The session can be null here: SetUp may have stopped at an assertion, or the test closed the
  // session itself and cleared the member so that it is not closed twice.
  void TearDown() override {
    if (session_) InternetCloseHandle(session_);
  }

  // A failed assertion in this helper returns from the helper only. The test is marked as failed
  // but runs on with the old time-out.
  void SetReceiveTimeout(DWORD ms) {
    ASSERT_TRUE(InternetSetOption(session_, INTERNET_OPTION_RECEIVE_TIMEOUT, &ms, sizeof ms));
  }

  // The whole reply, or false when opening or reading failed.
  bool Fetch(const std::string& url, std::string* body) {
    HINTERNET request = InternetOpenUrl(session_, url.c_str(), INTERNET_FLAG_RELOAD);
    // On this path body keeps its earlier contents; it is cleared only once the request is open.
    if (!request) return false;
    bool ok = true;
    body->clear();
    char chunk[4096];
    // A successful read of 0 bytes marks the end of the body, while a failed read ends the loop
    // with the part received so far still in body. A 300000-byte reply needs at least 74 rounds of
    // 4096.
    for (;;) {
      DWORD got = 0;
      if (!InternetReadFile(request, chunk, sizeof chunk, &got)) {
        ok = false;
        break;
      }
      if (got == 0) break;
      body->append(chunk, got);
    }
    InternetCloseHandle(request);
    return ok;
  }

  // The framework builds a new fixture for each test, so the request and connection counts start
  // afresh and registered replies do not carry over.
  KyTestHttpServer server_;
  HINTERNET session_ = nullptr;
};

TEST_F(WinInet, SendsWhatCurlWouldRefuseOrCutPercentEncoded) {
  struct Case {
    const char* sent;
    const char* seen;
  } cases[] = {
      {"/vtp?CnGD|N|my roads", "/vtp?CnGD|N|my%20roads"},  // "|" is the peer's separator: raw
      {"/a?x\ty\x01z\x7f", "/a?x%09y%01z%7F"},
      {"/a?b#c", "/a?b%23c"},          // not a fragment: the rest still arrives
      {"/a?%41+b", "/a?%41+b"},        // escapes already made stay as they are
      {"/a?\xc7\xd1", "/a?\xc7\xd1"},  // 8-bit text goes as its bytes
      {"?q=1", "/?q=1"},
  };
  for (const Case& c : cases) {
    std::string body;
    EXPECT_TRUE(Fetch(server_.Url(c.sent), &body)) << c.sent;
    // Fatal rather than an expectation, because back() on an empty list in the next line would be
    // undefined.
    ASSERT_FALSE(server_.GetRequests().empty());
    EXPECT_EQ(server_.GetRequests().back().sTarget, c.seen) << c.sent;
  }
}

TEST_F(WinInet, OpensOnlyHttpAndHttpsUrls) {
  const std::string port = std::to_string(server_.GetPort());
  // Several of these carry the test server's real port, so a URL wrongly let through as HTTP would
  // show up in the request count below.
  const std::string refused[] = {"file:///etc/hostname",          "FILE:///etc/hostname",
                                 "ftp://127.0.0.1:" + port + "/", "dict://127.0.0.1:" + port + "/",
                                 "127.0.0.1:" + port + "/",       "",
                                 "http//127.0.0.1:" + port + "/"};
  for (const std::string& url : refused)
    EXPECT_EQ(InternetOpenUrl(session_, url.c_str(), INTERNET_FLAG_RELOAD), nullptr) << url;
  EXPECT_EQ(server_.GetRequestCount(), 0);

  server_.Answer("/x", KyTestHttpReply::Text("x"));
  std::string body;
  // The scheme is matched without regard to case: upper-case HTTP opens, just as upper-case FILE
  // was refused above.
  EXPECT_TRUE(Fetch("HTTP://127.0.0.1:" + port + "/x", &body));
  EXPECT_EQ(body, "x");
}

TEST_F(WinInet, FollowsRedirectsOnlyToWebUrls) {
  server_.Answer("/to-x", KyTestHttpReply::Redirect("/x"));
  server_.Answer("/x", KyTestHttpReply::Text("final"));
  server_.Answer("/to-file", KyTestHttpReply::Redirect("file:///etc/hostname"));
  std::string body;
  EXPECT_TRUE(Fetch(server_.Url("/to-x"), &body));
  EXPECT_EQ(body, "final");
  // Fetch gives false for a failed open and for a failed read alike, so this does not pin down at
  // which of the two the redirect is refused.
  EXPECT_FALSE(Fetch(server_.Url("/to-file"), &body));
}

TEST_F(WinInet, DeliversLengthChunkedAndEmptyReplies) {
  const std::string big = KyTestPattern(300000);
  server_.Answer("/len", KyTestHttpReply::Bytes(big));
  KyTestHttpReply chunked = KyTestHttpReply::Bytes(big);
  chunked.bChunked = true;
  server_.Answer("/chunked", chunked);
  server_.Answer("/empty", KyTestHttpReply::Bytes(""));
  for (const char* path : {"/len", "/chunked"}) {
    std::string body;
    EXPECT_TRUE(Fetch(server_.Url(path), &body)) << path;
    // Compared inside EXPECT_TRUE so that a mismatch prints the size received and not two
    // 300000-byte strings.
    EXPECT_TRUE(body == big) << path << " gave " << body.size() << " bytes";
  }
  HINTERNET request = InternetOpenUrl(session_, server_.Url("/empty").c_str(), INTERNET_FLAG_RELOAD);
  ASSERT_NE(request, nullptr);
  // Starts at a value that cannot be the answer, so the 0 checked below must have been written by
  // the call.
  DWORD available = 99;
  EXPECT_TRUE(InternetQueryDataAvailable(request, &available));
  EXPECT_EQ(available, 0u);
  InternetCloseHandle(request);
}

TEST_F(WinInet, QueryDataAvailableWaitsForTheFirstBytes) {
  KyTestHttpReply reply = KyTestHttpReply::Bytes(KyTestPattern(1000));
  reply.nStallAt = 400;
  server_.Answer("/stall", reply);
  HINTERNET request = InternetOpenUrl(session_, server_.Url("/stall").c_str(), INTERNET_FLAG_RELOAD);
  ASSERT_NE(request, nullptr);
  DWORD available = 0, got = 0;
  ASSERT_TRUE(InternetQueryDataAvailable(request, &available));
  EXPECT_EQ(available, 400u);
  std::vector<char> buf(1000);
  ASSERT_TRUE(InternetReadFile(request, buf.data(), available, &got));
  EXPECT_EQ(got, 400u);
  // The 400 bytes sent before the stall are used up, so the next query has to block. The release
  // must therefore come from another thread, 100 ms later; the query then reports the other 1000 -
  // 400 = 600.
  std::thread releaser([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server_.Release();
  });
  ASSERT_TRUE(InternetQueryDataAvailable(request, &available));
  EXPECT_EQ(available, 600u);
  ASSERT_TRUE(InternetReadFile(request, buf.data() + 400, 1000, &got));
  EXPECT_EQ(got, 600u);
  EXPECT_EQ(std::string(buf.begin(), buf.end()), KyTestPattern(1000));
  releaser.join();
  InternetCloseHandle(request);
}

TEST_F(WinInet, BrokenRepliesFail) {
  KyTestHttpReply truncated = KyTestHttpReply::Bytes(KyTestPattern(5000));
  truncated.nTruncateAt = 1000;
  server_.Answer("/truncated", truncated);
  KyTestHttpReply refused = KyTestHttpReply::Text("never sent");
  refused.bRefuse = true;
  server_.Answer("/refused", refused);

  std::string body;
  EXPECT_FALSE(Fetch(server_.Url("/truncated"), &body));
  EXPECT_EQ(InternetOpenUrl(session_, server_.Url("/refused").c_str(), INTERNET_FLAG_RELOAD), nullptr);

  // A port nobody listens on refuses at once.
  int s = socket(AF_INET, SOCK_STREAM, 0);
  // The port stays 0, so bind picks a free one and getsockname tells which. The socket never
  // listens and is closed again, which leaves a port number where a connection is refused.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  close(s);
  const std::string dead = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/";
  EXPECT_EQ(InternetOpenUrl(session_, dead.c_str(), INTERNET_FLAG_RELOAD), nullptr);
  EXPECT_TRUE(KyTestHttpServer::WaitUntil([this] { return server_.GetRequestsInFlight() == 0; }, 30000));
}

TEST_F(WinInet, ReceiveTimeOutEndsSilentServers) {
  SetReceiveTimeout(300);
  KyTestHttpReply held = KyTestHttpReply::Text("late");
  held.bHold = true;
  server_.Answer("/held", held);
  KyTestHttpReply stalled = KyTestHttpReply::Bytes(KyTestPattern(2000));
  stalled.nStallAt = 1000;
  server_.Answer("/stalled", stalled);

  auto start = Clock::now();
  EXPECT_EQ(InternetOpenUrl(session_, server_.Url("/held").c_str(), INTERNET_FLAG_RELOAD), nullptr);
  auto took = Clock::now() - start;
  // The lower bound sits 20 ms under the 300 ms time-out to allow for timer rounding; the upper
  // one is wide so that a slow machine still passes.
  EXPECT_GE(took, std::chrono::milliseconds(280));
  EXPECT_LT(took, std::chrono::milliseconds(3000));

  HINTERNET request = InternetOpenUrl(session_, server_.Url("/stalled").c_str(), INTERNET_FLAG_RELOAD);
  ASSERT_NE(request, nullptr);
  std::vector<char> buf(2000);
  DWORD got = 0;
  start = Clock::now();
  EXPECT_TRUE(InternetReadFile(request, buf.data(), 2000, &got));  // what came before the stall
  EXPECT_EQ(got, 1000u);
  // The time-out does not discard data: the read above succeeds with the 1000 bytes that had
  // arrived, and only this one, with nothing left to deliver, fails.
  EXPECT_FALSE(InternetReadFile(request, buf.data(), 2000, &got));
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(3000));
  InternetCloseHandle(request);
}

TEST_F(WinInet, ReusesOneConnectionForSequentialRequests) {
  server_.Answer("/x", KyTestHttpReply::Text("x"));
  std::string body;
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(Fetch(server_.Url("/x"), &body));
  // Holds only if a request that was read to its end and closed hands its connection back for the
  // next one.
  EXPECT_EQ(server_.GetConnectionCount(), 1);
}

TEST_F(WinInet, TheProcessWideLimitCapsConnectionsToAServer) {
  DWORD four = 4;
  ASSERT_TRUE(InternetSetOption(nullptr, INTERNET_OPTION_MAX_CONNS_PER_SERVER, &four, sizeof four));
  KyTestHttpReply held = KyTestHttpReply::Text("held");
  held.bHold = true;
  server_.Answer("/held", held);
  std::vector<std::thread> threads;
  // Ints and not bools: vector<bool> packs neighbours into shared words, so threads writing
  // different elements would race.
  std::vector<int> ok(10, 0);
  for (int i = 0; i < 10; ++i)
    threads.emplace_back([this, i, &ok] {
      std::string body;
      ok[i] = Fetch(server_.Url("/held"), &body) && body == "held";
    });
  // With every reply held, four requests occupy the four permitted connections and the other six
  // must wait inside the client.
  EXPECT_TRUE(KyTestHttpServer::WaitUntil([this] { return server_.GetWaitingCount() == 4; }, 30000));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // a fifth would have arrived by now
  EXPECT_EQ(server_.GetWaitingCount(), 4);
  EXPECT_EQ(server_.GetConnectionsOpen(), 4);
  server_.Release();
  for (auto& t : threads) t.join();
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(ok[i]) << i;
  EXPECT_EQ(server_.GetMaxConnectionsOpen(), 4);
  EXPECT_EQ(server_.GetRequestCount(), 10);
}

TEST_F(WinInet, RequestOutlivesItsClosedSession) {
  server_.Answer("/x", KyTestHttpReply::Bytes(KyTestPattern(100000)));
  HINTERNET request = InternetOpenUrl(session_, server_.Url("/x").c_str(), INTERNET_FLAG_RELOAD);
  ASSERT_NE(request, nullptr);
  InternetCloseHandle(session_);
  session_ = nullptr;
  std::vector<char> buf(100000);
  DWORD got = 0;
  // One call must fill the whole buffer, so a read keeps collecting until it has the requested
  // count and does not stop at the first piece.
  EXPECT_TRUE(InternetReadFile(request, buf.data(), 100000, &got));
  EXPECT_EQ(got, 100000u);
  EXPECT_TRUE(InternetCloseHandle(request));
}

// A server that answers each connection with fixed bytes, as they stand, and
// closes it: for replies no well-behaved server library would send.
class RawReplyServer {
 public:
  // If the socket cannot be set up, the constructor returns with an empty URL and no thread, which
  // callers must check before use. Replies go out in list order, one for each accepted connection.
  explicit RawReplyServer(std::vector<std::string> replies) : replies_(std::move(replies)) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listener_, 8) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
      return;
    url_ = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/";
    thread_ = std::thread([this] {
      for (const std::string& reply : replies_) {
        const int fd = accept(listener_, nullptr, nullptr);
        if (fd < 0) return;
        char request[4096];
        std::string head;
        // Reads up to the blank line that ends the request head, which may arrive in several
        // pieces. If the peer closes early, the reply is still sent.
        while (head.find("\r\n\r\n") == std::string::npos) {
          const ssize_t n = recv(fd, request, sizeof request, 0);
          if (n <= 0) break;
          head.append(request, static_cast<std::size_t>(n));
        }
        // MSG_NOSIGNAL turns a write to a connection the client has already closed into an error;
        // otherwise SIGPIPE would end the test process.
        send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
        shutdown(fd, SHUT_WR);
        close(fd);
      }
    });
  }
  // The order matters: shutdown wakes a thread blocked in accept, the join waits for it to leave,
  // and only then is the descriptor closed, so the thread cannot touch a reused number.
  ~RawReplyServer() {
    shutdown(listener_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    close(listener_);
  }
  const std::string& Url() const { return url_; }

 private:
  std::vector<std::string> replies_;
  int listener_ = -1;
  std::string url_;
  std::thread thread_;
};

// A reply whose first header line is folded (it starts with a blank), after
// other requests on the same connection slot: read like any reply, with no
// header of an earlier reply touched again (libcurl freed it twice).
TEST_F(WinInet, AFoldedFirstHeaderAfterEarlierRepliesIsRead) {
  const std::string plain = "HTTP/1.1 200 OK\r\nA: b\r\nContent-Length: 2\r\n\r\nok";
  const std::string folded = "HTTP/1.1 200 OK\r\n\tAccess: *\r\n\tConnection: close\r\nContent-Length: 2\r\n\r\nok";
  RawReplyServer raw({plain, folded, plain, folded});
  ASSERT_FALSE(raw.Url().empty());
  // Four rounds for four replies, so each folded reply follows a plain one.
  for (int i = 0; i < 4; ++i) {
    std::string body;
    // curl may refuse a folded first header; either way nothing breaks and the next request works.
    if (Fetch(raw.Url(), &body)) {
      EXPECT_EQ(body, "ok") << i;
    }
  }
}

TEST(WinInetOptions, RefusesWhatItDoesNotKnow) {
  HINTERNET session = InternetOpen("ky-test", INTERNET_OPEN_TYPE_DIRECT);
  ASSERT_NE(session, nullptr);
  DWORD v = 5000;
  EXPECT_TRUE(InternetSetOption(session, INTERNET_OPTION_CONNECT_TIMEOUT, &v, sizeof v));
  // The size must fit the option's DWORD; 2 bytes are refused.
  EXPECT_FALSE(InternetSetOption(session, INTERNET_OPTION_CONNECT_TIMEOUT, &v, 2));
  EXPECT_FALSE(InternetSetOption(session, 9999, &v, sizeof v));
  // Scope is checked in both directions: the connect time-out needs a session, and the connection
  // limit on the next line needs the null handle.
  EXPECT_FALSE(InternetSetOption(nullptr, INTERNET_OPTION_CONNECT_TIMEOUT, &v, sizeof v));
  EXPECT_FALSE(InternetSetOption(session, INTERNET_OPTION_MAX_CONNS_PER_SERVER, &v, sizeof v));
  // Zero is refused as a limit even with the right handle and size.
  v = 0;
  EXPECT_FALSE(InternetSetOption(nullptr, INTERNET_OPTION_MAX_CONNS_PER_SERVER, &v, sizeof v));
  EXPECT_EQ(InternetOpen("ky-test", 3), nullptr);
  EXPECT_EQ(InternetOpenUrl(nullptr, "http://127.0.0.1:1/", INTERNET_FLAG_RELOAD), nullptr);
  EXPECT_FALSE(InternetCloseHandle(nullptr));
  EXPECT_TRUE(InternetCloseHandle(session));
}

}  // namespace
