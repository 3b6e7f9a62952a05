// A layer of in-memory graphic elements, filled by the host; its symbol set
// draws the elements that carry none of their own.
#pragma once

#include "engine/layers/KyLayer.h"

class KySymbolSet;

class KyGraphicLayer : public KyLayer {
 public:
  KyGraphicLayer(const std::string& name, KyMapAccess* access);
  ~KyGraphicLayer() override;

  KySymbolSet* GetSymbolSet() const { return pSymbolSet_; }

 private:
  KySymbolSet* pSymbolSet_;  // owned; the default symbols
};
