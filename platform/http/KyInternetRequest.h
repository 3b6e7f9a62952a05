// One GET request on a connection slot of a session. The transfer advances
// only inside Open, QueryDataAvailable and Read, on the calling thread: what
// arrives is kept until read, so no other thread ever touches the handles.
// The receive time-out counts from the moment the connection is ready and
// restarts with every byte, and with every call. Private to platform/http.
#pragma once

#include <curl/curl.h>

#include <memory>
#include <string>

#include "platform/http/KyInternetSession.h"
#include "platform/kernel/WinTypes.h"

class KyInternetRequest {
 public:
  explicit KyInternetRequest(std::shared_ptr<KyInternetSession> session);
  ~KyInternetRequest();
  KyInternetRequest(const KyInternetRequest&) = delete;
  KyInternetRequest& operator=(const KyInternetRequest&) = delete;

  // Sends the GET and waits for the final reply's headers; false when the
  // URL is refused, the server cannot be reached or sends no reply in time.
  bool Open(const char* url);
  bool QueryDataAvailable(DWORD* available);
  bool Read(void* buffer, DWORD toRead, DWORD* read);

  // The URL as it goes on the wire: blanks, control bytes and "#" become
  // %XX; anything else stays as given.
  static std::string EscapeForWire(const char* url);

 private:
  enum class Until { Headers, Data };

  // Drives the transfer until the condition holds, the transfer ends or the
  // receive time-out passes (false).
  bool Pump(Until until);
  std::size_t Pending() const { return sPending_.size() - nPendingOffset_; }

  static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user);
  static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user);
  static int OnPrereq(void* user, char*, char*, int, int);

  std::shared_ptr<KyInternetSession> pSession_;
  std::unique_ptr<KyInternetSession::Slot> pSlot_;
  bool bAdded_ = false;   // the easy handle is on the slot's multi handle
  std::string sPending_;  // received and not yet read, from nPendingOffset_
  std::size_t nPendingOffset_ = 0;
  bool bReady_ = false;          // connection made, request about to go out
  bool bProgress_ = false;       // a byte arrived since the last look
  bool bHeadersDone_ = false;    // the final reply's headers are complete
  bool bDone_ = false;           // the transfer has ended ...
  CURLcode nResult_ = CURLE_OK;  // ... with this result
  long nStatus_ = 0;             // status of the reply whose headers are arriving
  bool bLocation_ = false;       // that reply names a Location
  DWORD nReceiveTimeout_ = 0;    // ms, taken from the session at Open
};
