// Debug console logger: coloured trace lines and timed sections. Starts
// disabled; every write tests the flag first and is serialised by the
// logger's own re-entrant lock, so a line's colour and text stay together.
// Enabled by the environment variable KY_DEBUG_CONSOLE=1 at construction, or
// by Enable(); lines go to standard error (coloured with ANSI escapes when it
// is a terminal) or to the stream given to SetOutput.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>

#include "core/util/KyCriticalSection.h"

class KyConsoleLogger {
 public:
  KyConsoleLogger();
  ~KyConsoleLogger();
  KyConsoleLogger(const KyConsoleLogger&) = delete;
  KyConsoleLogger& operator=(const KyConsoleLogger&) = delete;

  // Colour flags: intensity plus red (4), green (2), blue (1).
  void WriteLine(const char* text, bool red, bool green, bool blue);
  void Write(const char* text, bool red, bool green, bool blue);
  // start: begins a section and returns -1.0; otherwise returns the seconds
  // since the start (millisecond resolution), printed when print is set.
  double PerformanceTest(bool start, bool print);
  // A timed section with its own start, written like PerformanceTest's, so
  // that a section inside another (the label pass inside a redraw) leaves
  // the outer start alone. StartSection returns the start to hand back.
  std::int64_t StartSection(bool print);
  double EndSection(std::int64_t start, bool print);

  bool IsEnabled() const { return bEnabled_; }
  void Enable(bool on) { bEnabled_ = on; }
  // Where lines go; colours: write the console attribute as an ANSI escape.
  void SetOutput(std::FILE* out, bool colours);
  // The clock of PerformanceTest: milliseconds of a monotonic clock. Null
  // restores the default (the steady clock).
  using Clock = std::int64_t (*)();
  void SetClock(Clock clock);

  // Serialises direct writers (the console calls of data-source code).
  KyCriticalSection& GetWriteLock() { return csWrite_; }

 private:
  void SetAttribute(int attribute);
  // Seconds from start to end (ms of clock_), written when print is set.
  // Under csWrite_.
  double WriteElapsed(std::int64_t start, std::int64_t end, bool print);

  std::FILE* hConsole_;  // stderr unless SetOutput said otherwise
  bool bColours_;        // emit ANSI escapes for the attribute
  Clock clock_;
  std::int64_t tStart_;         // start of the timed section, ms of clock_
  std::int64_t tEnd_;           // end of it
  std::atomic<bool> bEnabled_;  // read by every writer without the lock
  KyCriticalSection csWrite_;
};

// Logger of the most recently created control; null when none. Writers test
// it before use.
extern KyConsoleLogger* g_Logger;
