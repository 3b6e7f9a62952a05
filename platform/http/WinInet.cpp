// The internet client's handles: a session handle shares its session with
// the requests opened on it, so closing the session first leaves them valid.
#include "platform/http/WinInet.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

#include "platform/http/KyInternetRequest.h"
#include "platform/http/KyInternetSession.h"

// Serves for both kinds of handle: InternetOpen fills pSession, InternetOpenUrl fills pRequest,
// and the other pointer stays null. The functions below tell the kinds apart by that.
struct KyInternetHandle {
  static constexpr DWORD kMagic = 0x4B79494Eu;  // refuses pointers that are not internet handles
  DWORD nMagic = kMagic;
  std::shared_ptr<KyInternetSession> pSession;  // session handles
  std::unique_ptr<KyInternetRequest> pRequest;  // request handles
  ~KyInternetHandle() { nMagic = 0; }
};

namespace {

bool IsHandle(HINTERNET h) { return h && h->nMagic == KyInternetHandle::kMagic; }

}  // namespace

HINTERNET InternetOpen(LPCSTR agent, DWORD accessType) {
  if (accessType != INTERNET_OPEN_TYPE_PRECONFIG && accessType != INTERNET_OPEN_TYPE_DIRECT) return nullptr;
  // curl itself is set up by the session's first request.
  auto session = std::make_shared<KyInternetSession>(agent ? agent : "", accessType == INTERNET_OPEN_TYPE_DIRECT);
  auto* handle = new KyInternetHandle;
  handle->pSession = std::move(session);
  return handle;
}

BOOL InternetSetOption(HINTERNET handle, DWORD option, LPVOID buffer, DWORD length) {
  // The length must match exactly, since the value is read as one DWORD through an untyped
  // pointer.
  if (!buffer || length != sizeof(DWORD)) return FALSE;
  const DWORD value = *static_cast<const DWORD*>(buffer);
  switch (option) {
    case INTERNET_OPTION_MAX_CONNS_PER_SERVER:
    case INTERNET_OPTION_MAX_CONNS_PER_1_0_SERVER:
      // These limits belong to the process, so they are dealt with before the handle check below,
      // which would turn the required null handle away. A limit of 0 is refused.
      if (handle || value == 0) return FALSE;
      (option == INTERNET_OPTION_MAX_CONNS_PER_SERVER ? KyInternetSession::s_nMaxConnsPerServer
                                                      : KyInternetSession::s_nMaxConnsPer10Server) = value;
      return TRUE;
    default:
      break;
  }
  // Time-outs are set on a session: a null handle or a request handle gives FALSE.
  if (!IsHandle(handle) || !handle->pSession || handle->pRequest) return FALSE;
  KyInternetSession& s = *handle->pSession;
  switch (option) {
    case INTERNET_OPTION_CONNECT_TIMEOUT:
      s.nConnectTimeout_ = value;
      return TRUE;
    case INTERNET_OPTION_SEND_TIMEOUT:
      s.nSendTimeout_ = value;
      return TRUE;
    case INTERNET_OPTION_RECEIVE_TIMEOUT:
      s.nReceiveTimeout_ = value;
      return TRUE;
    case INTERNET_OPTION_DATA_SEND_TIMEOUT:
      s.nDataSendTimeout_ = value;
      return TRUE;
    case INTERNET_OPTION_DATA_RECEIVE_TIMEOUT:
      s.nDataReceiveTimeout_ = value;
      return TRUE;
    default:
      return FALSE;
  }
}

HINTERNET InternetOpenUrl(HINTERNET session, LPCSTR url, DWORD /*flags*/) {
  if (!IsHandle(session) || !session->pSession || session->pRequest || !url) return nullptr;
  auto request = std::make_unique<KyInternetRequest>(session->pSession);
  // On failure the unique_ptr destroys the request, and no handle is made for it.
  if (!request->Open(url)) return nullptr;
  auto* handle = new KyInternetHandle;
  handle->pRequest = std::move(request);
  return handle;
}

BOOL InternetQueryDataAvailable(HINTERNET request, DWORD* available) {
  // A session handle has no request and so gives FALSE, as null does.
  if (!IsHandle(request) || !request->pRequest) return FALSE;
  return request->pRequest->QueryDataAvailable(available) ? TRUE : FALSE;
}

BOOL InternetReadFile(HINTERNET request, LPVOID buffer, DWORD toRead, DWORD* read) {
  if (!IsHandle(request) || !request->pRequest) return FALSE;
  return request->pRequest->Read(buffer, toRead, read) ? TRUE : FALSE;
}

BOOL InternetCloseHandle(HINTERNET handle) {
  if (!IsHandle(handle)) return FALSE;
  // Open requests share the session, so deleting the handle need not destroy it. Close is what
  // drops the idle connections now and wakes threads waiting in Acquire, which then return null.
  // For a request handle this is skipped, and the delete destroys the request.
  if (handle->pSession) handle->pSession->Close();
  delete handle;
  return TRUE;
}
