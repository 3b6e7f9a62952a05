// kymap-view run as a program against the registered component, on an Xvfb
// the test starts: the map appears in its window, a person chooses the mouse
// mode with keys, pans by dragging, zooms by clicking and closes with a key;
// without a display, or with bad arguments, it says why and ends.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/control/host/KyMapHostFixture.h"
#include "tests/display/KyXClient.h"
#include "tests/support/KyXvfb.h"

namespace kyhost {
namespace {

using KyMapViewTest = KyMapHostTest;

const std::string kCountries = KY_SOURCE_DIR "/data/naturalearth/naturalearth_lowres.shp";

// kymap-view running with DISPLAY set to display, its output read line by line.
class Viewer {
 public:
  Viewer(const std::string& display, const std::vector<std::string>& args) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    nPid_ = ::fork();
    if (nPid_ == 0) {
      ::dup2(fds[1], 1);
      ::dup2(fds[1], 2);
      ::close(fds[0]);
      ::close(fds[1]);
      ::setenv("DISPLAY", display.c_str(), 1);
      std::vector<char*> argv{const_cast<char*>(KY_KYMAP_VIEW_PATH)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(KY_KYMAP_VIEW_PATH, argv.data());
      ::_exit(127);
    }
    ::close(fds[1]);
    nFd_ = fds[0];
  }
  ~Viewer() {
    if (nPid_ > 0 && nExit_ < 0) {
      ::kill(nPid_, SIGKILL);
      ::waitpid(nPid_, nullptr, 0);
    }
    if (nFd_ >= 0) ::close(nFd_);
  }

  // Reads until a line equal to line came (true), or the output ends or
  // the time is up (false).
  bool WaitForLine(const std::string& line, int ms = 30000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      for (std::size_t nl; (nl = strPending_.find('\n')) != std::string::npos;) {
        const std::string got = strPending_.substr(0, nl);
        strPending_.erase(0, nl + 1);
        strOutput_ += got + "\n";
        if (got == line) return true;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      pollfd p{nFd_, POLLIN, 0};
      if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) return false;
      char buf[512];
      const ssize_t n = ::read(nFd_, buf, sizeof buf);
      if (n <= 0) return false;
      strPending_.append(buf, static_cast<std::size_t>(n));
    }
  }
  // The exit status once it ended (waits up to 20 s), -1 if it did not.
  int Exit() {
    for (int i = 0; i < 200 && nExit_ < 0; ++i) {
      int status = 0;
      if (::waitpid(nPid_, &status, WNOHANG) == nPid_)
        nExit_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
      else
        ::usleep(100000);
    }
    return nExit_;
  }
  const std::string& Output() const { return strOutput_; }

 private:
  pid_t nPid_ = -1;
  int nFd_ = -1;
  int nExit_ = -1;
  std::string strPending_, strOutput_;
};

}  // namespace

TEST_F(KyMapViewTest, APersonPansZoomsAndClosesTheWindow) {
  kytest::KyXvfb server(1280, 1024);
  if (server.Display().empty()) GTEST_SKIP() << "no X server: " << server.Problem();
  kytest::KyXClient x;
  ASSERT_TRUE(x.Connect(server.Display().c_str()));
  Viewer view(server.Display(), {"--size", "400x300", kCountries});
  ASSERT_TRUE(view.WaitForLine("kymap-view: showing the map: keys n normal, p pan, i zoom in, o zoom out, q close"))
      << view.Output();
  ASSERT_TRUE(view.WaitForLine("kymap-view: event OnMapDrawCompleted")) << view.Output();
  const xcb_window_t frame = x.FindTopLevel("kymap-view");
  ASSERT_NE(frame, 0u);
  int fx, fy, w, h;
  ASSERT_TRUE(x.Geometry(frame, &fx, &fy, &w, &h));
  EXPECT_EQ(w, 400);
  EXPECT_EQ(h, 300);
  int rx, ry;
  x.ToRoot(frame, 200, 150, &rx, &ry);
  x.MovePointer(rx, ry);

  // Pan mode, and a drag: the map is drawn anew.
  x.Key('p', true);
  x.Key('p', false);
  ASSERT_TRUE(view.WaitForLine("kymap-view: mouse mode pan")) << view.Output();
  x.Button(1, true);
  x.MovePointer(rx + 30, ry + 10);
  x.MovePointer(rx + 60, ry + 20);
  x.Button(1, false);
  ASSERT_TRUE(view.WaitForLine("kymap-view: event OnMapDrawCompleted")) << view.Output();

  // Zoom-in mode, and a click: zoomed there, drawn anew.
  x.Key('i', true);
  x.Key('i', false);
  ASSERT_TRUE(view.WaitForLine("kymap-view: mouse mode zoom in")) << view.Output();
  x.Button(1, true);
  x.Button(1, false);
  ASSERT_TRUE(view.WaitForLine("kymap-view: event OnMapDrawCompleted")) << view.Output();

  x.Key('q', true);
  x.Key('q', false);
  ASSERT_TRUE(view.WaitForLine("kymap-view: closed")) << view.Output();
  EXPECT_EQ(view.Exit(), 0) << view.Output();
  x.Sync();
  EXPECT_FALSE(x.Exists(frame));
}

TEST_F(KyMapViewTest, SaysWhyItCannotShowAMap) {
  struct Case {
    std::string display;
    std::vector<std::string> args;
    int status;
    std::string says;
  };
  const std::vector<Case> cases = {
      {"", {kCountries}, 3, "kymap-view: no X display"},
      {":1999", {kCountries}, 3, "kymap-view: no X display"},
      {":1999", {}, 1, "kymap-view: no connection string given"},
      {":1999", {"--size", "10x10", kCountries}, 1, "kymap-view: --size wants WIDTHxHEIGHT"},
      {":1999", {strTemp_ + "/missing.shp"}, 2, "kymap-view: no such file: "},
  };
  for (const Case& c : cases) {
    Viewer view(c.display, c.args);
    view.WaitForLine("", 20000);  // reads until the output ends
    EXPECT_EQ(view.Exit(), c.status) << c.display << " " << view.Output();
    EXPECT_NE(view.Output().find(c.says), std::string::npos) << view.Output();
  }
}

}  // namespace kyhost
