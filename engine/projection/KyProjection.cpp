// Coordinate converter on PROJ: "+" definitions become CRS objects, their
// conversion is made once and kept, and points cross it one at a time.
#include "engine/projection/KyProjection.h"

#include <locale.h>
#include <proj.h>

#include <clocale>
#include <cmath>
#include <cstdio>

#include "core/log/KyConsoleLogger.h"
#include "engine/projection/KyProjLibrary.h"

namespace {

constexpr double kDegreesPerRadian = 180.0 / M_PI;

bool IsGeographicType(PJ_TYPE type) {
  return type == PJ_TYPE_GEOGRAPHIC_CRS || type == PJ_TYPE_GEOGRAPHIC_2D_CRS || type == PJ_TYPE_GEOGRAPHIC_3D_CRS;
}

// A definition with +towgs84 is a bound CRS: what counts is the CRS it binds.
bool IsGeographic(const KyProjLibrary& proj, PJ_CONTEXT* ctx, PJ* crs) {
  if (proj.get_type(crs) != PJ_TYPE_BOUND_CRS) return IsGeographicType(proj.get_type(crs));
  PJ* base = proj.get_source_crs(ctx, crs);
  const bool geographic = base && IsGeographicType(proj.get_type(base));
  proj.destroy(base);
  return geographic;
}

// Destroys obj when there is one (only then was the library loaded).
void Destroy(PJ* obj) {
  if (obj) KyProjLibrary::Get()->destroy(obj);
}

// Formats in the C locale whatever locale the host set: log lines keep dots.
std::string FormatInput(double x, double y, const std::string& error) {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  const locale_t previous = c ? uselocale(c) : static_cast<locale_t>(nullptr);
  char line[1024];
  std::snprintf(line, sizeof line, "INPUT: %lf, %lf ERROR: %s", x, y, error.c_str());
  if (c) uselocale(previous);
  return line;
}

}  // namespace

// The context is made with the first definition: a converter that is never
// given one does not load PROJ.
KyProjection::KyProjection() = default;

KyProjection::~KyProjection() {
  DropConversion();
  Destroy(pSource_);
  Destroy(pTarget_);
  if (pContext_) KyProjLibrary::Get()->context_destroy(pContext_);
}

PJ* KyProjection::MakeCrs(const std::string& text) {
  if (text.find_first_not_of(" \t") == std::string::npos) return nullptr;
  const KyProjLibrary* proj = KyProjLibrary::Get();
  if (!proj) return nullptr;
  if (!pContext_) {
    pContext_ = proj->context_create();
    if (!pContext_) return nullptr;
    // Failures are reported through our logger, not PROJ's own stderr lines.
    proj->log_level(pContext_, PJ_LOG_NONE);
  }
  // A "+" definition names an operation unless it says it is a CRS.
  std::string definition = text;
  if (definition.find("+type=crs") == std::string::npos) definition += " +type=crs";
  PJ* crs = proj->create(pContext_, definition.c_str());
  if (crs && !proj->is_crs(crs)) {
    proj->destroy(crs);
    crs = nullptr;
  }
  return crs;
}

void KyProjection::SetSourceDefinition(const std::string& text) {
  DropConversion();
  Destroy(pSource_);
  pSource_ = MakeCrs(text);
  bSourceAngular_ = pSource_ && IsGeographic(*KyProjLibrary::Get(), pContext_, pSource_);
  strSource_ = text;
}

void KyProjection::SetTargetDefinition(const std::string& text) {
  DropConversion();
  Destroy(pTarget_);
  pTarget_ = MakeCrs(text);
  bTargetAngular_ = pTarget_ && IsGeographic(*KyProjLibrary::Get(), pContext_, pTarget_);
  strTarget_ = text;
}

void KyProjection::DropConversion() {
  Destroy(pConversion_);
  pConversion_ = nullptr;
  bConversionTried_ = false;
}

bool KyProjection::EnsureConversion() {
  if (bConversionTried_) return pConversion_ != nullptr;
  bConversionTried_ = true;
  if (!pSource_ || !pTarget_) return false;
  const KyProjLibrary& proj = *KyProjLibrary::Get();  // loaded: both CRS exist
  PJ* op = proj.create_crs_to_crs_from_pj(pContext_, pSource_, pTarget_, nullptr, nullptr);
  if (!op) return false;
  // Longitude (easting) first on both sides, as the engine's x and y.
  pConversion_ = proj.normalize_for_visualization(pContext_, op);
  proj.destroy(op);
  return pConversion_ != nullptr;
}

void KyProjection::Fail(double x, double y, const std::string& error) {
  strLastError_ = error;
  if (g_Logger) g_Logger->WriteLine(FormatInput(x, y, error).c_str(), true, true, false);
}

bool KyProjection::Transform(double* x, double* y) {
  if (!x || !y) return false;
  if (!pSource_ || !pTarget_) {
    // PROJ is never called without both systems.
    Fail(*x, *y, !pSource_ ? "no usable source definition" : "no usable target definition");
    return false;
  }
  const KyProjLibrary& proj = *KyProjLibrary::Get();  // loaded: both CRS exist
  if (!EnsureConversion()) {
    const int err = proj.context_errno(pContext_);
    Fail(*x, *y, err ? proj.context_errno_string(pContext_, err) : "no conversion between the two definitions");
    return false;
  }
  PJ_COORD c;
  c.xyzt = {*x, *y, 0, HUGE_VAL};
  if (bSourceAngular_) {
    c.xyzt.x *= kDegreesPerRadian;
    c.xyzt.y *= kDegreesPerRadian;
  }
  proj.errno_reset(pConversion_);
  PJ_COORD out = proj.trans(pConversion_, PJ_FWD, c);
  const int err = proj.errno_of(pConversion_);
  if (bTargetAngular_ && std::isfinite(out.xyzt.x) && std::isfinite(out.xyzt.y)) {
    out.xyzt.x /= kDegreesPerRadian;
    out.xyzt.y /= kDegreesPerRadian;
  }
  *x = out.xyzt.x;
  *y = out.xyzt.y;
  if (err != 0 || !std::isfinite(*x) || !std::isfinite(*y)) {
    Fail(*x, *y, err ? proj.context_errno_string(pContext_, err) : "coordinate outside the conversion's domain");
    return false;
  }
  strLastError_.clear();
  return true;
}
