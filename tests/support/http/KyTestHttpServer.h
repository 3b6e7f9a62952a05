// An HTTP/1.1 server for tests: listens on 127.0.0.1 on a free port from
// construction to destruction, in the test's own process. Each path answers
// with a scripted reply that can be delayed, held until released, cut short,
// stalled in the middle of its body, refused or made larger than a client's
// buffer; the server counts requests and connections, also those in flight.
// Handlers run on the server's threads; every member is safe to call from any
// thread.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct KyTestHttpReply {
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  int nStatus = 200;
  std::string sContentType = "application/octet-stream";
  std::string sBody;
  std::vector<std::pair<std::string, std::string>> headers;  // extra reply headers
  int nDelayMs = 0;                                          // wait this long before the status line
  bool bHold = false;                                        // send nothing until Release() (or the server stops)
  std::size_t nStallAt = npos;     // send this many body bytes, then wait for Release() before the rest
  std::size_t nTruncateAt = npos;  // announce the whole body, send this many bytes, then close
  bool bRefuse = false;            // close the connection without any reply
  bool bChunked = false;           // chunked transfer coding instead of Content-Length

  static KyTestHttpReply Text(std::string body, int status = 200);
  static KyTestHttpReply Bytes(std::string body);
  // n bytes of KyTestPattern: a reply of a known size and content.
  static KyTestHttpReply Oversize(std::size_t n);
  static KyTestHttpReply Redirect(std::string location, int status = 302);
};

// n deterministic bytes (not all equal, no long runs), for checking content.
std::string KyTestPattern(std::size_t n);

// What the server saw of one request.
struct KyTestHttpRequest {
  std::string sMethod;
  std::string sTarget;                              // the request target as sent, nothing decoded
  std::string sPath;                                // the path, percent-decoded
  std::string sQuery;                               // what follows "?" in the target, as sent
  std::multimap<std::string, std::string> headers;  // names in lower case

  std::string Header(const std::string& lowerName) const;
};

class KyTestHttpServer {
 public:
  using Handler = std::function<KyTestHttpReply(const KyTestHttpRequest&)>;

  // Binds 127.0.0.1 on a free port and serves until destroyed; IsRunning()
  // says whether that worked. threads: requests served at once (connections
  // beyond it wait in the accept queue, still counted as open).
  explicit KyTestHttpServer(int threads = 32);
  ~KyTestHttpServer();
  KyTestHttpServer(const KyTestHttpServer&) = delete;
  KyTestHttpServer& operator=(const KyTestHttpServer&) = delete;

  bool IsRunning() const;
  int GetPort() const;
  // "http://127.0.0.1:<port>" followed by pathAndQuery, which is not changed.
  std::string Url(const std::string& pathAndQuery = "/") const;

  // The reply for a path (matched exactly against the decoded path, without
  // the query). Paths without one answer 404 with a short text.
  void Answer(const std::string& path, KyTestHttpReply reply);
  void Answer(const std::string& path, Handler handler);

  // Lets every held and stalled reply go on, now and from then on.
  void Release();

  // Counts since construction, and what is open right now. A request is in
  // flight from its arrival until its reply was sent or given up; a
  // connection from its acceptance until it closes.
  int GetRequestCount() const;
  int GetRequestsInFlight() const;
  int GetMaxRequestsInFlight() const;
  int GetConnectionCount() const;
  int GetConnectionsOpen() const;
  int GetMaxConnectionsOpen() const;
  // Replies now waiting for Release() (held, or stalled mid-body).
  int GetWaitingCount() const;
  std::vector<KyTestHttpRequest> GetRequests() const;

  // Polls pred every millisecond until it holds or timeoutMs passed.
  static bool WaitUntil(const std::function<bool()>& pred, int timeoutMs);

 private:
  struct Impl;
  std::unique_ptr<Impl> p_;
};
