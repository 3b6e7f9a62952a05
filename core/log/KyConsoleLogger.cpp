/*
 * Writes coloured trace text and times sections of work. Text goes through Write or WriteLine,
 * which set the colour, put the text and flush under csWrite_. The timing methods take the same
 * lock and then call Write, which takes it again, so the lock has to be re-entrant.
 * PerformanceTest keeps its start in the object, while StartSection and EndSection leave it with
 * the caller, which lets sections nest.
 */
#include "core/log/KyConsoleLogger.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>

KyConsoleLogger* g_Logger = nullptr;

namespace {
constexpr int kIntensity = 8;

// Cyan, for example, is 8 | 2 | 1 = 11.
int Attribute(bool red, bool green, bool blue) { return kIntensity | (red ? 4 : 0) | (green ? 2 : 0) | (blue ? 1 : 0); }

// Monotonic, so a change of the wall clock cannot make a section negative.
std::int64_t SteadyMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

// The initialisers follow the order of the fields: clock_ must be set before tStart_ is read from
// it.
KyConsoleLogger::KyConsoleLogger()
    : hConsole_(stderr),
      bColours_(isatty(fileno(stderr)) != 0),
      clock_(SteadyMilliseconds),
      tStart_(clock_()),
      tEnd_(tStart_),
      bEnabled_(false) {
  const char* env = std::getenv("KY_DEBUG_CONSOLE");
  if (env && std::strcmp(env, "1") == 0) bEnabled_ = true;
  std::srand(static_cast<unsigned>(tStart_ % 1000));
}

KyConsoleLogger::~KyConsoleLogger() {
  if (bEnabled_) {
    std::lock_guard<KyCriticalSection> lock(csWrite_);
    // Writes set a colour and do not reset it, so the terminal gets its default back here.
    if (bColours_) std::fputs("\x1b[0m", hConsole_);
    std::fflush(hConsole_);
    bEnabled_ = false;
  }
  // A newer logger may have taken the pointer by now; that one must stay.
  if (g_Logger == this) g_Logger = nullptr;
}

// Stream and colour switch change together under the lock, so no write sees one without the other.
// The previous stream is not closed.
void KyConsoleLogger::SetOutput(std::FILE* out, bool colours) {
  std::lock_guard<KyCriticalSection> lock(csWrite_);
  hConsole_ = out ? out : stderr;
  bColours_ = colours;
}

void KyConsoleLogger::SetClock(Clock clock) {
  std::lock_guard<KyCriticalSection> lock(csWrite_);
  clock_ = clock ? clock : SteadyMilliseconds;
}

// Called with csWrite_ held, so the escape and the text after it are not split by another thread.
void KyConsoleLogger::SetAttribute(int attribute) {
  if (!bColours_) return;
  // Console attribute bits (red 4, green 2, blue 1) as the bright ANSI colours.
  const int ansi = 90 + ((attribute & 4) ? 1 : 0) + ((attribute & 2) ? 2 : 0) + ((attribute & 1) ? 4 : 0);
  std::fprintf(hConsole_, "\x1b[%dm", ansi);
}

void KyConsoleLogger::WriteLine(const char* text, bool red, bool green, bool blue) {
  if (!bEnabled_) return;
  std::lock_guard<KyCriticalSection> lock(csWrite_);
  SetAttribute(Attribute(red, green, blue));
  std::fputs(text ? text : "", hConsole_);
  std::fputs("\n", hConsole_);
  std::fflush(hConsole_);
}

void KyConsoleLogger::Write(const char* text, bool red, bool green, bool blue) {
  if (!bEnabled_) return;
  std::lock_guard<KyCriticalSection> lock(csWrite_);
  SetAttribute(Attribute(red, green, blue));
  std::fputs(text ? text : "", hConsole_);
  std::fflush(hConsole_);
}

double KyConsoleLogger::PerformanceTest(bool start, bool print) {
  std::lock_guard<KyCriticalSection> lock(csWrite_);
  if (start) {
    tStart_ = StartSection(print);
    return -1.0;
  }
  tEnd_ = clock_();
  return WriteElapsed(tStart_, tEnd_, print);
}

std::int64_t KyConsoleLogger::StartSection(bool print) {
  std::lock_guard<KyCriticalSection> lock(csWrite_);
  if (print) Write("Performance Test Start...\n", false, false, false);
  // The clock is read after the message, so the time spent writing it is not counted.
  return clock_();
}

double KyConsoleLogger::EndSection(std::int64_t start, bool print) {
  std::lock_guard<KyCriticalSection> lock(csWrite_);
  return WriteElapsed(start, clock_(), print);
}

// The seconds are returned even while the logger is disabled; just the writes drop out. 1534 ms
// gives 1.534, shown in yellow. The limits are exclusive: exactly 2.0 is still yellow and exactly
// 1.0 still green.
double KyConsoleLogger::WriteElapsed(std::int64_t start, std::int64_t end, bool print) {
  const double elapsed = static_cast<double>(end - start) / 1000.0;
  if (print) {
    char number[64];
    std::snprintf(number, sizeof number, "%.3lf ", elapsed);
    Write("Performance Test Result : ", false, false, false);
    if (elapsed > 2.0)
      Write(number, true, false, false);
    else if (elapsed > 1.0)
      Write(number, true, true, false);
    else
      Write(number, false, true, false);
    Write("seconds.\n", false, false, false);
  }
  return elapsed;
}
