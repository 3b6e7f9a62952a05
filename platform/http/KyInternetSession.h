// One internet session: its options and its connections. A connection slot
// is one curl easy handle on its own multi handle, bound to one server
// (scheme, host, port) for its life and keeping at most one connection, so
// the slots of a server are its connections. Slots are taken by requests and
// returned afterwards; a server never has more slots than the process-wide
// limit, and a request waits for one while all are busy. The DNS cache and
// TLS sessions are shared by every slot through one share handle.
// Private to platform/http.
#pragma once

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/kernel/WinTypes.h"

class KyInternetSession {
 public:
  struct Slot {
    Slot() = default;
    ~Slot();
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;
    CURL* pEasy = nullptr;
    CURLM* pMulti = nullptr;
    std::string sOrigin;  // "scheme://host:port" the slot's connection goes to
  };

  KyInternetSession(std::string agent, bool bDirect);
  ~KyInternetSession();
  KyInternetSession(const KyInternetSession&) = delete;
  KyInternetSession& operator=(const KyInternetSession&) = delete;

  // Sets curl up for this session on first use: false when it cannot be.
  // Every request calls it before any other curl call.
  bool EnsureCurl();

  // A slot for origin, preferring one whose connection is still open; waits
  // while the server has the maximum in use. Null once the session is closed.
  std::unique_ptr<Slot> Acquire(const std::string& origin);
  // Gives a slot back; it is kept for reuse unless the session is closed.
  void Release(std::unique_ptr<Slot> slot);
  // Closes the idle connections and refuses further requests.
  void Close();

  CURLSH* GetShare() const { return pShare_; }
  const std::string& GetAgent() const { return sAgent_; }
  bool IsDirect() const { return bDirect_; }

  // Time-outs in ms, set through InternetSetOption.
  std::atomic<DWORD> nConnectTimeout_{60000};
  std::atomic<DWORD> nSendTimeout_{30000};
  std::atomic<DWORD> nReceiveTimeout_{30000};
  std::atomic<DWORD> nDataSendTimeout_{30000};
  std::atomic<DWORD> nDataReceiveTimeout_{30000};

  // Process-wide limits of connections per server (HTTP/1.1 and HTTP/1.0
  // servers); every request speaks HTTP/1.1, so the first one applies.
  static std::atomic<DWORD> s_nMaxConnsPerServer;
  static std::atomic<DWORD> s_nMaxConnsPer10Server;

 private:
  void MakeShare();
  static void LockShare(CURL*, curl_lock_data data, curl_lock_access, void* user);
  static void UnlockShare(CURL*, curl_lock_data data, void* user);

  std::string sAgent_;
  bool bDirect_;
  std::once_flag curlOnce_;
  CURLSH* pShare_ = nullptr;  // null until EnsureCurl, or when it failed
  std::mutex shareLocks_[CURL_LOCK_DATA_LAST];

  std::mutex mutex_;                       // guards everything below
  std::condition_variable cvFree_;         // a slot was returned or the session closed
  std::map<std::string, int> active_;      // slots in use, by origin
  std::list<std::unique_ptr<Slot>> idle_;  // oldest first
  bool bClosed_ = false;
};
