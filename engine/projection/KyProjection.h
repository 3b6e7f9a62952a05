// Converts single points from one coordinate system to another, each given
// by a PROJ "+" parameter definition. The conversion between the two is made
// once, when both definitions are known, and kept until one of them changes.
//
// Geographic coordinates are radians on both sides, as the engine keeps
// them; PROJ's degrees are converted here. Projected coordinates are metres.
// Threads: one thread at a time (each object has its own PROJ context).
#pragma once

#include <string>

struct pj_ctx;
struct PJconsts;

class KyProjection {
 public:
  KyProjection();
  ~KyProjection();
  KyProjection(const KyProjection&) = delete;
  KyProjection& operator=(const KyProjection&) = delete;

  // Stores the text in any case; a definition PROJ refuses leaves no handle.
  void SetSourceDefinition(const std::string& text);
  void SetTargetDefinition(const std::string& text);
  const std::string& GetSourceDefinition() const { return strSource_; }
  const std::string& GetTargetDefinition() const { return strTarget_; }
  bool HasSource() const { return pSource_ != nullptr; }
  bool HasTarget() const { return pTarget_ != nullptr; }

  // Converts the point in place, without height. On failure writes the
  // line "INPUT: x, y ERROR: <PROJ's text>" and returns false; the point is
  // then as PROJ left it, or unchanged when there was nothing to call PROJ
  // with (a missing or refused definition, or no conversion between them).
  bool Transform(double* x, double* y);

  // PROJ's text for the last failure of this object (empty when none).
  const std::string& GetLastError() const { return strLastError_; }

 private:
  // A CRS of the definition, null when PROJ refuses it.
  PJconsts* MakeCrs(const std::string& text);
  // The kept conversion, made on first use after a definition changed.
  bool EnsureConversion();
  void DropConversion();
  void Fail(double x, double y, const std::string& error);

  std::string strSource_;            // source definition text as given
  std::string strTarget_;            // target definition text as given
  PJconsts* pSource_ = nullptr;      // source CRS; null while none or refused
  PJconsts* pTarget_ = nullptr;      // target CRS; likewise
  PJconsts* pConversion_ = nullptr;  // source -> target, lon/lat order; null until made
  bool bConversionTried_ = false;    // made (or refused) since the last change
  bool bSourceAngular_ = false;      // the source is geographic: radians in
  bool bTargetAngular_ = false;      // the target is geographic: radians out
  pj_ctx* pContext_ = nullptr;       // this object's own PROJ context
  std::string strLastError_;
};
