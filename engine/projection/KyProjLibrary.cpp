/*
 * Loads PROJ at run time and fills the table of entry points callers use in place of linked
 * functions. It is all or nothing: one missing symbol makes Get return null, so callers need not
 * check single entries.
 */
#include "engine/projection/KyProjLibrary.h"

#include <dlfcn.h>

#include <mutex>

#include "core/log/KyConsoleLogger.h"

const KyProjLibrary* KyProjLibrary::Get() {
  static KyProjLibrary library;
  static std::once_flag once;
  static bool loaded = false;
  // A failed load is not tried again. call_once also makes the write to loaded visible to each
  // thread that reads it below.
  std::call_once(once, [] { loaded = library.Load(); });
  return loaded ? &library : nullptr;
}

bool KyProjLibrary::Load() {
  // Kept for the life of the process, like a library linked at start.
  void* handle = ::dlopen(KY_PROJ_SONAME, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    if (g_Logger) g_Logger->WriteLine("PROJ could not be loaded: " KY_PROJ_SONAME, true, false, false);
    return false;
  }
  bool all = true;
  // Casts each symbol to its member's own type, taken from proj.h.
  auto bind = [&](auto& entry, const char* name) {
    entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(::dlsym(handle, name));
    all = all && entry != nullptr;
  };
  bind(context_create, "proj_context_create");
  bind(context_destroy, "proj_context_destroy");
  bind(log_level, "proj_log_level");
  bind(context_errno, "proj_context_errno");
  bind(context_errno_string, "proj_context_errno_string");
  bind(create, "proj_create");
  bind(destroy, "proj_destroy");
  bind(is_crs, "proj_is_crs");
  bind(get_type, "proj_get_type");
  bind(get_source_crs, "proj_get_source_crs");
  bind(create_crs_to_crs_from_pj, "proj_create_crs_to_crs_from_pj");
  bind(normalize_for_visualization, "proj_normalize_for_visualization");
  bind(errno_reset, "proj_errno_reset");
  bind(trans, "proj_trans");
  // Named differently because errno is a macro.
  bind(errno_of, "proj_errno");
  return all;
}
