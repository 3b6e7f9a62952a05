// Xvfb reports its display number on a pipe (-displayfd) once it listens,
// so no fixed display number is needed and parallel runs do not collide.
#include "tests/support/KyXvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace kytest {

// The child becomes Xvfb and the parent reads the display number from the pipe. Each failure
// leaves strDisplay_ empty and puts a reason in strProblem_.
KyXvfb::KyXvfb(int width, int height) {
  int fds[2];
  if (::pipe(fds) != 0) {
    strProblem_ = "no pipe for Xvfb";
    return;
  }
  // Xvfb gets the write end by number on its command line; this works because pipe() sets no
  // close-on-exec flag, so the descriptor survives the exec.
  const std::string fd = std::to_string(fds[1]);
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  nPid_ = ::fork();
  if (nPid_ == 0) {
    ::close(fds[0]);
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
      ::dup2(null, 1);
      ::dup2(null, 2);
    }
    ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-extension",
             "GLX", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  if (nPid_ < 0) {
    ::close(fds[0]);
    strProblem_ = "Xvfb could not be started (fork failed)";
    return;
  }
  std::string number;
  // One deadline covers the whole number: the time left is worked out again before each byte.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    pollfd p{fds[0], POLLIN, 0};
    if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) break;
    char c;
    // The parent has closed its own write end, so read() returns 0 once the child exits, also when
    // the exec failed. "99" and a newline give ":99".
    if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  ::close(fds[0]);
  if (number.empty()) {
    strProblem_ = "Xvfb did not start (is the xvfb package installed?)";
    ::kill(nPid_, SIGKILL);
    ::waitpid(nPid_, nullptr, 0);
    // Already reaped here, so the destructor must not signal this process id again.
    nPid_ = -1;
    return;
  }
  strDisplay_ = ":" + number;
}

KyXvfb::~KyXvfb() {
  if (nPid_ <= 0) return;
  ::kill(nPid_, SIGTERM);
  ::waitpid(nPid_, nullptr, 0);
}

KyXvfb* KyXvfb::ForProcess(std::string* why) {
  static KyXvfb* server = [] {
    auto* s = new KyXvfb(1920, 1200);
    if (!s->Display().empty()) ::setenv("DISPLAY", s->Display().c_str(), 1);
    // Stopped when the process ends, whatever way the tests finish.
    std::atexit([] { delete ForProcess(nullptr); });
    return s;
  }();
  // A failed start is kept too: later calls report the same problem without trying again, and the
  // exit handler then deletes a null pointer, which does nothing.
  if (server->Display().empty()) {
    if (why) *why = server->Problem();
    return nullptr;
  }
  return server;
}

}  // namespace kytest
