// libcurl's entry points, loaded by the first request rather than with the
// platform library: curl and its TLS, name-service and directory libraries
// take a good part of a host's start, and a map with no remote layer never
// makes a request.
#pragma once

#include <curl/curl.h>

class KyCurlLibrary {
 public:
  // Loads and initialises the library once (from any thread); null when it
  // cannot be loaded or curl_global_init fails.
  static const KyCurlLibrary* Load();
  // The loaded library: only after Load succeeded (every caller works on a
  // session that has set curl up, see KyInternetSession::EnsureCurl).
  static const KyCurlLibrary& Api() { return *s_pLoaded; }

  decltype(&curl_global_init) global_init = nullptr;
  decltype(&curl_free) free = nullptr;
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
  decltype(&curl_multi_init) multi_init = nullptr;
  decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
  CURLMcode (*multi_setopt)(CURLM*, CURLMoption, ...) = nullptr;
  decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
  decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
  decltype(&curl_multi_perform) multi_perform = nullptr;
  decltype(&curl_multi_poll) multi_poll = nullptr;
  decltype(&curl_multi_info_read) multi_info_read = nullptr;
  decltype(&curl_share_init) share_init = nullptr;
  decltype(&curl_share_cleanup) share_cleanup = nullptr;
  CURLSHcode (*share_setopt)(CURLSH*, CURLSHoption, ...) = nullptr;
  decltype(&curl_url) url = nullptr;
  decltype(&curl_url_cleanup) url_cleanup = nullptr;
  decltype(&curl_url_set) url_set = nullptr;
  decltype(&curl_url_get) url_get = nullptr;

 private:
  KyCurlLibrary() = default;
  bool Bind();
  static const KyCurlLibrary* s_pLoaded;
};
