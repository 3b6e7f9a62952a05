/*
 * Runs blocking HTTP downloads over one shared WinINet session and traces their progress to the
 * logger. OpenInternetSession must succeed first, since Download opens its requests on
 * g_InternetSession. Both DownloadUrl overloads pass through the Download template, which differs
 * between them only in how Cancelled reads the flag. UrlDecode serves the failure trace, where the
 * URL is shown raw and then readable.
 */
#include "core/http/KyHttpClient.h"

#include "core/log/KyConsoleLogger.h"
#include "core/util/KyAbortFlag.h"

HINTERNET g_InternetSession = nullptr;

namespace {

struct Colour {
  bool red, green, blue;
};
constexpr Colour kRed{true, false, false};
constexpr Colour kWhite{true, true, true};
// No colour flag set: the logger still adds its intensity bit, so this comes out as bright black,
// a grey.
constexpr Colour kGrey{false, false, false};
constexpr Colour kCyan{false, true, true};

void TraceLine(const char* text, Colour c) {
  // The global is read once into a local, so the pointer tested is the pointer used.
  if (KyConsoleLogger* logger = g_Logger) logger->WriteLine(text, c.red, c.green, c.blue);
}
void Trace(const char* text, Colour c) {
  if (KyConsoleLogger* logger = g_Logger) logger->Write(text, c.red, c.green, c.blue);
}

// WinINet takes the option by address and size; a null handle sets it for the whole process
// instead of one session.
bool SetDword(HINTERNET handle, DWORD option, DWORD value) {
  return InternetSetOption(handle, option, &value, sizeof value) != FALSE;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool Cancelled(const std::atomic<bool>* cancel) { return cancel && cancel->load(); }
bool Cancelled(const bool* cancel) { return KyIsAborted(cancel); }

}  // namespace

bool OpenInternetSession() {
  // A session still open is closed first, not lost with its connections.
  CloseInternetSession();
  // On failure the handle stays null, which CloseInternetSession accepts.
  g_InternetSession = InternetOpen("HTTP_Ky_INTERNET", INTERNET_OPEN_TYPE_PRECONFIG);
  if (!g_InternetSession) {
    TraceLine("error invoke InternetOpen", kRed);
    return false;
  }
  // Each pair is attempted in full before it is checked.
  bool a = SetDword(nullptr, INTERNET_OPTION_MAX_CONNS_PER_SERVER, 12);
  // HTTP/1.0 servers have a limit of their own, so both options are needed.
  bool b = SetDword(nullptr, INTERNET_OPTION_MAX_CONNS_PER_1_0_SERVER, 12);
  if (!a || !b) {
    TraceLine("error setting INTERNET_OPTION_MAX_CONNS_PER_SERVER", kRed);
    return false;
  }
  a = SetDword(g_InternetSession, INTERNET_OPTION_CONNECT_TIMEOUT, 5000);
  b = SetDword(g_InternetSession, INTERNET_OPTION_RECEIVE_TIMEOUT, 5000);
  if (!a || !b) {
    TraceLine("error setting INTERNET TIMEOUT A", kRed);
    return false;
  }
  a = SetDword(g_InternetSession, INTERNET_OPTION_SEND_TIMEOUT, 5000);
  b = SetDword(g_InternetSession, INTERNET_OPTION_DATA_SEND_TIMEOUT, 5000);
  if (!a || !b) {
    TraceLine("error setting INTERNET TIMEOUT B", kRed);
    return false;
  }
  if (!SetDword(g_InternetSession, INTERNET_OPTION_DATA_RECEIVE_TIMEOUT, 5000)) {
    TraceLine("error setting INTERNET TIMEOUT C", kRed);
    return false;
  }
  return true;
}

void CloseInternetSession() {
  if (g_InternetSession) InternetCloseHandle(g_InternetSession);
  // Cleared so that a second close, or the close at the start of OpenInternetSession, does not
  // free the handle twice.
  g_InternetSession = nullptr;
}

namespace {

template <class Flag>
bool Download(const char* url, BYTE* buffer, DWORD bufferSize, DWORD* received, const Flag* cancel) {
  // Without a place for the length there is nothing to report; once there is one it is zeroed
  // before any other test, so the early failures leave it at 0.
  if (!received) return false;
  *received = 0;
  if (Cancelled(cancel) || !url) return false;

  TraceLine(url, kWhite);
  // The reload flag fetches from the server rather than from the WinINet cache.
  HINTERNET request = InternetOpenUrl(g_InternetSession, url, INTERNET_FLAG_RELOAD);
  if (!request) {
    Trace("Failed: ", kRed);
    TraceLine(url, kGrey);
    char decoded[1024];
    UrlDecode(url, decoded, sizeof decoded);
    TraceLine(decoded, kWhite);
    return false;
  }

  Trace("\t[", kCyan);
  bool ok = true;
  for (;;) {
    // The flag is looked at between calls, so one raised during a blocking read is noticed on the
    // next pass.
    if (Cancelled(cancel)) {
      ok = false;
      break;
    }
    DWORD available = 0;
    if (!InternetQueryDataAvailable(request, &available)) {
      ok = false;
      break;
    }
    // Cannot wrap below zero, because the read below is capped at room. With a buffer of 1000, 900
    // received and 300 available, it reads 100; the next pass finds data but no room and fails.
    const DWORD room = bufferSize - *received;
    if (available > 0 && room == 0) {  // the reply does not fit
      ok = false;
      break;
    }
    DWORD got = 0;
    if (!InternetReadFile(request, buffer + *received, available < room ? available : room, &got)) {
      ok = false;
      break;
    }
    // End of the reply. A reply that exactly fills the buffer ends here too: nothing is available,
    // so a read of 0 bytes returns 0 and the download succeeds.
    if (got == 0) break;
    *received += got;
    Trace(".", kCyan);
  }
  if (!ok) {
    *received = 0;
    InternetCloseHandle(request);
    return false;
  }
  TraceLine("]", kCyan);
  InternetCloseHandle(request);
  return true;
}

}  // namespace

bool DownloadUrl(const char* url, BYTE* buffer, DWORD bufferSize, DWORD* received, const std::atomic<bool>* cancel) {
  return Download(url, buffer, bufferSize, received, cancel);
}

bool DownloadUrl(const char* url, BYTE* buffer, DWORD bufferSize, DWORD* received, const bool* cancel) {
  return Download(url, buffer, bufferSize, received, cancel);
}

void UrlDecode(const char* source, char* destination, std::size_t destinationSize) {
  if (!destination || destinationSize == 0) return;
  std::size_t out = 0;
  for (const char* p = source ? source : ""; *p && out + 1 < destinationSize; ++p) {
    int hi, lo;
    // The tests stop at the first non-digit, so a "%" at the end of the string never reads past
    // the terminator. "%41" gives 4 * 16 + 1 = 65, "A"; "%4" or "%zz" is copied as it stands.
    if (*p == '%' && (hi = HexValue(p[1])) >= 0 && (lo = HexValue(p[2])) >= 0) {
      destination[out++] = static_cast<char>(hi * 16 + lo);
      p += 2;
    } else {
      destination[out++] = *p;
    }
  }
  destination[out] = '\0';
}
