// The test server over cpp-httplib. Connections are counted by wrapping the
// server's task queue (one task per accepted connection, alive until it
// closes); a refused reply finds its own socket among the process's file
// descriptors and shuts it, since the library hands handlers no socket.
#include "tests/support/http/KyTestHttpServer.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <mutex>
#include <thread>

namespace {

// The connection's socket: the local and peer ports identify it on loopback.
int FindConnectionSocket(int localPort, int remotePort) {
  // With an error code the iterator does not throw when the directory cannot be opened; the loop
  // then has no entries and the result is -1.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    int fd = -1;
    try {
      fd = std::stoi(entry.path().filename().string());
    } catch (...) {
      continue;
    }
    sockaddr_in local{}, peer{};
    socklen_t localLen = sizeof local, peerLen = sizeof peer;
    // Descriptors that are not sockets fail here, as files and pipes do.
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLen) != 0 || local.sin_family != AF_INET) continue;
    // A listening socket has no peer and drops out here.
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLen) != 0) continue;
    // The client's end may be in this same process, but its ports are the other way round: with
    // the server on 8080 and the client on 50000, only the server's end has local 8080 and peer
    // 50000.
    if (ntohs(local.sin_port) == localPort && ntohs(peer.sin_port) == remotePort) return fd;
  }
  return -1;
}

// Lifts max to value unless it is already as high. A failed exchange reloads seen, so the loop
// ends as soon as another thread has stored a value at least as large.
void Raise(std::atomic<int>& max, int value) {
  int seen = max.load();
  while (value > seen && !max.compare_exchange_weak(seen, value)) {
  }
}

}  // namespace

KyTestHttpReply KyTestHttpReply::Text(std::string body, int status) {
  KyTestHttpReply r;
  r.nStatus = status;
  r.sContentType = "text/plain";
  r.sBody = std::move(body);
  return r;
}

// Status and content type keep the defaults of the struct: 200 and application/octet-stream.
KyTestHttpReply KyTestHttpReply::Bytes(std::string body) {
  KyTestHttpReply r;
  r.sBody = std::move(body);
  return r;
}

KyTestHttpReply KyTestHttpReply::Oversize(std::size_t n) { return Bytes(KyTestPattern(n)); }

KyTestHttpReply KyTestHttpReply::Redirect(std::string location, int status) {
  KyTestHttpReply r = Text("moved", status);
  r.headers.emplace_back("Location", std::move(location));
  return r;
}

std::string KyTestPattern(std::size_t n) {
  std::string s(n, '\0');
  // Neighbours differ by 31 modulo 256, and the term with i >> 8 shifts each block of 256 so that
  // it does not repeat the one before: byte 0 is 11, byte 1 is 42 and byte 256 is 18.
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 31 + (i >> 8) * 7 + 11) & 0xFF);
  return s;
}

// The lookup is exact, so the name must be given in lower case. A missing header and one with an
// empty value both give an empty string; of a repeated header one value is returned.
std::string KyTestHttpRequest::Header(const std::string& lowerName) const {
  auto it = headers.find(lowerName);
  return it == headers.end() ? std::string() : it->second;
}

// State shared by the test's threads, the accept loop and the pool threads. Routes, log and gate
// flags need mutex_; the counters are atomic so that they can be read without it.
struct KyTestHttpServer::Impl {
  // Runs each connection on a pool thread and counts it while it lives.
  class CountingQueue : public httplib::TaskQueue {
   public:
    CountingQueue(std::size_t threads, Impl& owner) : pool_(threads), owner_(owner) {}
    void enqueue(std::function<void()> fn) override {
      // Counted before a pool thread takes the connection, so one that still waits for a free
      // thread is already open.
      owner_.nConnections_++;
      Raise(owner_.nMaxConnectionsOpen_, ++owner_.nConnectionsOpen_);
      // fn serves the connection to its end, including further requests kept alive on it, so the
      // count drops only after the last of them.
      pool_.enqueue([this, fn = std::move(fn)] {
        fn();
        owner_.nConnectionsOpen_--;
      });
    }
    void shutdown() override { pool_.shutdown(); }

   private:
    httplib::ThreadPool pool_;
    Impl& owner_;
  };

  httplib::Server server_;
  std::thread listener_;
  int nPort_ = -1;
  // Noted by the socket options callback while binding, for the second listen() call.
  int nListenFd_ = -1;

  mutable std::mutex mutex_;  // guards the routes, the log and the gate
  std::condition_variable cvGate_;
  std::map<std::string, Handler> routes_;
  std::vector<KyTestHttpRequest> log_;
  // Nothing sets this back to false, so after Release() later holds and stalls pass straight
  // through.
  bool bReleased_ = false;
  bool bStopping_ = false;

  std::atomic<int> nRequests_{0}, nRequestsInFlight_{0}, nMaxRequestsInFlight_{0};
  std::atomic<int> nConnections_{0}, nConnectionsOpen_{0}, nMaxConnectionsOpen_{0};
  std::atomic<int> nWaiting_{0};

