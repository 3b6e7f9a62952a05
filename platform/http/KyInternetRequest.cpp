/*
 * Fetches one http or https URL through libcurl and hands out the body piece by piece. Open takes
 * a slot for the URL's origin from the session, sets up a transfer and waits for the final
 * headers; QueryDataAvailable and Read then wait for more data whenever the buffer is empty. All
 * waiting happens in Pump, which drives curl; curl calls OnPrereq, OnHeader and OnBody from there,
 * and they set the flags and buffer that Pump tests. Open must succeed before data is read, and
 * the destructor returns the slot.
 */
#include "platform/http/KyInternetRequest.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <limits>
#include <string_view>

#include "platform/http/KyCurlLibrary.h"

namespace {

using Clock = std::chrono::steady_clock;

// "scheme://host:port" of an http(s) URL in lower case; empty when the URL
// is malformed or of another scheme.
std::string WebOrigin(const std::string& url) {
  CURLU* parsed = KyCurlLibrary::Api().url();
  if (!parsed) return {};
  std::string origin;
  char* scheme = nullptr;
  char* host = nullptr;
  char* port = nullptr;
  if (KyCurlLibrary::Api().url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
      KyCurlLibrary::Api().url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
      KyCurlLibrary::Api().url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
      KyCurlLibrary::Api().url_get(parsed, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
    std::string s = scheme;
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    if (s == "http" || s == "https") {
      std::string h = host;
      std::transform(h.begin(), h.end(), h.begin(), [](unsigned char c) { return std::tolower(c); });
      origin = s + "://" + h + ":" + port;
    }
  }
  // These strings belong to the caller. If the chain above stopped early, the remaining pointers
  // are still null, which curl_free accepts.
  KyCurlLibrary::Api().free(scheme);
  KyCurlLibrary::Api().free(host);
  KyCurlLibrary::Api().free(port);
  KyCurlLibrary::Api().url_cleanup(parsed);
  return origin;
}

// The codes OnHeader treats as a hop to another reply when a Location is present; others, such as
// 304, are final.
bool IsFollowedRedirect(long status) {
  return status == 300 || status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

// Makes the URL fit for a request line: "a b#c" becomes "a%20b%23c". Escaping '#' keeps the rest
// from being cut off as a fragment. '%' passes through, so existing escapes are not doubled, and
// so do bytes from 0x80 up.
std::string KyInternetRequest::EscapeForWire(const char* url) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char* p = url; *p; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c <= 0x20 || c == 0x7F || c == '#') {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

KyInternetRequest::KyInternetRequest(std::shared_ptr<KyInternetSession> session) : pSession_(std::move(session)) {}

KyInternetRequest::~KyInternetRequest() {
  // Taking an unfinished transfer off its multi handle closes the connection;
  // a finished one leaves it open for the slot's next request.
  if (pSlot_ && bAdded_) KyCurlLibrary::Api().multi_remove_handle(pSlot_->pMulti, pSlot_->pEasy);
  // Released only after the handle is off the multi, because that handle's callbacks hold a
  // pointer to this object.
  if (pSlot_) pSession_->Release(std::move(pSlot_));
}

bool KyInternetRequest::Open(const char* url) {
  // EnsureCurl has to come before WebOrigin, which already calls through Api.
  if (!url || !pSession_ || !pSession_->EnsureCurl()) return false;
  const std::string wire = EscapeForWire(url);
  const std::string origin = WebOrigin(wire);
  if (origin.empty()) return false;

  // From here on a failed return leaves the slot in pSlot_, and the destructor gives it back.
  pSlot_ = pSession_->Acquire(origin);
  if (!pSlot_) return false;
  // A new transfer handle for every request, never one reset: libcurl 7.88
  // keeps the previous reply's last header across a reset, and a reply whose
  // first header line is folded (starts with a blank) then frees it twice.
  // The open connection lives in the slot's multi handle, so it is kept.
  KyCurlLibrary::Api().easy_cleanup(pSlot_->pEasy);
  pSlot_->pEasy = KyCurlLibrary::Api().easy_init();
  CURL* easy = pSlot_->pEasy;
  if (!easy) return false;
  // Read once, so a later change of the session's time-out does not affect this request.
  nReceiveTimeout_ = pSession_->nReceiveTimeout_.load();
  // The chain stops at the first refused option. setopt is variadic and reads numbers as long,
  // hence the 1L and the casts. libcurl copies string options, so the temporaries may go.
  // Redirects are held to http and https like the first URL, and NOSIGNAL keeps curl from using
  // signals in a process with several threads.
  bool ok = KyCurlLibrary::Api().easy_setopt(easy, CURLOPT_URL, wire.c_str()) == CURLE_OK &&
            KyCurlLibrary::Api().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
            KyCurlLibrary::Api().easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK &&
            KyCurlLibrary::Api().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
            KyCurlLibrary::Api().easy_setopt(easy, CURLOPT_MAXREDIRS, 10L) == CURLE_OK &&
            KyCurlLibrary::Api().easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1)) == CURLE_OK &&
            KyCurlLibrary::Api().easy_setopt(easy, CURLOPT_USERAGENT, pSession_->GetAgent().c_str()) == CURLE_OK &&
            KyCurlLibrary::Api().easy_setopt(easy, CURLOPT_SHARE, pSession_->GetShare()) == CURLE_OK &&
            KyCurlLibrary::Api().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
            KyCurlLibrary::Api().easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(pSession_->nConnectTimeout_.load())) ==
                CURLE_OK &&
            KyCurlLibrary::Api().easy_setopt(easy, CURLOPT_HEADERFUNCTION, &KyInternetRequest::OnHeader) == CURLE_OK &&
            KyCurlLibrary::Api().easy_setopt(easy, CURLOPT_HEADERDATA, this) == CURLE_OK &&
            KyCurlLibrary::Api().easy_setopt(easy, CURLOPT_WRITEFUNCTION, &KyInternetRequest::OnBody) == CURLE_OK &&
            KyCurlLibrary::Api().easy_setopt(easy, CURLOPT_WRITEDATA, this) == CURLE_OK &&
            KyCurlLibrary::Api().easy_setopt(easy, CURLOPT_PREREQFUNCTION, &KyInternetRequest::OnPrereq) == CURLE_OK &&
            KyCurlLibrary::Api().easy_setopt(easy, CURLOPT_PREREQDATA, this) == CURLE_OK;
  // An empty proxy makes curl ignore the proxy settings of the environment.
  if (ok && pSession_->IsDirect()) ok = KyCurlLibrary::Api().easy_setopt(easy, CURLOPT_PROXY, "") == CURLE_OK;
  if (!ok || KyCurlLibrary::Api().multi_add_handle(pSlot_->pMulti, easy) != CURLM_OK) return false;
  // Tells the destructor that there is a transfer to take off the multi handle.
  bAdded_ = true;

