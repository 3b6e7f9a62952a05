/*
 * Owns three symbols from construction on, so that Apply can use them without null checks.
 */
#include "engine/symbols/KySymbolSet.h"

#include "engine/symbols/KyCirclePointSymbol.h"
#include "engine/symbols/KyFillSymbol.h"
#include "engine/symbols/KyLineSymbol.h"

KySymbolSet::KySymbolSet()
    : pPointSymbol_(new KyCirclePointSymbol(5)),
      pLineSymbol_(new KyLineSymbol(0x01B3FD, 1, 0, 255)),
      pFillSymbol_(new KyFillSymbol(0xA8E8F2, 255, false)) {}

KySymbolSet::~KySymbolSet() {
  delete pPointSymbol_;
  delete pLineSymbol_;
  delete pFillSymbol_;
}

void KySymbolSet::SetPointSymbol(KyPointSymbol* symbol) {
  // Without the identity test, setting the current symbol again would delete the one still held;
  // refusing null keeps Apply valid.
  if (!symbol || symbol == pPointSymbol_) return;
  KyPointSymbol* old = pPointSymbol_;
  pPointSymbol_ = symbol;
  delete old;
}

void KySymbolSet::Apply(KyDrawingSurface* surface) {
  pPointSymbol_->Apply(surface);
  pLineSymbol_->Apply(surface);
  pFillSymbol_->Apply(surface);
}
