// The equal theme: a feature takes the set stored under exactly its value
// (byte-wise, case-sensitive).
#pragma once

#include "engine/themes/KyMapThemeValueBase.h"

class KyMapThemeEqual : public KyMapThemeValueBase {
 public:
  explicit KyMapThemeEqual(KyShapeMapLayer* layer) : KyMapThemeValueBase(kKyThemeEqual, layer) {}

  // Any non-empty key.
  bool IsValidValue(const std::string& key) const override { return !key.empty(); }
  KySymbolSet* FindSymbolSet(const std::string& value) const override;
};
