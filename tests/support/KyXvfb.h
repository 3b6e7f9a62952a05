// A virtual X server (Xvfb) started for the tests or benchmarks of one
// process, and stopped with it. Without gtest, so benchmarks can use it.
#pragma once

#include <sys/types.h>

#include <string>

namespace kytest {

class KyXvfb {
 public:
  // Starts Xvfb with one 24-bit screen of width x height and waits until it
  // takes connections (at most 10 s). Display() is then its name (":N");
  // otherwise Display() is empty and Problem() says why.
  KyXvfb(int width, int height);
  ~KyXvfb();  // stops the server
  KyXvfb(const KyXvfb&) = delete;
  KyXvfb& operator=(const KyXvfb&) = delete;

  const std::string& Display() const { return strDisplay_; }
  const std::string& Problem() const { return strProblem_; }

  // The process's server, started on the first call, with DISPLAY set to it
  // so that the windows made afterwards are shown there. Null (and *why
  // set) when it could not start.
  static KyXvfb* ForProcess(std::string* why);

 private:
  pid_t nPid_ = -1;
  std::string strDisplay_;
  std::string strProblem_;
};

}  // namespace kytest
