/*
 * Finds libcurl's functions at run time and fills a table of pointers with them. Load does this
 * once and publishes the table only after every symbol is bound and curl's global set-up
 * succeeded; Api reads that published pointer.
 */
#include "platform/http/KyCurlLibrary.h"

#include <dlfcn.h>

#include <mutex>
#include <type_traits>

const KyCurlLibrary* KyCurlLibrary::s_pLoaded = nullptr;

const KyCurlLibrary* KyCurlLibrary::Load() {
  static KyCurlLibrary library;
  static std::once_flag once;
  std::call_once(once, [] {
    // The outcome is final: after a failure the flag is spent, and later calls return null without
    // trying again.
    if (library.Bind() && library.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK) s_pLoaded = &library;
  });
  return s_pLoaded;
}

bool KyCurlLibrary::Bind() {
  // Kept for the life of the process, like a library linked at start.
  void* handle = ::dlopen(KY_CURL_SONAME, RTLD_NOW | RTLD_LOCAL);
  if (!handle) return false;
  bool all = true;
  // The cast takes its type from the member, so the compiler cannot notice a name paired with the
  // wrong entry. One missing symbol makes Bind fail.
  auto bind = [&](auto& entry, const char* name) {
    entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(::dlsym(handle, name));
    all = all && entry != nullptr;
  };
  bind(global_init, "curl_global_init");
  bind(free, "curl_free");
  bind(easy_init, "curl_easy_init");
  bind(easy_cleanup, "curl_easy_cleanup");
  bind(easy_setopt, "curl_easy_setopt");
  bind(multi_init, "curl_multi_init");
  bind(multi_cleanup, "curl_multi_cleanup");
  bind(multi_setopt, "curl_multi_setopt");
  bind(multi_add_handle, "curl_multi_add_handle");
  bind(multi_remove_handle, "curl_multi_remove_handle");
  bind(multi_perform, "curl_multi_perform");
  bind(multi_poll, "curl_multi_poll");
  bind(multi_info_read, "curl_multi_info_read");
  bind(share_init, "curl_share_init");
  bind(share_cleanup, "curl_share_cleanup");
  bind(share_setopt, "curl_share_setopt");
  bind(url, "curl_url");
  bind(url_cleanup, "curl_url_cleanup");
  bind(url_set, "curl_url_set");
  bind(url_get, "curl_url_get");
  return all;
}
