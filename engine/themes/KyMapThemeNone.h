// The none theme: every feature with the layer's default symbol set.
#pragma once

#include "engine/themes/KyMapTheme.h"

class KyMapThemeNone : public KyMapTheme {
 public:
  explicit KyMapThemeNone(KyShapeMapLayer* layer) : KyMapTheme(kKyThemeNone, layer) {}
};