  // True once released, false when the server stops first.
  bool WaitGate() {
    // The flags change under the same mutex and are tested before sleeping, so a Release() that
    // came earlier is not missed. When both flags are set, stopping wins.
    std::unique_lock<std::mutex> lock(mutex_);
    ++nWaiting_;
    cvGate_.wait(lock, [this] { return bReleased_ || bStopping_; });
    --nWaiting_;
    return !bStopping_;
  }

  // False when the server stops during the delay.
  bool Delay(int ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    // wait_for returns the predicate's last value: false after the full delay, which becomes true
    // here. Release() wakes this wait too, but does not shorten it.
    return !cvGate_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return bStopping_; });
  }

  // Runs on a pool thread for one request: logs it, finds its handler, then applies the reply's
  // delay, hold and refusal in that order before any body is set up. A reply can therefore be held
  // first and refused on release.
  void Serve(const httplib::Request& req, httplib::Response& res) {
    nRequests_++;
    Raise(nMaxRequestsInFlight_, ++nRequestsInFlight_);  // lowered by the logger once the reply is out

    KyTestHttpRequest seen;
    seen.sMethod = req.method;
    seen.sTarget = req.target;
    seen.sPath = req.path;
    // The query is cut from the raw target, so its percent-encoding stays: "/a?x=%20" gives
    // "x=%20".
    const std::size_t q = req.target.find('?');
    if (q != std::string::npos) seen.sQuery = req.target.substr(q + 1);
    for (const auto& [name, value] : req.headers) {
      std::string lower = name;
      // The parameter is unsigned char because std::tolower is undefined for negative values other
      // than EOF.
      std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
      seen.headers.emplace(lower, value);
    }
    // The handler is copied under the lock and called outside it, so it may itself call Answer()
    // or GetRequests() without a deadlock, and a slow handler does not hold up other requests. The
    // request is logged first, so the handler already finds it in the log.
    Handler handler;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      log_.push_back(seen);
      auto it = routes_.find(seen.sPath);
      if (it != routes_.end()) handler = it->second;
    }
    const KyTestHttpReply reply = handler ? handler(seen) : KyTestHttpReply::Text("not found", 404);

    if (reply.nDelayMs > 0 && !Delay(reply.nDelayMs)) return Unavailable(res);
    if (reply.bHold && !WaitGate()) return Unavailable(res);
    if (reply.bRefuse) {
      const int fd = FindConnectionSocket(req.local_port, req.remote_port);
      // Only shut down, not closed: the descriptor still belongs to the library, and closing it
      // here could let its number be reused before the library closes it.
      if (fd >= 0) shutdown(fd, SHUT_RDWR);
      return;
    }

    res.status = reply.nStatus;
    for (const auto& [name, value] : reply.headers) res.set_header(name.c_str(), value);
    const bool scripted = reply.nStallAt != KyTestHttpReply::npos || reply.nTruncateAt != KyTestHttpReply::npos;
    if (!scripted && !reply.bChunked) {
      res.set_content(reply.sBody, reply.sContentType.c_str());
      return;
    }
    // The library calls the provider after Serve() has returned, when reply is gone. The shared
    // pointer keeps the body alive and lets copies of the lambda share it.
    auto body = std::make_shared<std::string>(reply.sBody);
    // npos is clamped to the body size, which means no stall and no cut. For a body of 10 bytes
    // with a stall at 4, 4 bytes go out, then the gate is awaited, then the other 6.
    const std::size_t stallAt = std::min(reply.nStallAt, body->size());
    const std::size_t end = std::min(reply.nTruncateAt, body->size());
    // Writes the whole script in one call: first part, stall, rest up to the cut.
    auto write = [this, body, stallAt, end](httplib::DataSink& sink) {
      std::size_t at = 0;
      // A stall at or beyond the cut is skipped, since no bytes would follow it.
      if (stallAt < end) {
        if (stallAt > 0 && !sink.write(body->data(), stallAt)) return false;
        at = stallAt;
        if (!WaitGate()) return false;
      }
      if (end > at && !sink.write(body->data() + at, end - at)) return false;
      // False for a cut body makes the library give up the connection: with 10 bytes announced and
      // a cut at 5, the client gets 5 and then the close.
      return end == body->size();
    };
    // done() sends the closing chunk. A cut body returns before it, so the client can tell that
    // the transfer is incomplete.
    if (reply.bChunked) {
      res.set_chunked_content_provider(reply.sContentType.c_str(), [write](std::size_t, httplib::DataSink& sink) {
        if (!write(sink)) return false;
        sink.done();
        return true;
      });
    } else if (body->empty()) {
      // An empty body has nothing to stall or cut, so it goes out as plain content.
      res.set_content("", reply.sContentType.c_str());
    } else {
      // The size given here is the announced length, the whole body even when it will be cut. The
      // offset and length arguments are ignored because the first call writes everything.
      res.set_content_provider(body->size(), reply.sContentType.c_str(),
                               [write](std::size_t, std::size_t, httplib::DataSink& sink) { return write(sink); });
    }
  }

  static void Unavailable(httplib::Response& res) {
    res.status = 503;
    res.set_content("stopping", "text/plain");
  }
};

