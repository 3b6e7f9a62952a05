// The similarity theme: keys are patterns with '%' on the side where the
// value may go on: "%x" matches values that start with x, "x%" values that
// end with x, "%x%" values that hold x anywhere ("%%" matches every value).
// This is the reverse of SQL LIKE, and clients write their patterns so.
// Patterns are tried in byte-wise key order; the first match wins.
#pragma once

#include "engine/themes/KyMapThemeValueBase.h"

class KyMapThemeSimilarity : public KyMapThemeValueBase {
 public:
  explicit KyMapThemeSimilarity(KyShapeMapLayer* layer) : KyMapThemeValueBase(kKyThemeSimilarity, layer) {}

  // At least 2 characters, the first or the last one '%'.
  bool IsValidValue(const std::string& key) const override;
  KySymbolSet* FindSymbolSet(const std::string& value) const override;

  // Does value match the pattern (a key IsValidValue takes)? Case-sensitive.
  static bool Matches(const std::string& pattern, const std::string& value);
};
