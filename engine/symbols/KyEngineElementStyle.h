// The engine's realisation of a graphic element's looks (KyElementStyle in
// core): an element's symbol set is a KySymbolSet and its caption style a
// KyTextSymbol. One instance serves the whole process; the component's
// start-up installs it before the first element is made.
#pragma once

#include "core/graphic/KyElementStyle.h"

class KyEngineElementStyle final : public KyElementStyle {
 public:
  // Makes the process-wide instance the style of new elements. Safe to call
  // more than once and from every control.
  static void Install();
  static const KyEngineElementStyle& Instance();

  KySymbolSet* NewSymbolSet() const override;
  KySymbolSet* CloneSymbolSet(const KySymbolSet& source) const override;
  void DeleteSymbolSet(KySymbolSet* set) const override;
  KyTextSymbol* NewCaptionSymbol() const override;
  KyTextSymbol* CloneCaptionSymbol(const KyTextSymbol& source) const override;
  void DeleteCaptionSymbol(KyTextSymbol* symbol) const override;

 private:
  KyEngineElementStyle() = default;
};