  Pump(Until::Headers);
  // An HTTP error such as 404 still counts as success here, since a complete reply arrived. A
  // transfer that ended without error is accepted even if no final header block was seen.
  return bHeadersDone_ || (bDone_ && nResult_ == CURLE_OK);
}

bool KyInternetRequest::QueryDataAvailable(DWORD* available) {
  if (!available) return false;
  *available = 0;
  // Waits only when nothing is buffered, so bytes already received are reported even if the
  // transfer has failed since.
  if (Pending() == 0 && !bDone_) Pump(Until::Data);
  if (Pending() > 0) {
    *available = static_cast<DWORD>(std::min<std::size_t>(Pending(), std::numeric_limits<DWORD>::max()));
    return true;
  }
  // True with a count of 0 means the body has ended; false means the transfer failed.
  return bDone_ && nResult_ == CURLE_OK;
}

bool KyInternetRequest::Read(void* buffer, DWORD toRead, DWORD* read) {
  if (!read) return false;
  *read = 0;
  if (toRead > 0 && !buffer) return false;
  auto* out = static_cast<char*>(buffer);
  // Blocks until the buffer is full or the transfer ends: with 100 bytes wanted and 60 pending, it
  // copies 60 and pumps for the rest. A short count therefore means the end or a failure.
  while (*read < toRead) {
    if (Pending() == 0) {
      if (bDone_) break;
      Pump(Until::Data);
      if (Pending() == 0) break;
    }
    const std::size_t n = std::min<std::size_t>(Pending(), toRead - *read);
    std::memcpy(out + *read, sPending_.data() + nPendingOffset_, n);
    // Advancing an offset avoids shifting the rest of the string on each read; the string is
    // cleared once it is used up.
    nPendingOffset_ += n;
    *read += static_cast<DWORD>(n);
    if (Pending() == 0) {
      sPending_.clear();
      nPendingOffset_ = 0;
    }
  }
  // Bytes already handed out count; the failure shows on the next call.
  if (*read == 0 && toRead > 0 && bDone_ && nResult_ != CURLE_OK) return false;
  return true;
}

