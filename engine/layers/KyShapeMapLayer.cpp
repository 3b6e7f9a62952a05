/*
 * Sets up a shape layer and swaps its theme; the constructor always makes one, so IsDrawnWithTheme
 * follows the pointer without a null test.
 */
#include "engine/layers/KyShapeMapLayer.h"

#include "engine/symbols/KySymbolSet.h"
#include "engine/symbols/KySymbolSetMap.h"
#include "engine/themes/KyMapThemeNone.h"

KyShapeMapLayer::KyShapeMapLayer(const std::string& name, KyMapAccess* access) : KyLayer(kKyLayerShape, name, access) {
  CreateDefaultSymbols();
  pTheme_ = new KyMapThemeNone(this);
}

KyShapeMapLayer::~KyShapeMapLayer() {
  delete pTheme_;
  delete pSymbolSets_;
}

bool KyShapeMapLayer::IsDrawnWithTheme(double scale) const {
  return GetVisibility().IsVisibleAtScale(scale) && pTheme_->GetThemeType() != kKyThemeNone;
}

void KyShapeMapLayer::SetTheme(KyMapTheme* theme) {
  // Setting the current theme again must stop here, or the delete below would leave pTheme_
  // pointing at freed memory.
  if (!theme || theme == pTheme_) return;
  delete pTheme_;
  pTheme_ = theme;
}

void KyShapeMapLayer::CreateDefaultSymbols() {
  if (pSymbolSets_) return;
  pSymbolSets_ = new KySymbolSetMap();
  pSymbolSets_->AddDefault(new KySymbolSet());
}
