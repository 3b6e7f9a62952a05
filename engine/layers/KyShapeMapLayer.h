// A layer of vector features (shapefile, own vector file, remote vector
// server, or a reference to another layer's features), drawn through its
// theme with its symbol sets. It always has a theme (the none theme until
// another is set) and a default symbol set under key 0.
#pragma once

#include "engine/layers/KyLayer.h"

class KyMapTheme;
class KySymbolSetMap;

class KyShapeMapLayer : public KyLayer {
 public:
  KyShapeMapLayer(const std::string& name, KyMapAccess* access);
  // The theme (with the sets it holds), then the symbol-set map.
  ~KyShapeMapLayer() override;

  // Visible at the scale and themed by anything but the none theme.
  bool IsDrawnWithTheme(double scale) const override;

  // Deletes the current theme and keeps theme. The layer's own theme, or
  // null, changes nothing. Only while no draw runs (see KyLayer).
  void SetTheme(KyMapTheme* theme);
  KyMapTheme* GetTheme() const { return pTheme_; }
  // The default symbols are the set under key 0.
  KySymbolSetMap* GetSymbolSetMap() const { return pSymbolSets_; }
  // Makes the symbol-set map with a new default set under key 0; a step of
  // the constructor, nothing once the map exists.
  void CreateDefaultSymbols();

 private:
  KyMapTheme* pTheme_ = nullptr;           // owned; never null after construction
  KySymbolSetMap* pSymbolSets_ = nullptr;  // owned
};
