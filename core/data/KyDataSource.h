// Root of every data source: map accesses and attribute tables. A source is
// made unconnected by the access factory, connected once on the connection
// worker, and then read for its whole life.
//
// Threading: Connect runs on the connection worker before the source is
// shared; cancel points to that worker's abort flag (may be null).
#pragma once

#include <string>
#include <utility>

#include "core/data/KyAccessKind.h"
#include "platform/kernel/WinTypes.h"

class KyDataSource {
 public:
  virtual ~KyDataSource() = default;
  KyDataSource(const KyDataSource&) = delete;
  KyDataSource& operator=(const KyDataSource&) = delete;

  // Opens the source named by the connection string; true when it is usable.
  // A source that looks at cancel stops early and returns false once it is set.
  virtual bool Connect(const bool* cancel) = 0;

  KyAccessKind GetAccessKind() const { return nAccessKind_; }
  const std::string& GetConnection() const { return strConnection_; }
  HWND GetOwnerWindow() const { return hOwnerWnd_; }

 protected:
  KyDataSource(KyAccessKind kind, std::string connection, HWND owner)
      : nAccessKind_(kind), strConnection_(std::move(connection)), hOwnerWnd_(owner) {}

  KyAccessKind nAccessKind_;
  std::string strConnection_;  // as given to the factory; the file path for file sources
  HWND hOwnerWnd_;             // the control's window, handed on to the tables a source makes
};
