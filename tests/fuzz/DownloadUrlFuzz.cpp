// The reply path of DownloadUrl: a server on 127.0.0.1 answers every request
// with the input's bytes as they stand (status line, headers and body) and
// closes the connection; the download reads it into a small buffer.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "core/http/KyHttpClient.h"

namespace {

// A one-thread loopback server that gives each connection the reply last set. The detached thread
// keeps using this object, so an instance must live until the process ends.
class RawReplyServer {
 public:
  RawReplyServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    // The address leaves the port at 0, so bind takes any free one and parallel runs don't
    // collide; getsockname then writes the chosen port back into addr.
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
      std::perror("DownloadUrlFuzz: listen");
      std::abort();
    }
    port_ = ntohs(addr.sin_port);
    std::thread([this] { Serve(); }).detach();
  }
  int Port() const { return port_; }
  void SetReply(std::string reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    reply_ = std::move(reply);
  }

 private:
  // Serves one connection at a time. The reply goes out even when ReadRequest gives up early.
  void Serve() {
    for (;;) {
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      ReadRequest(fd);
      std::string reply;
      {
        // Copied under the lock, so a slow send never holds up SetReply.
        std::lock_guard<std::mutex> lock(mutex_);
        reply = reply_;
      }
      for (std::size_t done = 0; done < reply.size();) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a client that
        // has already hung up into an error return instead of a SIGPIPE that would end the
        // process.
        const ssize_t n = ::send(fd, reply.data() + done, reply.size() - done, MSG_NOSIGNAL);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      ::shutdown(fd, SHUT_WR);
      ::close(fd);
    }
  }
  // Up to the blank line that ends the request's head (a GET has no body).
  static void ReadRequest(int fd) {
    std::string head;
    char buf[4096];
    // Searches the whole head each time because the blank line may be split across two reads. The
    // size cap and the two-second poll keep a bad request from blocking the server.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 2000) <= 0) return;
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) return;
      head.append(buf, static_cast<std::size_t>(n));
    }
  }

  int listener_ = -1;
  int port_ = 0;
  std::mutex mutex_;
  std::string reply_;
};

RawReplyServer* g_server = nullptr;
std::string g_url;

void CloseSession() { CloseInternetSession(); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Set before the session opens, so that a proxy named in the environment is not used for the
  // loopback address.
  setenv("no_proxy", "127.0.0.1,localhost", 1);
  setenv("NO_PROXY", "127.0.0.1,localhost", 1);
  if (!OpenInternetSession()) {
    std::fprintf(stderr, "DownloadUrlFuzz: no internet session\n");
    std::abort();
  }
  std::atexit(CloseSession);
  g_server = new RawReplyServer;
  g_url = "http://127.0.0.1:" + std::to_string(g_server->Port()) + "/tile?x=1";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Set before the download starts, so the connection it opens is answered with this input.
  g_server->SetReply(std::string(reinterpret_cast<const char*>(data), size));
  static BYTE buffer[4096];
  DWORD received = 0;
  if (DownloadUrl(g_url.c_str(), buffer, sizeof buffer, &received, nullptr) && received > sizeof buffer) std::abort();
  return 0;
}
