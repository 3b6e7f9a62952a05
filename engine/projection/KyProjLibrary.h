// PROJ's entry points, loaded when a coordinate system is first made rather
// than with the component: PROJ and what it brings (its database, an
// internet client) are the slowest part of loading the component, and most
// maps never convert a coordinate.
#pragma once

#include <proj.h>

class KyProjLibrary {
 public:
  // The loaded library, or null when it cannot be loaded (then every
  // definition is refused). Loaded once, on the first call from any thread.
  static const KyProjLibrary* Get();

  decltype(&proj_context_create) context_create = nullptr;
  decltype(&proj_context_destroy) context_destroy = nullptr;
  decltype(&proj_log_level) log_level = nullptr;
  decltype(&proj_context_errno) context_errno = nullptr;
  decltype(&proj_context_errno_string) context_errno_string = nullptr;
  decltype(&proj_create) create = nullptr;
  decltype(&proj_destroy) destroy = nullptr;
  decltype(&proj_is_crs) is_crs = nullptr;
  decltype(&proj_get_type) get_type = nullptr;
  decltype(&proj_get_source_crs) get_source_crs = nullptr;
  decltype(&proj_create_crs_to_crs_from_pj) create_crs_to_crs_from_pj = nullptr;
  decltype(&proj_normalize_for_visualization) normalize_for_visualization = nullptr;
  decltype(&proj_errno_reset) errno_reset = nullptr;
  decltype(&proj_trans) trans = nullptr;
  decltype(&proj_errno) errno_of = nullptr;

 private:
  KyProjLibrary() = default;
  bool Load();
};
