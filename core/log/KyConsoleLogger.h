// Debug console logger: coloured trace lines and timed sections. Starts
// disabled; every write tests the flag first and is serialised by the
// logger's own re-entrant lock, so a line's colour and text stay together.
#pragma once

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

  bool IsEnabled() const;
  void Enable(bool on);

  // Serialises direct writers (the console calls of data-source code).
  KyCriticalSection& GetWriteLock() { return csWrite_; }

 private:
  struct Impl;
  Impl* pImpl_;
  KyCriticalSection csWrite_;
};

// Logger of the most recently created control; null when none. Writers test
// it before use.
extern KyConsoleLogger* g_Logger;