KyTestHttpServer::KyTestHttpServer(int threads) : p_(std::make_unique<Impl>()) {
  // The library writes without MSG_NOSIGNAL: a client that hangs up must not kill the test.
  std::signal(SIGPIPE, SIG_IGN);
  Impl& impl = *p_;
  const std::size_t poolSize = static_cast<std::size_t>(std::max(1, threads));
  // The library owns the queue returned here and deletes it when the accept loop ends.
  impl.server_.new_task_queue = [&impl, poolSize] { return new Impl::CountingQueue(poolSize, impl); };
  impl.server_.set_tcp_nodelay(true);
  // High enough that the library does not close a connection for its number of requests; an idle
  // one still ends after 2 seconds and frees its pool thread.
  impl.server_.set_keep_alive_max_count(1000000);
  impl.server_.set_keep_alive_timeout(2);
  impl.server_.set_logger([&impl](const httplib::Request&, const httplib::Response&) { impl.nRequestsInFlight_--; });
  // The pattern takes each GET path and Serve() does the routing, so routes can be added or
  // replaced while the server runs.
  impl.server_.Get(".*", [&impl](const httplib::Request& req, httplib::Response& res) { impl.Serve(req, res); });
  impl.server_.set_socket_options([&impl](socket_t sock) {
    // Setting this callback replaces the library's own, so its default options are applied here by
    // hand.
    httplib::default_socket_options(sock);
    impl.nListenFd_ = sock;
  });
  impl.nPort_ = impl.server_.bind_to_any_port("127.0.0.1");
  // The library listens with a backlog of 5: a burst of connections would lose
  // its SYNs and retry a second later. A second listen() raises the backlog.
  if (impl.nPort_ > 0 && impl.nListenFd_ >= 0) listen(impl.nListenFd_, 512);
  // Without a port no thread is started; IsRunning() then stays false and the destructor has
  // nothing to join.
  if (impl.nPort_ <= 0) return;
  impl.listener_ = std::thread([&impl] { impl.server_.listen_after_bind(); });
  // stop() only works once the accept loop runs: a server stopped before would
  // block in accept() for ever.
  WaitUntil([&impl] { return impl.server_.is_running(); }, 10000);
}

// The gate opens before the server stops: a pool thread still waiting there would keep the accept
// loop's shutdown, and so the join, from finishing. Impl is freed only after the join, when no
// thread uses it.
KyTestHttpServer::~KyTestHttpServer() {
  {
    std::lock_guard<std::mutex> lock(p_->mutex_);
    p_->bStopping_ = true;
  }
  p_->cvGate_.notify_all();
  p_->server_.stop();
  if (p_->listener_.joinable()) p_->listener_.join();
}

bool KyTestHttpServer::IsRunning() const { return p_->nPort_ > 0 && p_->server_.is_running(); }
int KyTestHttpServer::GetPort() const { return p_->nPort_; }
std::string KyTestHttpServer::Url(const std::string& pathAndQuery) const {
  return "http://127.0.0.1:" + std::to_string(p_->nPort_) + pathAndQuery;
}

void KyTestHttpServer::Answer(const std::string& path, KyTestHttpReply reply) {
  // The reply is stored in a handler that returns a fresh copy for each request.
  Answer(path, [reply = std::move(reply)](const KyTestHttpRequest&) { return reply; });
}

// Replaces an earlier handler for the same path; requests that have already copied the old one
// finish with it.
void KyTestHttpServer::Answer(const std::string& path, Handler handler) {
  std::lock_guard<std::mutex> lock(p_->mutex_);
  p_->routes_[path] = std::move(handler);
}

void KyTestHttpServer::Release() {
  {
    std::lock_guard<std::mutex> lock(p_->mutex_);
    p_->bReleased_ = true;
  }
  p_->cvGate_.notify_all();
}

// Each counter is read by itself, so two calls in a row may show different moments.
int KyTestHttpServer::GetRequestCount() const { return p_->nRequests_; }
int KyTestHttpServer::GetRequestsInFlight() const { return p_->nRequestsInFlight_; }
int KyTestHttpServer::GetMaxRequestsInFlight() const { return p_->nMaxRequestsInFlight_; }
int KyTestHttpServer::GetConnectionCount() const { return p_->nConnections_; }
int KyTestHttpServer::GetConnectionsOpen() const { return p_->nConnectionsOpen_; }
int KyTestHttpServer::GetMaxConnectionsOpen() const { return p_->nMaxConnectionsOpen_; }
int KyTestHttpServer::GetWaitingCount() const { return p_->nWaiting_; }

std::vector<KyTestHttpRequest> KyTestHttpServer::GetRequests() const {
  std::lock_guard<std::mutex> lock(p_->mutex_);
  return p_->log_;
}

// The predicate runs on the caller's thread and is tested before the clock, so one that already
// holds gives true even with a timeout of 0.
bool KyTestHttpServer::WaitUntil(const std::function<bool()>& pred, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!pred()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}
