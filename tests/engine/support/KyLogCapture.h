// Publishes an enabled logger writing into a temporary file as g_Logger for
// the life of the object, so a test can read back exactly what was written.
#pragma once

#include <cstdio>
#include <string>

#include "core/log/KyConsoleLogger.h"

namespace kytest {

class LogCapture {
 public:
  LogCapture() : file_(std::tmpfile()) {
    logger_.SetOutput(file_, false);
    logger_.Enable(true);
    pPrevious_ = g_Logger;
    g_Logger = &logger_;
  }
  ~LogCapture() {
    g_Logger = pPrevious_;
    logger_.Enable(false);
    logger_.SetOutput(nullptr, false);
    if (file_) std::fclose(file_);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Everything written so far. Call only while no other thread writes.
  std::string Text() {
    std::string out;
    if (!file_) return out;
    std::fflush(file_);
    const long end = std::ftell(file_);
    std::rewind(file_);
    out.resize(static_cast<std::size_t>(end));
    out.resize(std::fread(out.data(), 1, out.size(), file_));
    std::fseek(file_, 0, SEEK_END);
    return out;
  }

 private:
  std::FILE* file_;
  KyConsoleLogger logger_;
  KyConsoleLogger* pPrevious_;
};

}  // namespace kytest