// Runs the transfer until the awaited event or its end. It returns false only on a receive
// time-out; the callers look at the flags instead of the result.
bool KyInternetRequest::Pump(Until until) {
  const auto timeout = std::chrono::milliseconds(nReceiveTimeout_);
  // This limits silence, not total time: with a time-out of 30 seconds, a reply that sends
  // something every 20 seconds is never cut off.
  auto deadline = Clock::now() + timeout;
  bool wasReady = bReady_;
  for (;;) {
    int running = 0;
    if (KyCurlLibrary::Api().multi_perform(pSlot_->pMulti, &running) != CURLM_OK) {
      // A failing multi handle may deliver no completion message, so the end is recorded by hand;
      // otherwise the loop would keep waiting.
      bDone_ = true;
      nResult_ = CURLE_RECV_ERROR;
    }
    int left = 0;
    while (CURLMsg* msg = KyCurlLibrary::Api().multi_info_read(pSlot_->pMulti, &left)) {
      if (msg->msg == CURLMSG_DONE) {
        bDone_ = true;
        nResult_ = msg->data.result;
      }
    }
    // Tested before the deadline, so data that came in during the last wait still counts.
    if (until == Until::Headers ? (bHeadersDone_ || bDone_) : (Pending() > 0 || bDone_)) return true;

    const auto now = Clock::now();
    // The connection coming up counts as progress too, so the server gets the full time-out from
    // that moment.
    if (bProgress_ || bReady_ != wasReady) {
      deadline = now + timeout;
      bProgress_ = false;
      wasReady = bReady_;
    }
    // Until the connection is up, curl's own connect time-out is the limit.
    if (bReady_ && now >= deadline) {
      // Marking the transfer done makes later calls fail at once instead of waiting out another
      // time-out.
      bDone_ = true;
      nResult_ = CURLE_OPERATION_TIMEDOUT;
      return false;
    }
    long waitMs = 1000;
    // Sleeps up to the deadline but at most a second; activity on the socket ends the wait sooner.
    // The extra millisecond makes up for the truncation: 250.6 ms left gives 251, so the loop does
    // not wake just short of the deadline.
    if (bReady_)
      waitMs = std::clamp<long>(
          static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count()) + 1, 1,
          1000);
    KyCurlLibrary::Api().multi_poll(pSlot_->pMulti, nullptr, 0, static_cast<int>(waitMs), nullptr);
  }
}

std::size_t KyInternetRequest::OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* self = static_cast<KyInternetRequest*>(user);
  const std::size_t n = size * count;
  self->bProgress_ = true;
  // curl passes one header line at a time without a terminating zero, so the length has to travel
  // with it.
  std::string_view line(data, n);
  if (line.starts_with("HTTP/")) {
    // A new reply (interim, redirect or final) begins.
    self->nStatus_ = 0;
    self->bLocation_ = false;
    const std::size_t blank = line.find(' ');
    if (blank != std::string_view::npos) {
      // Three digits; a longer number is no status (and would overflow).
      std::size_t digits = 0;
      // "HTTP/1.1 404 Not Found" builds 4, 40, 404. A fourth digit, as in 2000, resets the status
      // to 0.
      for (std::size_t i = blank + 1; i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])); ++i) {
        if (++digits > 3) {
          self->nStatus_ = 0;
          break;
        }
        self->nStatus_ = self->nStatus_ * 10 + (line[i] - '0');
      }
    }
  } else if (line.size() > 9 && strncasecmp(line.data(), "location:", 9) == 0) {
    // A Location holding only blanks counts as absent, which makes its reply the final one.
    self->bLocation_ = line.find_first_not_of(" \t\r\n", 9) != std::string_view::npos;
  } else if (line == "\r\n" || line == "\n") {
    // The blank line closes one reply's headers. After a 1xx reply, or a redirect with a Location,
    // another reply should follow, so waiting goes on; a 302 without a Location is final. If curl
    // stops at its redirect limit instead, bDone_ ends the wait.
    const bool interim = self->nStatus_ >= 100 && self->nStatus_ < 200;
    const bool followed = IsFollowedRedirect(self->nStatus_) && self->bLocation_;
    if (!interim && !followed) self->bHeadersDone_ = true;
  }
  // curl aborts the transfer when a callback returns anything but the size it was given.
  return n;
}

std::size_t KyInternetRequest::OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* self = static_cast<KyInternetRequest*>(user);
  const std::size_t n = size * count;
  self->bProgress_ = true;
  // Body bytes show that the headers are over, whatever OnHeader made of them.
  self->bHeadersDone_ = true;
  self->sPending_.append(data, n);
  return n;
}

int KyInternetRequest::OnPrereq(void* user, char*, char*, int, int) {
  // curl calls this once connected and before it sends the request. From then on Pump applies the
  // receive time-out.
  static_cast<KyInternetRequest*>(user)->bReady_ = true;
  return CURL_PREREQFUNC_OK;
}
